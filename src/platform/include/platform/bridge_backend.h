// platform/bridge_backend.h - the one interface behind which the app's Java
// side is reached, and the calls that side makes back into the library.
//
// The framework's bridge (qvframework/bridge.h) hands every message box,
// rating prompt, confirmation, address, share, SD-card question, device fact
// and interstitial call to the installed PlatformBridge. Two backends exist:
//   - DesktopBridge (platform/desktop_bridge.h): in-game dialogs, the user's
//     browser, facts from the host; what the desktop game and the tests use;
//   - JniBridge (platform/jni_bridge.h, only where a JDK was found): calls
//     the Java helper object `QVUtil` through JNI.
// All texts that cross this interface are UTF-8.
//
// The other direction (Java -> library: pause, resume, the ad identifiers,
// "never rate") goes through PlatformBridgeNatives, which the framework fills
// when it installs a backend, so this layer never calls the framework.
//
// JNI signature texts (qv_jniGetSig) live here, without any JNI type, so they
// can be built and checked where no JDK exists:
//   qv_jniGetSig({{JAVA_TYPE_OBJECT, 0, "java.lang.String"}, {JAVA_TYPE_VOID, 0, ""}})
//     == "(Ljava/lang/String;)V"
//
// Dependencies: qvcore (logging, message boxes). Main thread only.
#pragma once

#include <functional>  // Required for: std::function (the native handlers)
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector (generic calls, signatures)

// [SECTION] Device and application facts, in the order of the Java getters
enum class PlatformFact {
    AppId,           // package identifier, e.g. "org.hexpop.game"
    DeviceId,        // identifier of this installation (never a hardware serial)
    AppVersionName,  // version name, e.g. "1.0.3"
    AppTitle,        // the application's title as the system shows it
    OsType,          // "Android", "Linux"
    OsVersion,       // e.g. "13", "6.1.0-18-amd64"
    ModelType,       // device model
    ExeFile,         // the package file (APK path, executable path)
    LocaleWeekDay,   // local day of the week, e.g. "Tuesday"
    Language,        // ISO 639 language, e.g. "en", "zh"
    Country,         // ISO 3166 country, e.g. "US", "CN"
    TimezoneMinute,  // offset from UTC in minutes east, as text ("480" for UTC+8)
    LocaleDate,      // local date, "YYYY-MM-DD"
    LocaleTime,      // local time, "hh:mm:ss"
    Manufacturer,    // device maker
    Count            // number of facts (not a fact)
};

inline constexpr int PLATFORM_FACT_COUNT = static_cast<int>(PlatformFact::Count);
const char* platform_factJavaName(PlatformFact fact);  // the QVUtil getter, e.g. "getAppID"; "" for Count

// [SECTION] The backend interface (texts UTF-8)
class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;
    virtual const char* name() const = 0;         // "desktop", "jni"
    virtual bool routesMessageBoxes() const = 0;  // true: the framework points the core's message-box sink at msgBox()

    // [SECTION] Dialogs and pages
    virtual void msgBox(const std::string& title, const std::string& text) = 0;  // a modal box; returns at once
    virtual void rate(const std::string& appName, const std::string& appUrl) = 0;  // the rating prompt (rate / later / never)
    virtual void confirmUrl(const std::string& title, const std::string& text, const std::string& url,
                            const std::string& yes, const std::string& no) = 0;  // yes opens url
    virtual void openUrl(const std::string& url) = 0;  // more apps, privacy page, a promotion's page
    virtual void shareScreen(const std::string& text, const std::string& imagePath) = 0;  // the picture is already written

    // [SECTION] Storage
    virtual bool hasSDCard() = 0;          // a shareable folder exists (or can be made)
    virtual std::string sdCardPath() = 0;  // that folder, without a trailing '/'

    // Interstitials: 0 = the first service (Chartboost), 1 = the second (AdMob)
    virtual bool isShowingAd(int service) = 0;  // one is on screen
    virtual bool canShowAd(int service) = 0;    // one is ready
    virtual void showAd(int service) = 0;       // shows one (nothing when none is ready)

    // [SECTION] Facts and generic calls
    virtual std::string fact(PlatformFact fact) = 0;  // "" when unknown
    virtual bool callBool(const std::string& method, const std::vector<std::string>& args) = 0;  // a () or (String...) boolean method by name; false when it does not exist
    virtual void callVoid(const std::string& method, const std::vector<std::string>& args) = 0;  // the same for void methods
    virtual std::string callString(const std::string& method, const std::vector<std::string>& args) = 0;  // the same for String methods; "" when missing
};

// [SECTION] Calls from the Java side into the library (filled by the framework)
struct PlatformBridgeNatives {
    std::function<void()> pause;                // nativePauseOnGL: pause the main loop
    std::function<void()> resume;               // nativeResumeOnGL: resume it
    std::function<std::string()> firstAdAppId;  // nativeGetCBAppIDOnUI: first ad service's application identifier (plain, UTF-8)
    std::function<std::string()> firstAdSignature;  // nativeGetCBAppSignatureOnUI
    std::function<std::string()> secondAdUnitId;    // nativeGetAdmobIDUI
    std::function<void()> neverRate;                // doNeverRateGL: never ask to rate this version again
};

PlatformBridgeNatives& platform_bridgeNatives();  // the process-wide handlers; empty ones do nothing (and return "")

// [SECTION] JNI method signatures
// Type codes: the letters "NZBCSIJFDLV" in order (0 is unused).
inline constexpr int JAVA_TYPE_NONE = 0;
inline constexpr int JAVA_TYPE_BOOLEAN = 1;
inline constexpr int JAVA_TYPE_BYTE = 2;
inline constexpr int JAVA_TYPE_CHAR = 3;
inline constexpr int JAVA_TYPE_SHORT = 4;
inline constexpr int JAVA_TYPE_INT = 5;
inline constexpr int JAVA_TYPE_LONG = 6;
inline constexpr int JAVA_TYPE_FLOAT = 7;
inline constexpr int JAVA_TYPE_DOUBLE = 8;
inline constexpr int JAVA_TYPE_OBJECT = 9;
inline constexpr int JAVA_TYPE_VOID = 10;

// One element of a method signature.
struct JAVA_SIG {
    int type = JAVA_TYPE_VOID;  // a JAVA_TYPE_* code
    int arrayDepth = 0;         // number of "[" in front
    std::string className;      // objects only, with dots: "java.lang.String"
};

std::string qv_jniGetSig(const std::vector<JAVA_SIG>& elements);  // "(" params ")" return; the last element is the return type; an object without a class name logs, shows "需要类型名称" and ends the process (status 0); "" for no elements or a code outside 0..10 (logged)
JAVA_SIG qv_jniString();                                          // {object, 0, "java.lang.String"}
JAVA_SIG qv_jniType(int type);                                    // {type, 0, ""} for the primitive types and void
