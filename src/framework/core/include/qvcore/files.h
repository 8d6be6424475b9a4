// qvcore/files.h - resource and save files, as a replaceable backend
//
// Two directories: the resource directory (read-only assets; holds the
// resource list "qvfiles.dat") and the save directory (everything written).
// Names and paths are GBK byte strings, like every framework text; they are
// converted to UTF-8 only when they reach the C library. A name is appended to
// its directory without a separator, so the setters store a directory with a
// trailing '/' (added when missing); the save directory is made absolute.
// Both start empty (the current directory) until set.
//
// Backend: reading a resource and writing a file go through a QVFileBackend.
// The default one uses the disk; tools and tests install one that serves bytes
// from memory, and the engine layer later installs its own. Members left
// empty fall back to the disk.
//
// Resource list: "qvfiles.dat" holds one resource name per line (LF); empty
// lines are skipped. It is read as plain text for now; the one function that
// unpacks it (files.cpp, unpackResourceList) becomes a zlib inflate later.
//
// Dependencies: C++ standard library only. Thread safety: main thread only.
// Example: qv_fileSetResourceDir("res"); qv_fileGetResourceData("qv.ini");
#pragma once

#include <functional>  // Required for: std::function
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

struct QVFileBackend {
  // Bytes of the resource `name` (a GBK path relative to the resource root);
  // empty when it does not exist. Default: reads qv_fileGetResourcePath(name).
  std::function<std::string(const std::string& name)> readResource{};
  // Writes `bytes` to the full GBK path `path`, replacing any old file; true
  // when every byte was written. Default: a temporary file renamed over `path`.
  std::function<bool(const std::string& path, const std::string& bytes)> writeFile{};
};

//------------------------------------------------------------------------------
// Setup
//------------------------------------------------------------------------------
void qv_fileSetBackend(QVFileBackend backend);     // installs the backend; empty members (or {}) use the disk
void qv_fileSetResourceDir(const std::string& dir);  // GBK directory of the resources; a trailing '/' is added when missing ("" = current directory)
void qv_fileSetSaveDir(const std::string& dir);      // GBK directory for writing; made absolute, a trailing '/' is added
const std::string& qv_fileGetResourceDir();          // the resource directory as stored (ends in '/' unless empty)
const std::string& qv_fileGetSaveDir();              // the save directory as stored (ends in '/' unless empty)

//------------------------------------------------------------------------------
// Paths and names
//------------------------------------------------------------------------------
std::string qv_fileGetResourcePath(const std::string& name);  // resource directory + name
std::string qv_fileGetSavePath(const std::string& name);      // save directory + name
bool qv_fileIsSuffix(const std::string& name, const std::string& suffix);  // suffix starts with '.', has >= 2 bytes, is not longer than name and ends it (A-Z without case)

//------------------------------------------------------------------------------
// Reading and writing
//------------------------------------------------------------------------------
std::string qv_fileGetResourceData(const std::string& name);  // the resource's bytes through the backend; empty when missing or unreadable
void qv_fileEnumResource(const std::function<bool(const std::string& name)>& callback);  // calls callback for each name of "qvfiles.dat" in order until it returns true; a missing list gives no names
bool qv_fileWrite(const std::string& path, const std::string& bytes);                 // writes a new file (replacing an old one); a path not starting with '/' is taken inside the save directory; true when all bytes were written
bool qv_fileWrite(const std::string& path, const std::vector<unsigned char>& bytes);  // the same for a byte vector
bool qv_fileWrite(const std::string& path, const void* bytes, int length);            // the same for a buffer; false for a null buffer with length > 0 or a negative length
