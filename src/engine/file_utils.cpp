// File services: search paths, reading, atomic writing, the save, config
// and state directories.

#include "engine/file_utils.h"

#include <fcntl.h>     // Required for: open, O_* flags
#include <pwd.h>       // Required for: getpwuid_r (home directory without $HOME)
#include <sys/stat.h>  // Required for: stat, mkdir
#include <unistd.h>    // Required for: read, close, unlink, getuid, access

#include <cerrno>        // Required for: errno
#include <cstdio>        // Required for: rename (moving an older file)
#include <cstdlib>       // Required for: std::getenv, mkdtemp
#include <cstring>       // Required for: std::strerror
#include <filesystem>    // Required for: absolute and canonical paths
#include <system_error>  // Required for: std::error_code

#include "qvcore/files.h"  // Required for: qv_fileWriteAtomic
#include "engine_log.h"

namespace hx {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Collapses "", "." and ".." components of a relative name. Returns false
// when a ".." would climb above the start (the name leaves its search path).
bool normalizeName(const std::string& name, std::string& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out.clear();
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return !out.empty();
}

bool readAll(int fd, std::vector<uint8_t>& bytes) {
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool makeDirs(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    std::string sofar;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        sofar = path.substr(0, end);
        if (!sofar.empty() && ::mkdir(sofar.c_str(), mode) != 0 && errno != EEXIST) return false;
        start = end + 1;
    }
    return FileUtils::isDirectoryExist(path);
}

std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// The canonical form of an existing directory, with a trailing '/'.
std::string existingDir(const std::string& dir) {
    if (dir.empty() || !FileUtils::isDirectoryExist(dir)) return {};
    std::error_code error;
    const auto canonical = std::filesystem::canonical(dir, error);
    return withSlash(error ? dir : canonical.string());
}

// Copies `from` to `to` (the atomic write: fsync'd, renamed into place), then
// removes `from`; 0, or the errno of the step that failed (`from` untouched).
int copyThenRemove(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int error = fd < 0 || !readAll(fd, bytes) ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (error == 0 && !qv_fileWriteAtomic(to, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error))
        return error;
    if (error == 0 && ::unlink(from.c_str()) != 0)
        engineLog("copied '%s' to '%s' but cannot remove it: %s", from.c_str(), to.c_str(), std::strerror(errno));
    return error;
}

// Moves an older version's file `from` to its new place `to`; false when
// that failed and `from` stays in use. Only a regular file moves: anything
// else there (a symbolic link, a folder) is left alone and not read. A file
// already at `to` is kept, `from` left where it is. A rename when both are
// on one file system, else a copy, then `from` removed.
bool moveOlderFile(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return true;  // nothing to move
    if (!S_ISREG(st.st_mode)) {
        engineLog("'%s' is not a regular file: left where it is, unread; '%s' is used", from.c_str(), to.c_str());
        return true;
    }
    if (::lstat(to.c_str(), &st) == 0) {
        engineLog("'%s' is used; the older '%s' is left where it is", to.c_str(), from.c_str());
        return true;
    }
    const int error = ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno == EXDEV ? copyThenRemove(from, to) : errno;
    if (error != 0) {
        engineLog("cannot move '%s' to '%s' (%s): it stays in use where it is", from.c_str(), to.c_str(), std::strerror(error));
        return false;
    }
    engineLog("moved '%s' to '%s'", from.c_str(), to.c_str());
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils fu;
    return fu;
}

// [SECTION] Search paths
void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs) addSearchPath(d);
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) return;
    const std::string d = withSlash(dir);
    for (const auto& p : searchPaths_)
        if (p == d) return;
    if (front) searchPaths_.insert(searchPaths_.begin(), d);
    else searchPaths_.push_back(d);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolutePath(name)) return name;
    std::string normal;
    if (!normalizeName(name, normal)) {
        engineLog("refusing resource name '%s': it leaves the search paths", name.c_str());
        return {};
    }
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + normal;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// [SECTION] Queries and reading
bool FileUtils::isFileExist(const std::string& name) const {
    if (isAbsolutePath(name)) return isRegularFile(name);
    std::string normal;
    if (!normalizeName(name, normal)) return false;  // never found: no need to say so twice
    return !fullPathForFilename(normal).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        engineLog("file not found: '%s'", name.c_str());
        return bytes;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !readAll(fd, bytes)) {
        engineLog("cannot read '%s': %s", path.c_str(), std::strerror(errno));
        bytes.clear();
    }
    if (fd >= 0) ::close(fd);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> bytes = getDataFromFile(name);
    return {bytes.begin(), bytes.end()};
}

