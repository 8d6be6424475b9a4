// qvcore/number_chars.h - decimal numbers in and out, whatever the locale
//
// std::from_chars and std::to_chars for every arithmetic type, also where the
// C++ library has only their integer forms (the browser build's): there the
// floating-point forms are made of the C library's strtod and snprintf in
// its C locale, with from_chars's rules (no leading space or '+', no hex
// prefix: "0x1" reads as 0 up to the 'x') and to_chars's shortest text that
// reads back as the same value.
//
// Dependencies: C++ standard library only. Thread safety: reentrant.
// Example: double d; qv_fromChars(s.data(), s.data() + s.size(), d);
#pragma once

#include <charconv>     // Required for: std::from_chars_result, std::to_chars_result
#include <type_traits>  // Required for: std::is_floating_point_v

// The C library's forms, used where std has none (built everywhere, so that
// they are tested against std's where it has them).
std::from_chars_result qv_fromCharsFloating(const char* first, const char* last, double& out);
std::from_chars_result qv_fromCharsFloating(const char* first, const char* last, float& out);
std::to_chars_result qv_toCharsFloating(char* first, char* last, double v);
std::to_chars_result qv_toCharsFloating(char* first, char* last, float v);

template <class T>
std::from_chars_result qv_fromChars(const char* first, const char* last, T& out) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) return qv_fromCharsFloating(first, last, out);
    else
#endif
        return std::from_chars(first, last, out);
}

template <class T>
std::to_chars_result qv_toChars(char* first, char* last, T v) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) return qv_toCharsFloating(first, last, v);
    else
#endif
        return std::to_chars(first, last, v);
}
