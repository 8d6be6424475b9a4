// The pieces of the Java bridge that every backend shares: the names of the
// fact getters, the handlers of the calls from Java, JNI signature texts.

#include "platform/bridge_backend.h"

#include <cstdlib>  // Required for: std::exit

#include "qvcore/log.h"  // Required for: __QVLOG, qv_msgBox

namespace {

constexpr const char* kFactJavaNames[PLATFORM_FACT_COUNT] = {
    "getAppID",         "getDeviceID",         "getAppVersionName",   "getAppTitle",
    "getAndroidOSType", "getAndroidOSVersion", "getAndroidModelType", "getExeFile",
    "getLocaleWeekDay", "getLanguage",         "getCountry",          "getTimezoneInMinute",
    "getLocaleDate",    "getLocaleTime",       "getManufacturer",
};

constexpr char kTypeLetters[] = "NZBCSIJFDLV";                                          // index = type code
constexpr char kTypeNameNeeded[] = "\xd0\xe8\xd2\xaa\xc0\xe0\xd0\xcd\xc3\xfb\xb3\xc6";  // 需要类型名称

// Appends one element; false when it cannot be written.
bool appendElement(std::string& out, const JAVA_SIG& e) {
    if (e.type < JAVA_TYPE_NONE || e.type > JAVA_TYPE_VOID) {
        __QVLOG(__FILE__, __LINE__)("qv_jniGetSig: type code %d is not 0..10", e.type);
        return false;
    }
    if (e.type == JAVA_TYPE_OBJECT && e.className.empty()) {
        __QVLOG(__FILE__, __LINE__)("%s", kTypeNameNeeded);
        qv_msgBox(kTypeNameNeeded, "%s", kTypeNameNeeded);
        std::exit(0);  // a programming error: the call could never be looked up
    }
    out.append(static_cast<size_t>(e.arrayDepth > 0 ? e.arrayDepth : 0), '[');
    out += kTypeLetters[e.type];
    if (e.type == JAVA_TYPE_OBJECT) {
        for (char c : e.className) out += (c == '.') ? '/' : c;
        out += ';';
    }
    return true;
}

}  // namespace

const char* platform_factJavaName(PlatformFact fact) {
    const int i = static_cast<int>(fact);
    return (i >= 0 && i < PLATFORM_FACT_COUNT) ? kFactJavaNames[i] : "";
}

PlatformBridgeNatives& platform_bridgeNatives() {
    static PlatformBridgeNatives natives;
    return natives;
}

std::string qv_jniGetSig(const std::vector<JAVA_SIG>& elements) {
    if (elements.empty()) {
        __QVLOG(__FILE__, __LINE__)("qv_jniGetSig: no return type");
        return "";
    }
    std::string sig = "(";
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        if (!appendElement(sig, elements[i])) return "";
    }
    sig += ')';
    if (!appendElement(sig, elements.back())) return "";
    return sig;
}

JAVA_SIG qv_jniString() { return {JAVA_TYPE_OBJECT, 0, "java.lang.String"}; }

JAVA_SIG qv_jniType(int type) { return {type, 0, ""}; }
