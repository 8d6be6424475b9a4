// URL forms, the three Base64 kinds, CRC-32 and zlib compression.

#include "qvcore/encoding.h"

#include <zlib.h>  // Required for: crc32, compress, compressBound, uncompress

#include <array>    // Required for: std::array (the decoding table)
#include <cstring>  // Required for: std::strlen
#include <utility>  // Required for: std::move

#include "qvcore/text.h"  // Required for: qv_gbkToWchar, qv_wcharToUtf8

namespace {

// The position of a character is its 6-bit value; both the encoder and the table in base64Value
// rely on this order.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";
// 76 characters carry 57 bytes, the figure used in qv_base64_encode_len.
constexpr int kLineChars = 76;  // Base64 characters per line when line breaks are asked for
const std::string kUrlError = "!error!";

// Plain ranges instead of isalnum, whose answer depends on the C locale. Bytes from 0x80 up are
// never alphanumeric here.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The value of a Base64 character, -1 outside the alphabet.
int base64Value(unsigned char c) {
    // Built once, on the first call. It has an entry for each unsigned char value, so the lookup
    // needs no range test.
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    return table[c];
}

// Takes both cases, although appendPercent writes upper case only; -1 marks any other character.
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void appendPercent(std::string& out, unsigned char byte) {
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Collects 6-bit values and emits whole bytes (the decoders' shared core).
struct SextetSink {
    // Borrowed from the caller, who must provide the room; nothing here checks it.
    char* out;
    int written = 0;
    unsigned int bits = 0;
    int count = 0;
    void add(int value) {
        // Four values fill 24 bits, which are three bytes: "TWFu" has the values 19, 22, 5 and 46
        // and gives "Man".
        bits = bits << 6 | static_cast<unsigned int>(value);
        if (++count == 4) {
            out[written++] = static_cast<char>(bits >> 16);
            out[written++] = static_cast<char>(bits >> 8);
            out[written++] = static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    int finish() {  // a trailing 2 or 3 characters give 1 or 2 bytes; a lone one none
        // Two values hold 12 bits: the upper 8 are the byte and the lower 4 are dropped. "TQ" is
        // 19 and 16, so 1232 >> 4 = 77, "M".
        if (count == 2) out[written++] = static_cast<char>(bits >> 4);
        if (count == 3) {
            // Three values hold 18 bits, two bytes and 2 spare bits, hence the shifts by 10 and 2.
            out[written++] = static_cast<char>(bits >> 10);
            out[written++] = static_cast<char>(bits >> 2);
        }
        count = 0;
        return written;
    }
};

// The scramble amount of the byte at position i (see the header).
unsigned int shiftAmount(size_t i) { return static_cast<unsigned int>((7 + 13 * i) % 256); }

unsigned char rotateLeft(unsigned char b, unsigned int r) {
    // Needs r from 1 to 7. Both callers keep to that: 1 + a % 7 lies in this range, and so does 8
    // minus it.
    return static_cast<unsigned char>((b << r | b >> (8 - r)) & 0xFF);
}

enum class Scramble { Add, Rotate };

// Changes each byte by an amount that depends on its position, then writes the result as Base64
// without line breaks. With Add, a first byte of 65 becomes 72, as the amount at position 0 is 7;
// with Rotate it is turned left by 1 + 7 % 7 = 1 bit.
std::string scramble(const void* data, int length, Scramble kind) {
    if (data == nullptr || length <= 0) return {};
    const auto* in = static_cast<const unsigned char*>(data);
    std::string shifted(static_cast<size_t>(length), '\0');
    for (size_t i = 0; i < shifted.size(); ++i) {
        const unsigned int a = shiftAmount(i);
        shifted[i] = static_cast<char>(kind == Scramble::Add ? (in[i] + a) & 0xFF : rotateLeft(in[i], 1 + a % 7));
    }
    return qv_netBase64Encode(shifted.data(), length);
}

std::string unscramble(const std::string& text, Scramble kind) {
    std::string bytes(static_cast<size_t>(qv_base64_decode_len(text.c_str())), '\0');
    // Cut to the bytes really decoded, because the first size was only an upper bound. Decoding
    // ends at the first character outside the alphabet.
    bytes.resize(static_cast<size_t>(qv_base64_decode(bytes.data(), text.c_str())));
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned int a = shiftAmount(i);
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Undoes the step of the same kind; the wrong kind gives other bytes and no error. A
        // subtraction below zero wraps and the mask mends it: 3 - 7 becomes 252, and 252 + 7 is 3
        // again in a byte. A left turn by 8 - r completes the full turn of 8 bits.
        bytes[i] = static_cast<char>(kind == Scramble::Add ? (b - a) & 0xFF : rotateLeft(b, 8 - (1 + a % 7)));
    }
    return bytes;
}

}  // namespace

// [SECTION] URL forms

std::string qv_wcharToUrl(const std::wstring& wide) {
    // A space is not in this list and becomes "%20" here, whereas qv_netUrlEncode writes "+".
    // Characters beyond ASCII are escaped byte by byte in UTF-8.
    static const std::string kKept = "$-._!'()*";
    std::string out;
    for (unsigned char c : qv_wcharToUtf8(wide)) {
        if (isAsciiAlnum(c) || kKept.find(static_cast<char>(c)) != std::string::npos) out += static_cast<char>(c);
        else appendPercent(out, c);
    }
    return out;
}

std::string qv_gbkToUrl(const std::string& text) { return qv_wcharToUrl(qv_gbkToWchar(text)); }

// Escapes the bytes as they are, without changing their encoding: "a b&" becomes "a+b%26".
std::string qv_netUrlEncode(const void* data, int length) {
    if (data == nullptr || length <= 0) return {};
    const auto* in = static_cast<const unsigned char*>(data);
    std::string out;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (c == ' ') out += '+';
        else if (isAsciiAlnum(c) || c == '.' || c == '-' || c == '_') out += static_cast<char>(c);
        else appendPercent(out, c);
    }
    return out;
}

// Strict counterpart of qv_netUrlEncode: a character which that function would have escaped makes
// the whole text invalid. The part decoded so far is then dropped and the error text is returned;
// empty input gives an empty text.
std::string qv_netUrlDecode(const char* data, int length) {
    if (data == nullptr || length <= 0) return {};
    std::string out;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape cut off by the end of the text, as in "100%" or "%4", counts as a bad
            // digit, and nothing past the end is read.
            const int hi = i + 2 < length ? hexValue(static_cast<unsigned char>(data[i + 1])) : -1;
            const int lo = i + 2 < length ? hexValue(static_cast<unsigned char>(data[i + 2])) : -1;
            if (hi < 0 || lo < 0) return kUrlError;
            out += static_cast<char>(hi << 4 | lo);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else if (isAsciiAlnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            return kUrlError;
        }
    }
    return out;
}

// [SECTION] Standard Base64 into caller buffers

int qv_base64_encode(char* out, const char* data, int length, bool lineBreaks) {
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    // No input is encoded as an empty text: only the closing zero byte is written and 1 is
    // returned.
    if (in == nullptr || length < 0) length = 0;
    int n = 0, lineLength = 0;
    for (int i = 0; i < length; i += 3) {
        const int left = length - i;
        // Missing bytes at the end count as zero bits, and the places they leave are written as
        // "=" below: the single byte "M" gives "TQ==".
        const unsigned int bits = in[i] << 16 | (left > 1 ? in[i + 1] << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        const char quad[4] = {kBase64Alphabet[bits >> 18 & 63], kBase64Alphabet[bits >> 12 & 63],
                              left > 1 ? kBase64Alphabet[bits >> 6 & 63] : '=', left > 2 ? kBase64Alphabet[bits & 63] : '='};
        for (char q : quad) {
            out[n++] = q;
            // A break follows each full line, the last one included, so 57 bytes give 76
            // characters and then a line break.
            if (lineBreaks && ++lineLength == kLineChars) {
                out[n++] = '\r';
                out[n++] = '\n';
                lineLength = 0;
            }
        }
    }
    out[n++] = '\0';
    // Counts the closing zero byte too; qv_netBase64Encode relies on this.
    return n;
}

int qv_base64_encode_len(int length) {
    if (length < 0) length = 0;
    // Room for the characters, for a two-byte break per 57 input bytes, and 8 to spare, which
    // covers the closing zero. For 57 bytes this is 76 + 2 + 8 = 86, of which at most 79 are used.
    return (length + 2) / 3 * 4 + length / 57 * 2 + 8;
}

int qv_base64_decode(char* out, const char* text) {
    if (text == nullptr) return 0;
    SextetSink sink{out};
    for (const char* p = text; *p != '\0'; ++p) {
        const int v = base64Value(static_cast<unsigned char>(*p));
        // Stops quietly at the first character outside the alphabet, "=" and line breaks included,
        // and keeps what was decoded before it. No closing zero is written, so the returned count
        // is the only mark of the end.
        if (v < 0) break;
        sink.add(v);
    }
    return sink.finish();
}

int qv_base64_decode_len(const char* text) {
    const size_t n = text == nullptr ? 0 : std::strlen(text);
    // An upper bound: the added 3 covers an incomplete last group. Eight characters give 9, while
    // at most 6 bytes are written.
    return static_cast<int>(n / 4 * 3 + 3);
}

// [SECTION] Scrambled Base64

std::string qv_base64Encode(const void* data, int length) { return scramble(data, length, Scramble::Add); }
std::string qv_base64EncodeString(const std::string& text) {
    // The size is passed along, so zero bytes inside the text are encoded as well.
    return qv_base64Encode(text.data(), static_cast<int>(text.size()));
}
std::string qv_base64Decode(const std::string& text) { return unscramble(text, Scramble::Add); }
std::string qv_base64DecodeString(const std::string& text) { return qv_base64Decode(text); }
std::string qv_base64EncodeV2(const void* data, int length) { return scramble(data, length, Scramble::Rotate); }
std::string qv_base64EncodeV2String(const std::string& text) {
    return qv_base64EncodeV2(text.data(), static_cast<int>(text.size()));
}
std::string qv_base64DecodeV2(const std::string& text) { return unscramble(text, Scramble::Rotate); }
std::string qv_base64DecodeV2String(const std::string& text) { return qv_base64DecodeV2(text); }

// [SECTION] Network Base64 and checks

std::string qv_netBase64Encode(const void* data, int length) {
    std::string out(static_cast<size_t>(qv_base64_encode_len(length)), '\0');
    const int n = qv_base64_encode(out.data(), static_cast<const char*>(data), length, false);
    // Never below zero, as the closing zero byte is counted even for empty input.
    out.resize(static_cast<size_t>(n - 1));  // without the closing zero byte
    return out;
}

// Bad input and empty input both give an empty result; call the overload that returns bool when
// the difference matters.
std::string qv_netBase64Decode(const char* text, int length) {
    std::string bytes;
    qv_netBase64Decode(text, length, bytes);
    return bytes;
}

// Stricter than qv_base64_decode: a foreign character fails the whole text. On failure the output
// is left empty, never half filled.
bool qv_netBase64Decode(const char* text, int length, std::string& bytes) {
    bytes.clear();
    if (length < 0 || (text == nullptr && length > 0)) return false;
    std::string out(static_cast<size_t>(length / 4 * 3 + 3), '\0');
    SextetSink sink{out.data()};
    bool padding = false;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Blanks and line breaks are allowed anywhere, even between or after the padding signs.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // The number of "=" is not checked, only that no data follows: "TQ", "TQ=" and "TQ=="
            // all give "M".
            padding = true;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding) return false;
        sink.add(v);
    }
    if (sink.count == 1) return false;  // 6 bits end no byte: a cut text
    // finish runs before the resize and writes the last bytes into the still full-sized buffer;
    // only then is it cut to the count.
    out.resize(static_cast<size_t>(sink.finish()));
    bytes = std::move(out);
    return true;
}

