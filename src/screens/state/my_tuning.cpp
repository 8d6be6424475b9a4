// The tuning readers of the screens' toolbox.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "qvcore/ini.h"
#include "state/my.h"

namespace My {

namespace {

// The comma-separated numbers of a value as C doubles (leading number of each
// piece; an empty or missing piece reads 0).
std::vector<double> numbers(const std::string& key, int count) {
    const std::string& text = qv_iniChar(key);
    std::vector<double> out(static_cast<size_t>(count), 0.0);
    size_t start = 0;
    for (int i = 0; i < count && start <= text.size(); ++i) {
        out[static_cast<size_t>(i)] = std::atof(text.c_str() + start);
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

int truncated(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

IFnt::IFnt(const std::string& key) {
    const std::vector<double> n = numbers(key, 6);
    size = truncated(n[0]);
    offset = {static_cast<float>(truncated(n[1])), static_cast<float>(truncated(n[2]))};
    color = {static_cast<uint8_t>(truncated(n[3])), static_cast<uint8_t>(truncated(n[4])), static_cast<uint8_t>(truncated(n[5]))};
}

// The value is GBK: it is walked character by character, so that the
// full-width space (A1 A1) is found only where it is a character and a
// space-like byte is never taken out of the middle of a two-byte one.
std::string istr(const std::string& key) {
    const std::string& text = qv_iniChar(key);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            if (!(c == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1)) out.append(text, i, 2);
            ++i;
        } else if (!std::isspace(c)) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void ixy(int& x, int& y, const std::string& key) {
    const std::string& text = qv_iniChar(key);
    x = std::atoi(text.c_str());
    const size_t comma = text.find(',');
    y = comma == std::string::npos ? 0 : std::atoi(text.c_str() + comma + 1);
}

void ixy(float& x, float& y, const std::string& key) {
    const std::vector<double> n = numbers(key, 2);
    x = static_cast<float>(n[0]);
    y = static_cast<float>(n[1]);
}

hx::Vec2 iccp(const std::string& key) {
    hx::Vec2 p;
    ixy(p.x, p.y, key);
    return p;
}

hx::Color3B irgb(const std::string& key) {
    const std::string& text = qv_iniChar(key);
    int v[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        v[i] = std::atoi(text.c_str() + start);
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {static_cast<uint8_t>(v[0] & 0xFF), static_cast<uint8_t>(v[1] & 0xFF), static_cast<uint8_t>(v[2] & 0xFF)};
}

void iptr(int* values, int count, const std::string& key) {
    if (!values || count <= 0) return;
    const std::vector<double> n = numbers(key, count);
    for (int i = 0; i < count; ++i) values[i] = truncated(n[static_cast<size_t>(i)]);
}

}  // namespace My
