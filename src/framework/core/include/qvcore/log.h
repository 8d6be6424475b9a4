// qvcore/log.h - logging, message boxes, formatting, clocks and debug aids
//
// Log lines and message boxes are formatted printf-style from GBK texts (the
// default) or UTF-8 texts (the UTF8 forms), converted to wide strings, and
// handed to a sink: qv_osLog for log lines, qv_osMsgBox for message boxes.
// Until a platform layer installs its own sinks (qv_osSetLogSink and
// qv_osSetMsgBoxSink) both write UTF-8 to stderr:
//     [QVQV] text                    (a line end is added when missing)
//     [QVQV msgbox] title: text
// A message box never blocks and never stops the program: the caller goes on.
//
// Limits: a log message, its prefix and the joined line are each cut at 65535
// bytes; qv_format keeps at most 4095 characters. A cut may split a GBK pair,
// which then shows as "?".
//
// Debug aids: the assertion counters (__QV_TEST_ASSERT, __QV_TEST_RESULT) log
// through the same sink; the step timers and QVStackInfo only answer where a
// debugger reports itself, which this platform never does: they do nothing.
//
// Dependencies: C++ standard library only. Thread safety: main thread only
// (the remembered source position, the counters and the sinks are process-wide).
// Example:  __QVLOG(__FILE__, __LINE__)("x=%d", 5);
//           -> "<file>(<line>):  ★★QVLOG输出：x=5\r\n"
#pragma once

#include <cstdarg>     // Required for: va_list
#include <functional>  // Required for: std::function (sinks)
#include <string>      // Required for: std::string, std::wstring
#include <vector>      // Required for: std::vector (qv_toString)

#if defined(__GNUC__) || defined(__clang__)
#define QV_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define QV_PRINTF_FORMAT(formatIndex, firstArg)
#endif

// The printf-style writer returned by __QVLOG and its relatives.
typedef void (*QVLogFunc)(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
using QVLogSink = std::function<void(const std::wstring& text)>;
using QVMsgBoxSink = std::function<void(const std::wstring& title, const std::wstring& text)>;

// [SECTION] Log lines
void __QVLOG2(const char* format, ...) QV_PRINTF_FORMAT(1, 2);  // formats a GBK text and logs it as is (no prefix, no line end added)
void __QVUTF8LOG2(const char* format, ...) QV_PRINTF_FORMAT(1, 2);  // the same for a UTF-8 format
QVLogFunc __QVLOG(const char* file, int line);  // remembers file and line; the returned writer logs "file(line):  ★★QVLOG输出：" + message + CR LF (GBK)
QVLogFunc __QVUTF8LOG(const char* file, int line);  // the same for UTF-8 texts (file name and message in UTF-8)
QVLogFunc __QVLOG_IF_ENABLED(const char* file, int line);  // as __QVLOG while the log switch is on; otherwise a writer that does nothing
void __QVLOG2_IF_ENABLED(const char* format, ...) QV_PRINTF_FORMAT(1, 2);  // as __QVLOG2 while the log switch is on
void __QVLOG_WIN32_ONLY(const char* format, ...) QV_PRINTF_FORMAT(1, 2);   // writes nothing on this platform
void qv_logSetEnabled(bool enabled);  // the log switch of the _IF_ENABLED forms; off at start
bool qv_logIsEnabled();               // current state of the log switch

// [SECTION] Message boxes
void qv_msgBox(const char* title, const char* format, ...) QV_PRINTF_FORMAT(2, 3);  // GBK title and text (at most 4095 characters); returns at once
void qv_msgBoxUTF8(const char* title, const char* format, ...) QV_PRINTF_FORMAT(2, 3);  // the same for UTF-8 texts

// [SECTION] Sinks (the platform layer installs its own; tests capture through them)
void qv_osLog(const wchar_t* text);  // the log sink entry; a null text logs an empty line
void qv_osMsgBox(const std::wstring& title, const std::wstring& text);  // the message-box sink entry
QVLogSink qv_osSetLogSink(QVLogSink sink);  // installs the log sink, returns the previous one; an empty function restores stderr
QVMsgBoxSink qv_osSetMsgBoxSink(QVMsgBoxSink sink);  // installs the message-box sink, returns the previous one; empty restores stderr

// [SECTION] Formatting
std::string qv_format(const char* format, ...)
    QV_PRINTF_FORMAT(1, 2);  // printf into a string of at most 4095 characters; "" for a null format or a format error
std::string qv_vformat(const char* format, va_list args) QV_PRINTF_FORMAT(1, 0);  // the va_list form of qv_format
int qv_snprintf(char* buffer, int size, const char* format, ...)
    QV_PRINTF_FORMAT(3, 4);  // the C library's vsnprintf; a size <= 0 (or a null buffer) writes nothing
std::string qv_toString(const std::vector<std::string>& items);  // "{" + items joined by "," + "}"; {} for none

// [SECTION] Clock
// The broken-down date and time of one wall-clock reading.
struct QVDateTime {
    int year = 1970;      // full year, e.g. 2024
    int month = 1;        // 1-12
    int day = 1;          // 1-31
    int hour = 0;         // 0-23
    int minute = 0;       // 0-59
    int second = 0;       // 0-60 (60 only for a leap second)
    int millisecond = 0;  // 0-999: the reading's microseconds / 1000
    int minutesWest = 0;  // the local time zone's offset, minutes west of UTC (-480 for UTC+8); the same whether utc is set or not
    long long epochSec = 0;  // whole seconds since the epoch of the reading
    bool utc = false;        // true: the fields are UTC; false: local time
};

double qv_timeNowSec();                // wall clock: seconds since the epoch, microsecond fraction
QVDateTime qv_timeGetLocal(bool utc);  // the current date and time, UTC (utc) or local; the fields all come from one reading

// [SECTION] Assertion counters (process-wide, both 0 at start)
bool __QV_TEST_ASSERT(const char* file, int line, const char* function, bool ok);  // counts one test (and a pass when ok); a failure logs "file(line): function() 测试出错 ■, ■test RUN, pass PASS■"; returns ok
void __QV_TEST_RESULT();  // logs "断言结果★  RUN r, PASS p, ★★..."; on a failure also shows the box "测试没有通过" and logs the failure count
void qv_testResetCounters();  // both counters back to 0 (for tests of the counters themselves)

// [SECTION] Step timers (do nothing on this platform: no debugger is ever reported)
void __qv_timeDebugReset(const char* file, int line);  // would restart all three timers; does nothing here
void __qv_timeDebugBigStep(const char* file, int line);  // would log and restart the big and small step; does nothing here
void __qv_timeDebugSmallStep(const char* file, int line);  // would log and restart the small step; does nothing here
void __qv_timeDebugClose(bool closed);  // the switch that closes the timers (kept, has no effect here)

// [SECTION] Caller positions (no symbol information on this platform)
struct QVStackInfo {
    std::string file;  // source file of the caller; always "" here
    int line = 0;      // source line of the caller; always 0 here

    static QVStackInfo getInfoByStackLevel(int level);  // position of the caller `level` frames up; always {"", 0} here
    static QVStackInfo getInfoByAddr(unsigned long long address);  // position of a code address; always {"", 0} here
};
