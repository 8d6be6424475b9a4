// Labels: the bitmap-font label against tests/fixtures/engine/fonts/grid.fnt
// and the system-font label with the default font.
//
// grid.fnt: lineHeight 10; 'A' (red), 'B' (green) and 'W' (white) are solid
// 8x8 cells drawn 1 point below the line top, 9 points of advance; a space
// advances 5. So "AB" is 18 x 10 points, and in a two-line label the top
// line's glyphs cover y 11..19, the bottom line's y 1..9.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label_bmfont.h"
#include "engine/label_ttf.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "drawing_fixture.h"
#include "engine_test_support.h"

namespace {

// Large enough for the tallest label checked by pixel: 20 points high at y = 5 ends at 25.
constexpr int kCanvasW = 64, kCanvasH = 32;

using enginetest::Rgb;
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

// Fixture for both kinds of label. A test opens the canvas, creates a label, shows it in a fresh
// scene and then reads pixels or draw calls from the frame just drawn. The canvas() here hides the
// base's, so the call inside it is qualified.
class LabelTest : public enginetest::DrawingTest {
protected:
    // Call before loading anything that makes textures.
    enginetest::Canvas& canvas() { return DrawingTest::canvas(kCanvasW, kCanvasH); }
    // Shows `n` alone, its bottom-left corner at `at`, for one frame.
    void show(hx::Node* n, hx::Vec2 at) {
        hx::Scene* s = hx::Scene::create();
        // Labels are anchored at their centre by default, so without this `at` would not be the
        // bottom-left corner and the probes would miss.
        n->setAnchorPoint({0, 0});
        n->setPosition(at);
        s->addChild(n);
        hx::Director::instance().runWithScene(s);
        hx::Director::instance().mainLoop(1 / 60.0f);
    }
};

// [SECTION] Bitmap-font label

struct Probe {
    // Measured from the label's bottom-left corner with y upwards, so the top line has the larger
    // y.
    hx::Vec2 at;  // label space
    Rgb rgb;
};

// One laid-out text with its expected size and the colours at chosen points. A maxLineWidth of 0
// means no wrapping.
struct PlacementCase {
    const char* name;
    const char* text;
    hx::TextAlignment alignment;
    float maxLineWidth;
    hx::Size size;
    std::vector<Probe> probes;
};

TEST_F(LabelTest, BMFontPlacesAlignsAndWrapsGlyphs) {
    using A = hx::TextAlignment;
    // In "centre", W has 9 points of advance on an 18-point line, so it starts at 4.5 and covers x
    // 4.5 to 12.5: 8 is white, 2 and 15 are black. Aligned right it starts at 9. "AB A" needs 9 +
    // 9 + 5 + 9 = 32 points, more than 20, so it breaks at the space, which then adds nothing to
    // the width of 18.
    const PlacementCase cases[] = {
        {"left", "AB\nW", A::Left, 0, {18, 20}, {{{4, 15}, kRed}, {{13, 15}, kGreen}, {{4, 5}, kWhite}, {{13, 5}, kBlack}}},
        {"centre", "AB\nW", A::Center, 0, {18, 20}, {{{4, 15}, kRed}, {{8, 5}, kWhite}, {{2, 5}, kBlack}, {{15, 5}, kBlack}}},
        {"right", "AB\nW", A::Right, 0, {18, 20}, {{{13, 15}, kGreen}, {{13, 5}, kWhite}, {{4, 5}, kBlack}}},
        {"one line", "BA", A::Left, 0, {18, 10}, {{{4, 5}, kGreen}, {{13, 5}, kRed}, {{25, 5}, kBlack}}},
        {"wrapped", "AB A", A::Left, 20, {18, 20}, {{{4, 15}, kRed}, {{13, 15}, kGreen}, {{4, 5}, kRed}, {{13, 5}, kBlack}}},
        {"wrapped right", "AB A", A::Right, 20, {18, 20}, {{{13, 5}, kRed}, {{4, 5}, kBlack}}},
    };
    canvas();
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        hx::Director::instance().reset();
        auto* label = hx::LabelBMFont::create(c.text, "fonts/grid.fnt", c.maxLineWidth, c.alignment);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size);
        show(label, {10, 5});
        for (const Probe& p : c.probes) {
            // Half a point aims at the middle of a cell instead of its edge: the probe {8, 5}
            // reads the canvas at 18.5, 10.5.
            EXPECT_EQ(rgbAt({10 + p.at.x + 0.5f, 5 + p.at.y + 0.5f}), p.rgb) << "at " << p.at.x << "," << p.at.y;
        }
    }
}

