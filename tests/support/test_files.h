// Files for the tests: a whole file read back (what a program under test
// wrote, a fixture, a source file), and a temporary directory of the test's
// own, so that tests running at the same time never share a path.
#pragma once

#include <stdlib.h>  // Required for: mkdtemp

#include <filesystem>  // Required for: temp_directory_path, remove_all
#include <fstream>     // Required for: std::ifstream
#include <iterator>    // Required for: std::istreambuf_iterator
#include <stdexcept>   // Required for: std::runtime_error
#include <string>      // Required for: std::string

namespace testsupport {

// The bytes of the file, or "" when it cannot be read (the assertion that
// follows then shows what was missing).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh directory (0700) under the system temporary folder, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string name = (std::filesystem::temp_directory_path() / "hexpop-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary directory could be made in " + name);
        path_ = std::filesystem::canonical(name).string() + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // ends in '/'

private:
    std::string path_;
};

}  // namespace testsupport
