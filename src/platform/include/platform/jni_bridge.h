// platform/jni_bridge.h - the JNI backend of the Java bridge: the helper
// object `QVUtil` (class org.hexpop.lib.QVUtil) and the native methods it
// declares. Built only where a JDK was found (HEXPOP_HAVE_JNI).
//
// Java -> library (static native methods of QVUtil, exported under their
// mangled names Java_org_hexpop_lib_QVUtil_<name>):
//   static native void nativeInitOnGL(QVUtil helper);     // keeps the VM and a global reference
//   static native void nativePauseOnGL();  static native void nativeResumeOnGL();
//   static native String nativeGetCBAppIDOnUI();  nativeGetCBAppSignatureOnUI();  nativeGetAdmobIDUI();
//   static native void doNeverRateGL();
// The last five call the handlers of platform_bridgeNatives().
//
// Library -> Java: instance methods of the helper, looked up by name and by
// the signature qv_jniGetSig builds, with UTF-8 texts turned into Strings:
//   doMsgBoxOnGL(String,String)V  doRateOnGL(String,String)V
//   doConfirmURLOnGL(String,String,String,String,String)V  doShowMoreAppsGL(String)V
//   doShareScreenGL(String,String)V  hasSDCard()Z  getSDCardPath()Ljava/lang/String;
//   isShowingCBGL/isShowingAdmobGL/canShowCBGL/canShowAdmobGL()Z  doShowCBGL/doShowAdmobGL()V
//   getAppID ... getManufacturer ()Ljava/lang/String;   (platform_factJavaName)
// A method that is missing, or a Java exception, is logged (the exception
// cleared) and answers false / "". Before nativeInitOnGL every call is
// logged and does nothing. Calls come from the main thread only, with the
// JNI environment of that thread (attached when needed).
//
// Dependencies: a JDK's jni.h, qvcore (texts, logging). Main thread only.
//   qv_bridgeInstall(std::make_unique<JniBridge>());   // after nativeInitOnGL
#pragma once

#include <jni.h>  // Required for: JNIEnv, JavaVM, jobject, jstring

#include <string>  // Required for: std::string, std::wstring
#include <vector>  // Required for: std::vector

#include "platform/bridge_backend.h"  // Required for: PlatformBridge, JAVA_SIG

inline constexpr char JNI_QVUTIL_CLASS[] = "org/hexpop/lib/QVUtil";  // the helper's class, JNI form

// [SECTION] The VM and the helper
void qv_jniAttach(JavaVM* vm, jobject helper);  // what nativeInitOnGL does: keeps vm and a new global reference to helper (the old one is released)
void qv_jniDetach();     // releases the helper (tests; the phone keeps it for the process)
JavaVM* qv_jniVM();      // null before nativeInitOnGL
jobject qv_jniHelper();  // the global reference, or null
JNIEnv* qv_jniEnv();     // the calling thread's environment (attaches it); null without a VM
int qv_jniRegisterNatives(JNIEnv* env, jclass helperClass);  // registers the native methods on the class (for a VM that cannot find them by name); JNI_OK or the error

// [SECTION] Texts
std::string qv_jniGetString(jstring text);  // the String's UTF-8 text ("" for null); the local reference is left to the caller
jstring qv_jniGetStringUTF8(const std::string& utf8);  // a new local String from UTF-8
jstring qv_jniGetStringGBK(const std::string& gbk);    // the same from GBK
jstring qv_jniGetString(const std::wstring& wide);     // the same from a wide text

// [SECTION] Calls with variable arguments
// Only int (pass int) and object (pass jobject) elements are supported; any
// other parameter type shows "出错" / "jni出错" and passes nothing for it.
void qv_jniCallQVUtilVoidMethod(const char* name, const std::vector<JAVA_SIG>& signature, ...);
std::string qv_jniCallQVUtilStringMethod(const char* name, const std::vector<JAVA_SIG>& signature, ...);  // the returned text, UTF-8

// [SECTION] The backend
class JniBridge : public PlatformBridge {
public:
    const char* name() const override { return "jni"; }
    bool routesMessageBoxes() const override { return true; }  // message boxes go to doMsgBoxOnGL
    void msgBox(const std::string& title, const std::string& text) override;
    void rate(const std::string& appName, const std::string& appUrl) override;
    void confirmUrl(const std::string& title, const std::string& text, const std::string& url, const std::string& yes,
                    const std::string& no) override;
    void openUrl(const std::string& url) override;
    void shareScreen(const std::string& text, const std::string& imagePath) override;
    bool hasSDCard() override;
    std::string sdCardPath() override;
    bool isShowingAd(int service) override;
    bool canShowAd(int service) override;
    void showAd(int service) override;
    std::string fact(PlatformFact fact) override;
    bool callBool(const std::string& method, const std::vector<std::string>& args) override;
    void callVoid(const std::string& method, const std::vector<std::string>& args) override;
    std::string callString(const std::string& method, const std::vector<std::string>& args) override;
};

// [SECTION] The native methods of QVUtil
extern "C" {
JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativeInitOnGL(JNIEnv* env, jclass cls, jobject helper);
JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativePauseOnGL(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativeResumeOnGL(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetCBAppIDOnUI(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetCBAppSignatureOnUI(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetAdmobIDUI(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_doNeverRateGL(JNIEnv* env, jclass cls);
}