TEST_F(LabelTest, BMFontSettersLayTheTextOutAgain) {
    auto* label = hx::LabelBMFont::create("AB", "fonts/grid.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), (hx::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(label->getContentSize(), (hx::Size{18, 10}));
    label->setString("AB\nW");
    EXPECT_EQ(label->getContentSize(), (hx::Size{18, 20}));
    // One letter needs 9 points and fits in 10, two need 18. The lines are A, B and W, which gives
    // 9 wide and 3 * 10 high.
    label->setWidth(10);  // "AB" no longer fits: broken between its letters
    EXPECT_EQ(label->getContentSize(), (hx::Size{9, 30}));
    label->setWidth(0);
    label->setAlignment(hx::TextAlignment::Right);
    // The newline makes no glyph, so W is number 2. This must be an ASSERT, since the next line
    // indexes the vector.
    ASSERT_EQ(label->getLayout().glyphs.size(), 3u);
    // The widest line is 18 and W takes 9, so it starts at 18 - 9.
    EXPECT_EQ(label->getLayout().glyphs[2].dest.origin.x, 9) << "W pushed to the right edge";
    label->setString("");
    // Empty text has no height either, not that of one blank line.
    EXPECT_EQ(label->getContentSize(), (hx::Size{0, 0}));
}

TEST_F(LabelTest, BMFontTintsWithTheDisplayedColourAndOpacity) {
    canvas();
    auto* label = hx::LabelBMFont::create("W", "fonts/grid.fnt");
    ASSERT_NE(label, nullptr);
    // The glyph must be white for this: a tint multiplies, so white turns into exactly the label's
    // colour.
    label->setColor({0, 255, 0});
    show(label, {10, 5});
    // This is 4.5, 5.5 in label space, well inside the W.
    EXPECT_EQ(rgbAt({14.5f, 10.5f}), kGreen);
    label->setOpacity(0);
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(rgbAt({14.5f, 10.5f}), kBlack);
    // A fully transparent label is skipped, not drawn invisibly, so the frame has no draw calls.
    EXPECT_EQ(canvas().renderer().drawCalls(), 0);
}

TEST_F(LabelTest, BMFontParsesEachFileOnce) {
    hx::RefPtr<hx::LabelBMFont> a = hx::LabelBMFont::create("A", "fonts/grid.fnt");
    hx::RefPtr<hx::LabelBMFont> b = hx::LabelBMFont::create("B", "fonts/grid.fnt");
    ASSERT_NE(a->getFont(), nullptr);
    // Equal addresses show that both labels share one parsed font.
    EXPECT_EQ(a->getFont(), b->getFont());
    hx::LabelBMFont::purgeCachedFonts();
    hx::RefPtr<hx::LabelBMFont> c = hx::LabelBMFont::create("A", "fonts/grid.fnt");
    // The first label still holds the old font, so the new one cannot be given the same address
    // and the comparison means something.
    EXPECT_NE(c->getFont(), a->getFont()) << "parsed again after the purge";
    EXPECT_EQ(a->getFont()->lineHeight(), 10) << "the old label keeps its font";
}

TEST_F(LabelTest, BMFontWithoutAFontKeepsItsTextAndDrawsNothing) {
    canvas();
    auto* label = hx::LabelBMFont::create("Score", "fonts/none.fnt");
    // A missing font file still gives a label; its font is null and its size zero.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFont(), nullptr);
    EXPECT_EQ(label->getContentSize(), (hx::Size{0, 0}));
    label->setString("120");
    const hx::TextNode* text = label;
    EXPECT_EQ(text->getString(), "120");
    show(label, {10, 5});
    EXPECT_EQ(canvas().renderer().drawCalls(), 0);
    EXPECT_TRUE(label->setFntFile("fonts/grid.fnt")) << "a font given later lays the kept text out";
    // One line of text gives one line height, and the text is the "120" set while there was no
    // font.
    EXPECT_EQ(label->getContentSize().height, 10);
}

TEST_F(LabelTest, BMFontWithAMissingPageLaysOutButDrawsNothing) {
    canvas();
    const enginetest::TempDir temp;
    const std::filesystem::path dir = temp.path();
    // The page names a picture that is never written, while the metrics are complete: two letters
    // of advance 9 make 18. The unnamed stream closes at the end of this statement, so the file is
    // whole before the label reads it.
    std::ofstream(dir / "nopage.fnt") << "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
                                         "page id=0 file=\"gone.png\"\n"
                                         "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n";
    auto* label = hx::LabelBMFont::create("AA", (dir / "nopage.fnt").string());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), (hx::Size{18, 10}));
    show(label, {10, 5});
    EXPECT_EQ(canvas().renderer().drawCalls(), 0);
}

// [SECTION] System-font label

