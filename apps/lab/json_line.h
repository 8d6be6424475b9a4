// A one-line JSON object with its keys in byte order and no spaces.
#pragma once

#include <cstdio>  // Required for: std::snprintf (real)
#include <map>
#include <string>

// Collects the fields of one JSON object and joins them into a line. Each typed method turns its
// value into JSON text and hands it to raw, which stores it in a sorted map and returns the
// object, so calls can be chained in any order without changing the output of text().
class JsonLine {
public:
    JsonLine& num(const std::string& key, long long v) { return raw(key, std::to_string(v)); }
    JsonLine& real(const std::string& key, double v, int digits = 4) {  // fixed digits after the point
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        return raw(key, text);
    }
    JsonLine& boolean(const std::string& key, bool v) { return raw(key, v ? "true" : "false"); }
    JsonLine& null(const std::string& key) { return raw(key, "null"); }
    JsonLine& str(const std::string& key, const std::string& v) {
        return raw(key, "\"" + v + "\"");
    }  // plain ASCII words only
    template <class It>
    JsonLine& ints(const std::string& key, It first, It last) {
        std::string s = "[";
        for (It it = first; it != last; ++it) {
            if (it != first) s += ',';
            s += std::to_string(static_cast<long long>(*it));
        }
        return raw(key, s + "]");
    }
    std::string text() const {
        std::string s = "{";
        for (const auto& [k, v] : fields_) {
            // Beyond the opening brace something is already written, so a comma is due.
            if (s.size() > 1) s += ',';
            s += "\"" + k + "\":" + v;
        }
        return s + "}";
    }

private:
    JsonLine& raw(const std::string& key, std::string v) {
        // Setting a key again replaces its earlier value, so no key appears twice.
        fields_[key] = std::move(v);
        return *this;
    }
    std::map<std::string, std::string> fields_;
};
