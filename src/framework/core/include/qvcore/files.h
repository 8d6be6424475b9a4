// qvcore/files.h - resource and save files, as a replaceable backend
//
// Two directories: the resource directory (read-only assets; holds the
// resource list "qvfiles.dat") and the save directory (everything written).
// Names and paths are GBK byte strings, like every framework text; they are
// converted to UTF-8 only when they reach the C library or the engine. A name
// is appended to its directory without a separator, so a stored directory ends
// in '/' (added when missing).
//
// Directories: set explicitly (qv_fileSetResourceDir / qv_fileSetSaveDir), or
// worked out on first use from the backend's resourceDir / saveDir members and
// kept; asked again while the stored one is empty. With neither, both stay
// empty (the current directory).
//
// Backend: reading a resource and writing a file go through a QVFileBackend.
// The default one uses the disk; tools and tests install one that serves bytes
// from memory, and the framework installs the engine's (qvframework/
// resource_files.h). Members left empty fall back to the disk.
//
// Resource list: "qvfiles.dat" is a zlib stream (zlib or gzip header) that
// unpacks to one GBK resource name per line (LF); empty lines are skipped. A
// missing list gives no names; a broken one logs a line and gives no names.
// qv_filePackResourceList makes the stream (the asset builder writes it).
//
// Dependencies: C++ standard library, POSIX (the atomic write), zlib. Thread
// safety: main thread only (qv_fileWriteAtomic and qv_fileReadCapped: any thread).
// Example: qv_fileSetResourceDir("res"); qv_fileGetResourceData("qv.ini");
#pragma once

#include <functional>   // Required for: std::function
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view (qv_fileWriteAtomic)
#include <vector>       // Required for: std::vector

struct QVFileBackend {
    // Bytes of the resource `name` (a GBK path relative to the resource root);
    // empty when it does not exist. Default: reads qv_fileGetResourcePath(name).
    std::function<std::string(const std::string& name)> readResource{};
    // Writes `bytes` to the full GBK path `path`, replacing any old file; true
    // when every byte was written. Default: qv_fileWriteAtomic.
    std::function<bool(const std::string& path, const std::string& bytes)> writeFile{};
    // The GBK resource / save directory, asked while the stored one is empty.
    std::function<std::string()> resourceDir{};
    std::function<std::string()> saveDir{};
};

// [SECTION] Setup
void qv_fileSetBackend(QVFileBackend backend);  // installs the backend; empty members (or {}) use the disk; the directories stay as stored
void qv_fileSetResourceDir(const std::string& dir);  // GBK directory of the resources; a trailing '/' is added when missing ("" = ask the backend again)
void qv_fileSetSaveDir(const std::string& dir);  // GBK directory for writing; made absolute, a trailing '/' is added ("" = ask the backend again)
const std::string& qv_fileGetResourceDir();  // the resource directory (ends in '/' unless empty); worked out on first use, see above
const std::string& qv_fileGetSaveDir();  // the save directory (ends in '/' unless empty); worked out on first use, see above

// [SECTION] Paths and names
std::string qv_fileGetResourcePath(const std::string& name);  // resource directory + name
std::string qv_fileGetResourceFile(const std::string& name);  // the same as qv_fileGetResourcePath
std::string qv_fileGetSavePath(const std::string& name);      // save directory + name
bool qv_fileIsSuffix(const std::string& name, const std::string& suffix);  // suffix starts with '.', has >= 2 bytes, is not longer than name and ends it (A-Z without case)

// [SECTION] Reading and writing
std::string qv_fileGetResourceData(const std::string& name);  // the resource's bytes through the backend; empty when missing or unreadable
std::string qv_fileGetResourceString(const std::string& name);  // the same bytes (the framework's byte buffer is a string)
bool qv_fileWrite(const std::string& path, const std::string& bytes);  // writes a new file (replacing an old one); a path not starting with '/' is taken inside the save directory; true when all bytes were written
bool qv_fileWrite(const std::string& path, const std::vector<unsigned char>& bytes);  // the same for a byte vector
bool qv_fileWrite(const std::string& path, const void* bytes, int length);  // the same for a buffer; false for a null buffer with length > 0 or a negative length

// Replacing a file in one step, the one way every layer writes a file: the
// bytes go to a new temporary file beside the target, reach the disk (fsync)
// and are renamed over the target, which keeps its mode; then the folder is
// synced. A crash or a full disk at any point leaves the old content or the
// new, never a mix, and a failure removes the temporary file. The path is
// given as the C library takes it (UTF-8); its folder must exist.
bool qv_fileWriteAtomic(const std::string& path, std::string_view bytes, int* error = nullptr);  // true when every byte is in place; on failure error (when given) = the errno (EISDIR for "" or a path ending in '/')

// Reading an outside file that has a size cap (settings, stand-in stores):
// the size is checked before anything is read, and never more than the cap
// is read, so a huge (or growing) file costs no more memory than the cap.
// The path is given as the C library takes it (UTF-8), not in GBK.
enum class QVFileRead { Ok, Missing, NotAFile, TooLarge, Unreadable };
QVFileRead qv_fileReadCapped(const std::string& path, size_t maxBytes, std::string& bytes);  // bytes = the whole file when Ok, else empty; NotAFile: a directory, FIFO, device...; TooLarge: more than maxBytes
const char* qv_fileReadText(QVFileRead result);  // "read", "missing", "not a regular file", "too large", "unreadable": for messages

// [SECTION] Resource list
void qv_fileEnumResource(const std::function<bool(const std::string& name)>& callback);  // calls callback for each name of "qvfiles.dat" in order until it returns true; a missing or broken list gives no names
bool qv_fileUnpackResourceList(const std::string& bytes, std::string& text);  // inflates a zlib or gzip stream into text; false (text empty) when it is not one complete stream
std::string qv_filePackResourceList(const std::string& text);  // the zlib stream of text, as "qvfiles.dat" is stored
