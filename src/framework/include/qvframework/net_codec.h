// qvframework/net_codec.h - the framework's message codec and INI escaping
//
// qv_netEncode packs bytes into a self-checking text:
//   text  = field(CRC-32 of text[10..]) field(CRC-32 of the data)
//           field(data length) zlib(data)        (each field "0x%08X", 10 chars)
//   hash  = qv_netHashString(text)   (CRC-32 rotated left by one bit)
//   wire  = Base64( text with its first min(38, size) bytes shifted by three
//                   key bytes taken from the hash, in turn
//                 + the hash masked by a mix of the text's length, 4 bytes LE )
// qv_netDecode undoes it and checks everything: it returns the data, or one
// of the "00qv_netDecode ERROR=..." texts below. The Base64 must be in the
// form the encoder writes (blanks - space, tab, CR, LF - are skipped; unused
// low bits of the last character must be zero), so that every change of a
// single character of an encoding is caught. Decoding never allocates more
// than 10 MiB for the data.
//
// The INI escaping lets any value sit in one key=value line: CR "\r", LF "\n",
// backslash "\\", "=" "\#". The form encoding of bytes (qv_netUrlEncode and
// qv_netUrlDecode) lives in qvcore/encoding.h.
//
// Dependencies: qvcore (CRC-32, Base64, zlib), zlib. Reentrant.
//   qv_netDecode(e.data(), (int)e.size()) == data   for e = qv_netEncode(data.data(), (int)data.size())
#pragma once

#include <string>  // Required for: std::string (byte strings, NULs allowed)

#include "qvcore/encoding.h"  // Required for: qv_netUrlEncode, qv_netUrlDecode (the network layer's form encoding)

// [SECTION] Message codec
std::string qv_netEncode(const void* data, int length);  // the encoded text; "" for a null or negative input or when zlib fails
std::string qv_netDecode(const char* text, int length);  // the data, or one of the error texts below
std::string qv_netSealText(const std::string& text);  // the last step of qv_netEncode on any inner text (fields + zlib data): scramble, append the hash, Base64 (tests, tools)

inline constexpr const char* kQvNetDecodeInvalid = "00qv_netDecode ERROR=RESPONSE INVALID";  // decoded length 3 or less (bad Base64 included)
inline constexpr const char* kQvNetDecode1 = "00qv_netDecode ERROR=DECODE 1";  // text shorter than 30 bytes
inline constexpr const char* kQvNetDecode2 = "00qv_netDecode ERROR=DECODE 2";  // first field not hexadecimal
inline constexpr const char* kQvNetDecode3 = "00qv_netDecode ERROR=DECODE 3";  // second field not hexadecimal
inline constexpr const char* kQvNetDecode4 = "00qv_netDecode ERROR=DECODE 4";  // third field not hexadecimal
inline constexpr const char* kQvNetDecode5 = "00qv_netDecode ERROR=DECODE 5";  // first CRC (or the text's hash) wrong
inline constexpr const char* kQvNetDecode6 = "00qv_netDecode ERROR=DECODE 6";  // more than 10 MiB of data announced or carried
inline constexpr const char* kQvNetDecode7 = "00qv_netDecode ERROR=DECODE 7";  // decompression failed or its length differs
inline constexpr const char* kQvNetDecode8 = "00qv_netDecode ERROR=DECODE 8";  // second CRC (of the data) wrong
inline constexpr int kQvNetMaxData = 10485760;                                 // 10 MiB

// [SECTION] INI value escaping
std::string qv_netIniEncode(const std::string& text);  // CR -> "\r", LF -> "\n", "\" -> "\\", "=" -> "\#"
std::string qv_netIniDecode(const std::string& text);  // the inverse; "error: qv_netDecodeForIni() 1" for a "\" at the very end, "... 2" for "\" before any other character
bool qv_netIniNeedEncode(const std::string& text, bool withEquals);  // true when text holds CR, LF or "\" (or "=" when withEquals)
