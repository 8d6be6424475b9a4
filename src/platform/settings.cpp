// The run-time settings file: parsed line by line, every problem logged
// without its value, defaults wherever the file says nothing usable.

#include "platform/settings.h"

#include <optional>  // Required for: std::optional (switch values)

#include "engine/file_utils.h"  // Required for: hx::FileUtils (the config directory)
#include "qvcore/files.h"       // Required for: qv_fileReadCapped (the file, at most its cap)
#include "qvcore/key_values.h"  // Required for: qv_keyValuesParse (the lines)
#include "qvcore/log.h"         // Required for: __QVUTF8LOG2
#include "qvcore/text.h"        // Required for: qv_stringToLower

namespace {

struct SettingsState {
    bool loaded = false;
    PlatformSettings values;
};

SettingsState& state() {
    static SettingsState s;
    return s;
}

std::optional<bool> parseSwitch(const std::string& value) {
    const std::string v = qv_stringToLower(value);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return std::nullopt;
}

// Applies one key; false when the key is unknown or its value does not fit.
bool applyKey(PlatformSettings& s, const std::string& key, const std::string& value) {
    if (key == "heartbeat_url") {
        if (!value.empty() && !platform_settingsIsHttpUrl(value)) return false;
        s.heartbeatUrl = value;
        return true;
    }
    if (key == "renderer") return hx::parseRendererMode(qv_stringToLower(value), s.renderer);
    if (key == "house_interstitial" || key == "open_browser") {
        std::optional<bool> on = parseSwitch(value);
        if (!on) return false;
        (key == "open_browser" ? s.openBrowser : s.houseInterstitial) = *on;
        return true;
    }
    return false;
}

}  // namespace

bool platform_settingsIsHttpUrl(const std::string& url) {
    const std::string lower = qv_stringToLower(url);
    size_t hostAt = 0;
    if (lower.rfind("http://", 0) == 0) hostAt = 7;
    else if (lower.rfind("https://", 0) == 0) hostAt = 8;
    else return false;
    if (url.size() <= hostAt || url[hostAt] == '/') return false;  // no host
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;  // blanks and control bytes
    }
    return true;
}

PlatformSettings platform_settingsParse(const std::string& text, const std::string& origin) {
    std::vector<QVKeyValue> lines;
    std::string fault;
    if (!qv_keyValuesParse(text, lines, fault)) {
        __QVUTF8LOG2("settings: %s is broken (%s); the file is ignored, using the defaults\n", origin.c_str(), fault.c_str());
        return PlatformSettings{};
    }
    PlatformSettings s;
    for (const QVKeyValue& line : lines) {
        if (!applyKey(s, line.key, line.value)) {
            __QVUTF8LOG2("settings: %s line %d: unknown key or unusable value for \"%s\"; its default is kept\n",
                         origin.c_str(), line.line, line.key.c_str());
        }
    }
    return s;
}

PlatformSettings platform_settingsLoad(const std::string& path) {
    std::string text;
    const QVFileRead got = qv_fileReadCapped(path, PLATFORM_SETTINGS_MAX_BYTES, text);
    if (got == QVFileRead::Missing) return PlatformSettings{};  // no file: the defaults, silently
    if (got != QVFileRead::Ok) {
        __QVUTF8LOG2("settings: %s is %s (a regular file of at most %lld bytes is read); using the defaults\n",
                     path.c_str(), qv_fileReadText(got), PLATFORM_SETTINGS_MAX_BYTES);
        return PlatformSettings{};
    }
    return platform_settingsParse(text, path);
}

std::string platform_settingsPath() {
    hx::FileUtils& files = hx::FileUtils::instance();
    return files.adoptFile(files.configPath(), PLATFORM_SETTINGS_FILE_NAME) + PLATFORM_SETTINGS_FILE_NAME;
}

const PlatformSettings& platform_settings() {
    if (!state().loaded) platform_settingsReload();
    return state().values;
}

void platform_settingsReload() {
    state().values = platform_settingsLoad(platform_settingsPath());
    state().loaded = true;
}

void platform_settingsOverride(const PlatformSettings& values) {
    state().values = values;
    state().loaded = true;
}
