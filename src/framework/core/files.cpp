// Resource and save files: directories, the resource list, the disk backend.

#include "qvcore/files.h"

#include <zlib.h>  // Required for: inflate (automatic zlib/gzip header), compress2 (the resource list)

#include <fcntl.h>     // Required for: open, O_* flags (the temporary file)
#include <sys/stat.h>  // Required for: stat, fchmod (the replaced file's mode)
#include <unistd.h>    // Required for: write, fsync, close, unlink, getpid

#include <algorithm>     // Required for: std::min (capped reads)
#include <atomic>        // Required for: the temporary-file counter
#include <cerrno>        // Required for: errno, EISDIR
#include <climits>       // Required for: UINT_MAX (zlib's input length type)
#include <cstdio>        // Required for: std::fopen, std::fread, std::rename
#include <filesystem>    // Required for: std::filesystem::absolute (the save directory)
#include <system_error>  // Required for: std::error_code

#include "qvcore/log.h"   // Required for: __QVLOG (a broken resource list)
#include "qvcore/text.h"  // Required for: qv_gbkToUtf8, qv_utf8ToGbk (paths)

namespace {

constexpr char kResourceList[] = "qvfiles.dat";

QVFileBackend g_backend;
std::string g_resourceDir;
std::string g_saveDir;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string readDiskFile(const std::string& gbkPath) {
    std::FILE* f = std::fopen(qv_gbkToUtf8(gbkPath).c_str(), "rb");
    if (!f) return {};
    std::string bytes;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    const bool failed = std::ferror(f) != 0;  // e.g. the path is a directory
    std::fclose(f);
    return failed ? std::string() : bytes;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

std::string parentDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable: the directory entry reaches the disk.
void syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens a new, unique temporary file beside path (mode 0666 less the umask).
int openTempBeside(const std::string& path, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the temporary file and renames it over path; the errno of the
// first failure, 0 when the new file is in place.
int replaceWith(const std::string& path, const std::string& temp, int fd, std::string_view bytes) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);  // keep its mode
    int error = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    return error;
}

// Reads at most limit + 1 bytes, so that a file larger than the limit is
// recognised without holding more than the limit.
bool readAtMost(std::FILE* f, size_t limit, std::string& bytes) {
    char chunk[65536];
    while (bytes.size() <= limit) {
        const size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
        const size_t got = std::fread(chunk, 1, want, f);
        bytes.append(chunk, got);
        if (got < want) return std::ferror(f) == 0;
    }
    return true;
}

// Absolute, so that qv_fileWrite(qv_fileGetSavePath(name)) never puts the
// directory in front a second time.
std::string absoluteDir(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(qv_gbkToUtf8(dir)), error);
    return withSlash(error ? dir : qv_utf8ToGbk(absolute.string()));
}

// "qvfiles.dat" -> its text; "" (with a log line) when the list is broken.
std::string readResourceList() {
    const std::string bytes = qv_fileGetResourceData(kResourceList);
    std::string text;
    if (!bytes.empty() && !qv_fileUnpackResourceList(bytes, text))
        __QVLOG(__FILE__, __LINE__)("resource list %s is broken (not a complete zlib or gzip stream): no names", kResourceList);
    return text;
}

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
char lowerAscii(char c) { return isUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// [SECTION] Setup
void qv_fileSetBackend(QVFileBackend backend) { g_backend = std::move(backend); }

void qv_fileSetResourceDir(const std::string& dir) { g_resourceDir = withSlash(dir); }

void qv_fileSetSaveDir(const std::string& dir) { g_saveDir = absoluteDir(dir); }

const std::string& qv_fileGetResourceDir() {
    if (g_resourceDir.empty() && g_backend.resourceDir) g_resourceDir = withSlash(g_backend.resourceDir());
    return g_resourceDir;
}

const std::string& qv_fileGetSaveDir() {
    if (g_saveDir.empty() && g_backend.saveDir) g_saveDir = absoluteDir(g_backend.saveDir());
    return g_saveDir;
}

// [SECTION] Paths and names
std::string qv_fileGetResourcePath(const std::string& name) { return qv_fileGetResourceDir() + name; }

std::string qv_fileGetResourceFile(const std::string& name) { return qv_fileGetResourcePath(name); }

std::string qv_fileGetSavePath(const std::string& name) { return qv_fileGetSaveDir() + name; }

bool qv_fileIsSuffix(const std::string& name, const std::string& suffix) {
    if (suffix.size() < 2 || suffix[0] != '.' || suffix.size() > name.size()) return false;
    const size_t offset = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lowerAscii(name[offset + i]) != lowerAscii(suffix[i])) return false;
    return true;
}

