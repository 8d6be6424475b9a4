// The desktop stand-in of the Android log: stderr plus a capped file in the
// save directory.

#include "platform/android_log.h"

#include <fcntl.h>     // Required for: open, fcntl, O_NOFOLLOW, O_NONBLOCK
#include <sys/stat.h>  // Required for: fstat (only a regular file is a log)
#include <unistd.h>    // Required for: close

#include <cstdio>   // Required for: std::FILE, fdopen, fwrite, rename, stderr
#include <cstring>  // Required for: std::strchr (the mode's letters)
#include <mutex>    // Required for: std::mutex (the HTTP worker may log too)

#include "qvcore/log.h"   // Required for: qv_osSetLogSink, qv_timeGetLocal, qv_format
#include "qvcore/text.h"  // Required for: qv_wcharToUtf8

namespace {

struct LogFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    long long size = 0;  // bytes in the current file
    long long maxBytes = PLATFORM_LOG_DEFAULT_MAX_BYTES;
};

LogFile& state() {
    static LogFile s;
    return s;
}

std::string withLineEnd(const std::string& text) { return (!text.empty() && text.back() == '\n') ? text : text + '\n'; }

std::string timeStamp() {
    const QVDateTime t = qv_timeGetLocal(false);
    return qv_format("%04d-%02d-%02d %02d:%02d:%02d.%03d ", t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

// The log's path is in the save directory, where anything may sit: a FIFO
// would block the open (and every line after it) and a symbolic link would
// put our lines into whatever file it names. So the file is opened without
// following a link and without waiting, and kept only when it is a regular
// file; blocking is switched back on for the writes.
std::FILE* openRegular(const std::string& path, const char* mode) {
    const int how = std::strchr(mode, 'a') != nullptr ? O_APPEND : O_TRUNC;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | how, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) ::close(fd);
    return file;
}

// Opens s.path (appending, or truncating) line-buffered; false and a message on failure.
bool openFile(LogFile& s, const char* mode) {
    s.file = openRegular(s.path, mode);
    if (s.file == nullptr) {
        std::fprintf(stderr, "E/%s: cannot open the log file %s (not a regular file, or not writable); logging to stderr only\n",
                     PLATFORM_LOG_TAG, s.path.c_str());
        s.path.clear();
        s.size = 0;
        return false;
    }
    std::setvbuf(s.file, nullptr, _IOLBF, 0);
    std::fseek(s.file, 0, SEEK_END);
    const long at = std::ftell(s.file);
    s.size = at > 0 ? at : 0;
    return true;
}

void closeFile(LogFile& s) {
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
    s.size = 0;
}

// Moves the full file to ".1" (replacing the older one) and starts an empty one. When the rename fails
// the file is emptied instead, so the cap holds either way.
void rotate(LogFile& s) {
    std::fclose(s.file);
    s.file = nullptr;
    const std::string old = s.path + ".1";
    std::rename(s.path.c_str(), old.c_str());
    openFile(s, "wb");
}

void appendToFile(LogFile& s, const std::string& line) {
    const long long n = static_cast<long long>(line.size());
    if (s.size > 0 && s.size + n > s.maxBytes) rotate(s);
    if (s.file == nullptr) return;
    if (std::fwrite(line.data(), 1, line.size(), s.file) == line.size()) {
        s.size += n;
    }
}

}  // namespace

bool platform_logInstall(const std::string& dir) {
    {
        LogFile& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        closeFile(s);
        s.path.clear();
        if (!dir.empty()) {
            s.path = dir + (dir.back() == '/' ? "" : "/") + PLATFORM_LOG_FILE_NAME;
            if (openFile(s, "ab") && s.size >= s.maxBytes) rotate(s);
        }
    }
    qv_osSetLogSink([](const std::wstring& text) { platform_logWrite(qv_wcharToUtf8(text)); });
    return !platform_logFilePath().empty();
}

void platform_logUninstall() {
    qv_osSetLogSink({});
    LogFile& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    closeFile(s);
    s.path.clear();
}

std::string platform_logFilePath() {
    LogFile& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file != nullptr ? s.path : std::string();
}

void platform_logSetMaxBytes(long long bytes) {
    LogFile& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.maxBytes = bytes > 0 ? bytes : PLATFORM_LOG_DEFAULT_MAX_BYTES;
}

void platform_logWrite(const std::string& utf8) {
    const std::string line = std::string("E/") + PLATFORM_LOG_TAG + ": " + withLineEnd(utf8);
    LogFile& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (s.file != nullptr) appendToFile(s, timeStamp() + line);
}
