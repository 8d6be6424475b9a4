// Logging, message boxes, formatting helpers, clocks and the debug aids.
//
// Index of this file:
//   [SECTION] Log lines
//   [SECTION] Message boxes
//   [SECTION] Sinks
//   [SECTION] Formatting
//   [SECTION] Clock
//   [SECTION] Assertion counters
//   [SECTION] Caller positions

#include "qvcore/log.h"

#include <algorithm>  // Required for: std::min
#include <chrono>     // Required for: std::chrono::system_clock
#include <cstdio>     // Required for: std::vsnprintf, std::fwrite, stderr
#include <ctime>      // Required for: gmtime_r, localtime_r, std::tm

#include "core_texts.h"   // Required for: QV_TXT_LOG_PREFIX_F
#include "log_texts.h"    // Required for: QV_TXT_TEST_* (assertion counters)
#include "qvcore/text.h"  // Required for: GBK/UTF-8 -> wide conversions

namespace {

constexpr size_t kLogBufferSize = 65536;  // prefix, message and joined line each
constexpr size_t kFormatBufferSize = 4096;

QVLogSink g_logSink;
QVMsgBoxSink g_msgBoxSink;
bool g_logEnabled = false;
std::string g_logFile;  // source position of the next prefixed line
int g_logLine = 0;
int g_testsRun = 0;  // assertion counters
int g_testsPassed = 0;
bool g_timeDebugClosed = false;  // step timers' switch

// vsnprintf into a string, cut to capacity - 1 bytes. "" for a null format or
// an encoding error.
std::string vformatCapped(size_t capacity, const char* format, va_list args) {
    if (format == nullptr) return {};
    char small[512];
    va_list probe;
    va_copy(probe, args);
    const int needed = std::vsnprintf(small, sizeof small, format, probe);
    va_end(probe);
    if (needed < 0) return {};
    if (static_cast<size_t>(needed) < sizeof small && static_cast<size_t>(needed) < capacity)
        return std::string(small, needed);
    const size_t keep = std::min(static_cast<size_t>(needed), capacity - 1);
    std::string out(keep + 1, '\0');
    std::vsnprintf(out.data(), keep + 1, format, args);
    out.resize(keep);
    return out;
}

std::string formatCapped(size_t capacity, const char* format, ...) QV_PRINTF_FORMAT(2, 3);
std::string formatCapped(size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformatCapped(capacity, format, args);
    va_end(args);
    return out;
}

void writeStderr(const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void logWide(const std::wstring& text) { qv_osLog(text.c_str()); }

// The prefixed line: prefix from the remembered position, the message, CR LF.
// The prefix's GBK text is converted first when the texts are UTF-8.
void logPrefixed(bool utf8, const char* format, va_list args) {
    const std::string prefixFormat = utf8 ? qv_gbkToUtf8(QV_TXT_LOG_PREFIX_F) : std::string(QV_TXT_LOG_PREFIX_F);
    const std::string prefix = formatCapped(kLogBufferSize, prefixFormat.c_str(), g_logFile.c_str(), g_logLine);
    const std::string message = vformatCapped(kLogBufferSize, format, args);
    const std::string line = formatCapped(kLogBufferSize, "%s%s\r\n", prefix.c_str(), message.c_str());
    logWide(utf8 ? qv_utf8ToWchar(line) : qv_gbkToWchar(line));
}

void writePrefixedGbk(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void writePrefixedGbk(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logPrefixed(false, format, args);
    va_end(args);
}

void writePrefixedUtf8(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
void writePrefixedUtf8(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logPrefixed(true, format, args);
    va_end(args);
}

void writeNothing(const char*, ...) QV_PRINTF_FORMAT(1, 2);
void writeNothing(const char*, ...) {}

void remember(const char* file, int line) {
    g_logFile = file ? file : "";
    g_logLine = line;
}

}  // namespace

// [SECTION] Log lines
void __QVLOG2(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = vformatCapped(kLogBufferSize, format, args);
    va_end(args);
    logWide(qv_gbkToWchar(message));
}

void __QVUTF8LOG2(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = vformatCapped(kLogBufferSize, format, args);
    va_end(args);
    logWide(qv_utf8ToWchar(message));
}

QVLogFunc __QVLOG(const char* file, int line) {
    remember(file, line);
    return writePrefixedGbk;
}

QVLogFunc __QVUTF8LOG(const char* file, int line) {
    remember(file, line);
    return writePrefixedUtf8;
}

QVLogFunc __QVLOG_IF_ENABLED(const char* file, int line) { return g_logEnabled ? __QVLOG(file, line) : writeNothing; }

void __QVLOG2_IF_ENABLED(const char* format, ...) {
    if (!g_logEnabled) return;
    va_list args;
    va_start(args, format);
    const std::string message = vformatCapped(kLogBufferSize, format, args);
    va_end(args);
    logWide(qv_gbkToWchar(message));
}

void __QVLOG_WIN32_ONLY(const char*, ...) {}

void qv_logSetEnabled(bool enabled) { g_logEnabled = enabled; }

bool qv_logIsEnabled() { return g_logEnabled; }

// [SECTION] Message boxes
void qv_msgBox(const char* title, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = qv_vformat(format, args);
    va_end(args);
    qv_osMsgBox(qv_gbkToWchar(title ? title : ""), qv_gbkToWchar(text));
}

void qv_msgBoxUTF8(const char* title, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = qv_vformat(format, args);
    va_end(args);
    qv_osMsgBox(qv_utf8ToWchar(title ? title : ""), qv_utf8ToWchar(text));
}

// [SECTION] Sinks
void qv_osLog(const wchar_t* text) {
    const std::wstring wide = text ? text : L"";
    if (g_logSink) {
        QVLogSink sink = g_logSink;  // a sink may replace itself while it runs
        sink(wide);
        return;
    }
    std::string line = "[QVQV] " + qv_wcharToUtf8(wide);
    if (line.back() != '\n') line += '\n';
    writeStderr(line);
}

void qv_osMsgBox(const std::wstring& title, const std::wstring& text) {
    if (g_msgBoxSink) {
        QVMsgBoxSink sink = g_msgBoxSink;
        sink(title, text);
        return;
    }
    writeStderr("[QVQV msgbox] " + qv_wcharToUtf8(title) + ": " + qv_wcharToUtf8(text) + "\n");
}

QVLogSink qv_osSetLogSink(QVLogSink sink) {
    QVLogSink previous = std::move(g_logSink);
    g_logSink = std::move(sink);
    return previous;
}

QVMsgBoxSink qv_osSetMsgBoxSink(QVMsgBoxSink sink) {
    QVMsgBoxSink previous = std::move(g_msgBoxSink);
    g_msgBoxSink = std::move(sink);
    return previous;
}

// [SECTION] Formatting
std::string qv_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = qv_vformat(format, args);
    va_end(args);
    return out;
}

std::string qv_vformat(const char* format, va_list args) { return vformatCapped(kFormatBufferSize, format, args); }

int qv_snprintf(char* buffer, int size, const char* format, ...) {
    if (buffer == nullptr || size <= 0) {
        buffer = nullptr;  // count only
        size = 0;
    }
    if (format == nullptr) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
    va_end(args);
    return written;
}

std::string qv_toString(const std::vector<std::string>& items) {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out + "}";
}

// [SECTION] Clock
double qv_timeNowSec() {
    using namespace std::chrono;
    const long long us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(us / 1000000) + static_cast<double>(us % 1000000) / 1000000.0;
}

QVDateTime qv_timeGetLocal(bool utc) {
    using namespace std::chrono;
    const long long us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t sec = static_cast<std::time_t>(us / 1000000);
    std::tm local{};
    localtime_r(&sec, &local);  // also gives the zone offset
    std::tm fields = local;
    if (utc) gmtime_r(&sec, &fields);
    QVDateTime out;
    out.year = fields.tm_year + 1900;
    out.month = fields.tm_mon + 1;
    out.day = fields.tm_mday;
    out.hour = fields.tm_hour;
    out.minute = fields.tm_min;
    out.second = fields.tm_sec;
    out.millisecond = static_cast<int>(us % 1000000 / 1000);
    out.minutesWest = static_cast<int>(-local.tm_gmtoff / 60);
    out.epochSec = static_cast<long long>(sec);
    out.utc = utc;
    return out;
}

// [SECTION] Assertion counters
bool __QV_TEST_ASSERT(const char* file, int line, const char* function, bool ok) {
    ++g_testsRun;
    if (ok) {
        ++g_testsPassed;
        return true;
    }
    const std::string text = formatCapped(kLogBufferSize, QV_TXT_TEST_FAILED_F, file ? file : "", line,
                                          function ? function : "", g_testsRun, g_testsPassed);
    logWide(qv_gbkToWchar(text));
    return false;
}

void __QV_TEST_RESULT() {
    const bool allPassed = g_testsRun == g_testsPassed;
    std::string summary = formatCapped(kLogBufferSize, QV_TXT_TEST_SUMMARY_F, g_testsRun, g_testsPassed,
                                       allPassed ? QV_TXT_TEST_ALL_PASSED : QV_TXT_TEST_ERRORS_FOUND);
    if (allPassed) {
        summary += "\n";
    } else {
        qv_msgBox(QV_TXT_TEST_NOT_PASSED, "%s", summary.c_str());
        summary += formatCapped(kLogBufferSize, QV_TXT_TEST_FAILED_COUNT_F, g_testsRun - g_testsPassed);
    }
    logWide(qv_gbkToWchar(summary));
}

void qv_testResetCounters() {
    g_testsRun = 0;
    g_testsPassed = 0;
}

// [SECTION] Step timers
// Active only while a debugger is attached, which this platform never reports,
// so each call only takes its arguments.
void __qv_timeDebugReset(const char*, int) {}

void __qv_timeDebugBigStep(const char*, int) {}

void __qv_timeDebugSmallStep(const char*, int) {}

void __qv_timeDebugClose(bool closed) { g_timeDebugClosed = closed; }

// [SECTION] Caller positions
QVStackInfo QVStackInfo::getInfoByStackLevel(int) { return {}; }

QVStackInfo QVStackInfo::getInfoByAddr(unsigned long long) { return {}; }