// [SECTION] Reading and writing
std::string qv_fileGetResourceData(const std::string& name) {
    if (g_backend.readResource) return g_backend.readResource(name);
    return readDiskFile(qv_fileGetResourcePath(name));
}

std::string qv_fileGetResourceString(const std::string& name) { return qv_fileGetResourceData(name); }

bool qv_fileWrite(const std::string& path, const std::string& bytes) {
    const std::string full = (!path.empty() && path[0] == '/') ? path : qv_fileGetSavePath(path);
    if (g_backend.writeFile) return g_backend.writeFile(full, bytes);
    return qv_fileWriteAtomic(qv_gbkToUtf8(full), bytes);
}

bool qv_fileWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
    return qv_fileWrite(path, std::string(bytes.begin(), bytes.end()));
}

bool qv_fileWrite(const std::string& path, const void* bytes, int length) {
    if (length < 0 || (bytes == nullptr && length > 0)) return false;
    return qv_fileWrite(
        path, length == 0 ? std::string() : std::string(static_cast<const char*>(bytes), static_cast<size_t>(length)));
}

bool qv_fileWriteAtomic(const std::string& path, std::string_view bytes, int* error) {
    int failure = EISDIR;
    std::string temp;
    if (!path.empty() && path.back() != '/') {
        const int fd = openTempBeside(path, temp);
        failure = fd < 0 ? errno : replaceWith(path, temp, fd, bytes);
        if (fd >= 0 && failure != 0) ::unlink(temp.c_str());
    }
    if (failure == 0) {
        syncDir(parentDir(path));
        return true;
    }
    if (error != nullptr) *error = failure;
    return false;
}

// The size is checked first (a FIFO or device is refused before it is opened,
// so nothing blocks), then at most maxBytes + 1 bytes are read, which also
// catches a file that grew after the check.
QVFileRead qv_fileReadCapped(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return QVFileRead::Missing;
    if (!std::filesystem::is_regular_file(status)) return QVFileRead::NotAFile;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return QVFileRead::Unreadable;
    if (size > maxBytes) return QVFileRead::TooLarge;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return QVFileRead::Unreadable;
    const bool read = readAtMost(f, maxBytes, bytes);
    std::fclose(f);
    QVFileRead result = !read                     ? QVFileRead::Unreadable
                        : bytes.size() > maxBytes ? QVFileRead::TooLarge
                                                  : QVFileRead::Ok;
    if (result != QVFileRead::Ok) bytes.clear();
    return result;
}

const char* qv_fileReadText(QVFileRead result) {
    switch (result) {
        case QVFileRead::Ok: return "read";
        case QVFileRead::Missing: return "missing";
        case QVFileRead::NotAFile: return "not a regular file";
        case QVFileRead::TooLarge: return "too large";
        case QVFileRead::Unreadable: break;
    }
    return "unreadable";
}

// [SECTION] Resource list
void qv_fileEnumResource(const std::function<bool(const std::string& name)>& callback) {
    if (!callback) return;
    const std::string list = readResourceList();
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        if (end > start && callback(list.substr(start, end - start))) return;
        start = end + 1;
    }
}

// windowBits 15 + 32: the largest window, and zlib tells a zlib header from a
// gzip one by itself. Bytes after the end of the stream are ignored.
bool qv_fileUnpackResourceList(const std::string& bytes, std::string& text) {
    text.clear();
    if (bytes.size() > UINT_MAX) return false;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    unsigned char chunk[16384];
    while (rc == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            text.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            rc = Z_BUF_ERROR;  // the input ended inside the stream
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) text.clear();
    return rc == Z_STREAM_END;
}

std::string qv_filePackResourceList(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                             static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) return {};
    packed.resize(size);
    return packed;
}
