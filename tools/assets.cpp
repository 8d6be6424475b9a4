// The asset builder's conversions: strict UTF-8 -> GBK, the tuning resource,
// the resource list, the command line, and the builder's one file write.

#include "assets.h"

#include <algorithm>     // Required for: std::min
#include <cstdio>        // Required for: std::fprintf, std::snprintf, stderr
#include <filesystem>    // Required for: std::filesystem::absolute, create_directories
#include <fstream>       // Required for: std::ifstream
#include <iostream>      // Required for: std::cerr (build reports)
#include <iterator>      // Required for: std::istreambuf_iterator
#include <system_error>  // Required for: std::error_code

#include "assets_build.h"   // Required for: assets_buildAll
#include "qvcore/cipher.h"  // Required for: qv_cipherEncryptS
#include "qvcore/files.h"   // Required for: qv_filePackResourceList, qv_fileWrite
#include "qvcore/ini.h"     // Required for: qv_iniParse (the parse check)
#include "qvcore/log.h"     // Required for: qv_osSetMsgBoxSink (capturing the parser's boxes)
#include "qvcore/text.h"    // Required for: the UTF-8 / wide / GBK conversions

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

AssetsResult failure(std::string message) { return AssetsResult{ASSETS_EXIT_CONTENT, {}, std::move(message)}; }

