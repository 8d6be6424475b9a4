// engine/file_utils.h - finding, reading and writing files: search paths, the
// resource directory, the save (writable) directory and its companions, the
// config and state directories.
//
// Resources are looked up by name through an ordered list of search paths; the
// first one is the resource directory. Every stored directory (search paths,
// the writable path) ends in '/', so a name can be appended to it as it is.
// All names and paths are UTF-8 byte strings (Linux takes them unchanged).
//
// Name rule for resource lookups: a relative name is normalized lexically
// ("a//b", "a/./b" and "a/x/../b" all become "a/b"); a name whose ".."
// components would climb above its search path ("../x", "a/../../x") is
// refused with a message on stderr, so names taken from data files cannot
// read outside the search paths. Absolute names are used as they are: only
// pass them from trusted code. Writing never goes through the search paths.
//
// Directories on the desktop (the XDG base directories): by default the save
// directory is $XDG_DATA_HOME/hexpop/ (progress, the stores), the config
// directory $XDG_CONFIG_HOME/hexpop/ (settings), the state directory
// $XDG_STATE_HOME/hexpop/ (the log); each variable counts only when it holds
// an absolute path, else ~/.local/share, ~/.config and ~/.local/state serve,
// and each folder is made 0700. A save directory that was given (--save-dir,
// the harness's, a temporary one) holds everything. Older versions kept every
// file in the save directory: adoptFile moves such a file to its new place
// the first time it is asked for, so no setting is lost.
//
// In the browser (emscripten) the default save directory is /save, which the
// page mounts on its IndexedDB before the program starts (made in memory
// when the page did not, so progress then lasts as long as the page). The
// config and state directories stay the XDG ones under the browser runtime's
// $HOME, in memory: the settings are the defaults and the log, which is on
// the console as well, does not fill the page's storage.
//
// Dependencies: C++ standard library, POSIX, qvcore (the atomic write).
// Threads: main thread only.
// Lifetime: instance() lives for the whole process; tests may make their own.
//
//   auto& fu = hx::FileUtils::instance();
//   fu.setSearchPaths({hx::FileUtils::resolveResourceDir(cliRes, exeDir)});
//   std::vector<uint8_t> ini = fu.getDataFromFile("qv.ini");   // empty when missing
//   fu.writeDataToFile(bytes, fu.writablePath() + "snap.png");  // atomic replace
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <map>      // Required for: std::map (the files adopted from the save directory)
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

namespace hx {

class FileUtils {
public:
    static FileUtils& instance();  // the process-wide object the engine uses
    FileUtils() = default;         // a separate object (tests); starts with no search paths

    // [SECTION] Search paths
    void setSearchPaths(const std::vector<std::string>& dirs);  // replaces the list; empty entries are dropped, a '/' is appended where missing; the first is the resource directory
    void addSearchPath(const std::string& dir, bool front = false);  // appends (or puts first); ignored when empty or already listed
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }  // each ends in '/'
    std::string fullPathForFilename(const std::string& name) const;  // absolute name: as given; else the first search path + normalized name holding a regular file; "" when none or refused (".." escaping, see above)
    static bool isAbsolutePath(const std::string& path);             // true when it starts with '/'

    // [SECTION] Queries
    bool isFileExist(const std::string& name) const;  // a regular file, found as fullPathForFilename finds it; never logs a missing file
    static bool isDirectoryExist(const std::string& path);  // path (used as given) is a directory

    // [SECTION] Reading
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;  // whole file found by fullPathForFilename; empty (and a message) when missing or unreadable; an empty file is also empty
    std::string getStringFromFile(const std::string& name) const;         // the same bytes as a string

    // Writing (paths used as given: relative ones are taken from the current directory) --
    static bool writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path);  // atomic (qv_fileWriteAtomic): temporary file beside path, fsync, rename over it; false (old file intact, a message) on any failure; the folder must exist
    static bool writeStringToFile(const std::string& text, const std::string& path);          // the same for text
    static bool createDirectory(const std::string& path);  // creates it and missing parents; true when it exists as a directory afterwards
    static bool removeFile(const std::string& path);  // true when a file was removed; false when missing, a directory, or not removable

    // [SECTION] Save directory
    const std::string& writablePath();  // ends in '/'; set on first use to defaultSaveDir() (a fresh temp dir, with a message, if that fails)
    bool setWritablePath(const std::string& dir);  // made absolute, '/' appended, created when missing; false (path unchanged) when it cannot be created; "" forgets the choice; either way the config and state directories are chosen again

    // [SECTION] Config and state directories
    const std::string& configPath();  // ends in '/'; with the default save directory $XDG_CONFIG_HOME/hexpop/ or ~/.config/hexpop/ (made 0700), else the save directory; the save directory too (with a message) when the folder cannot be made or written into
    const std::string& statePath();   // the same for $XDG_STATE_HOME/hexpop/ or ~/.local/state/hexpop/
    std::string adoptFile(const std::string& dir, const std::string& name);  // the folder where `name` is used from now on: dir, after moving the save directory's regular file `name` there (a rename, or a copy across file systems) when dir has none; the save directory when the move failed, the old file staying in use; a file already in dir wins and a symbolic link is never moved (both with a message); decided once per name until the save directory changes

    // Start-up helpers -------------------------------------------------------
    static std::string resolveResourceDir(const std::string& cliValue, const std::string& exeDir);  // first existing directory of: cliValue (--res), $HEXPOP_RES, exeDir/res, exeDir/../share/hexpop; canonical, ends in '/'; "" when none
    static std::string defaultSaveDir();  // baseDir("XDG_DATA_HOME", ".local/share"): $XDG_DATA_HOME/hexpop/ or ~/.local/share/hexpop/; in the browser /save/
    static std::string baseDir(const char* variable, const char* underHome);  // $variable/hexpop/ (absolute values only) or ~/underHome/hexpop/, created with mode 0700 where missing; "" (and a message) on failure
    static std::string makeTempSaveDir();  // a fresh private dir (0700) under $TMPDIR or /tmp, ends in '/'; the caller removes it; "" on failure

private:
    const std::string& companionDir(std::string& dir, const char* variable, const char* underHome);  // configPath/statePath, chosen on first use
    void forgetCompanions();

    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool defaultSave_ = false;  // writablePath_ is defaultSaveDir(): the config and state directories are the XDG ones
    std::string configPath_, statePath_;
    std::map<std::string, std::string> adopted_;  // file name -> the folder adoptFile chose for it
};

}  // namespace hx
