// The INI store: the cache, the lookups, the parser and the start-up check.

#include "qvcore/ini.h"

#include <climits>  // Required for: INT_MIN, INT_MAX
#include <cstdlib>  // Required for: std::strtol, std::strtod

#include "core_texts.h"     // Required for: the GBK message texts
#include "qvcore/cipher.h"  // Required for: qv_cipherIsEncrypted, qv_cipherDecryptS
#include "qvcore/files.h"   // Required for: qv_fileGetResourceData, qv_fileEnumResource, qv_fileWrite
#include "qvcore/log.h"     // Required for: qv_msgBox, qv_msgBoxUTF8
#include "qvcore/text.h"    // Required for: qv_stringTrim, qv_gbkToUtf8

const std::string QV_INI_DEFAULT_FILE = "qv.ini";
const std::string QV_INI_DEFAULT_SECTION = "";

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

std::map<std::string, QVIniFile> g_cache;      // file name -> sections; byte order
std::map<std::string, std::string> g_builtIn;  // file name -> the built-in copy (GBK text)
bool g_initDone = false;
bool g_unencodedWarningShown = false;

const std::string& emptyValue() {
    static const std::string empty;
    return empty;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What the parser carries from line to line.
struct ParseState {
    const std::string& file;
    QVIniFile sections;
    std::string sectionName;
    QVIniSection* section = nullptr;
};

// Handles one line; false (after its message box) on a format error.
bool parseLine(ParseState& state, const std::string& line, int number) {
    const std::string trimmed = qv_stringTrim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return true;
    if (trimmed[0] == '[') {
        if (trimmed.size() <= 2 || trimmed.back() != ']') {
            qv_msgBox(QV_TXT_INI_BAD_FORMAT, QV_TXT_INI_BAD_FORMAT_F, state.file.c_str(), number, line.c_str());
            return false;
        }
        state.sectionName = trimmed.substr(1, trimmed.size() - 2);  // not trimmed: "[ a ]" names " a "
        state.section = &state.sections[state.sectionName];
        return true;
    }
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
        qv_msgBox(QV_TXT_INI_BAD_FORMAT, QV_TXT_INI_BAD_FORMAT_F, state.file.c_str(), number, line.c_str());
        return false;
    }
    const std::string key = qv_stringTrim(trimmed.substr(0, equals));
    if (key.empty()) {
        qv_msgBox(QV_TXT_INI_BAD_KEY, QV_TXT_INI_BAD_KEY_F, number, line.c_str());
        return false;
    }
    if (state.section->count(key) != 0) {
        qv_msgBox(QV_TXT_INI_DUP_KEY, QV_TXT_INI_DUP_KEY_F, state.sectionName.c_str(), key.c_str(), number, line.c_str());
        return false;
    }
    state.section->emplace(key, qv_stringTrim(trimmed.substr(equals + 1)));
    return true;
}

void appendSection(std::string& text, const std::string& name, const QVIniSection& keys) {
    text += QV_TXT_INI_DUMP_SECTION + name + kLineEnd + kLineEnd;
    for (const auto& [key, value] : keys) text += key + "=" + value + kLineEnd;
    text += kLineEnd;
}