std::string where(const std::string& source, int line, int column) {
    return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// Length of the UTF-8 sequence that the byte b starts (1 for a bad byte).
size_t sequenceLength(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

// Decodes one sequence of a 4-byte form by hand (qvcore stops at U+FFFF), so
// that the message can name the character. 0 when it is malformed.
unsigned long decodeFourBytes(const std::string& s) {
    if (s.size() != 4) return 0;
    for (size_t i = 1; i < 4; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    const unsigned long cp = (static_cast<unsigned long>(s[0] & 0x07) << 18) | (static_cast<unsigned long>(s[1] & 0x3F) << 12) |
                             (static_cast<unsigned long>(s[2] & 0x3F) << 6) | static_cast<unsigned long>(s[3] & 0x3F);
    return cp >= 0x10000 && cp <= 0x10FFFF ? cp : 0;
}

std::string codePointName(unsigned long cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04lX", cp);
    return buffer;
}

// Converts one line (no LF), character by character, or explains why not.
bool convertLine(const std::string& line, std::string& gbk, std::string& why, int& column) {
    column = 0;
    for (size_t i = 0; i < line.size();) {
        ++column;
        const size_t length = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        const std::string piece = line.substr(i, length);
        const std::wstring wide = qv_utf8ToWchar(piece);
        if (length == 4 && decodeFourBytes(piece) != 0) {
            why = "character " + codePointName(decodeFourBytes(piece)) + " (" + piece + ") has no GBK form";
            return false;
        }
        if (wide.size() != 1 || qv_wcharToUtf8(wide) != piece) {
            why = "invalid UTF-8";
            return false;
        }
        const std::string bytes = qv_wcharToGbk(wide);
        if (qv_gbkToWchar(bytes) != wide) {  // "?" for a character with no GBK form
            why = "character " + codePointName(static_cast<unsigned long>(wide[0])) + " (" + piece + ") has no GBK form";
            return false;
        }
        gbk += bytes;
        i += length;
    }
    return true;
}

// Collects the message boxes shown while it lives, then puts the previous
// sink back.
class MsgBoxCapture {
public:
    MsgBoxCapture()
        : previous_(qv_osSetMsgBoxSink([this](const std::wstring& title, const std::wstring& text) {
              if (text_.empty()) text_ = qv_wcharToUtf8(text.empty() ? title : text);
          })) {}
    ~MsgBoxCapture() { qv_osSetMsgBoxSink(std::move(previous_)); }
    MsgBoxCapture(const MsgBoxCapture&) = delete;
    MsgBoxCapture& operator=(const MsgBoxCapture&) = delete;
    const std::string& firstText() const { return text_; }

private:
    std::string text_;
    QVMsgBoxSink previous_;
};

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int report(int status, const std::string& message) {
    std::fprintf(stderr, "hexpop-assets: %s\n", message.c_str());
    return status;
}

int usage() {
    return report(ASSETS_EXIT_USAGE,
                  "usage: hexpop-assets tuning IN OUT [--plain]\n"
                  "       hexpop-assets list OUT NAME...\n"
                  "       hexpop-assets build ASSETS_DIR RES_DIR");
}

int writeResult(const AssetsResult& result, const std::string& out) {
    if (result.status != ASSETS_EXIT_OK) return report(result.status, result.error);
    std::string error;
    if (!assets_writeFile(out, result.bytes, error)) return report(ASSETS_EXIT_IO, error);
    return ASSETS_EXIT_OK;
}

int runTuning(const std::vector<std::string>& args) {
    if (args.size() != 3 && !(args.size() == 4 && args[3] == "--plain")) return usage();
    std::string text;
    if (!readFile(args[1], text)) return report(ASSETS_EXIT_IO, "cannot read " + args[1]);
    return writeResult(assets_tuningFromUtf8(text, {.sourceName = args[1], .plain = args.size() == 4}), args[2]);
}

int runList(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    return writeResult(assets_resourceList({args.begin() + 2, args.end()}), args[1]);
}

}  // namespace

AssetsResult assets_utf8ToGbkStrict(const std::string& utf8Text, const std::string& sourceName) {
    AssetsResult result;
    int number = 0;
    for (size_t start = 0; start <= utf8Text.size();) {
        size_t end = utf8Text.find('\n', start);
        if (end == std::string::npos) end = utf8Text.size();
        std::string why;
        int column = 0;
        ++number;
        if (!convertLine(utf8Text.substr(start, end - start), result.bytes, why, column))
            return failure(where(sourceName, number, column) + why);
        if (end < utf8Text.size()) result.bytes += '\n';
        start = end + 1;
    }
    return result;
}

AssetsResult assets_tuningFromUtf8(const std::string& utf8Text, const AssetsTuningOptions& options) {
    const bool bom = utf8Text.compare(0, 3, kBom) == 0;
    AssetsResult result = assets_utf8ToGbkStrict(bom ? utf8Text.substr(3) : utf8Text, options.sourceName);
    if (result.status != ASSETS_EXIT_OK) return result;
    {
        MsgBoxCapture boxes;
        if (qv_iniParse(result.bytes, qv_utf8ToGbk(options.sourceName)).empty())
            return failure(options.sourceName + ": " + (boxes.firstText().empty() ? "does not parse" : boxes.firstText()));
    }
    if (!options.plain) result.bytes = qv_cipherEncryptS(result.bytes);
    return result;
}

AssetsResult assets_resourceList(const std::vector<std::string>& utf8Names) {
    std::string text;
    for (const std::string& name : utf8Names) {
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
            return failure("resource name \"" + name + "\" is empty or holds a line end");
        AssetsResult converted = assets_utf8ToGbkStrict(name, "resource name \"" + name + "\"");
        if (converted.status != ASSETS_EXIT_OK) return converted;
        text += converted.bytes + "\n";
    }
    AssetsResult result;
    result.bytes = qv_filePackResourceList(text);
    return result;
}

bool assets_writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::error_code failed;
    const std::string absolute = std::filesystem::absolute(path, failed).string();  // a relative one would land in the save directory
    const std::string gbk = qv_utf8ToGbk(absolute);
    if (!failed && qv_gbkToUtf8(gbk) != absolute) {
        error = "cannot write " + path + ": the path has a character with no GBK form";
        return false;
    }
    if (!failed && qv_fileWrite(gbk, bytes)) return true;
    error = "cannot write " + path;
    return false;
}

bool assets_makeDir(const std::string& dir, std::string& error) {
    std::error_code failed;
    std::filesystem::create_directories(dir, failed);
    if (!failed) return true;
    error = "cannot create " + dir + ": " + failed.message();
    return false;
}

bool assets_compositesDir(const AssetsContext& ctx, std::string& dir, std::string& error) {
    dir = ctx.outDir + "../composites/";
    return assets_makeDir(dir, error);
}

int assets_runCli(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    if (args[0] == "tuning") return runTuning(args);
    if (args[0] == "list") return runList(args);
    if (args[0] == "build" && args.size() == 3) return assets_buildAll(args[1], args[2], std::cerr);
    return usage();
}