class LabelTTFTest : public LabelTest {
protected:
    void SetUp() override {
        // The base is set up first, and a skip raised here keeps the test body from running.
        LabelTest::SetUp();
        if (!std::filesystem::exists(hx::LabelTTF::kDefaultFontFile))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
};

TEST_F(LabelTTFTest, DrawsTintedTextOnTheCanvas) {
    canvas();
    auto* label = hx::LabelTTF::create("Hi", "", 20);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    label->setColor({255, 0, 0});
    show(label, {2, 2});
    const hx::Size size = label->getContentSize();
    int lit = 0, green = 0;
    for (int x = 0; x < kCanvasW; ++x) {
        for (int y = 0; y < kCanvasH; ++y) {
            const SDL_Color c = canvas().pixel(x, y);
            // Soft glyph edges are dimmer, so only clearly lit pixels are counted.
            if (c.r > 128) {
                ++lit;
                EXPECT_LE(x, 2 + size.width) << "inside the label";
            }
            // Summed over the whole canvas, lit or not, so any trace of untinted text shows.
            green += c.g;
        }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(green, 0) << "white text tinted red";
}

TEST_F(LabelTTFTest, SizeFollowsTheTextAndTheBox) {
    // A zero side of the box leaves that direction free; the default frees both.
    const auto size = [](const char* text, hx::Size box = {}) {
        return hx::LabelTTF::create(text, "", 16, box)->getContentSize();
    };
    const hx::Size hi = size("Hi"), longer = size("Hi there"), twoLines = size("Hi\nthere");
    EXPECT_GT(hi.width, 0);
    EXPECT_GT(hi.height, 0);
    EXPECT_GT(longer.width, hi.width);
    EXPECT_EQ(longer.height, hi.height);
    // The factor is under 2 because line spacing need not make two lines exactly twice as high.
    EXPECT_GT(twoLines.height, 1.5f * hi.height);
    const hx::Size wrapped = size("one two three four five", {60, 0});
    EXPECT_EQ(wrapped.width, 60) << "the box's width";
    EXPECT_GT(wrapped.height, 2 * hi.height) << "wrapped onto several lines";
    EXPECT_EQ(size("Hi", {50, 40}), (hx::Size{50, 40}));
    EXPECT_EQ(size(""), (hx::Size{0, 0}));
    // Callers must expect a null texture from a label without text.
    EXPECT_EQ(hx::LabelTTF::create("", "", 16)->getTexture(), nullptr);
}

TEST_F(LabelTTFTest, RendersAgainOnlyWhenTheTextOrFontChanges) {
    auto* label = hx::LabelTTF::create("Hi", "", 16);
    const hx::RefPtr<hx::Texture2D> first = label->getTexture();  // held, so a new texture cannot reuse its address
    ASSERT_TRUE(first);
    // Setting the same string, the tint, the opacity or the vertical alignment must not render the
    // text anew. Comparing texture addresses detects it.
    label->setString("Hi");
    label->setColor({0, 0, 255});
    label->setOpacity(100);
    label->setVerticalAlignment(hx::TextVAlignment::Bottom);
    EXPECT_EQ(label->getTexture(), first.get());
    label->setString("Ho");
    const hx::RefPtr<hx::Texture2D> second = label->getTexture();
    EXPECT_NE(second.get(), first.get());
    label->setFontSize(24);
    EXPECT_NE(label->getTexture(), second.get());
    EXPECT_GT(label->getContentSize().height, first->getContentSize().height);
    EXPECT_EQ(label->getString(), "Ho");
}

TEST_F(LabelTTFTest, MissingFontFallsBackToTheDefault) {
    auto* label = hx::LabelTTF::create("Hi", "fonts/none.ttf", 16);
    EXPECT_NE(label->getTexture(), nullptr);
    // The fallback affects drawing only: the label still reports the file it was asked for.
    EXPECT_EQ(label->getFontFile(), "fonts/none.ttf");
    auto* plain = hx::LabelTTF::create("Hi", "", 16);
    EXPECT_EQ(label->getContentSize(), plain->getContentSize());
}

TEST_F(LabelTTFTest, ChineseTextTakesAFontWithItsGlyphs) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
        GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    // CJK glyphs are a full em wide; the default font's boxes for them are narrower.
    const hx::Size size = hx::LabelTTF::create("\u4e2d\u6587\u4e2d\u6587", "", 40)->getContentSize();
    // Four glyphs of 40 points make 160, and the tenth taken off leaves 144 as the lower limit.
    EXPECT_GE(size.width, 4 * 40 * 0.9f);
    EXPECT_GT(hx::LabelTTF::create("Hi \u4e2d", "", 40)->getContentSize().width, 40) << "mixed text in one font";
}

}  // namespace
