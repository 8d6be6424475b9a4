// tools/assets.h - the asset builder's conversions (library hexpop-assets-lib)
//
// The asset builder turns the sources under assets/ into the resource
// directory that the game reads. This library holds its conversions as plain
// functions on bytes, so that tests run them without spawning the program;
// assets_main.cpp is only the command line around assets_runCli.
//
// Tuning: the source is UTF-8 (a leading BOM is dropped); the resource is GBK,
// checked with the game's own parser (qv_iniParse), and written in the encoded
// form of qvcore/cipher.h (same key, since this links qvcore) unless plain.
// Resource list: "qvfiles.dat", one GBK name per line, LF, as a zlib stream
// (qv_filePackResourceList, so the game's qv_fileEnumResource reads it back).
//
// Exit statuses of the command line: 0 done, 1 a file could not be read or
// written, 2 the content is wrong (no GBK form, bad UTF-8, parse error),
// 64 bad usage. Messages go to stderr in UTF-8.
//
// Dependencies: qvcore (and through it zlib), C++ standard library.
// Example: hexpop-assets tuning assets/tuning/qv.ini build/res/qv.ini
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

struct AssetsTuningOptions {
    std::string sourceName = "qv.ini";  // names the source in messages (UTF-8)
    bool plain = false;                 // true: write GBK text without the encoded form
};

struct AssetsResult {
    int status = 0;     // 0 done; 2 the content is wrong
    std::string bytes;  // the resource bytes (empty unless status is 0)
    std::string error;  // UTF-8 message naming the source and line (empty when done)
};

inline constexpr int ASSETS_EXIT_OK = 0;
inline constexpr int ASSETS_EXIT_IO = 1;
inline constexpr int ASSETS_EXIT_CONTENT = 2;
inline constexpr int ASSETS_EXIT_USAGE = 64;

AssetsResult assets_utf8ToGbkStrict(const std::string& utf8Text, const std::string& sourceName);  // every line converted exactly, or status 2 naming the first line (and column) that is not valid UTF-8 or has a character without a GBK form
AssetsResult assets_tuningFromUtf8(const std::string& utf8Text, const AssetsTuningOptions& options = {});  // BOM dropped, GBK-converted, parse-checked (status 2 with the parser's message box text), then encoded unless plain
AssetsResult assets_resourceList(const std::vector<std::string>& utf8Names);  // the zlib-compressed bytes of "qvfiles.dat" for these names; status 2 for a name that is empty, holds a line end, or has no GBK form
int assets_runCli(const std::vector<std::string>& args);  // the command line without the program name: "tuning IN OUT [--plain]" or "list OUT NAME..."; returns the exit status
