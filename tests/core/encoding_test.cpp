// URL forms, the Base64 kinds, CRC-32 and compression (qvcore/encoding.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvcore/encoding.h"
#include "qvcore/text.h"

namespace {

// Includes the zero byte, so callers must pass the length and cannot rely on a terminator.
std::string allBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

std::string encodeStd(const std::string& data, bool lineBreaks, int* returned = nullptr) {
    // The '#' filler makes a misplaced terminator visible, because the text is read back up to the
    // first zero.
    std::vector<char> out(static_cast<size_t>(qv_base64_encode_len(static_cast<int>(data.size()))), '#');
    const int n = qv_base64_encode(out.data(), data.data(), static_cast<int>(data.size()), lineBreaks);
    if (returned != nullptr) *returned = n;
    return std::string(out.data());
}

std::string decodeStd(const std::string& text, int* returned = nullptr) {
    std::vector<char> out(static_cast<size_t>(qv_base64_decode_len(text.c_str())), '#');
    const int n = qv_base64_decode(out.data(), text.c_str());
    if (returned != nullptr) *returned = n;
    // Built from the returned count and not up to a zero, since decoded data may contain zero
    // bytes.
    return std::string(out.data(), static_cast<size_t>(n));
}

TEST(Checksums, CrcAndHashOfTheCheckText) {
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits; the hash of the same
    // text is a different number.
    EXPECT_EQ(qv_crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(qv_netHashString("123456789", 9), 0x97E8724Du);
    EXPECT_EQ(qv_crc32("", 0), 0u);
}

TEST(Base64Standard, EncodesWithPaddingAndReturnsTheLengthWithTheZero) {
    struct Case {
        std::string in, out;
        int returned;
    };
    // The returned length includes the terminator: "abcd" takes two groups of four characters, so
    // 8 + 1 = 9, and empty input still returns 1.
    for (const Case& c :
         std::vector<Case>{{"abc", "YWJj", 5}, {"ab", "YWI=", 5}, {"a", "YQ==", 5}, {"", "", 1}, {"abcd", "YWJjZA==", 9}}) {
        int n = 0;
        EXPECT_EQ(encodeStd(c.in, false, &n), c.out) << c.in;
        EXPECT_EQ(n, c.returned) << c.in;
    }
}

TEST(Base64Standard, LineBreaksFollowEvery76Characters) {
    // 57 bytes are 19 groups of three and fill a line of exactly 76 characters. The break follows
    // a full line even when nothing comes after it, while the short second line for 58 bytes, 4
    // characters long, gets none.
    const std::string line57(57, 'x'), line58(58, 'x');
    const std::string full = encodeStd(line57, false);
    ASSERT_EQ(full.size(), 76u);
    EXPECT_EQ(encodeStd(line57, true), full + "\r\n");
    const std::string more = encodeStd(line58, true);
    EXPECT_EQ(more.substr(76, 2), "\r\n");
    EXPECT_EQ(more.size(), 76u + 2 + 4);
    EXPECT_EQ(encodeStd(line58, false).find('\r'), std::string::npos);
}

TEST(Base64Standard, TheLengthBoundIsAlwaysEnough) {
    const std::string bytes(400, '\xff');
    for (int len = 0; len <= 400; ++len) {
        // Large enough for the longest case: 400 bytes give 536 characters, 7 line breaks of 2
        // bytes and the terminator, 551 in total.
        std::vector<char> out(1000);
        const int n = qv_base64_encode(out.data(), bytes.data(), len, true);
        ASSERT_LE(n, qv_base64_encode_len(len)) << len;
        const std::string text = encodeStd(bytes.substr(0, static_cast<size_t>(len)), false);
        // The decode bound is checked against the original length, so a buffer of that size can
        // take the decoded bytes.
        ASSERT_LE(len, qv_base64_decode_len(text.c_str())) << len;
    }
}

TEST(Base64Standard, DecodesUpToTheFirstCharacterOutsideTheAlphabet) {
    struct Case {
        std::string in, out;
    };
    // Whatever was decoded before the stop is kept. An incomplete last group yields its whole
    // bytes: three characters carry 18 bits, so 2 bytes, and a single one carries 6 bits, so none.
    for (const Case& c : std::vector<Case>{
             {"YWI=", "ab"}, {"YWJjYWJj", "abcabc"}, {"YWJj!YWJj", "abc"}, {"YWJ", "ab"}, {"", ""}, {"Y", ""}}) {
        int n = -1;
        EXPECT_EQ(decodeStd(c.in, &n), c.out) << c.in;
        EXPECT_EQ(n, static_cast<int>(c.out.size())) << c.in;
    }
    EXPECT_EQ(decodeStd(encodeStd(allBytes(), false)), allBytes());
}

TEST(Base64Net, RoundTripsAndSkipsBlanksOnly) {
    const std::string all = allBytes();
    EXPECT_EQ(qv_netBase64Encode("ab", 2), "YWI=");
    const std::string text = qv_netBase64Encode(all.data(), 256);
    // Without line breaks both encoders must agree on the text.
    EXPECT_EQ(text, encodeStd(all, false));
    EXPECT_EQ(qv_netBase64Decode(text.data(), static_cast<int>(text.size())), all);
    struct Case {
        std::string in, out;
    };
    // This decoder is strict where the standard one stops early: a foreign character, or data
    // after the padding, makes the whole result empty and not just the rest.
    for (const Case& c : std::vector<Case>{{"YW\r\nJj", "abc"}, {" Y W\tI = ", "ab"}, {"YW*Jj", ""}, {"YQ==YQ==", ""}, {"", ""}}) {
        EXPECT_EQ(qv_netBase64Decode(c.in.data(), static_cast<int>(c.in.size())), c.out) << c.in;
    }
}

// Property lists need to tell "<data></data>" from broken Base64.
TEST(Base64Net, TellsARefusedTextFromAnEmptyOne) {
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    };
    // A single character left over in the last group is refused because its 6 bits make no byte.
    // Text that ends without padding passes when two or three characters remain.
    for (const Case& c : std::vector<Case>{{"", true, ""},
                                           {"Zm8=", true, "fo"},
                                           {" Zm9v\nYg ", true, "foob"},
                                           {"Zm9v!", false, ""},
                                           {"Zm-v", false, ""},
                                           {"Zg==Zg==", false, ""},
                                           {"Z", false, ""},
                                           {"Zm9vZ", false, ""}}) {
        // Starts with old content, so the test sees that a refusal clears the output and an empty
        // text does too.
        std::string out = "old";
        EXPECT_EQ(qv_netBase64Decode(c.in.data(), static_cast<int>(c.in.size()), out), c.ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
        // The form without the flag returns the same bytes, so there a refusal and an empty text
        // look alike.
        EXPECT_EQ(qv_netBase64Decode(c.in.data(), static_cast<int>(c.in.size())), c.out) << c.in;
    }
}

TEST(Base64Scrambled, EachVariantRoundTripsEveryByte) {
    const std::string all = allBytes() + allBytes();  // positions past 256 reuse the amounts
    EXPECT_EQ(qv_base64Decode(qv_base64Encode(all.data(), 512)), all);
    EXPECT_EQ(qv_base64DecodeString(qv_base64EncodeString("halt")), "halt");
    EXPECT_EQ(qv_base64DecodeV2(qv_base64EncodeV2(all.data(), 512)), all);
    EXPECT_EQ(qv_base64DecodeV2String(qv_base64EncodeV2String("halt")), "halt");
    EXPECT_EQ(qv_base64EncodeString(""), "");
    // The variants give different texts for the same input, so encoder and decoder have to be of
    // the same kind.
    EXPECT_NE(qv_base64EncodeString("halt"), qv_base64EncodeV2String("halt"));
}

TEST(Base64Scrambled, TheShiftAmountsAreFixed) {
    // Byte i is shifted by a(i) = (7 + 13 i) mod 256: added (first variant), or
    // rotated left by 1 + a(i) mod 7 bits (V2). The prepared configuration texts
    // depend on exactly these amounts.
    const char added[] = {7, 20, 33};
    EXPECT_EQ(qv_base64EncodeString(std::string(3, '\0')), qv_netBase64Encode(added, 3));
    // A single set bit shows the rotation: the amounts 7, 20 and 33 are 0, 6 and 5 modulo 7, so
    // the bit moves by 1, 7 and 6 places.
    const char rotated[] = {0x02, static_cast<char>(0x80), 0x40};
    EXPECT_EQ(qv_base64EncodeV2String(std::string(3, '\x01')), qv_netBase64Encode(rotated, 3));
}

TEST(Url, WideAndGbkTextsArePercentEncodedUtf8) {
    EXPECT_EQ(qv_wcharToUrl(L"a b"), "a%20b");
    EXPECT_EQ(qv_wcharToUrl(L"\x6d4b"), "%E6%B5%8B");  // 测
    EXPECT_EQ(qv_wcharToUrl(L"AZaz09$-._!'()*"), "AZaz09$-._!'()*");
    // The tilde is escaped in this form, unlike the marks in the line above.
    EXPECT_EQ(qv_wcharToUrl(L"~/+&=%"), "%7E%2F%2B%26%3D%25");
    EXPECT_EQ(qv_gbkToUrl("\xb2\xe2\xca\xd4"), "%E6%B5%8B%E8%AF%95");  // 测试
    EXPECT_EQ(qv_gbkToUrl("\xb2\xe2\xca\xd4"), qv_wcharToUrl(qv_gbkToWchar(qv_utf8ToGbk("测试"))));
}

TEST(Url, FormEncodingOfBytes) {
    // Form encoding writes a space as a plus sign, where the wide-text form writes %20. A real
    // plus therefore has to be escaped to survive the round trip.
    EXPECT_EQ(qv_netUrlEncode("a b&c", 5), "a+b%26c");
    EXPECT_EQ(qv_netUrlEncode("Az09.-_~", 8), "Az09.-_%7E");
    EXPECT_EQ(qv_netUrlDecode("a+b%26c", 7), "a b&c");
    // Hex digits are accepted in either case.
    EXPECT_EQ(qv_netUrlDecode("%2f%2F", 6), "//");
    const std::string all = allBytes();
    const std::string encoded = qv_netUrlEncode(all.data(), 256);
    EXPECT_EQ(qv_netUrlDecode(encoded.data(), static_cast<int>(encoded.size())), all);
}

TEST(Url, MalformedFormEncodingIsAnError) {
    // Covers cut-off escapes, a non-hex digit and raw characters that the encoder would have
    // escaped. The whole result becomes the error text, with no partly decoded bytes.
    for (const std::string bad : {"a%2", "%", "a%G1", "a&b", "a b", "x~"}) {
        EXPECT_EQ(qv_netUrlDecode(bad.data(), static_cast<int>(bad.size())), "!error!") << bad;
    }
}

TEST(Split, PiecesBetweenSeparators) {
    // Empty pieces between separators are kept, but a trailing separator adds no empty piece at
    // the end.
    EXPECT_EQ(qv_stringSplit("a,,b,", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(qv_stringSplit("abc", ","), (std::vector<std::string>{"abc"}));
}

TEST(Compression, RoundTripsAndFailsCleanly) {
    // The long run of one letter makes the text shrink, while the 256 different bytes check that
    // binary data survives.
    const std::string text = std::string(1000, 'q') + allBytes();
    const std::string packed = qv_compress(text.data(), static_cast<int>(text.size()));
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "a zlib stream";
    EXPECT_LT(packed.size(), text.size());
    const int n = static_cast<int>(packed.size());
    EXPECT_EQ(qv_uncompress(packed.data(), n, static_cast<int>(text.size())), text);
    EXPECT_EQ(qv_uncompress(packed.data(), n, 1 << 16), text) << "a larger limit is fine";
    // The third argument limits the output size. One byte less than the text needs gives an empty
    // result, not a shortened text.
    EXPECT_EQ(qv_uncompress(packed.data(), n, static_cast<int>(text.size()) - 1), "") << "too small";
    // A zlib stream ends in a 4-byte checksum, so this cut removes just that; the data alone is
    // not accepted.
    EXPECT_EQ(qv_uncompress(packed.data(), n - 4, static_cast<int>(text.size())), "") << "cut short";
    std::string damaged = packed;
    // Flips bits in the middle of the stream, leaving its header and length intact, so the damage
    // has to be noticed while unpacking or by the checksum.
    damaged[n / 2] = static_cast<char>(damaged[n / 2] ^ 0x55);
    EXPECT_EQ(qv_uncompress(damaged.data(), n, static_cast<int>(text.size())), "");
    EXPECT_EQ(qv_uncompress("nope", 4, 100), "");
}

}  // namespace
