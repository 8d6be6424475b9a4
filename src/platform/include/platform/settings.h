// platform/settings.h - the run-time settings of the desktop game: a small
// text file in the config directory, read once, with safe defaults.
//
// File: <config dir>/settings.ini (UTF-8; $XDG_CONFIG_HOME/hexpop/, or the
// save directory when one was given: engine/file_utils.h). An older version's
// file in the save directory moves there when it is first read (its values
// kept; a file already in the config directory wins). One "key = value" per
// line, read by the rule of qvcore/key_values.h (blanks around key and value
// dropped; empty lines and lines starting with '#' or ';' skipped). Keys:
//   heartbeat_url      = https://example.org/hb   (default: none - no heartbeat is sent)
//   house_interstitial = 1                       (default 0; 1/0, true/false, yes/no, on/off)
//   open_browser       = 0                       (default 1: desktop addresses open in the browser)
//   renderer           = software                (default auto; auto, gpu or software: engine/renderer_choice.h;
//                                                 the command line's --renderer wins)
// Safety:
//   - a missing file gives the defaults silently;
//   - a file that cannot be read, is larger than 64 KiB, holds a NUL byte or
//     a line without "=" is broken: it is ignored as a whole (defaults) and
//     one log line names the file and the first bad line;
//   - an unknown key, or a value that does not fit its key (a heartbeat
//     address that is not http:// or https://, a switch that is not one of
//     the words above), keeps that key's default and logs the line number;
//   - values are never logged (the heartbeat address may carry a token).
//
// Dependencies: qvcore (logging), engine (FileUtils: the config directory; the renderer modes).
// Main thread only.
//   const PlatformSettings& s = platform_settings();   // loads on first use
//   if (!s.heartbeatUrl.empty()) send(s.heartbeatUrl);
#pragma once

#include <string>  // Required for: std::string

#include "engine/renderer_choice.h"  // Required for: hx::RendererMode

inline constexpr char PLATFORM_SETTINGS_FILE_NAME[] = "settings.ini";  // in the config directory
inline constexpr long long PLATFORM_SETTINGS_MAX_BYTES = 64 * 1024;    // larger files are refused

struct PlatformSettings {
    std::string heartbeatUrl;        // heartbeat server, http:// or https://; "" = send none
    bool houseInterstitial = false;  // development: the desktop interstitial stand-ins show a house card
    bool openBrowser = true;         // desktop: open addresses in the user's browser (headless never does)
    hx::RendererMode renderer = hx::RendererMode::Auto;  // the window's renderer (the command line's --renderer wins)
};

const PlatformSettings& platform_settings();  // the settings in force; read from the config directory on first use
void platform_settingsReload();               // reads the file again (after the save directory changed)
void platform_settingsOverride(const PlatformSettings& values);  // replaces the settings in force (tests, command-line switches) until the next reload
std::string platform_settingsPath();  // <config dir>/settings.ini, once an older one in the save directory moved there (FileUtils::adoptFile); <save dir>/settings.ini when that move failed
PlatformSettings platform_settingsParse(const std::string& text, const std::string& origin);  // the settings a file text gives (logs problems with origin as the file name)
PlatformSettings platform_settingsLoad(const std::string& path);  // reads and parses path; defaults when missing or broken
bool platform_settingsIsHttpUrl(const std::string& url);  // "http://" or "https://" (any case) + a host, no blanks or control bytes
