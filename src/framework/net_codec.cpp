// The message codec and the INI escaping (qvframework/net_codec.h).
//
// Why every single-character change of an encoding is caught:
//  - the Base64 must be canonical (re-encoding the decoded bytes gives the
//    input back without its blanks), so a changed character always changes
//    the decoded bytes, and a character turned into a blank or "=" is refused;
//  - a change inside the text is a burst of at most 12 bits, which CRC-32
//    always detects: the 32-bit hash carried at the end no longer matches;
//  - a change inside the carried hash either changes the key bytes (the
//    fixed "0x" and digits at the front come out wrong) or leaves the text as
//    it was, which then no longer hashes to the carried value.
// The text's own checks (fields, CRCs, the length) come on top.
#include "qvframework/net_codec.h"

#include <zlib.h>  // Required for: uncompress2 (telling an empty result from a failure)

#include <array>    // Required for: std::array (the key bytes)
#include <cstdint>  // Required for: uint32_t
#include <cstdio>   // Required for: std::snprintf (the "0x%08X" fields)

#include "qvcore/encoding.h"  // Required for: qv_compress, qv_crc32, qv_netHashString, qv_netBase64*

namespace {

constexpr size_t kFieldChars = 10;        // "0x" + 8 hexadecimal digits
constexpr size_t kHeaderChars = 30;       // three fields
constexpr size_t kScrambledChars = 38;    // bytes at the front shifted by the key
constexpr size_t kHashBytes = 4;          // the masked hash after the text
constexpr size_t kCarriedLimitSkip = 42;  // decoded bytes not counted against the 10 MiB limit

uint32_t lengthMask(size_t textLength) {  // the mask that hides the hash, a mix of the length
    uint32_t x = static_cast<uint32_t>(textLength) * 0x9E3779B1u + 0x7F4A7C15u;
    x ^= x >> 15;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    return x;
}

std::array<unsigned char, 3> keyBytes(uint32_t hash) {
    return {static_cast<unsigned char>(hash & 0xFF), static_cast<unsigned char>(hash >> 8 & 0xFF),
            static_cast<unsigned char>((hash >> 16 ^ hash >> 24) & 0xFF)};
}

void shiftFront(std::string& text, uint32_t hash, int direction) {  // direction +1 scrambles, -1 restores
    const auto key = keyBytes(hash);
    const size_t n = text.size() < kScrambledChars ? text.size() : kScrambledChars;
    for (size_t i = 0; i < n; ++i) {
        const int b = static_cast<unsigned char>(text[i]) + direction * key[i % 3];
        text[i] = static_cast<char>(b & 0xFF);
    }
}

std::string field(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", value);
    return std::string(buffer, kFieldChars);
}

bool parseField(const std::string& text, size_t at, uint32_t& value) {  // "0x" then exactly 8 hex digits
    if (text[at] != '0' || text[at + 1] != 'x') return false;
    value = 0;
    for (size_t i = at + 2; i < at + kFieldChars; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

uint32_t crcOf(const std::string& bytes, size_t from) {
    return qv_crc32(bytes.data() + from, static_cast<int>(bytes.size() - from));
}

// Standard Base64 in the encoder's own form only: blanks skipped, and the
// decoded bytes must re-encode to exactly the remaining characters.
std::string canonicalBase64Decode(const char* text, int length) {
    std::string raw = qv_netBase64Decode(text, length);
    std::string compact;
    compact.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    if (raw.empty() || qv_netBase64Encode(raw.data(), static_cast<int>(raw.size())) != compact) return {};
    return raw;
}

// The data of a checked text into out; false when the zlib stream is damaged,
// is followed by anything, or does not give exactly `declared` bytes.
bool inflateData(const std::string& text, uint32_t declared, std::string& out) {
    out.assign(static_cast<size_t>(declared) + 1, '\0');  // one spare byte exposes a longer stream
    uLongf outLength = static_cast<uLongf>(out.size());
    uLong inLength = static_cast<uLong>(text.size() - kHeaderChars);
    const int rc = uncompress2(reinterpret_cast<Bytef*>(out.data()), &outLength,
                               reinterpret_cast<const Bytef*>(text.data() + kHeaderChars), &inLength);
    if (rc != Z_OK || outLength != declared || inLength != text.size() - kHeaderChars) return false;
    out.resize(outLength);
    return true;
}

}  // namespace

std::string qv_netSealText(const std::string& inner) {
    std::string text = inner;
    const uint32_t hash = qv_netHashString(text.data(), static_cast<int>(text.size()));
    const uint32_t masked = hash ^ lengthMask(text.size());
    shiftFront(text, hash, +1);
    for (size_t i = 0; i < kHashBytes; ++i) text += static_cast<char>(masked >> (8 * i) & 0xFF);
    return qv_netBase64Encode(text.data(), static_cast<int>(text.size()));
}

std::string qv_netEncode(const void* data, int length) {
    if (length < 0 || (data == nullptr && length > 0)) return {};
    static const char kNothing = 0;
    const void* bytes = data == nullptr ? &kNothing : data;
    const std::string packed = qv_compress(bytes, length);
    if (packed.empty()) return {};
    std::string text = field(0) + field(qv_crc32(bytes, length)) + field(static_cast<uint32_t>(length)) + packed;
    text.replace(0, kFieldChars, field(crcOf(text, kFieldChars)));
    return qv_netSealText(text);
}

std::string qv_netDecode(const char* text, int length) {
    std::string raw = text == nullptr || length <= 0 ? std::string() : canonicalBase64Decode(text, length);
    if (raw.size() <= 3) return kQvNetDecodeInvalid;
    const size_t textLength = raw.size() - kHashBytes;
    uint32_t masked = 0;
    for (size_t i = 0; i < kHashBytes; ++i)
        masked |= static_cast<uint32_t>(static_cast<unsigned char>(raw[textLength + i])) << (8 * i);
    const uint32_t hash = masked ^ lengthMask(textLength);
    std::string body = raw.substr(0, textLength);
    shiftFront(body, hash, -1);
    if (body.size() < kHeaderChars) return kQvNetDecode1;
    uint32_t crcText = 0, crcData = 0, declared = 0;
    if (!parseField(body, 0, crcText)) return kQvNetDecode2;
    if (!parseField(body, kFieldChars, crcData)) return kQvNetDecode3;
    if (!parseField(body, 2 * kFieldChars, declared)) return kQvNetDecode4;
    if (crcText != crcOf(body, kFieldChars) || hash != qv_netHashString(body.data(), static_cast<int>(body.size())))
        return kQvNetDecode5;
    const bool tooLong = raw.size() > kCarriedLimitSkip && raw.size() - kCarriedLimitSkip > static_cast<size_t>(kQvNetMaxData);
    if (tooLong || declared > static_cast<uint32_t>(kQvNetMaxData)) return kQvNetDecode6;
    std::string data;
    if (!inflateData(body, declared, data)) return kQvNetDecode7;
    if (qv_crc32(data.data(), static_cast<int>(data.size())) != crcData) return kQvNetDecode8;
    return data;
}

// [SECTION] INI escaping

std::string qv_netIniEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            case '=': out += "\\#"; break;
            default: out += c;
        }
    }
    return out;
}

std::string qv_netIniDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return "error: qv_netDecodeForIni() 1";
        switch (text[i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case '\\': out += '\\'; break;
            case '#': out += '='; break;
            default: return "error: qv_netDecodeForIni() 2";
        }
    }
    return out;
}

bool qv_netIniNeedEncode(const std::string& text, bool withEquals) {
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\\' || (withEquals && c == '=')) return true;
    return false;
}
