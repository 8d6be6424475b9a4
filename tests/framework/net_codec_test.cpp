// The message codec and the INI escaping (qvframework/net_codec.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "qvcore/encoding.h"
#include "qvframework/net_codec.h"

namespace {

// Tests the message codec through round trips, damaged wire texts and hand-built texts that fail
// one chosen check, then the INI escaping. The codec reports failure in the string it returns, so
// damage is recognised by finding the result in this set of error texts. Inner lays out the plain
// fields and seals them with qv_netSealText, which lets a test get past the outer checks and reach
// the one it wants. The wrappers below pass explicit lengths, so NUL bytes travel like others.
const std::set<std::string> kErrors = {kQvNetDecodeInvalid, kQvNetDecode1, kQvNetDecode2, kQvNetDecode3, kQvNetDecode4,
                                       kQvNetDecode5,       kQvNetDecode6, kQvNetDecode7, kQvNetDecode8};

std::string encode(const std::string& data) { return qv_netEncode(data.data(), static_cast<int>(data.size())); }
std::string decode(const std::string& text) { return qv_netDecode(text.data(), static_cast<int>(text.size())); }

// A fixed seed gives the same bytes on every run, so a failing sample can be reproduced.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Inputs of every shape: empty, one byte, NULs, GBK text, lengths around the
// 38 scrambled bytes, compressible and incompressible, 1 MiB.
std::vector<std::string> samples() {
    // The count 4 is needed for the sample that starts with NULs: built from the literal alone it
    // would be an empty string.
    return {"",
            "a",
            std::string(1, '\0'),
            std::string("\0\0\xff\x80", 4),
            "\xb2\xe2\xca\xd4",  // 测试
            "key=value\r\nother=\\x",
            std::string(8, 'x'),
            std::string(37, 'q'),
            randomBytes(38, 1),
            randomBytes(200, 2),
            std::string(100000, 'z'),
            randomBytes(1 << 20, 3)};
}

// The result is ten characters wide for any value, which keeps the field offsets fixed: 23 gives
// "0x00000017".
std::string hexField(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

// An inner text with chosen fields: "0x%08X" CRC of text[10..], CRC of the
// data, the length, then the zlib bytes; each override replaces one part.
struct Inner {
    // This text is 23 bytes long. The cases that announce 22 and 24 bytes depend on that.
    std::string data = "the data of the message";
    // An override cannot ask for an empty part, because empty selects the computed value.
    std::string crcText{}, crcData{}, length{}, packed{};  // "" = the right value
    // Builds from back to front, because the first CRC covers everything behind it. A changed
    // later field is therefore included in a matching first CRC, and decoding gets as far as the
    // check for that field.
    std::string build() const {
        // Replacing packed leaves the data CRC and the length describing data, so the mismatch
        // lies in the stream alone.
        const std::string z = packed.empty() ? qv_compress(data.data(), static_cast<int>(data.size())) : packed;
        const std::string f2 = crcData.empty() ? hexField(qv_crc32(data.data(), static_cast<int>(data.size()))) : crcData;
        const std::string f3 = length.empty() ? hexField(static_cast<uint32_t>(data.size())) : length;
        const std::string rest = f2 + f3 + z;
        const std::string f1 = crcText.empty() ? hexField(qv_crc32(rest.data(), static_cast<int>(rest.size()))) : crcText;
        return qv_netSealText(f1 + rest);
    }
};

TEST(NetCodec, DecodeOfEncodeGivesTheDataBack) {
    for (const std::string& data : samples()) {
        const std::string wire = encode(data);
        // Empty data also gives a real message. An empty wire text is what encoding returns for
        // bad arguments.
        ASSERT_FALSE(wire.empty()) << data.size();
        EXPECT_EQ(decode(wire), data) << "length " << data.size();
        EXPECT_EQ(wire.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
    }
}

TEST(NetCodec, BlanksInTheWireTextAreSkipped) {
    std::string wire = encode("a message that travels in lines");
    std::string wrapped;
    // Blanks go in after every tenth character. Ten is no multiple of four, so they fall inside
    // base64 groups (after 10) as well as between them (after 20).
    for (size_t i = 0; i < wire.size(); ++i)
        wrapped += (i % 10 == 9 ? std::string(1, wire[i]) + "\r\n \t" : std::string(1, wire[i]));
    EXPECT_EQ(decode(wrapped), "a message that travels in lines");
}

// Tries the 255 other byte values at each position. These include blanks, which decoding skips, so
// a text that is one character short must fail as well. The work grows with the wire length times
// 255, which is why the samples are short.
TEST(NetCodec, EverySingleCharacterChangeOfAnEncodingIsAnError) {
    for (const std::string& data :
         {std::string(""), std::string("a"), std::string("hello, heartbeat"), randomBytes(64, 7), std::string(300, 'r')}) {
        const std::string wire = encode(data);
        for (size_t at = 0; at < wire.size(); ++at) {
            for (int b = 0; b < 256; ++b) {
                if (static_cast<char>(b) == wire[at]) continue;
                std::string changed = wire;
                changed[at] = static_cast<char>(b);
                const std::string got = decode(changed);
                ASSERT_TRUE(kErrors.count(got)) << "data length " << data.size() << ", position " << at << " -> byte " << b;
            }
        }
    }
}

TEST(NetCodec, EachCheckHasItsOwnErrorText) {
    const std::string wire = Inner{}.build();
    // Shows that build() is right without overrides, so a row below fails because of its override
    // and not because of the layout.
    ASSERT_EQ(decode(wire), Inner{}.data) << "the hand-built text is a valid message";
    struct Case {
        std::string wire;
        const char* error;
    };
    // Several rows would fail more than one check, so they also fix the order. "0x1234567G" is a
    // wrong CRC too, but the format error comes first, and an announced 0xFFFFFFFF is refused by
    // its size before the stream counts. The 29 zeros are one short of the three ten-character
    // fields. 0x00A00001 is 10 * 1048576 + 1. The "abc" row sets data and packed together, so its
    // CRC and length agree and just the extra "x" is wrong.
    const std::vector<Case> cases = {
        {"", kQvNetDecodeInvalid},
        {"YWJj", kQvNetDecodeInvalid},                           // 3 bytes
        {"YWJjYWJj!", kQvNetDecodeInvalid},                      // outside the alphabet
        {wire.substr(0, wire.size() - 1), kQvNetDecodeInvalid},  // padding cut: not the encoder's form
        {"YWJ=", kQvNetDecodeInvalid},                           // unused low bits set
        {qv_netSealText(""), kQvNetDecode1},                     // nothing but the hash
        {qv_netSealText(std::string(29, '0')), kQvNetDecode1},
        {Inner{.crcText = "0x1234567G"}.build(), kQvNetDecode2},
        {Inner{.crcText = "1x12345678"}.build(), kQvNetDecode2},
        {Inner{.crcData = "0X12345678"}.build(), kQvNetDecode3},
        {Inner{.length = "0x-0000001"}.build(), kQvNetDecode4},
        {Inner{.crcText = "0x00000000"}.build(), kQvNetDecode5},
        {Inner{.length = "0x00A00001"}.build(), kQvNetDecode6},  // 10 MiB + 1 announced
        {Inner{.length = "0xFFFFFFFF"}.build(), kQvNetDecode6},
        {Inner{.length = hexField(22)}.build(), kQvNetDecode7},  // one byte short of the stream
        {Inner{.length = hexField(24)}.build(), kQvNetDecode7},  // one byte more than the stream
        {Inner{.packed = "not zlib at all"}.build(), kQvNetDecode7},
        {Inner{.data = "abc", .packed = qv_compress("abc", 3) + "x"}.build(), kQvNetDecode7},  // bytes after the stream
        {Inner{.crcData = "0x00000000"}.build(), kQvNetDecode8},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.wire), c.error) << c.wire;
}

TEST(NetCodec, TenMebibytesIsTheLimit) {
    const std::string big(kQvNetMaxData, 'm');
    EXPECT_EQ(decode(encode(big)), big);
    const std::string tooBig(kQvNetMaxData + 1, 'm');
    // Encoding does not enforce the limit: it still yields a well-formed message, and the extra
    // byte is reported when decoding.
    EXPECT_EQ(decode(encode(tooBig)), kQvNetDecode6);
}

TEST(NetCodec, NullAndNegativeInputs) {
    EXPECT_EQ(qv_netEncode(nullptr, 5), "");
    EXPECT_EQ(qv_netEncode("x", -1), "");
    // A null pointer with length zero is a valid empty message. Decoding an empty wire text would
    // give an error, so getting "" back shows that encoding produced a real one.
    EXPECT_EQ(decode(qv_netEncode(nullptr, 0)), "");
    EXPECT_EQ(qv_netDecode(nullptr, 10), kQvNetDecodeInvalid);
    EXPECT_EQ(qv_netDecode("YWJjYWJj", -3), kQvNetDecodeInvalid);
}

TEST(NetIni, EscapesAndRoundTrips) {
    struct Case {
        std::string text, encoded;
    };
    // '=' turns into backslash and '#'. A text that already holds backslash and '#' gets its
    // backslash doubled, so it decodes to itself and not to '='.
    const std::vector<Case> cases = {
        {"", ""},
        {"plain", "plain"},
        {"a=b", "a\\#b"},
        {"line1\r\nline2", "line1\\r\\nline2"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"\\#", "\\\\#"},
        {"\\n", "\\\\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv_netIniEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(qv_netIniDecode(c.encoded), c.text) << c.encoded;
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Covers all 256 byte values, random data, and runs of characters that need escaping side by
    // side.
    for (const std::string& t : {all, randomBytes(4096, 11), std::string("==\\\\\r\r\n\n")}) {
        const std::string encoded = qv_netIniEncode(t);
        EXPECT_EQ(qv_netIniDecode(encoded), t);
        EXPECT_EQ(encoded.find_first_of("\r\n="), std::string::npos) << "the escaped value fits one key=value line";
    }
}

TEST(NetIni, BrokenEscapesAreErrors) {
    // Error 1 is a backslash with nothing after it. The last input holds three: the first two form
    // a pair and the third is left alone.
    for (const char* bad : {"\\", "abc\\", "\\\\\\"})
        EXPECT_EQ(qv_netIniDecode(bad), "error: qv_netDecodeForIni() 1") << bad;
    // Error 2 is an unknown character after the backslash. Letters are case-sensitive, and '=' is
    // refused because its escape is written with '#'.
    for (const char* bad : {"\\x", "a\\=b", "\\R", "\\ "})
        EXPECT_EQ(qv_netIniDecode(bad), "error: qv_netDecodeForIni() 2") << bad;
}

TEST(NetIni, NeedEncode) {
    struct Case {
        const char* text;
        bool withoutEquals, withEquals;
    };
    // The flag decides whether '=' counts, so "a=b" is the one row whose two answers differ.
    for (const Case& c : {Case{"plain", false, false}, Case{"a=b", false, true}, Case{"a\rb", true, true},
                          Case{"a\nb", true, true}, Case{"a\\b", true, true}, Case{"", false, false}}) {
        EXPECT_EQ(qv_netIniNeedEncode(c.text, false), c.withoutEquals) << c.text;
        EXPECT_EQ(qv_netIniNeedEncode(c.text, true), c.withEquals) << c.text;
    }
}

}  // namespace
