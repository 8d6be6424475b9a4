// Small helpers of the platform tests: UTF-8 literals as byte strings, whole
// files, and the lines of a log file without their time stamps.
#pragma once

#include <regex>   // Required for: the time-stamp check
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "qvcore/text.h"
#include "test_files.h"  // Required for: readAll

namespace platformtest {

inline std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }
inline std::string gbk(const char8_t* text) { return qv_utf8ToGbk(u8s(text)); }

using testsupport::readAll;

// Each '\n'-ended line of the file with its "YYYY-MM-DD hh:mm:ss.mmm " stamp
// cut off (the line end kept); a line without a well-formed stamp is kept
// whole behind "NO STAMP: ", so the comparison shows it.
inline std::vector<std::string> logLines(const std::string& path) {
    static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    const std::string all = readAll(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = all.substr(start, end + 1 - start);
        const bool stamped = line.size() >= 24 && std::regex_match(line.substr(0, 24), stamp);
        lines.push_back(stamped ? line.substr(24) : "NO STAMP: " + line);
    }
    if (start < all.size()) lines.push_back("NO LINE END: " + all.substr(start));
    return lines;
}

}  // namespace platformtest
