// Whole files for the tests: what a program under test wrote, a fixture, a
// source file the test reads.
#pragma once

#include <fstream>   // Required for: std::ifstream
#include <iterator>  // Required for: std::istreambuf_iterator
#include <string>    // Required for: std::string

namespace testsupport {

// The bytes of the file, or "" when it cannot be read (the assertion that
// follows then shows what was missing).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