unsigned int qv_crc32(const void* data, int length) {
    if (data == nullptr || length <= 0) return 0;
    return static_cast<unsigned int>(::crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}

unsigned int qv_netHashString(const void* data, int length) {
    const unsigned int crc = qv_crc32(data, length);
    // Rotates the 32-bit checksum left by one, so the top bit comes back at the bottom: 0x80000001
    // becomes 0x00000003.
    return crc << 1 | crc >> 31;
}

// [SECTION] zlib

std::string qv_compress(const void* data, int length) {
    // Gives zlib a valid address when there is nothing to compress. Even empty input yields a
    // non-empty stream, so an empty result means failure.
    static const char kNothing = 0;
    if (length < 0 || (data == nullptr && length > 0)) return {};
    // Worst-case room going in; compress replaces it with the length really used.
    uLongf size = compressBound(static_cast<uLong>(length));
    std::string out(size, '\0');
    const int rc = compress(reinterpret_cast<Bytef*>(out.data()), &size,
                            static_cast<const Bytef*>(length > 0 ? data : &kNothing), static_cast<uLong>(length));
    if (rc != Z_OK) return {};
    out.resize(size);
    return out;
}

// The stream does not tell its unpacked length here, so the caller must know an upper bound. If
// the data needs more than size bytes, zlib reports an error and the result is empty; if it needs
// fewer, the result is cut to fit.
std::string qv_uncompress(const void* data, int length, int size) {
    if (data == nullptr || length <= 0 || size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    uLongf outSize = static_cast<uLongf>(size);
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, static_cast<const Bytef*>(data),
                              static_cast<uLong>(length));
    if (rc != Z_OK) return {};
    out.resize(outSize);
    return out;
}
