/*
 * Reads and writes float and double text with the results of std::from_chars and std::to_chars, on
 * top of strtod, strtof and snprintf. The overloads at the end forward to two templates, and parse
 * picks the C function by the size of T. Writing parses its own output back through the same
 * function, so both directions agree on what a text means.
 */
#include "qvcore/number_chars.h"

#include <cerrno>   // Required for: ERANGE
#include <cstdio>   // Required for: std::snprintf
#include <cstdlib>  // Required for: std::strtod, std::strtof
#include <cstring>  // Required for: std::memcpy
#include <string>   // Required for: the bounded copy strtod reads

namespace {

template <class T>
T parse(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, end);
    else return std::strtod(text, end);
}

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& out) {
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    // strtod would skip leading blanks and accept a plus sign; from_chars takes neither, so they
    // are refused first.
    if (digits == last || *digits == ' ' || *digits == '\t' || *digits == '\n' || *digits == '+')
        return {first, std::errc::invalid_argument};
    // strtod would read "0x1F" as hexadecimal 31. Here it gives 0 and stops at the x, and "-0x1F"
    // gives negative zero.
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        out = first == digits ? T(0) : -T(0);
        return {digits + 1, std::errc()};
    }
    const std::string text(first, last);  // strtod reads up to a NUL
    char* end = nullptr;
    errno = 0;
    const T value = parse<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // out keeps its old value on a range error, yet the returned pointer is past the number.
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    out = value;
    return {stop, std::errc()};
}

template <class T>
std::to_chars_result toChars(char* first, char* last, T v) {
    char buf[64];
    int n = 0;
    // The shortest precision that reads back equal wins: 0.1 stops at one digit. 17 digits are
    // enough for any double, and NaN, never equal to itself, leaves at once.
    for (int precision = 1; precision <= 17; ++precision) {
        n = std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (parse<T>(buf, nullptr) == v || v != v) break;
    }
    if (n <= 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace

std::from_chars_result qv_fromCharsFloating(const char* first, const char* last, double& out) {
    return fromChars(first, last, out);
}
std::from_chars_result qv_fromCharsFloating(const char* first, const char* last, float& out) {
    return fromChars(first, last, out);
}
std::to_chars_result qv_toCharsFloating(char* first, char* last, double v) { return toChars(first, last, v); }
std::to_chars_result qv_toCharsFloating(char* first, char* last, float v) { return toChars(first, last, v); }
