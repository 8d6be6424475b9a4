// qvcore/encoding.h - URL forms, Base64 kinds, CRC-32 and zlib compression
//
// The byte-level encodings the framework uses towards the network and the
// key-value store (the GBK/UTF-8/wide text converters are in qvcore/text.h).
// Byte results are returned as std::string (any bytes, NULs included).
//
// Base64 comes in three kinds:
//   - qv_base64_*: standard RFC 4648 Base64 into caller buffers (persistence);
//   - qv_base64Encode* / qv_base64Decode*: "scrambled" Base64 - each byte is
//     shifted by an amount fixed by its position, then standard Base64 (no
//     line breaks). The amount of byte i is a(i) = (7 + 13 * i) mod 256.
//     First variant: the byte becomes (b + a(i)) mod 256.
//     Second variant (V2): the byte is rotated left by 1 + a(i) mod 7 bits
//     (the bits shifted out of the top wrap back in at the bottom).
//     The configuration texts of the framework are kept in the first form;
//     tools that prepare them must use these exact amounts;
//   - qv_netBase64*: standard Base64 for network answers and the engine's
//     property lists (lenient about blanks, strict about anything else).
//
// Dependencies: C++ standard library, zlib, qvcore/text.h. Thread safety:
// reentrant. Example:
//   qv_crc32("123456789", 9) == 0xCBF43926u
//   qv_gbkToUrl("a b") == "a%20b"
#pragma once

#include <string>  // Required for: std::string, std::wstring

// [SECTION] URL forms
std::string qv_wcharToUrl(const std::wstring& wide);  // percent-encoded UTF-8: A-Z a-z 0-9 $ - . _ ! ' ( ) * stay, every other byte "%XX" (upper case; space "%20")
std::string qv_gbkToUrl(const std::string& text);  // qv_wcharToUrl(qv_gbkToWchar(text))
std::string qv_netUrlEncode(const void* data, int length);  // form encoding: space -> "+", 0-9 A-Z a-z . - _ stay, other bytes "%XX"; "" for a null or negative input
std::string qv_netUrlDecode(const char* data, int length);  // the inverse ("%xx" of either case); a bad or cut "%", or any byte the encoder escapes -> "!error!"

// [SECTION] Standard Base64 into caller buffers
int qv_base64_encode(char* out, const char* data, int length, bool lineBreaks);  // writes Base64 + a zero byte to out; returns the length written WITH the zero byte; lineBreaks: CR LF after every 76 characters
int qv_base64_encode_len(int length);  // an out size that is always enough: (length+2)/3*4 + length/57*2 + 8
int qv_base64_decode(char* out, const char* text);  // decodes up to the first character outside the alphabet ("=" and the end included); returns the bytes written (no zero byte added)
int qv_base64_decode_len(const char* text);         // an out size that is always enough for qv_base64_decode(text)

// [SECTION] Scrambled Base64 (amounts in the overview)
std::string qv_base64Encode(const void* data, int length);     // first variant: shift by adding, modulo 256
std::string qv_base64EncodeString(const std::string& text);    // the same for a text
std::string qv_base64Decode(const std::string& text);          // inverse of qv_base64Encode (bytes)
std::string qv_base64DecodeString(const std::string& text);    // inverse of qv_base64EncodeString (a text)
std::string qv_base64EncodeV2(const void* data, int length);   // second variant: shift by rotating the bits
std::string qv_base64EncodeV2String(const std::string& text);  // the same for a text
std::string qv_base64DecodeV2(const std::string& text);        // inverse of qv_base64EncodeV2
std::string qv_base64DecodeV2String(const std::string& text);  // inverse of qv_base64EncodeV2String

// [SECTION] Network Base64 and checks
std::string qv_netBase64Encode(const void* data, int length);  // standard Base64 with "=" padding, no line breaks
std::string qv_netBase64Decode(const char* text, int length);  // skips space, tab, CR, LF; "" for any other character outside the alphabet, text after the "=" padding, or a lone last character (6 bits end no byte)
bool qv_netBase64Decode(const char* text, int length, std::string& bytes);  // the same, telling a refused text (false, bytes empty) from an empty one (true)
unsigned int qv_crc32(const void* data, int length);          // standard CRC-32 (zlib, IEEE 802.3); 0 for no bytes
unsigned int qv_netHashString(const void* data, int length);  // qv_crc32 rotated left by one bit

// [SECTION] zlib
std::string qv_compress(const void* data, int length);  // zlib stream at the default level; "" on failure
std::string qv_uncompress(const void* data, int length, int size);  // inflates into at most `size` bytes; "" on failure (damaged data, or more than `size` bytes)