// [SECTION] Writing
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    if (path.empty() || path.back() == '/') return false;
    int error = 0;
    if (qv_fileWriteAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error)) return true;
    engineLog("cannot write '%s': %s", path.c_str(), std::strerror(error));
    return false;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

bool FileUtils::createDirectory(const std::string& path) { return makeDirs(path, 0777); }

bool FileUtils::removeFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

// [SECTION] Save directory
const std::string& FileUtils::writablePath() {
    if (writablePath_.empty()) {
        writablePath_ = defaultSaveDir();
        defaultSave_ = !writablePath_.empty();
    }
    if (writablePath_.empty()) {
        writablePath_ = makeTempSaveDir();
        engineLog("saving into the temporary directory '%s' (lost at exit)", writablePath_.c_str());
    }
    return writablePath_;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        writablePath_.clear();  // chosen again on the next writablePath()
        forgetCompanions();
        return true;
    }
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(dir, error).lexically_normal().string();
    if (error || !createDirectory(absolute)) {
        engineLog("cannot use '%s' as the save directory", dir.c_str());
        return false;
    }
    writablePath_ = withSlash(absolute);
    defaultSave_ = false;
    forgetCompanions();
    return true;
}

// [SECTION] Config and state directories
const std::string& FileUtils::configPath() { return companionDir(configPath_, "XDG_CONFIG_HOME", ".config"); }

const std::string& FileUtils::statePath() { return companionDir(statePath_, "XDG_STATE_HOME", ".local/state"); }

const std::string& FileUtils::companionDir(std::string& dir, const char* variable, const char* underHome) {
    if (!dir.empty()) return dir;
    const std::string& save = writablePath();
    if (defaultSave_) dir = baseDir(variable, underHome);
    if (!dir.empty() && ::access(dir.c_str(), W_OK | X_OK) != 0) {
        engineLog("cannot write into '%s': %s", dir.c_str(), std::strerror(errno));
        dir.clear();
    }
    if (dir.empty() && defaultSave_)
        engineLog("what belongs in $%s stays in the save directory '%s'", variable, save.c_str());
    if (dir.empty()) dir = save;
    return dir;
}

std::string FileUtils::adoptFile(const std::string& dir, const std::string& name) {
    const std::string& save = writablePath();
    if (dir == save) return save;
    const auto known = adopted_.find(name);
    if (known != adopted_.end()) return known->second;
    return adopted_[name] = moveOlderFile(save + name, dir + name) ? dir : save;
}

void FileUtils::forgetCompanions() {
    configPath_.clear();
    statePath_.clear();
    adopted_.clear();
}

// [SECTION] Start-up helpers
std::string FileUtils::resolveResourceDir(const std::string& cliValue, const std::string& exeDir) {
    const char* env = std::getenv("HEXPOP_RES");
    const struct {
        std::string dir;
        const char* from;  // named in the message when an explicit choice is no directory
    } candidates[] = {
        {cliValue, "--res"},
        {env ? env : "", "HEXPOP_RES"},
        {exeDir.empty() ? "" : exeDir + "/res", nullptr},
        {exeDir.empty() ? "" : exeDir + "/../share/hexpop", nullptr},
    };
    for (const auto& c : candidates) {
        if (c.dir.empty()) continue;
        std::string dir = existingDir(c.dir);
        if (!dir.empty()) return dir;
        if (c.from) engineLog("%s '%s' is not a directory; ignored", c.from, c.dir.c_str());
    }
    return {};
}

std::string FileUtils::defaultSaveDir() {
#ifdef __EMSCRIPTEN__
    if (makeDirs("/save", 0700)) return "/save/";
    engineLog("cannot create the directory '/save': %s", std::strerror(errno));
    return {};
#else
    return baseDir("XDG_DATA_HOME", ".local/share");
#endif
}

std::string FileUtils::baseDir(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = homeDir();
        if (!home.empty()) base = withSlash(home) + underHome;
    }
    if (base.empty()) {
        engineLog("no home directory for $%s", variable);
        return {};
    }
    const std::string dir = withSlash(base) + "hexpop";
    if (!makeDirs(dir, 0700)) {
        engineLog("cannot create the directory '%s': %s", dir.c_str(), std::strerror(errno));
        return {};
    }
    return dir + "/";
}

std::string FileUtils::makeTempSaveDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = withSlash(tmp && tmp[0] == '/' ? tmp : "/tmp") + "hexpop-save-XXXXXX";
    if (!::mkdtemp(pattern.data())) {  // mkdtemp makes it 0700
        engineLog("cannot create a temporary save directory: %s", std::strerror(errno));
        return {};
    }
    return pattern + "/";
}

}  // namespace hx
