// Resource and save files: directories, the resource list, the disk backend.

#include "qvcore/files.h"

#include <cstdio>      // Required for: std::fopen, std::fread, std::fwrite, std::rename, std::remove
#include <filesystem>  // Required for: std::filesystem::absolute (the save directory)
#include <system_error>  // Required for: std::error_code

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

// Writes to a temporary file beside the target and renames it over the
// target, so a failed or interrupted write never destroys the old file.
bool writeDiskFile(const std::string& gbkPath, const std::string& bytes) {
  const std::string path = qv_gbkToUtf8(gbkPath);
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// The resource list's bytes -> its text. Plain for now; this is the one place
// that becomes a zlib/gzip inflate when the list is shipped compressed.
std::string unpackResourceList(const std::string& bytes) { return bytes; }

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
char lowerAscii(char c) { return isUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

//------------------------------------------------------------------------------
// Setup
//------------------------------------------------------------------------------
void qv_fileSetBackend(QVFileBackend backend) { g_backend = std::move(backend); }

void qv_fileSetResourceDir(const std::string& dir) { g_resourceDir = withSlash(dir); }

void qv_fileSetSaveDir(const std::string& dir) {
  if (dir.empty()) {
    g_saveDir.clear();
    return;
  }
  // Absolute, so that qv_fileWrite(qv_fileGetSavePath(name)) never puts the
  // directory in front a second time.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(qv_gbkToUtf8(dir)), error);
  g_saveDir = withSlash(error ? dir : qv_utf8ToGbk(absolute.string()));
}

const std::string& qv_fileGetResourceDir() { return g_resourceDir; }

const std::string& qv_fileGetSaveDir() { return g_saveDir; }

//------------------------------------------------------------------------------
// Paths and names
//------------------------------------------------------------------------------
std::string qv_fileGetResourcePath(const std::string& name) { return g_resourceDir + name; }

std::string qv_fileGetSavePath(const std::string& name) { return g_saveDir + name; }

bool qv_fileIsSuffix(const std::string& name, const std::string& suffix) {
  if (suffix.size() < 2 || suffix[0] != '.' || suffix.size() > name.size()) return false;
  const size_t offset = name.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i)
    if (lowerAscii(name[offset + i]) != lowerAscii(suffix[i])) return false;
  return true;
}

//------------------------------------------------------------------------------
// Reading and writing
//------------------------------------------------------------------------------
std::string qv_fileGetResourceData(const std::string& name) {
  if (g_backend.readResource) return g_backend.readResource(name);
  return readDiskFile(qv_fileGetResourcePath(name));
}

void qv_fileEnumResource(const std::function<bool(const std::string& name)>& callback) {
  if (!callback) return;
  const std::string list = unpackResourceList(qv_fileGetResourceData(kResourceList));
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    if (end > start && callback(list.substr(start, end - start))) return;
    start = end + 1;
  }
}

bool qv_fileWrite(const std::string& path, const std::string& bytes) {
  const std::string full = (!path.empty() && path[0] == '/') ? path : qv_fileGetSavePath(path);
  if (g_backend.writeFile) return g_backend.writeFile(full, bytes);
  return writeDiskFile(full, bytes);
}

bool qv_fileWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
  return qv_fileWrite(path, std::string(bytes.begin(), bytes.end()));
}

bool qv_fileWrite(const std::string& path, const void* bytes, int length) {
  if (length < 0 || (bytes == nullptr && length > 0)) return false;
  return qv_fileWrite(path, length == 0 ? std::string() : std::string(static_cast<const char*>(bytes), static_cast<size_t>(length)));
}
