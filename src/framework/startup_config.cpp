// The application's configuration: what qv_callback() stores, read through
// getters that run the configuration once and check it.
//
// The re-entry guard is set at the start of qv_call_callback, so a getter
// called from inside the application's qv_callback (or from a message box
// sink) returns the value stored so far instead of recursing.
#include <cstring>  // Required for: std::strstr
#include <string>   // Required for: std::string (stored values)

#include "qvcore/log.h"          // Required for: qv_msgBox
#include "qvframework/bridge.h"  // Required for: qv_osMoreAppsURL
#include "qvframework/startup.h"
#include "startup_internal.h"  // Required for: qv_startupConfigReset

namespace {

constexpr const char* kFallbackName = "\xd3\xce\xcf\xb7\xc3\xfb\xb3\xc6";  // 游戏名称
constexpr const char* kFallbackUrl = "\xd3\xce\xcf\xb7\xcd\xf8\xd6\xb7";   // 游戏网址
constexpr const char* kStorePageMark = "details?id=";
// 需要创建有内容的qv_callback()函数
#define QV_TXT_NEED_CALLBACK \
    "\xd0\xe8\xd2\xaa\xb4\xb4\xbd\xa8\xd3\xd0\xc4\xda\xc8\xdd\xb5\xc4qv_callback()\xba\xaf\xca\xfd"

// The second ad service's unit, fixed in the library, in its encoded text
// form (qv_base64EncodeString, 52 characters) of a stand-in, "hexpop-desktop-standin-ad-unit-00000000":
// no real account is built into the program.
constexpr const char* kAdmobUnit = "b3mZnqq4gsbU7/QKEiDqPUtFX2J0hlKTo3nO1Nz0usrX5PH+Cxgl";

struct Config {
    std::string name, url, cbKey, cbSign;
    bool called = false;
};

Config& config() {
    static Config c;
    return c;
}

const char* orFallback(const std::string& value, const char* fallback) {
    return value.empty() ? fallback : value.c_str();
}

}  // namespace

// The library's own configuration, for programs that supply none: sets nothing.
__attribute__((weak)) void qv_callback() {}

void qv_call_callback() {
    Config& c = config();
    if (c.called) return;
    c.called = true;
    qv_osMoreAppsURL();  // looked up now, so a missing publisher is reported with the configuration
    qv_callback();
    if (*qv_get_admob_key() == '\0') qv_msgBox(QV_TXT_NEED_CALLBACK " 3", QV_TXT_NEED_CALLBACK);
    if (*qv_get_cb_key() == '\0') qv_msgBox(QV_TXT_NEED_CALLBACK " 4", QV_TXT_NEED_CALLBACK);
    if (*qv_get_cb_sign() == '\0') qv_msgBox(QV_TXT_NEED_CALLBACK " 5", QV_TXT_NEED_CALLBACK);
}

void qv_set_share_url_android(const char* title, const char* url) {
    const char* u = url ? url : "";
    if (!std::strstr(u, kStorePageMark)) {
        qv_msgBox("ERROR", "Need Google Play URL. Invalid URL: %s", u);
        return;
    }
    config().name = title ? title : "";
    config().url = u;
}

void qv_set_share_url_iphone(const char*, const char*) {}

void qv_set_android_admob(const char* key, const char* sign) {
    config().cbKey = key ? key : "";
    config().cbSign = sign ? sign : "";
}

void qv_set_iphone_admob(const char*, const char*) {}

const char* qv_get_app_name() {
    qv_call_callback();
    return orFallback(config().name, kFallbackName);
}

const char* qv_get_app_url() {
    qv_call_callback();
    return orFallback(config().url, kFallbackUrl);
}

const char* qv_get_cb_key() {
    qv_call_callback();
    return config().cbKey.c_str();
}

const char* qv_get_cb_sign() {
    qv_call_callback();
    return config().cbSign.c_str();
}

const char* qv_get_admob_key() {
    qv_call_callback();
    return kAdmobUnit;
}

void qv_startupConfigReset() { config() = Config{}; }
