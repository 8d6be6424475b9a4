// Encodings (GBK, UTF-8, wide) and the string helpers; the GBK literals of the layer.

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "core_texts.h"
#include "qvcore/text.h"

namespace {

// Shows bytes as hex in failure messages.
std::string hex(const std::string& bytes) {
    // Each byte becomes its high digit, its low digit and a space, so 0xB2 gives "B2 ". The loop
    // variable is unsigned because a negative char would index outside the table.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

TEST(TextGbk, KnownTextBecomesUtf8) {
    // The two characters are the pairs B2 E2 and CA D4, and the wide check names them by code
    // point, so the three functions are tied to the same bytes.
    EXPECT_EQ(qv_gbkToUtf8("\xB2\xE2\xCA\xD4"), u8s(u8"测试"));
    EXPECT_EQ(qv_utf8ToGbk(u8s(u8"测试")), "\xB2\xE2\xCA\xD4");
    EXPECT_EQ(qv_gbkToWchar("\xB2\xE2\xCA\xD4"), L"\u6D4B\u8BD5");
}

struct GbkToWideCase {
    const char* name;
    std::string gbk;
    std::wstring wide;
};

TEST(TextGbk, ToWideCases) {
    // The rows with a bad pair fix how far decoding moves on. A lead byte takes the next byte with
    // it whatever that is, so 81 30 7A gives "?z" and not "?0z"; only a lead at the very end
    // stands alone. Some literals are split in two because a hex escape would otherwise swallow a
    // following letter such as b or c.
    const GbkToWideCase cases[] = {
        {"ascii", "a1\n", L"a1\n"},
        {"zero byte kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"0x80 alone is the euro", "\x80", L"\u20AC"},
        {"0xFF alone", "\xFF", L"\uF8F5"},
        {"first pair", "\x81\x40", L"\u4E02"},
        {"last trail below 0x7F", "\x81\x7E", L"\u4E8A"},
        {"first trail above 0x7F", "\x81\x80", L"\u4E90"},
        {"last trail", "\x81\xFE", L"\u4FA2"},
        {"last lead", "\xFE\x4F", L"\uFA29"},
        {"ideographic space", "\xA1\xA1", L"\u3000"},
        {"undefined pair", "\xA1\x40z", L"?z"},
        {"trail 0x7F eats both bytes",
         "\x81\x7F"
         "b",
         L"?b"},
        {"ASCII trail eats both bytes", "\x81\x30z", L"?z"},
        {"lead at the very end", "a\x81", L"a?"},
        {"lead then 0xFF",
         "\x81\xFF"
         "c",
         L"?c"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv_gbkToWchar(c.gbk), c.wide) << c.name;
}

TEST(TextGbk, FromWideCases) {
    const struct {
        const char* name;
        std::wstring wide;
        std::string gbk;
    } cases[] = {
        {"ascii", L"Az0", "Az0"},           {"euro to 0x80", L"\u20AC", "\x80"}, {"U+F8F5 to 0xFF", L"\uF8F5", "\xFF"},
        {"pair", L"a\u6D4B", "a\xB2\xE2"},  {"no GBK form", L"\u0E01x", "?x"},   {"above U+FFFF", L"\U0001F600", "?"},
        {"lone surrogate", L"\xD800", "?"},
    };
    // Both sides go through hex, since raw GBK bytes would be unreadable in a failure message.
    for (const auto& c : cases) EXPECT_EQ(hex(qv_wcharToGbk(c.wide)), hex(c.gbk)) << c.name;
}

// Every defined pair goes to one character and back to the same pair, which
// checks the index arithmetic of both tables at once.
TEST(TextGbk, EveryDefinedPairRoundTrips) {
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 0x7F is no trail byte, as the case table above shows, which leaves 190 trails for
            // each of the 126 leads, or 23940 pairs to try.
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::wstring wide = qv_gbkToWchar(pair);
            // Defined or not, a pair has to give exactly one wide character, and this is asserted
            // before the "?" test so that undefined pairs are covered too.
            ASSERT_EQ(wide.size(), 1u) << hex(pair);
            // "?" is the mark for an undefined pair, and it would go back to the single byte 3F
            // rather than to the pair.
            if (wide == L"?") continue;
            ++defined;
            ASSERT_EQ(hex(qv_wcharToGbk(wide)), hex(pair));
        }
    }
    // Undefined pairs are skipped silently, so without this floor a table that had lost most of
    // its entries would still pass.
    EXPECT_GT(defined, 21000);
}

TEST(TextUtf8, ToWideCases) {
    // A malformed byte gives one "?" and decoding goes on at the next byte, so the cut sequence E6
    // B5 gives two and F0 9F 98 80 gives four. A surrogate is the exception: ED A0 80 has the
    // right three-byte shape and is replaced as a whole by one "?".
    const struct {
        const char* name;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"ascii", "abc", L"abc"},
        {"two bytes", "\xC3\xA9", L"\u00E9"},
        {"three bytes", "\xE6\xB5\x8B", L"\u6D4B"},
        {"largest three bytes", "\xEF\xBF\xBF", L"\uFFFF"},
        {"surrogate from three bytes", "\xED\xA0\x80z", L"?z"},
        {"four bytes give one ? each", "\xF0\x9F\x98\x80", L"????"},
        {"stray continuation",
         "\x80"
         "a",
         L"?a"},
        {"truncated at the end", "a\xE6\xB5", L"a??"},
        {"truncated before ASCII", "\xC3z", L"?z"},
        {"overlong two bytes", "\xC0\x80", L"??"},
        {"overlong three bytes", "\xE0\x80\x80", L"???"},
        {"0xFF byte", "\xFF", L"?"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv_utf8ToWchar(c.utf8), c.wide) << c.name;
}

// The one decoder under the converters, the engine's fonts, labels and
// property lists, and the JNI bridge: Unicode scalar values only.
TEST(TextUtf8, DecodesOneWellFormedSequence) {
    // A refused sequence has length 0 and code 0. The rows sit on both sides of the limits: F4 8F
    // BF BF is 100000 + F000 + FC0 + 3F = 10FFFF in hex and is accepted, while F4 90 80 80 is one
    // higher and is refused.
    const struct {
        const char* name;
        std::string utf8;
        size_t at, length;
        char32_t code;
    } cases[] = {
        {"ascii", "za", 1, 1, U'a'},
        {"two bytes", "\xC3\xA9", 0, 2, 0xE9},
        {"three bytes", "\xE6\xB5\x8B", 0, 3, 0x6D4B},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 4, 0x1F600},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0, 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0, 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0, 0},
        {"overlong two bytes", "\xC1\xBF", 0, 0, 0},
        {"overlong three bytes", "\xE0\x9F\xBF", 0, 0, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0, 0},
        {"stray continuation", "\x80", 0, 0, 0},
        {"cut at the end", "\xF0\x9F\x98", 0, 0, 0},
        {"cut before ASCII", "\xE6\xB5z", 0, 0, 0},
        {"past the end", "a", 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Reset for every row, so a code left by an earlier row cannot pass for this one's result.
        char32_t code = 0;
        EXPECT_EQ(qv_utf8Decode(c.utf8, c.at, code), c.length) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(TextUtf8, FromWideCases) {
    // Surrogate pairs and whole code points are both accepted: D83D DE00 gives 10000 + (3D << 10)
    // + 200 = 1F600 in hex, the same four bytes as the single value 1F600. An unpaired surrogate
    // or a value beyond Unicode becomes U+FFFD, the bytes EF BF BD. The rows above U+FFFF need a
    // 32-bit wchar_t.
    const struct {
        const char* name;
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {"ascii", L"a", "a"},
        {"largest two bytes", L"\u07FF", "\xDF\xBF"},
        {"smallest three bytes", L"\u0800", "\xE0\xA0\x80"},
        {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        {"lone high", std::wstring{wchar_t(0xD800)}, "\xEF\xBF\xBD"},
        {"lone low", std::wstring{wchar_t(0xDC00)}, "\xEF\xBF\xBD"},
        {"high then letter", std::wstring{wchar_t(0xD800), L'a'},
         "\xEF\xBF\xBD"
         "a"},
        {"reversed pair", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"code point above U+FFFF", std::wstring{wchar_t(0x1F600)}, "\xF0\x9F\x98\x80"},
        {"beyond Unicode", std::wstring{wchar_t(0x110000)}, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(qv_wcharToUtf8(c.wide)), hex(c.utf8)) << c.name;
}

TEST(TextConvert, AsciiPassesUnchanged) {
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 6 characters, the zero and 5 more make 12.
    const std::string ascii("plain \0 text", 12);
    EXPECT_EQ(qv_gbkToUtf8(ascii), ascii);
    EXPECT_EQ(qv_utf8ToGbk(ascii), ascii);
}

TEST(TextConvert, GbkUtf8RoundTrip) {
    // The text mixes ASCII, double-byte characters and the euro sign, which is the single byte
    // 0x80 in GBK but three bytes in UTF-8, so all three widths are crossed in both directions.
    const std::string text = gbk(u8"最小行n=7，€");
    EXPECT_EQ(qv_utf8ToGbk(qv_gbkToUtf8(text)), text);
    EXPECT_EQ(qv_gbkToUtf8(text), u8s(u8"最小行n=7，€"));
}

TEST(TextHelpers, IsAscii) {
    EXPECT_TRUE(qv_isAscii(""));
    // 0x7F is the highest byte that still counts as ASCII, and 0x80 on the next line is the first
    // that does not.
    EXPECT_TRUE(qv_isAscii("abc ~\x7F"));
    EXPECT_FALSE(qv_isAscii("ab\x80"));
    EXPECT_FALSE(qv_isAscii("\xB2\xE2"));
    EXPECT_TRUE(qv_isAscii(std::string("a\0\xB2", 3))) << "bytes after the first zero byte do not count";
}

TEST(TextHelpers, Trim) {
    // Space, tab, carriage return and line feed are stripped from both ends. Vertical tab and form
    // feed stay, and so does white space inside the text.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {" \t\r\n", ""}, {"  k  ", "k"}, {"\tk v\r\n", "k v"}, {"\vk\f", "\vk\f"}, {"a", "a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(qv_stringTrim(in), out) << '"' << in << '"';
}

TEST(TextHelpers, ToLowerTouchesOnlyAsciiLetters) {
    EXPECT_EQ(qv_stringToLower("AbZ-09"), "abz-09");
    // C3 and C4 are capital letters in Latin-1, so a lowering that followed such a locale would
    // turn them into E3 and E4 and damage multi-byte text.
    EXPECT_EQ(hex(qv_stringToLower("\xC3\xC4"
                                   "A")),
              hex("\xC3\xC4"
                  "a"));
}

TEST(TextHelpers, Split) {
    // An empty piece at the end is dropped but those at the start or in the middle stay, so
    // "a,,b," gives three pieces. The result still has at least one piece: "" and "," both give a
    // single empty one. An empty separator leaves the text whole.
    const struct {
        std::string text;
        std::string separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}}, {"abc", ",", {"abc"}}, {"", ",", {""}},
        {",a", ",", {"", "a"}},         {",", ",", {""}},      {"a::b::", "::", {"a", "b"}},
        {"a,b", "", {"a,b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv_stringSplit(c.text, c.separator), c.pieces) << '"' << c.text << "\" at \"" << c.separator << '"';
}

// Every GBK literal of core_texts.h against its text, so a wrong byte shows.
TEST(TextLiterals, GbkBytesMatchTheirText) {
    // A new literal is checked only once it has a row here. The format placeholders belong to the
    // compared text, so a changed %s or %d shows up as well.
    const struct {
        const char* bytes;
        const char8_t* text;
    } literals[] = {
        {QV_TXT_INI_EMPTY_KEY, u8"键值不合法,0长度"},
        {QV_TXT_INI_NO_FILE, u8"取不到INI文件数据"},
        {QV_TXT_INI_NO_FILE_F, u8"取不到INI文件数据, file=%s"},
        {QV_TXT_INI_NO_SECTION, u8"找不到节section"},
        {QV_TXT_INI_NO_SECTION_F, u8"找不到节section, ini=%s, section=%s"},
        {QV_TXT_INI_NO_KEY, u8"找不到键key"},
        {QV_TXT_INI_NO_KEY_F, u8"找不到键key, ini=%s, section=%s, key=%s"},
        {QV_TXT_INI_BAD_FORMAT, u8"非法INI格式"},
        {QV_TXT_INI_BAD_FORMAT_F, u8"非法INI格式, 文件：%s, 行：%d，内容：\"%s\""},
        {QV_TXT_INI_BAD_KEY, u8"不合法INI格式"},
        {QV_TXT_INI_BAD_KEY_F, u8"不合法INI格式, line(%d)=\"%s\""},
        {QV_TXT_INI_DUP_KEY, u8"重复键key"},
        {QV_TXT_INI_DUP_KEY_F, u8"重复键key, section=%s, key=%s, line(%d)=\"%s\""},
        {QV_TXT_INI_NOT_ENCODED, u8"INI没有加密编码"},
        {QV_TXT_INI_NOT_ENCODED_F, u8"INI没有加密编码, %s"},
        {QV_TXT_INI_DUMP_FILE, u8"文件-----------------------"},
        {QV_TXT_INI_DUMP_SECTION, u8"节------"},
        {QV_TXT_LOG_PREFIX_F, u8"%s(%d):  ★★QVLOG输出："},
    };
    for (const auto& l : literals) EXPECT_EQ(hex(l.bytes), hex(gbk(l.text))) << u8s(l.text);
}

}  // namespace
