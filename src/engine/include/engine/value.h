// engine/value.h - the loosely typed value that property lists read into.
//
// A Value is null, a bool, an int, a double, a string, a ValueVector or a
// ValueMap. The accessors convert the way the readers of property lists and
// particle files expect: the string "12" read as an int is 12, "true", "yes"
// or any non-zero number read as a bool is true, a number read as a string is
// its shortest decimal form. Whatever cannot be converted reads as 0, false or
// "" (never an exception). A key missing from a map reads as null:
//
//   const hx::ValueMap dict = hx::Plist::readFile("particle/star.plist");
//   int n = hx::valueAt(dict, "maxParticles").asInt();   // 0 when absent
//   float a = dict.at("angle").asFloat();                 // at() throws when absent
//
// Values copy deeply (a copied map owns its own children). A ValueMap is an
// std::unordered_map, so its iteration order is unspecified; sort the keys
// when the order matters (Plist::toXml does).
//
// Dependencies: C++ standard library only. Thread safety: as std::string.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hx {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    // [SECTION] Construction (implicit on purpose, so `map["k"] = 3;` reads well)
    Value() = default;        // null
    Value(std::nullptr_t) {}  // null
    Value(bool v) : v_(v) {}
    Value(int v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(float v) : v_(static_cast<double>(v)) {}
    Value(const char* s);  // a string ("" for a null pointer), not a bool
    Value(std::string s) : v_(std::move(s)) {}
    Value(ValueVector v);
    Value(ValueMap m);
    Value(const Value& o);      // deep copy
    Value(Value&& o) noexcept;  // leaves `o` null
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;  // leaves `o` null
    ~Value();

    // [SECTION] Inspection
    Type type() const { return static_cast<Type>(v_.index()); }  // the stored kind
    bool isNull() const { return type() == Type::Null; }         // also true after being moved from

    // [SECTION] Conversions (never throw; unconvertible reads as 0 / false / "")
    bool asBool() const;           // number != 0; string "true"/"yes" (any case) or a non-zero number
    int asInt() const;             // doubles and numeric strings truncate toward 0 and clamp to int; "12.7" -> 12
    float asFloat() const;         // as asDouble(), narrowed
    double asDouble() const;       // strings parse as decimal numbers (leading spaces and '+' allowed)
    std::string asString() const;  // bool "true"/"false", numbers in shortest decimal form, containers ""
    const ValueVector& asValueVector() const;  // the vector, or a shared empty one when this is no vector
    const ValueMap& asValueMap() const;        // the map, or a shared empty one when this is no map

    // [SECTION] Lookup that never inserts
    const Value& operator[](const std::string& key) const;  // a map's entry, or a shared null Value
    const Value& operator[](size_t index) const;            // a vector's element, or a shared null Value

    bool operator==(const Value& o) const;  // same type and deep-equal contents (1 != 1.0 != "1")

private:
    std::variant<std::monostate, bool, int, double, std::string, std::unique_ptr<ValueVector>, std::unique_ptr<ValueMap>> v_;
};

const Value& valueAt(const ValueMap& map, const std::string& key);  // the entry, or a shared null Value
const char* valueTypeName(Value::Type t);                           // "null", "bool", ..., "map" (for messages)

}  // namespace hx
