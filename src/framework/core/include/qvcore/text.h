// qvcore/text.h - text encodings and small string helpers
//
// Every text the framework and the game hand around is a byte string in GBK
// (code page 936). These converters are used only at the edges: UTF-8 towards
// the engine, the OS and the network; wide strings (std::wstring, one Unicode
// code point per 32-bit element) in between.
//
// GBK: 0x00-0x7F ASCII; a lead byte 0x81-0xFE with a trail byte 0x40-0xFE (not
// 0x7F) is one character; the single byte 0x80 is U+20AC and 0xFF is U+F8F5.
// The pair table is generated at build time from the C library's CP936
// converter (gen/cp936_gen.cpp); the reverse table is built on first use.
// Whatever cannot be converted becomes "?" - these functions never fail.
//
// Dependencies: C++ standard library only. Thread safety: reentrant.
// Example: qv_gbkToUtf8("\xb2\xe2\xca\xd4") == u8"测试" (as bytes).
#pragma once

#include <string>       // Required for: std::string, std::wstring
#include <string_view>  // Required for: std::string_view (qv_utf8Decode)
#include <vector>       // Required for: std::vector

// [SECTION] Conversions
std::wstring qv_gbkToWchar(const std::string& text);  // GBK -> wide; undefined pair, lead with a bad trail (both bytes eaten) or lead at the end -> '?'
std::string qv_wcharToGbk(const std::wstring& wide);  // wide -> GBK; code point with no CP936 form, or above U+FFFF -> '?'
std::wstring qv_utf8ToWchar(const std::string& text);  // UTF-8 -> wide; each byte of a malformed, overlong or 4-byte sequence -> '?', a 3-byte surrogate -> one '?'
std::string qv_wcharToUtf8(const std::wstring& wide);  // wide -> UTF-8; a high+low surrogate pair -> 4 bytes, a lone surrogate -> EF BF BD
std::string qv_gbkToUtf8(const std::string& text);  // GBK -> UTF-8 through wide; a text with no byte >= 0x80 is returned unchanged
std::string qv_utf8ToGbk(const std::string& text);  // UTF-8 -> GBK through wide; a text with no byte >= 0x80 is returned unchanged

// [SECTION] One UTF-8 sequence (the decoder under the converters above and the engine's text)
size_t qv_utf8Decode(std::string_view text, size_t at, char32_t& code);  // the length (1-4) of the well-formed sequence at text[at], its code point in code; 0 (code untouched) when none starts there: a stray continuation, a C0, C1 or F5-FF byte, a cut, overlong or surrogate sequence, beyond U+10FFFF, or at past the end

// [SECTION] String helpers (byte-wise, locale-free)
bool qv_isAscii(const std::string& text);            // true when no byte before the first zero byte is >= 0x80
std::string qv_stringTrim(const std::string& text);  // without space, tab, CR and LF at both ends ("" when nothing else is left)
std::string qv_stringToLower(const std::string& text);  // each byte through the C library's tolower (C locale: only A-Z change)
std::vector<std::string> qv_stringSplit(const std::string& text, const std::string& separator);  // pieces between separators, empty ones kept; a separator at the very end adds no piece; no separator (or an empty one) -> {text}
