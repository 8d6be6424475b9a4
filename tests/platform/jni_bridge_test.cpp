// The JNI backend against a real Java VM: the test helper class QVUtil
// (tests/platform/java) records every call it receives, with its non-ASCII
// characters as \uXXXX, so each check shows that the method was found by its
// name and signature and that the texts crossed as the right characters.
// Without a JDK at build time the program only reports that it skips.

#include <gtest/gtest.h>

#if defined(HEXPOP_HAVE_JNI) && defined(HEXPOP_JNI_TEST_CLASSES)

#include <dlfcn.h>  // Required for: dlsym (the exported native methods)

#include <filesystem>  // Required for: the shared screenshot
#include <functional>  // Required for: the case table

#include "engine/director.h"      // Required for: runWithScene, setScheduler
#include "engine/harness.h"       // Required for: hx::Harness (renderer, save directory)
#include "engine/scene.h"         // Required for: hx::LayerColor
#include "engine/user_default.h"  // Required for: the never-rate marks
#include "platform/jni_bridge.h"
#include "platform_test_support.h"  // Required for: u8s, gbk
#include "qvcore/encoding.h"        // Required for: qv_base64EncodeString
#include "qvcore/log.h"             // Required for: qv_msgBox
#include "qvframework/bridge.h"
#include "qvframework/startup.h"  // Required for: the configuration, MyScheduler

namespace {

using platformtest::gbk;
using platformtest::u8s;

// The one VM of the process (a VM cannot be created twice).
JNIEnv* vmEnv() {
    // Statics so that one VM serves the whole process. A failed first start is remembered through
    // tried, so later tests get null at once and skip instead of starting again.
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // A named local, because optionString is a plain pointer into its buffer. The text has to
        // outlive JNI_CreateJavaVM below.
        std::string classPath = std::string("-Djava.class.path=") + HEXPOP_JNI_TEST_CLASSES;
        // With -Xrs the VM uses fewer operating system signals and leaves those such as SIGINT to
        // the test program.
        std::string reduceSignals = "-Xrs";
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[0].extraInfo = nullptr;
        options[1].optionString = reduceSignals.data();
        options[1].extraInfo = nullptr;
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes the creation fail, which ends as a skipped test and
        // not as a VM with other settings.
        args.ignoreUnrecognized = JNI_FALSE;
        // The creating thread becomes attached to the VM and env belongs to it alone, so the tests
        // must use env on this same thread.
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) env = nullptr;
    }
    return env;
}

