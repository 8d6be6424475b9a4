// The JNI backend: the stored VM and helper object, UTF-8 <-> Java strings,
// method calls by name and signature, and the native methods of QVUtil.
//
// Index of this file:
//   [SECTION] The VM and the helper
//   [SECTION] Texts
//   [SECTION] Calls with variable arguments
//   [SECTION] The backend
//   [SECTION] The native methods of QVUtil

#include "platform/jni_bridge.h"

#include <cstdarg>  // Required for: va_list (the variable-argument calls)

#include "qvcore/log.h"   // Required for: __QVLOG, __QVUTF8LOG2, qv_msgBox
#include "qvcore/text.h"  // Required for: qv_gbkToUtf8, qv_wcharToUtf8, qv_utf8Decode

namespace {

struct JniState {
    JavaVM* vm = nullptr;
    jobject helper = nullptr;  // global reference
};

JniState& state() {
    static JniState s;
    return s;
}

constexpr char kError[] = "\xb3\xf6\xb4\xed";        // 出错
constexpr char kJniError[] = "jni\xb3\xf6\xb4\xed";  // jni出错

// UTF-8 -> UTF-16 (what NewString takes). Java's own "modified UTF-8" differs
// for NUL and for characters above U+FFFF, so NewStringUTF is not used.
// A malformed byte becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& in) {
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp = 0xFFFD;  // kept when no sequence starts at i
        const size_t len = qv_utf8Decode(in, i, cp);
        i += len == 0 ? 1 : len;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
            continue;
        }
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const jchar* s, jsize n) {
    return qv_wcharToUtf8(std::wstring(s, s + n));  // the core's converter pairs surrogates the same way
}

// Logs and clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env, const char* method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    __QVUTF8LOG2("jni: %s raised an exception\n", method);
    return true;
}

// The helper's method, or null (logged) when it or the VM is missing.
jmethodID findMethod(JNIEnv*& env, const char* name, const std::string& sig) {
    env = qv_jniEnv();
    jobject helper = qv_jniHelper();
    if (!env || !helper || sig.empty()) {
        __QVUTF8LOG2("jni: %s%s called before nativeInitOnGL; ignored\n", name, sig.c_str());
        return nullptr;
    }
    jclass cls = env->GetObjectClass(helper);
    jmethodID id = env->GetMethodID(cls, name, sig.c_str());
    env->DeleteLocalRef(cls);
    if (!id) {
        env->ExceptionClear();
        __QVUTF8LOG2("jni: QVUtil has no method %s%s\n", name, sig.c_str());
    }
    return id;
}

// Converts UTF-8 texts into local String references (released by the caller).
struct StringArgs {
    JNIEnv* env;
    std::vector<jvalue> values;
    StringArgs(JNIEnv* e, const std::vector<std::string>& texts) : env(e) {
        for (const std::string& t : texts) {
            jvalue v;
            v.l = qv_jniGetStringUTF8(t);
            values.push_back(v);
        }
    }
    ~StringArgs() {
        for (jvalue& v : values) env->DeleteLocalRef(v.l);
    }
    StringArgs(const StringArgs&) = delete;
    StringArgs& operator=(const StringArgs&) = delete;
};

// The signature of a method taking n Strings and returning `ret`.
std::string stringsSig(size_t n, const JAVA_SIG& ret) {
    std::vector<JAVA_SIG> sig(n, qv_jniString());
    sig.push_back(ret);
    return qv_jniGetSig(sig);
}

void callVoidStrings(const char* name, const std::vector<std::string>& args) {
    JNIEnv* env = nullptr;
    jmethodID id = findMethod(env, name, stringsSig(args.size(), qv_jniType(JAVA_TYPE_VOID)));
    if (!id) return;
    StringArgs values(env, args);
    env->CallVoidMethodA(qv_jniHelper(), id, values.values.data());
    clearException(env, name);
}

bool callBoolStrings(const char* name, const std::vector<std::string>& args) {
    JNIEnv* env = nullptr;
    jmethodID id = findMethod(env, name, stringsSig(args.size(), qv_jniType(JAVA_TYPE_BOOLEAN)));
    if (!id) return false;
    StringArgs values(env, args);
    const jboolean r = env->CallBooleanMethodA(qv_jniHelper(), id, values.values.data());
    return !clearException(env, name) && r == JNI_TRUE;
}

// Takes the returned local reference, converts it and releases it.
std::string takeString(JNIEnv* env, jobject result, const char* name) {
    if (clearException(env, name) || !result) return "";
    std::string text = qv_jniGetString(static_cast<jstring>(result));
    env->DeleteLocalRef(result);
    return text;
}

