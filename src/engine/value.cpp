/*
 * Implements a variant value that holds null, a scalar, a string, or a vector or map of further
 * values. Containers sit behind unique pointers, so copying a value copies its whole tree. The
 * as...() readers convert between scalars and fall back to zero, false or an empty result, and
 * lookups that miss return shared constants, so chained reads need no checks in between.
 */
#include "engine/value.h"

#include <algorithm>  // Required for: std::clamp
#include <climits>    // Required for: INT_MIN, INT_MAX
#include <cmath>      // Required for: std::isnan, std::trunc
#include <string_view>

#include "qvcore/number_chars.h"  // Required for: qv_fromChars, qv_toChars (locale-independent)

namespace hx {
namespace {

// Lookups and container readers return references, so these constants must outlive the calls; they
// stand for a missing element or a value of another type.
const Value kNull;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole (trimmed) text must be one decimal number.
bool parseNumber(std::string_view s, double& out) {
    s = trimmed(s);
    // One leading plus is dropped before the parse, so " +3.5 " reads as 3.5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = qv_fromChars(s.data(), s.data() + s.size(), out);
    // The parse has to use up the text: "12px" stops at the p and is refused.
    return ec == std::errc() && end == s.data() + s.size();
}

// Only a is lowered, and only for ASCII letters, so b must be passed in lower case.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Drops the fraction and saturates, because casting an out-of-range double to int is undefined:
// -2.7 gives -2, 3e9 gives INT_MAX, and NaN gives 0.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::clamp(std::trunc(d), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

template <class T>
std::string shortest(T v) {
    char buf[64];
    const auto [end, ec] = qv_toChars(buf, buf + sizeof buf, v);
    // The string is built from the written range, so the buffer needs no terminator; a failed
    // conversion yields an empty string.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// A null pointer becomes an empty string, not a null value.
Value::Value(const char* s) : v_(std::string(s ? s : "")) {}
Value::Value(ValueVector v) : v_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap m) : v_(std::make_unique<ValueMap>(std::move(m))) {}
Value::~Value() = default;

// Written out by hand because unique pointers cannot be copied; the container cases duplicate the
// elements, which recurses through nested values.
Value::Value(const Value& o) {
    switch (o.type()) {
        case Type::Vector: v_ = std::make_unique<ValueVector>(o.asValueVector()); break;
        case Type::Map: v_ = std::make_unique<ValueMap>(o.asValueMap()); break;
        case Type::Bool: v_ = std::get<bool>(o.v_); break;
        case Type::Int: v_ = std::get<int>(o.v_); break;
        case Type::Double: v_ = std::get<double>(o.v_); break;
        case Type::String: v_ = std::get<std::string>(o.v_); break;
        case Type::Null: break;
    }
}

// A moved-from variant keeps its old alternative, which for a container would be a null pointer,
// so the source is set to null explicitly.
Value::Value(Value&& o) noexcept : v_(std::move(o.v_)) { o.v_ = std::monostate(); }

Value& Value::operator=(const Value& o) {
    // The copy is complete before the old content is dropped. This keeps the value intact if
    // copying throws, and lets a value be assigned from one of its own elements.
    if (this != &o) *this = Value(o);
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    // Without this check a self-move would end in the reset below and lose the value.
    if (this != &o) {
        v_ = std::move(o.v_);
        o.v_ = std::monostate();
    }
    return *this;
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int>(v_) != 0;
        case Type::Double: return std::get<double>(v_) != 0.0;
        case Type::String: {
            const std::string_view s = trimmed(std::get<std::string>(v_));
            // Besides these two words, only a non-zero number counts as true: " 2 " is true, while
            // "0.0" and "on" are false.
            if (equalsNoCase(s, "true") || equalsNoCase(s, "yes")) return true;
            double d = 0;
            return parseNumber(s, d) && d != 0.0;
        }
        default: return false;
    }
}

int Value::asInt() const {
    switch (type()) {
        case Type::Int: return std::get<int>(v_);
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        // Doubles and strings go through asDouble(), so the string "12.9" gives 12; null and
        // containers give 0.
        default: return clampToInt(asDouble());
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (type()) {
        case Type::Double: return std::get<double>(v_);
        case Type::Int: return std::get<int>(v_);
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::String: {
            double d = 0;
            return parseNumber(std::get<std::string>(v_), d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

std::string Value::asString() const {
    switch (type()) {
        case Type::String: return std::get<std::string>(v_);
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::Int: return shortest(std::get<int>(v_));
        case Type::Double: return shortest(std::get<double>(v_));
        // Null and containers have no text form here and give an empty string.
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    const auto* p = std::get_if<std::unique_ptr<ValueVector>>(&v_);
    // The second test covers a container alternative whose pointer is null.
    return (p && *p) ? **p : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    const auto* p = std::get_if<std::unique_ptr<ValueMap>>(&v_);
    return (p && *p) ? **p : kEmptyMap;
}

// On a value that is not a map this searches the empty map and so returns the null constant.
const Value& Value::operator[](const std::string& key) const { return valueAt(asValueMap(), key); }

const Value& Value::operator[](size_t index) const {
    const ValueVector& v = asValueVector();
    return index < v.size() ? v[index] : kNull;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place between types: the int 1 and the double 1.0 are unequal.
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        // Comparing the variants directly would compare the pointers' addresses, so containers are
        // compared by content.
        case Type::Vector: return asValueVector() == o.asValueVector();
        case Type::Map: return asValueMap() == o.asValueMap();
        default: return v_ == o.v_;  // the scalar alternatives compare by value
    }
}

// A missing key and a key stored with null look the same to the caller. The reference points into
// the map, so it lasts only while that entry does.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

const char* valueTypeName(Value::Type t) {
    switch (t) {
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return "bool";
        case Value::Type::Int: return "int";
        case Value::Type::Double: return "double";
        case Value::Type::String: return "string";
        case Value::Type::Vector: return "vector";
        case Value::Type::Map: return "map";
    }
    return "?";
}

}  // namespace hx