// Gives each test a started QVUtil, an open key-value store and an installed JniBridge. Tests act
// through the qv_ functions, then compare calls() with what Java recorded; answer() sets
// beforehand what a Java method returns.
class JniBridgeTest : public ::testing::Test {
protected:
    // The order matters: the native methods are bound before any Java method that may call them,
    // and the harness comes before the store, whose file lies in its save directory. GTEST_SKIP
    // returns from here, leaving the later members null.
    void SetUp() override {
        env_ = vmEnv();
        if (!env_) GTEST_SKIP() << "no Java VM could be started";
        cls_ = env_->FindClass(JNI_QVUTIL_CLASS);
        if (!cls_) {
            // A failed FindClass leaves a Java exception pending, and hardly any JNI call is
            // allowed until it is cleared.
            env_->ExceptionClear();
            GTEST_SKIP() << "the test class QVUtil is missing from " << HEXPOP_JNI_TEST_CLASSES;
        }
        // The class stays loaded as long as the VM, so one binding holds for all tests. The flag
        // is set only after success, so a failure shows up again in the next test.
        static bool registered = false;
        if (!registered) {
            ASSERT_EQ(qv_jniRegisterNatives(env_, cls_), JNI_OK) << "the native methods' names and signatures";
            registered = true;
        }
        harness_ = std::make_unique<hx::Harness>();
        hx::UserDefault::instance().open(harness_->saveDir() + "kv.sqlite");
        callStatic("reset", "()V");
        callStatic("start", "()Lorg/hexpop/lib/QVUtil;");
        qv_bridgeInstall(std::make_unique<JniBridge>());
    }
    // GoogleTest calls this after a skipped SetUp too, hence the guard. The rest undoes SetUp
    // backwards; the store closes before the harness that supplied its directory goes.
    void TearDown() override {
        if (!env_ || !cls_) return;
        qv_bridgeUninstall();
        qv_jniDetach();
        hx::UserDefault::instance().close();
        harness_.reset();
    }
    // A static method of QVUtil without arguments; its String answer, if any.
    std::string callStatic(const char* name, const char* sig) {
        jmethodID id = env_->GetStaticMethodID(cls_, name, sig);
        EXPECT_NE(id, nullptr) << name << sig;
        // An unknown name or signature leaves NoSuchMethodError pending. It is cleared here so
        // that only this check fails and the caller gets an empty text.
        if (!id) return env_->ExceptionClear(), "";
        // The last character of a signature tells the return type apart: "()V" ends in V, while
        // "()Ljava/lang/String;" ends in a semicolon and goes on to the object call.
        if (std::string(sig).back() == 'V') return env_->CallStaticVoidMethod(cls_, id), "";
        jobject result = env_->CallStaticObjectMethod(cls_, id);
        const std::string text = qv_jniGetString(static_cast<jstring>(result));
        // No Java frame returns here to free local references, so each would stay until the thread
        // detaches.
        env_->DeleteLocalRef(result);
        return text;
    }
    // Taking the record also empties it, so each check sees only the calls made since the one
    // before.
    std::string calls() { return callStatic("takeCalls", "()Ljava/lang/String;"); }
    // The value is given as text whatever the method returns: "true" serves for the boolean
    // hasSDCard.
    void answer(const std::string& method, const std::string& value) {
        jmethodID id = env_->GetStaticMethodID(cls_, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
        jstring m = qv_jniGetStringUTF8(method), v = qv_jniGetStringUTF8(value);
        env_->CallStaticVoidMethod(cls_, id, m, v);
        env_->DeleteLocalRef(m);
        env_->DeleteLocalRef(v);
    }

    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    std::unique_ptr<hx::Harness> harness_;
};

TEST_F(JniBridgeTest, NativeMethodsAreExportedUnderTheirMangledNames) {
    const std::pair<const char*, void*> natives[] = {
        {"Java_org_hexpop_lib_QVUtil_nativeInitOnGL", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeInitOnGL)},
        {"Java_org_hexpop_lib_QVUtil_nativePauseOnGL", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativePauseOnGL)},
        {"Java_org_hexpop_lib_QVUtil_nativeResumeOnGL", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeResumeOnGL)},
        {"Java_org_hexpop_lib_QVUtil_nativeGetCBAppIDOnUI", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetCBAppIDOnUI)},
        {"Java_org_hexpop_lib_QVUtil_nativeGetCBAppSignatureOnUI",
         reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetCBAppSignatureOnUI)},
        {"Java_org_hexpop_lib_QVUtil_nativeGetAdmobIDUI", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_nativeGetAdmobIDUI)},
        {"Java_org_hexpop_lib_QVUtil_doNeverRateGL", reinterpret_cast<void*>(Java_org_hexpop_lib_QVUtil_doNeverRateGL)},
    };
    // SetUp binds the methods explicitly, so the other tests would pass without exported names.
    // dlsym sees only dynamic symbols: a hidden function or one with a C++ mangled name gives null
    // here.
    for (const auto& [name, fn] : natives) EXPECT_EQ(dlsym(RTLD_DEFAULT, name), fn) << name;
    EXPECT_NE(qv_jniHelper(), nullptr) << "nativeInitOnGL kept the helper";
    EXPECT_NE(qv_jniVM(), nullptr);
}

