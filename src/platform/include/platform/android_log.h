// platform/android_log.h - the desktop stand-in of the Android log.
//
// On the phone every log line of the framework goes to the Android log with
// tag "QVQV" at error priority. On the desktop platform_logInstall() installs
// the core's log sink (qv_osSetLogSink) so that every line instead
//   - goes to stderr as "E/QVQV: <text>", and
//   - is appended to <dir>/hexpop.log as "YYYY-MM-DD hh:mm:ss.mmm E/QVQV: <text>"
//     (local time), a line end added when the text has none.
// The file is opened once, line-buffered. When the next line would take it
// past the cap (default 4 MiB) it is renamed to hexpop.log.1 (replacing the
// older one) and a fresh file is started, so the log never holds more than
// about twice the cap. A file that cannot be opened leaves stderr alone.
//
// Dependencies: qvcore (log sink, text conversion, clock). Texts are UTF-8.
// Threads: platform_logWrite locks, so a worker thread may log. Lifetime:
// until platform_logUninstall(). Install after the save directory is chosen.
// Example (what platform_installDesktopSinks does at start-up, in the state
// directory, hx::FileUtils::statePath):
//   platform_logInstall(hx::FileUtils::instance().statePath());
//   __QVLOG2("hello");   // stderr + <state dir>/hexpop.log
#pragma once

#include <string>  // Required for: std::string

inline constexpr char PLATFORM_LOG_TAG[] = "QVQV";              // the tag of every line
inline constexpr int PLATFORM_LOG_PRIORITY = 6;                 // error priority, shown as "E"
inline constexpr char PLATFORM_LOG_FILE_NAME[] = "hexpop.log";  // in the state directory; the rotated one adds ".1"
inline constexpr long long PLATFORM_LOG_DEFAULT_MAX_BYTES = 4LL * 1024 * 1024;  // the file cap

bool platform_logInstall(const std::string& dir);  // opens dir + "hexpop.log" (appending; "/" added when missing) and installs the log sink; "" = stderr only; true when the file is open
void platform_logUninstall();                      // closes the file and gives the core back its own stderr sink
std::string platform_logFilePath();                // the open log file's path; "" when none is open
void platform_logSetMaxBytes(long long bytes);  // the file cap in bytes; <= 0 restores the 4 MiB default; applies from the next line
void platform_logWrite(const std::string& utf8);  // writes one entry to stderr and the file, as the sink does
