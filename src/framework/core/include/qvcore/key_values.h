// qvcore/key_values.h - the "key = value" lines of the desktop's own small
// text files (the run-time settings, the sandbox store's products).
//
// One rule for each of them: lines end at LF; space, tab and CR around a
// line, its key and its value are dropped; an empty line, and a line whose
// first character is '#' or ';', is a comment (text after a value is part of
// the value); every other line is split at its first '='. A line without '='
// or a NUL byte anywhere makes the whole text unreadable. The fault names the
// line but never quotes it: a value may be a secret (a heartbeat token). What
// a key means, and what becomes of a key or value that does not fit, is the
// caller's to say.
//
// Dependencies: C++ standard library, qvcore/text.h. Thread safety: reentrant.
// Example:
//   std::vector<QVKeyValue> lines;
//   std::string fault;
//   qv_keyValuesParse("# note\na = 1\n", lines, fault);  // true; lines == {{2, "a", "1"}}
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

// One "key = value" line of a text.
struct QVKeyValue {
    int line = 0;       // its number in the text, from 1
    std::string key;    // blanks dropped; empty for a line such as "= x"
    std::string value;  // blanks dropped
};

bool qv_keyValuesParse(const std::string& text, std::vector<QVKeyValue>& lines,
                       std::string& fault);  // true: every key=value line in order, fault ""; false: lines empty, fault "line N: no '='" or "line N: a NUL byte, not a text file"