TEST_F(JniBridgeTest, EveryCallCrossesWithItsSignatureAndUtf8Texts) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string received;  // what QVUtil recorded, one call per line
    };
    // Texts enter as GBK, UTF-8 or wide strings and are recorded as UTF-16 units. U+1F600
    // therefore shows as two: 0xF600 above 0x10000 splits into 0x3d and 0x200, giving d83d and
    // de00.
    const Case cases[] = {
        {"message box", [] { qv_msgBox(gbk(u8"标题").c_str(), "%s", gbk(u8"内容").c_str()); }, "doMsgBoxOnGL(\\u6807\\u9898, \\u5185\\u5bb9)"},
        {"rating", [] { qv_osRate(gbk(u8"泡泡龙").c_str(), "https://play.google.com/store/apps/details?id=a.b"); },
         "doRateOnGL(\\u6ce1\\u6ce1\\u9f99, https://play.google.com/store/apps/details?id=a.b)"},
        {"confirmation",
         [] { qv_osConfirmURL(gbk(u8"新").c_str(), "t", "https://x.org", gbk(u8"好").c_str(), gbk(u8"不").c_str()); },
         "doConfirmURLOnGL(\\u65b0, t, https://x.org, \\u597d, \\u4e0d)"},
        {"address", [] { qv_osOpenURL("https://x.org/p"); }, "doShowMoreAppsGL(https://x.org/p)"},
        {"more apps",
         [] {
             qv_osCreateMoreAppsURL();
             qv_osShowMoreApps();
         },
         "getAppID()\ndoShowMoreAppsGL(https://play.google.com/store/apps/developer?id=Hexpop+Studio)"},
        {"privacy page", [] { qv_show_privacypolicy(); }, "getAppID()\ndoShowMoreAppsGL(https://hexpop.github.io/privacy.html)"},
        {"sd card",
         [] {
             // The answers are dropped; this table checks only which methods were reached, in
             // which order and with which arguments.
             qv_androidHasSDCard();
             qv_androidGetSDCard();
         },
         "hasSDCard()\ngetSDCardPath()"},
        {"first ads",
         [] {
             qv_osCanShowCB();
             qv_osIsShowingChartboost();
             qv_osShowCB();
         },
         "canShowCBGL()\nisShowingCBGL()\ndoShowCBGL()"},
        {"second ads",
         [] {
             qv_osCanShowAdmob();
             qv_osIsShowingAdmob();
             qv_osShowAdmob();
         },
         "canShowAdmobGL()\nisShowingAdmobGL()\ndoShowAdmobGL()"},
        {"generic void, beyond the BMP", [] { qv_callJavaVoid("doShowMoreAppsGL", {L"https://\u4f8b.cn/\U0001F600"}); },
         "doShowMoreAppsGL(https://\\u4f8b.cn/\\ud83d\\ude00)"},
        {"generic bool and text",
         [] {
             qv_callJavaBool("hasSDCard", {});
             qv_callJavaString("getCountry", {});
         },
         "hasSDCard()\ngetCountry()"},
        {"missing method", [] { qv_callJavaVoid("noSuchMethod", {L"x"}); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(calls(), c.received);
        // The missing method is the case that matters here: its failed lookup must leave no
        // exception behind, as well as no recorded call.
        EXPECT_FALSE(env_->ExceptionCheck());
    }
}

TEST_F(JniBridgeTest, GettersAnswerInOrderAsWideTexts) {
    using Getter = std::wstring (*)();
    // The rows follow the order of PlatformFact, since the loop uses one index for both. A new
    // fact needs its row at the same place, or the loop reads a wrong row or past the end.
    const std::pair<Getter, const char*> getters[] = {
        {qv_platform_get_app_id, "getAppID"},
        {qv_platform_get_device_id, "getDeviceID"},
        {qv_platform_get_app_version, "getAppVersionName"},
        {qv_platform_get_app_title, "getAppTitle"},
        {qv_platform_get_os_type, "getAndroidOSType"},
        {qv_platform_get_os_version, "getAndroidOSVersion"},
        {qv_platform_get_device_model, "getAndroidModelType"},
        {qv_platform_get_exe_file, "getExeFile"},
        {qv_platform_get_localeweekday, "getLocaleWeekDay"},
        {qv_platform_get_lang, "getLanguage"},
        {qv_platform_get_country, "getCountry"},
        {qv_platform_get_timezone_minute, "getTimezoneInMinute"},
        {qv_platform_get_localedate, "getLocaleDate"},
        {qv_platform_get_localetime, "getLocaleTime"},
        {qv_platform_get_device_manufacturer, "getManufacturer"},
    };
    for (int i = 0; i < PLATFORM_FACT_COUNT; ++i) {
        const auto& [getter, method] = getters[i];
        SCOPED_TRACE(method);
        EXPECT_STREQ(platform_factJavaName(static_cast<PlatformFact>(i)), method) << "the getters' order";
        // A non-ASCII character on each side of the method's name shows that neither end is cut or
        // garbled, and the name makes every answer different.
        answer(method, u8s(u8"值") + method + u8s(u8"泡"));
        EXPECT_EQ(getter(), L"\u503c" + qv_utf8ToWchar(method) + L"\u6ce1");
        EXPECT_EQ(calls(), std::string(method) + "()");
    }
}

TEST_F(JniBridgeTest, ShareAsksForTheCardWritesTheFileAndHandsItOver) {
    hx::Scene* scene = hx::Scene::create();
    scene->addChild(hx::LayerColor::create({10, 120, 200, 255}));
    hx::Director::instance().runWithScene(scene);
    harness_->step();
    // No answer is set for hasSDCard yet, so it says no: sharing stops after that one question and
    // shows the message box.
    qv_shareScreenText("Check out Hexpop");
    EXPECT_EQ(calls(), "hasSDCard()\ndoMsgBoxOnGL(Need SDCard, Need SDCard)") << "no card: nothing shared";
    const std::string card = harness_->saveDir() + "sdcard";
    // The directory must exist before the second attempt, which writes the screenshot into it.
    std::filesystem::create_directories(card);
    answer("hasSDCard", "true");
    answer("getSDCardPath", card);
    qv_shareScreenText(gbk(u8"快来").c_str());
    EXPECT_EQ(calls(), "hasSDCard()\ngetSDCardPath()\ndoShareScreenGL(\\u5feb\\u6765, " + card + "/_screen_.jpg)");
    EXPECT_TRUE(std::filesystem::is_regular_file(card + "/_screen_.jpg"));
}

TEST_F(JniBridgeTest, VariableArgumentsPassIntsAndObjectsOnly) {
    jstring text = qv_jniGetStringUTF8(u8s(u8"中"));
    const JAVA_SIG i = qv_jniType(JAVA_TYPE_INT), s = qv_jniString(), v = qv_jniType(JAVA_TYPE_VOID);
    // The last entry of the list is the return type, those before it the arguments: {i, s, v}
    // stands for (ILjava/lang/String;)V, and 7 and text follow in that order.
    qv_jniCallQVUtilVoidMethod("takeInt", {i, s, v}, 7, text);
    EXPECT_EQ(calls(), "takeInt(7, \\u4e2d)");
    EXPECT_EQ(qv_jniCallQVUtilStringMethod("echo", {s, i, s}, text, 42), u8s(u8"中42"));
    EXPECT_EQ(calls(), "echo(\\u4e2d, 42)");
    // A float is not among the types that can be passed, so no value is given for it here.
    qv_jniCallQVUtilVoidMethod("takeFloat", {qv_jniType(JAVA_TYPE_FLOAT), v});
    EXPECT_EQ(calls(), "doMsgBoxOnGL(\\u51fa\\u9519, jni\\u51fa\\u9519)\ntakeFloat(0.0)") << "the box, then a zero for it";
    env_->DeleteLocalRef(text);
}

TEST_F(JniBridgeTest, AJavaExceptionIsClearedAndTheNextCallWorks) {
    qv_callJavaVoid("fail", {});
    EXPECT_FALSE(env_->ExceptionCheck());
    qv_osOpenURL("https://x.org");
    EXPECT_EQ(calls(), "fail()\ndoShowMoreAppsGL(https://x.org)");
}

TEST_F(JniBridgeTest, CallsBeforeNativeInitAreIgnored) {
    // Drops what start in SetUp handed over while the bridge stays installed, so the calls below
    // reach it and must fall back to false and an empty text.
    qv_jniDetach();
    qv_osRate("a", "b");
    EXPECT_FALSE(qv_callJavaBool("hasSDCard", {}));
    EXPECT_EQ(qv_platform_get_app_title(), L"");
    EXPECT_EQ(calls(), "");
}

TEST_F(JniBridgeTest, TheJavaSideCallsBack) {
    // The identifiers are handed over in base64, yet Java must receive them decoded, as the plain
    // texts expected below.
    qv_set_android_admob(qv_base64EncodeString("cb-app-id").c_str(), qv_base64EncodeString("cb-sign").c_str());
    EXPECT_EQ(callStatic("adIdentifiers", "()Ljava/lang/String;"),
              "cb-app-id|cb-sign|" + qv_gbkToUtf8(qv_base64DecodeString(qv_get_admob_key())));

    // The pause flag lives in MyScheduler, so the director needs one before Java calls back. The
    // flag is read right after each call, so the callback must have finished within it.
    hx::Director::instance().setScheduler(MyScheduler::create());
    callStatic("pause", "()V");
    EXPECT_TRUE(qv_myScheduler()->isLoopPaused());
    callStatic("resume", "()V");
    EXPECT_FALSE(qv_myScheduler()->isLoopPaused());

    answer("getAppVersionName", "3.1");
    EXPECT_TRUE(qv_isNeedRate());
    // The mark is kept together with the app version: set under 3.1, it silences only 3.1, and the
    // answer 3.2 below no longer matches it.
    callStatic("neverRate", "()V");
    EXPECT_FALSE(qv_isNeedRate());
    answer("getAppVersionName", "3.2");
    EXPECT_TRUE(qv_isNeedRate()) << "a new version asks again";
}

}  // namespace

#else

// Built when either macro is missing, so the program still holds one test that names the reason.
TEST(JniBridge, SkippedWithoutAJdk) {
    GTEST_SKIP() << "no JDK was found when the build was configured: the JNI backend and its test class are not built";
}

#endif