std::string callStringStrings(const char* name, const std::vector<std::string>& args) {
    JNIEnv* env = nullptr;
    jmethodID id = findMethod(env, name, stringsSig(args.size(), qv_jniString()));
    if (!id) return "";
    StringArgs values(env, args);
    return takeString(env, env->CallObjectMethodA(qv_jniHelper(), id, values.values.data()), name);
}

// Reads the variable arguments the signature's parameters name: int and
// object (arrays included) only. Any other type shows the JNI error box and
// reads nothing from the list; the method then gets a zero for it (a missing
// value would make the VM read past the arguments).
std::vector<jvalue> readArgs(const std::vector<JAVA_SIG>& signature, va_list args) {
    std::vector<jvalue> values;
    for (size_t i = 0; i + 1 < signature.size(); ++i) {
        const JAVA_SIG& e = signature[i];
        jvalue v{};
        if (e.arrayDepth == 0 && e.type == JAVA_TYPE_INT) {
            v.i = va_arg(args, int);
        } else if (e.type == JAVA_TYPE_OBJECT || e.arrayDepth > 0) {
            v.l = va_arg(args, jobject);
        } else {
            qv_msgBox(kError, "%s", kJniError);
        }
        values.push_back(v);
    }
    return values;
}

// A helper method called with variable arguments: found by its signature
// (id null when it is missing) and its arguments read from the list.
struct ListCall {
    JNIEnv* env = nullptr;
    jmethodID id = nullptr;
    std::vector<jvalue> values;
};

ListCall prepareListCall(const char* name, const std::vector<JAVA_SIG>& signature, va_list args) {
    ListCall call;
    call.values = readArgs(signature, args);
    call.id = findMethod(call.env, name, qv_jniGetSig(signature));
    return call;
}

}  // namespace

// [SECTION] The VM and the helper
void qv_jniAttach(JavaVM* vm, jobject helper) {
    qv_jniDetach();
    state().vm = vm;
    JNIEnv* env = qv_jniEnv();
    if (env && helper) state().helper = env->NewGlobalRef(helper);
}

void qv_jniDetach() {
    JNIEnv* env = qv_jniEnv();
    if (env && state().helper) env->DeleteGlobalRef(state().helper);
    state().helper = nullptr;
}

JavaVM* qv_jniVM() { return state().vm; }

jobject qv_jniHelper() { return state().helper; }

JNIEnv* qv_jniEnv() {
    JavaVM* vm = state().vm;
    if (!vm) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        __QVUTF8LOG2("jni: this thread cannot be attached to the VM\n");
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

int qv_jniRegisterNatives(JNIEnv* env, jclass helperClass) {
    const std::string str = qv_jniGetSig({qv_jniString()});
    const std::string init = qv_jniGetSig({{JAVA_TYPE_OBJECT, 0, "org.hexpop.lib.QVUtil"}, qv_jniType(JAVA_TYPE_VOID)});
    const std::string none = qv_jniGetSig({qv_jniType(JAVA_TYPE_VOID)});
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInitOnGL"), const_cast<char*>(init.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeInitOnGL)},
        {const_cast<char*>("nativePauseOnGL"), const_cast<char*>(none.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativePauseOnGL)},
        {const_cast<char*>("nativeResumeOnGL"), const_cast<char*>(none.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeResumeOnGL)},
        {const_cast<char*>("nativeGetCBAppIDOnUI"), const_cast<char*>(str.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetCBAppIDOnUI)},
        {const_cast<char*>("nativeGetCBAppSignatureOnUI"), const_cast<char*>(str.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetCBAppSignatureOnUI)},
        {const_cast<char*>("nativeGetAdmobIDUI"), const_cast<char*>(str.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetAdmobIDUI)},
        {const_cast<char*>("doNeverRateGL"), const_cast<char*>(none.c_str()),
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_doNeverRateGL)},
    };
    const jint rc = env->RegisterNatives(helperClass, methods, sizeof(methods) / sizeof(methods[0]));
    if (rc != JNI_OK) clearException(env, "RegisterNatives");
    return rc;
}

// [SECTION] Texts
std::string qv_jniGetString(jstring text) {
    JNIEnv* env = qv_jniEnv();
    if (!env || !text) return "";
    const jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return "";
    std::string utf8 = utf16ToUtf8(chars, n);
    env->ReleaseStringChars(text, chars);
    return utf8;
}

jstring qv_jniGetStringUTF8(const std::string& utf8) {
    JNIEnv* env = qv_jniEnv();
    if (!env) return nullptr;
    const std::u16string u16 = utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
}

