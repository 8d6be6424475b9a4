// BMFont text-format parsing and glyph layout, against tests/fixtures/engine/tiny.fnt:
// lineHeight 20; ' ' advances 5; 'A' and 'V' are 10x14 (yoffset 2, advance 10),
// kerning A->V -2; 'b' is 8x16 (xoffset 1, advance 9); U+00E9 is on page 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bmfont.h"

namespace {

// The trailing slash lets tests append bare file names, and the page paths expected in
// ParsesTheFixture begin with this same string.
const std::string kFixtures = std::string(HEXPOP_FIXTURES_DIR) + "/engine/";

// The font is loaded on the first call and then shared by every test that lays out text, so
// anything it remembers between layouts carries over from test to test. The result is dereferenced
// unchecked, so the fixture must load.
const hx::BMFont& tiny() {
    static const std::shared_ptr<hx::BMFont> font = hx::BMFont::loadFile(kFixtures + "tiny.fnt");
    return *font;
}

// Left edges in glyph order. Only drawn glyphs have an entry: "AA AA" yields four numbers, and the
// space shows up only as a gap, as in 0, 10, 25, 35.
std::vector<float> xs(const hx::BMFontLayout& l) {
    std::vector<float> out;
    for (const auto& g : l.glyphs) out.push_back(g.dest.origin.x);
    return out;
}

std::vector<int> lines(const hx::BMFontLayout& l) {
    std::vector<int> out;
    for (const auto& g : l.glyphs) out.push_back(g.line);
    return out;
}

// The default common line declares one page, so a caller must add a matching "page id=0" line
// before the text parses. Passing another common line replaces the default entirely.
std::string header(const std::string& common = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1") {
    return "info face=\"x\" size=16\n" + common + "\n";
}

TEST(BMFont, ParsesTheFixture) {
    // Checked before tiny() is called, because tiny() would dereference a null font.
    ASSERT_NE(hx::BMFont::loadFile(kFixtures + "tiny.fnt"), nullptr);
    const hx::BMFont& f = tiny();
    EXPECT_EQ(f.face(), "Tiny Test");
    EXPECT_FLOAT_EQ(f.size(), 16);
    EXPECT_FLOAT_EQ(f.lineHeight(), 20);
    EXPECT_FLOAT_EQ(f.base(), 16);
    EXPECT_EQ(f.textureSize(), hx::Size(64, 32));
    ASSERT_EQ(f.pageFiles().size(), 2u);
    EXPECT_EQ(f.pageFiles()[0], kFixtures + "tiny_0.png");
    EXPECT_EQ(f.pageFiles()[1], kFixtures + "pages/tiny 1.png");  // quoted, with a space
    EXPECT_EQ(f.glyphCount(), 5u);
    const hx::BMFontGlyph* b = f.glyph('b');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source, hx::Rect(20, 0, 8, 16));
    EXPECT_FLOAT_EQ(b->xOffset, 1);
    EXPECT_FLOAT_EQ(b->xAdvance, 9);
    EXPECT_EQ(f.glyph(0xE9)->page, 1);
    EXPECT_EQ(f.glyph('z'), nullptr);
    EXPECT_FLOAT_EQ(f.kerning('A', 'V'), -2);
    // Kerning belongs to the ordered pair, so the reverse pair falls back to 0.
    EXPECT_FLOAT_EQ(f.kerning('V', 'A'), 0);
}

TEST(BMFont, AcceptsWindowsLineEndingsAndPathsWithoutAFolder) {
    const std::string text =
        header() + "page id=0 file=p.png\r\nchar id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\r\n";
    std::string crlf;
    // Every '\n' becomes "\r\n", including those that already follow a '\r'. The header lines thus
    // end in "\r\n" and the page and char lines in "\r\r\n". The unquoted file name must still
    // come out as "p.png", with no '\r' attached.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto font = hx::BMFont::parse(crlf, "plain.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pageFiles()[0], "p.png");
    EXPECT_EQ(font->glyph('A')->source, hx::Rect(1, 2, 3, 4));
    // The backslash becomes a slash, the "." segment disappears, and the result is joined to the
    // folder of the path given to parse, here "fonts/". A font without any char line is still
    // accepted.
    const auto sub = hx::BMFont::parse(header() + "page id=0 file=\"sub\\dir/./x.png\"\n", "fonts/a.fnt");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->pageFiles()[0], "fonts/sub/dir/x.png");
}