int clampedAtoi(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float atofFloat(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

}  // namespace

// [SECTION] Lookups
const std::string& qv_iniChar(const std::string& key, const std::string& section, const std::string& file) {
    if (key.empty()) {
        qv_msgBox("Error", "%s", QV_TXT_INI_EMPTY_KEY);
        return emptyValue();
    }
    if (isBlank(key.front()) || isBlank(key.back())) return qv_iniCacheLoad(file, section, qv_stringTrim(key));
    return qv_iniCacheLoad(file, section, key);
}

int qv_iniInt(const std::string& key, const std::string& section, const std::string& file) {
    return clampedAtoi(qv_iniChar(key, section, file));
}

float qv_iniFloat(const std::string& key, const std::string& section, const std::string& file) {
    return atofFloat(qv_iniChar(key, section, file));
}

const std::string& qv_iniCharU8(const std::string& key, const std::string& section, const std::string& file) {
    return qv_iniChar(qv_gbkToUtf8(key), section, file);  // a key without high bytes comes back unchanged
}

int qv_iniIntU8(const std::string& key, const std::string& section, const std::string& file) {
    return clampedAtoi(qv_iniCharU8(key, section, file));
}

float qv_iniFloatU8(const std::string& key, const std::string& section, const std::string& file) {
    return atofFloat(qv_iniCharU8(key, section, file));
}

// [SECTION] Loading and maintenance
const std::string& qv_iniCacheLoad(const std::string& file, const std::string& section, const std::string& key) {
    auto fileIt = g_cache.find(file);
    if (fileIt == g_cache.end()) {
        qv_iniReload(file);
        fileIt = g_cache.find(file);
        if (fileIt == g_cache.end()) {
            qv_msgBox(QV_TXT_INI_NO_FILE, QV_TXT_INI_NO_FILE_F, file.c_str());
            return emptyValue();
        }
    }
    const auto sectionIt = fileIt->second.find(section);
    if (sectionIt == fileIt->second.end()) {
        qv_msgBox(QV_TXT_INI_NO_SECTION, QV_TXT_INI_NO_SECTION_F, file.c_str(), section.c_str());
        return emptyValue();
    }
    const auto keyIt = sectionIt->second.find(key);
    if (keyIt == sectionIt->second.end()) {
        qv_msgBox(QV_TXT_INI_NO_KEY, QV_TXT_INI_NO_KEY_F, file.c_str(), section.c_str(), key.c_str());
        return emptyValue();
    }
    return keyIt->second;
}

bool qv_iniReload(const std::string& file) {
    if (file.find("desktop.ini") != std::string::npos) return true;
    std::string bytes = qv_fileGetResourceData(file);
    if (qv_cipherIsEncrypted(bytes)) bytes = qv_cipherDecryptS(bytes);
    // The entry exists before parsing, so a lookup made from inside a message
    // box of the parse finds it and does not load the file again.
    g_cache[file];
    QVIniFile parsed = qv_iniParse(bytes, file);
    const auto builtIn = g_builtIn.find(file);
    if (parsed.empty() || bytes.empty()) {
        if (builtIn != g_builtIn.end()) {
            // A missing or damaged tuning file would read every value as 0 (no
            // hearts, no level could start): the game runs on its built-in copy.
            qv_msgBoxUTF8("Damaged resources",
                          "The tuning file %s is missing or damaged; the game runs on its built-in tuning. "
                          "Rebuild the resources: ./dev.sh build",
                          qv_gbkToUtf8(qv_fileGetResourcePath(file)).c_str());
            parsed = qv_iniParse(builtIn->second, file);
        }
    }
    g_cache[file] = std::move(parsed);
    return true;
}

void qv_iniSetBuiltIn(const std::string& file, const std::string& text) {
    if (text.empty()) g_builtIn.erase(file);
    else g_builtIn[file] = text;
}

QVIniFile qv_iniParse(const std::string& bytes, const std::string& file) {
    ParseState state{file, {}, QV_INI_DEFAULT_SECTION, nullptr};
    state.section = &state.sections[QV_INI_DEFAULT_SECTION];
    int number = 0;
    for (size_t start = 0; start <= bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);  // a CR before the LF stays
        if (++number == 1 && line.compare(0, 3, kBom) == 0) line.erase(0, 3);
        if (!parseLine(state, line, number)) return {};
        start = end + 1;
    }
    return std::move(state.sections);
}

void qv_iniInit() {
    if (g_initDone) return;
    g_initDone = true;
    qv_fileEnumResource([](const std::string& name) {
        if (g_unencodedWarningShown || !qv_fileIsSuffix(name, ".ini")) return false;
        if (!qv_cipherIsEncrypted(qv_fileGetResourceData(name))) {
            g_unencodedWarningShown = true;
            qv_msgBox(QV_TXT_INI_NOT_ENCODED, QV_TXT_INI_NOT_ENCODED_F, name.c_str());
        }
        return false;  // always walk the whole list
    });
}

bool qv_iniDumpToFile(const std::string& file) {
    std::string text;
    for (const auto& [name, sections] : g_cache) {
        text += QV_TXT_INI_DUMP_FILE + name + kLineEnd + kLineEnd;
        const auto defaultIt = sections.find(QV_INI_DEFAULT_SECTION);
        if (defaultIt != sections.end()) appendSection(text, defaultIt->first, defaultIt->second);
        for (const auto& [sectionName, keys] : sections)
            if (sectionName != QV_INI_DEFAULT_SECTION) appendSection(text, sectionName, keys);
        text += std::string(kLineEnd) + kLineEnd;
    }
    return qv_fileWrite(qv_fileGetSavePath(file), text);
}

void qv_iniClearCache() {
    g_cache.clear();
    g_initDone = false;
    g_unencodedWarningShown = false;
}