jstring qv_jniGetStringGBK(const std::string& gbk) { return qv_jniGetStringUTF8(qv_gbkToUtf8(gbk)); }

jstring qv_jniGetString(const std::wstring& wide) { return qv_jniGetStringUTF8(qv_wcharToUtf8(wide)); }

// [SECTION] Calls with variable arguments
void qv_jniCallQVUtilVoidMethod(const char* name, const std::vector<JAVA_SIG>& signature, ...) {
    va_list args;
    va_start(args, signature);
    const ListCall call = prepareListCall(name, signature, args);
    va_end(args);
    if (!call.id) return;
    call.env->CallVoidMethodA(qv_jniHelper(), call.id, call.values.data());
    clearException(call.env, name);
}

std::string qv_jniCallQVUtilStringMethod(const char* name, const std::vector<JAVA_SIG>& signature, ...) {
    va_list args;
    va_start(args, signature);
    const ListCall call = prepareListCall(name, signature, args);
    va_end(args);
    if (!call.id) return "";
    return takeString(call.env, call.env->CallObjectMethodA(qv_jniHelper(), call.id, call.values.data()), name);
}

// [SECTION] The backend
void JniBridge::msgBox(const std::string& title, const std::string& text) {
    callVoidStrings("doMsgBoxOnGL", {title, text});
}

void JniBridge::rate(const std::string& appName, const std::string& appUrl) {
    callVoidStrings("doRateOnGL", {appName, appUrl});
}

void JniBridge::confirmUrl(const std::string& title, const std::string& text, const std::string& url,
                           const std::string& yes, const std::string& no) {
    callVoidStrings("doConfirmURLOnGL", {title, text, url, yes, no});
}

void JniBridge::openUrl(const std::string& url) { callVoidStrings("doShowMoreAppsGL", {url}); }

void JniBridge::shareScreen(const std::string& text, const std::string& imagePath) {
    callVoidStrings("doShareScreenGL", {text, imagePath});
}

bool JniBridge::hasSDCard() { return callBoolStrings("hasSDCard", {}); }

std::string JniBridge::sdCardPath() { return callStringStrings("getSDCardPath", {}); }

bool JniBridge::isShowingAd(int service) {
    return callBoolStrings(service == 0 ? "isShowingCBGL" : "isShowingAdmobGL", {});
}

bool JniBridge::canShowAd(int service) { return callBoolStrings(service == 0 ? "canShowCBGL" : "canShowAdmobGL", {}); }

void JniBridge::showAd(int service) { callVoidStrings(service == 0 ? "doShowCBGL" : "doShowAdmobGL", {}); }

std::string JniBridge::fact(PlatformFact fact) {
    const char* method = platform_factJavaName(fact);
    return *method ? callStringStrings(method, {}) : "";
}

bool JniBridge::callBool(const std::string& method, const std::vector<std::string>& args) {
    return callBoolStrings(method.c_str(), args);
}

void JniBridge::callVoid(const std::string& method, const std::vector<std::string>& args) {
    callVoidStrings(method.c_str(), args);
}

std::string JniBridge::callString(const std::string& method, const std::vector<std::string>& args) {
    return callStringStrings(method.c_str(), args);
}

// [SECTION] The native methods of QVUtil
namespace {

jstring answer(const std::function<std::string()>& handler) {
    return qv_jniGetStringUTF8(handler ? handler() : std::string());
}

void run(const std::function<void()>& handler) {
    if (handler) handler();
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativeInitOnGL(JNIEnv* env, jclass, jobject helper) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        __QVUTF8LOG2("jni: nativeInitOnGL cannot get the VM\n");
        return;
    }
    qv_jniAttach(vm, helper);
}

JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativePauseOnGL(JNIEnv*, jclass) {
    run(platform_bridgeNatives().pause);
}

JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_nativeResumeOnGL(JNIEnv*, jclass) {
    run(platform_bridgeNatives().resume);
}

JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetCBAppIDOnUI(JNIEnv*, jclass) {
    return answer(platform_bridgeNatives().firstAdAppId);
}

JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetCBAppSignatureOnUI(JNIEnv*, jclass) {
    return answer(platform_bridgeNatives().firstAdSignature);
}

JNIEXPORT jstring JNICALL Java_org_hexpop_lib_QVUtil_nativeGetAdmobIDUI(JNIEnv*, jclass) {
    return answer(platform_bridgeNatives().secondAdUnitId);
}

JNIEXPORT void JNICALL Java_org_hexpop_lib_QVUtil_doNeverRateGL(JNIEnv*, jclass) {
    run(platform_bridgeNatives().neverRate);
}

}  // extern "C"