TEST(BMFont, BrokenFilesGiveNullAndAMessage) {
    const std::string page = "page id=0 file=\"p.png\"\n";
    // Most texts start from a valid header or page line and spoil one thing, so a null result
    // points at that rule. Page ids count from 0 and must be below the declared page count, which
    // is why id 1 fails with pages=1.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no common line", "info face=\"x\" size=16\n"},
        {"zero line height", header("common lineHeight=0 base=0 scaleW=1 scaleH=1 pages=1") + page},
        {"absurd page count", header("common lineHeight=20 pages=100000") + page},
        {"missing page line", header("common lineHeight=20 pages=2") + page},
        {"page id out of range", header() + "page id=1 file=\"p.png\"\n"},
        {"glyph on a missing page", header() + page + "char id=65 width=1 height=1 page=3\n"},
        {"negative glyph size", header() + page + "char id=65 width=-1 height=1 page=0\n"},
        {"not a number", header() + page + "char id=65 x=abc\n"},
        {"unclosed quote", header() + "page id=0 file=\"p.png\n"},
        {"page outside the folder", header() + "page id=0 file=\"../secret.png\"\n"},
        {"absolute page", header() + "page id=0 file=\"/etc/passwd\"\n"},
        {"binary format", std::string("BMF\x03\x01", 5)},
        {"xml format", "<?xml version=\"1.0\"?><font/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing anew for each case keeps one case's message from satisfying the check of the
        // next.
        testing::internal::CaptureStderr();
        EXPECT_EQ(hx::BMFont::parse(c.text, "fonts/bad.fnt"), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: font fonts/bad.fnt"), std::string::npos);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(hx::BMFont::loadFile(kFixtures + "missing.fnt"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open"), std::string::npos);
}

TEST(BMFont, PlacesGlyphsWithKerningInLabelSpace) {
    // The image offset moves only the source rectangles, not the placement. Destinations have y
    // pointing up from the bottom of the text, so A's bottom is 20 - yoffset 2 - height 14 = 4.
    const hx::BMFontLayout l = tiny().layout("AVb", {.imageOffset = {1, 2}});
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.lineCount, 1);
    // A at pen 0; V at 10 - 2 (kerning); b at 18 + xoffset 1. Tops: line top 20 - yoffset.
    EXPECT_EQ(l.glyphs[0].dest, hx::Rect(0, 4, 10, 14));
    EXPECT_EQ(l.glyphs[1].dest, hx::Rect(8, 4, 10, 14));
    EXPECT_EQ(l.glyphs[2].dest, hx::Rect(19, 4, 8, 16));
    EXPECT_EQ(l.glyphs[1].source, hx::Rect(11, 2, 10, 14));  // page rect + image offset
    EXPECT_EQ(l.glyphs[2].codepoint, static_cast<uint32_t>('b'));
    EXPECT_EQ(l.glyphs[2].index, 2u);
    EXPECT_EQ(l.contentSize, hx::Size(27, 20));  // b's pen end (18 + 9) is its right edge too
}

