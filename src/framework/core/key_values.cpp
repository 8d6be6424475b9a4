// The "key = value" lines of the desktop's own text files.

#include "qvcore/key_values.h"

#include "qvcore/text.h"  // Required for: qv_stringSplit, qv_stringTrim

namespace {

bool refuse(std::vector<QVKeyValue>& lines, std::string& fault, size_t index, const char* what) {
    lines.clear();
    fault = "line " + std::to_string(index + 1) + ": " + what;
    return false;
}

}  // namespace

bool qv_keyValuesParse(const std::string& text, std::vector<QVKeyValue>& lines, std::string& fault) {
    lines.clear();
    fault.clear();
    const std::vector<std::string> raw = qv_stringSplit(text, "\n");
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string line = qv_stringTrim(raw[i]);
        if (line.find('\0') != std::string::npos) return refuse(lines, fault, i, "a NUL byte, not a text file");
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return refuse(lines, fault, i, "no '='");
        lines.push_back({static_cast<int>(i + 1), qv_stringTrim(line.substr(0, equals)), qv_stringTrim(line.substr(equals + 1))});
    }
    return true;
}
