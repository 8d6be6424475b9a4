// The bitmap fonts: every font loads with the engine's parser and its page
// with the engine's PNG decoder, has the glyphs the game draws, lays out a
// clock sensibly, keeps its ink inside the glyph boxes, and the build is
// byte-for-byte repeatable.

#include <gtest/gtest.h>

#include <algorithm>   // Required for: std::find
#include <filesystem>  // Required for: file sizes
#include <string>
#include <vector>

#include "assets_build.h"
#include "engine/bmfont.h"
#include "engine/image.h"
#include "engine_test_support.h"
#include "test_files.h"
#include "tools_test_support.h"  // Required for: readAll, enginetest::TempDir

namespace {

using enginetest::TempDir;
using testsupport::readAll;

std::vector<uint32_t> codepointsOf(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

struct BuiltFonts : ::testing::Test {
    TempDir dir;
    std::vector<std::string> written;
    void SetUp() override {
        std::string error;
        AssetsContext ctx{.sourceDir = std::string(HEXPOP_SOURCE_DIR) + "/assets/", .outDir = dir.path(), .written = &written};
        ASSERT_TRUE(assets_buildFonts(ctx, error)) << error;
    }
};

TEST_F(BuiltFonts, EachFontHasTheGameGlyphsAndLaysOutAClock) {
    for (int h : {32, 64, 128}) {
        SCOPED_TRACE("e-" + std::to_string(h));
        const std::string stem = "fonts/e-" + std::to_string(h);
        EXPECT_NE(std::find(written.begin(), written.end(), stem + ".fnt"), written.end());
        EXPECT_NE(std::find(written.begin(), written.end(), stem + "_0.png"), written.end());
        auto font = hx::BMFont::loadFile(dir.path() + stem + ".fnt");
        ASSERT_TRUE(font);
        EXPECT_EQ(font->lineHeight(), h);
        EXPECT_GT(font->base(), 0.6f * h);
        EXPECT_LT(font->base(), h);
        for (uint32_t cp : codepointsOf("0123456789+-/:()%GOfre$.,")) {
            const hx::BMFontGlyph* g = font->glyph(cp);
            ASSERT_NE(g, nullptr) << "U+" << cp;
            EXPECT_GT(g->xAdvance, 0) << "U+" << cp;
            EXPECT_GT(g->source.size.width, 0) << "U+" << cp;
            EXPECT_GE(g->yOffset, -2) << "U+" << cp;  // the ink stays in the line box
            EXPECT_LE(g->yOffset + g->source.size.height, h + 2) << "U+" << cp;
        }
        for (uint32_t cp : {0x20u, 0xA0u, 0x20ACu, 0xA3u, 0xA5u}) EXPECT_NE(font->glyph(cp), nullptr) << "U+" << cp;
        EXPECT_EQ(font->glyph(0xA0)->xAdvance, font->glyph(' ')->xAdvance);

        const hx::BMFontLayout clock = font->layout("12:34");
        EXPECT_TRUE(clock.missing.empty());
        EXPECT_EQ(clock.glyphs.size(), 5u);
        EXPECT_EQ(clock.contentSize.height, h);
        EXPECT_GT(clock.contentSize.width, 1.5f * h);  // digits about 0.55 of the height wide, a colon narrower
        EXPECT_LT(clock.contentSize.width, 3.5f * h);
        // The digits share one advance, so scores do not jitter as they count.
        for (char c = '1'; c <= '9'; ++c) EXPECT_EQ(font->glyph(c)->xAdvance, font->glyph('0')->xAdvance);
    }
}

// White everywhere; ink inside every visible glyph's box and nowhere else;
// boxes inside the page and clear of each other; the page as tall as they
// reach.
TEST_F(BuiltFonts, PagesAreWhiteWithInkOnlyInsideTheGlyphBoxes) {
    for (int h : {32, 64, 128}) {
        SCOPED_TRACE("e-" + std::to_string(h));
        auto font = hx::BMFont::loadFile(dir.path() + "fonts/e-" + std::to_string(h) + ".fnt");
        ASSERT_TRUE(font);
        ASSERT_EQ(font->pageFiles().size(), 1u);
        hx::Image page;
        ASSERT_TRUE(page.loadFromFile(font->pageFiles()[0]));
        ASSERT_TRUE(page.hasAlpha());
        EXPECT_EQ(page.width(), font->textureSize().width);
        EXPECT_EQ(page.height(), font->textureSize().height);
        const int w = page.width(), ph = page.height();
        EXPECT_EQ(w & (w - 1), 0) << "a power-of-two width";
        EXPECT_LE(ph, w);
        int reach = 0;  // how far down the glyph boxes reach

        std::vector<int> owner(static_cast<size_t>(w) * ph, -1);
        std::vector<uint32_t> cps;
        for (uint32_t cp = 32; cp <= 126; ++cp) cps.push_back(cp);
        for (uint32_t cp : {0xA0u, 0x20ACu, 0xA3u, 0xA5u, 0x20B9u, 0x20A9u, 0x20BDu}) cps.push_back(cp);
        for (uint32_t cp : cps) {
            const hx::BMFontGlyph* g = font->glyph(cp);
            if (cp > 126 && !g) continue;  // a sign the face lacks is left out
            ASSERT_NE(g, nullptr) << "U+" << cp;
            const int gx = static_cast<int>(g->source.origin.x), gy = static_cast<int>(g->source.origin.y);
            const int gw = static_cast<int>(g->source.size.width), gh = static_cast<int>(g->source.size.height);
            ASSERT_TRUE(gx >= 0 && gy >= 0 && gx + gw <= w && gy + gh <= ph) << "U+" << cp;
            reach = std::max(reach, gy + gh);
            int peak = 0;
            for (int y = gy; y < gy + gh; ++y)
                for (int x = gx; x < gx + gw; ++x) {
                    int& o = owner[static_cast<size_t>(y) * w + x];
                    ASSERT_EQ(o, -1) << "U+" << cp << " overlaps U+" << o;
                    o = static_cast<int>(cp);
                    peak = std::max<int>(peak, page.pixels()[(static_cast<size_t>(y) * w + x) * 4 + 3]);
                }
            if (cp != ' ' && cp != 0xA0) {
                EXPECT_EQ(peak, 255) << "U+" << cp << " has no solid ink";
            }
        }
        EXPECT_EQ(ph, reach + 2) << "the page ends with the padding under the lowest glyphs";
        for (size_t i = 0; i < owner.size(); ++i) {
            const uint8_t* p = page.pixels() + i * 4;
            ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "pixel " << i << " is not white";
            ASSERT_TRUE(owner[i] != -1 || p[3] == 0) << "ink outside every glyph box at pixel " << i;
        }
    }
}

TEST_F(BuiltFonts, RebuildGivesTheSameBytes) {
    TempDir again;
    std::string error;
    ASSERT_TRUE(assets_buildFonts({.sourceDir = "", .outDir = again.path()}, error)) << error;
    for (const std::string& name : written) {
        EXPECT_EQ(readAll(dir.path() + name), readAll(again.path() + name)) << name;
        EXPECT_LT(std::filesystem::file_size(dir.path() + name), 512u * 1024u) << name;
    }
}

}  // namespace