TEST(BMFont, AlignsLinesWithinTheWidestLine) {
    // The lines are 30 and 10 wide, leaving 20 spare on the second one: left uses none of it,
    // center half (10), right all of it (20).
    const struct {
        hx::TextAlignment align;
        float secondLineX;
    } cases[] = {{hx::TextAlignment::Left, 0}, {hx::TextAlignment::Center, 10}, {hx::TextAlignment::Right, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const hx::BMFontLayout l = tiny().layout("AAA\nA", {.alignment = c.align});
        // Stops the test here if the count is off, since glyphs[3] is read below.
        ASSERT_EQ(l.glyphs.size(), 4u);
        EXPECT_EQ(l.contentSize, hx::Size(30, 40));
        EXPECT_EQ(l.glyphs[3].dest, hx::Rect(c.secondLineX, 4, 10, 14));  // bottom line
        // The first line sits one line height above the second: 4 + 20 = 24.
        EXPECT_EQ(l.glyphs[0].dest.origin.y, 24);                         // top line
        EXPECT_EQ(l.glyphs[3].index, 4u);                                 // the '\n' counts
    }
}

TEST(BMFont, WrapsAtSpacesAndBreaksLongWords) {
    // "AA AA" measures 10 + 10 + 5 + 10 + 10 = 45, so a limit of 45 still fits and 44 wraps; a
    // limit of 0 means none. Spaces at a wrap count toward neither line. A word that is too long
    // first moves to a new line and is then cut where the next letter would pass the limit: at 25,
    // two letters (20) fit and a third (30) does not. A line always takes at least one letter, so
    // the content may be wider than the limit.
    const struct {
        const char* name;
        const char* text;
        float maxWidth;
        std::vector<int> lines;
        std::vector<float> xs;
        hx::Size size;
    } cases[] = {
        {"no limit", "AA AA", 0, {0, 0, 0, 0}, {0, 10, 25, 35}, {45, 20}},
        {"fits exactly", "AA AA", 45, {0, 0, 0, 0}, {0, 10, 25, 35}, {45, 20}},
        {"wraps, dropping the space", "AA AA", 44, {0, 0, 1, 1}, {0, 10, 0, 10}, {20, 40}},
        {"several spaces at the wrap", "AA   AA", 30, {0, 0, 1, 1}, {0, 10, 0, 10}, {20, 40}},
        {"long word breaks between letters", "AAAAA", 25, {0, 0, 1, 1, 2}, {0, 10, 0, 10, 0}, {20, 60}},
        {"long word after a short one", "A AAAA", 25, {0, 1, 1, 2, 2}, {0, 0, 10, 0, 10}, {20, 60}},
        {"narrower than a letter: one per line", "AA", 4, {0, 1}, {0, 0}, {10, 40}},
        {"leading spaces stay", "  A", 0, {0}, {10}, {20, 20}},
        {"trailing spaces do not widen", "A  ", 0, {0}, {0}, {10, 20}},
        {"newline and wrap together", "A\nAA AA", 30, {0, 1, 1, 2, 2}, {0, 0, 10, 0, 10}, {20, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hx::BMFontLayout l = tiny().layout(c.text, {.maxLineWidth = c.maxWidth});
        EXPECT_EQ(lines(l), c.lines);
        EXPECT_EQ(xs(l), c.xs);
        EXPECT_EQ(l.contentSize, c.size);
    }
}

TEST(BMFont, CountsLinesOfEmptyAndNewlineOnlyTexts) {
    EXPECT_EQ(tiny().layout("").contentSize, hx::Size());
    EXPECT_EQ(tiny().layout("").lineCount, 0);
    // A final newline opens an empty second line that has full height, which lifts A from 4 to 24.
    const hx::BMFontLayout l = tiny().layout("A\n");
    EXPECT_EQ(l.lineCount, 2);
    EXPECT_EQ(l.contentSize, hx::Size(10, 40));
    EXPECT_EQ(l.glyphs[0].dest.origin.y, 24);
    // "\r\n" counts as one break, so two breaks make three lines.
    EXPECT_EQ(tiny().layout("\r\n\n").lineCount, 3);
    EXPECT_EQ(tiny().layout(" ").glyphs.size(), 0u);  // a space takes room but draws nothing
}

TEST(BMFont, SkipsMissingCharactersAndReportsEachOnce) {
    // The capture must surround the first layout of 'z' with the shared font. A test that laid out
    // 'z' earlier in the same process would use up the single report and make the U+007A check
    // fail.
    testing::internal::CaptureStderr();
    const hx::BMFontLayout l = tiny().layout("AzAz\xC3\xA9");
    const hx::BMFontLayout again = tiny().layout("z");
    const std::string err = testing::internal::GetCapturedStderr();
    // The missing 'z' takes no room, so the second A follows directly at 10 and U+00E9 at 20.
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10, 20}));
    EXPECT_EQ(l.glyphs[2].page, 1);
    EXPECT_EQ(l.glyphs[2].dest, hx::Rect(20, 4, 8, 18));  // yoffset -2 pokes above the line top: 20 + 2 - 18
    EXPECT_EQ(l.missing, (std::vector<uint32_t>{'z'}));
    // Only the message is limited to once; each layout still lists its own missing characters,
    // without duplicates.
    EXPECT_EQ(again.missing, (std::vector<uint32_t>{'z'}));
    EXPECT_NE(err.find("U+007A"), std::string::npos) << err;
    // Equal first and last positions mean a single occurrence. The check above is needed too,
    // because both searches would also agree if nothing were found.
    EXPECT_EQ(err.find("U+007A"), err.rfind("U+007A")) << "reported once: " << err;
}

TEST(BMFont, ReadsBrokenUtf8AsReplacementCharacters) {
    testing::internal::CaptureStderr();
    // The literal is split because a hex escape takes in all hex digits that follow, and 'A' is
    // one: "\xC3A" would be read as a single escape.
    const hx::BMFontLayout l = tiny().layout(
        "A\xFF\xC3"
        "A\xE0\x80\x80");  // stray byte, cut sequence, overlong
    testing::internal::GetCapturedStderr();
    // The cut sequence must not swallow the 'A' after it. The fixture has no U+FFFD glyph, so the
    // broken bytes take no room and the second A lands at 10.
    EXPECT_EQ(xs(l), (std::vector<float>{0, 10}));
    EXPECT_EQ(l.missing, (std::vector<uint32_t>{0xFFFD}));
    EXPECT_EQ(l.glyphs[1].index, 3u);
}

}  // namespace
