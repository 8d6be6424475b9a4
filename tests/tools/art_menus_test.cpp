// The menus and map sheets: every picture of the main menu, the world map and
// the level pages is a frame with the right source size, screen pieces stand
// inside the gate, the map pieces sit where the map expects them, pictures
// that share a place share their box, the pages and composites load, and a
// second build writes the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "art_menus.h"
#include "assets_build.h"
#include "engine/image.h"
#include "engine/plist.h"
#include "engine_test_support.h"
#include "test_files.h"

namespace {

using testsupport::readAll;

const std::vector<std::string> kScreenLayout = {
    "p1-01-01.png1", "p1-02.png1", "p1-02-01.png1", "p1-02-02.png1", "p1-02-03.png1", "p1-02-04.png1", "p1-03.png1",
    "p1-04.png1", "p1-05.png1", "p1-06.png1", "p1-07.png1", "p1-08.png1", "p1-09.png1", "p1-10.png1",
    "p3-01.png1", "p3-02.png1", "p3-03.png1", "p3-04.png1", "p3-05.png1", "p3-06.png1", "p3-07.png1", "p3-08.png1",
    "p3-09.png1", "p3-10.png1", "p3-11.png1"};
const std::vector<std::string> kMapLayout = {"p2-07.png1", "p2-08.png1", "p2-09.png1", "p2-10.png1", "p2-11.png1",
                                             "p2-08-01.png1", "p2-09-01.png1", "p2-10-01.png1", "p2-11-01.png1", "p2-08-02.png1"};
const std::vector<std::pair<std::string, hx::Size>> kPlain = {
    {"p1-01.png", {1280, 720}}, {"p2-01.png", {1280, 720}}, {"p2-01-01.png", {1280, 720}},
    {"p2-02.png", {1000, 1500}}, {"p2-03.png", {1000, 1500}}, {"p2-04.png", {1000, 1500}}, {"p2-05.png", {1000, 1500}},
    {"p2-06.png", {1000, 1500}}, {"p3-12.png", {150, 170}}, {"p3-13.png", {150, 170}}, {"p3-14.png", {150, 170}},
    {"p3-15.png", {150, 170}}, {"p4-00-01.png", {64, 60}}, {"p4-00-02.png", {64, 60}}};
const char* const kComposites[] = {"mainmenu", "map", "map_screen", "map_variants", "levels"};

struct Built {
    enginetest::TempDir dir;
    std::string resDir = dir.path() + "res/";
    std::vector<std::string> written;
    std::map<std::string, hx::ValueMap> frames;  // frame name -> its record, over every page

    void build() {
        std::string why;
        ASSERT_TRUE(art_buildMenus({.sourceDir = "", .outDir = resDir, .written = &written}, why)) << why;
        for (const std::string& f : written) {
            if (f.size() < 6 || f.substr(f.size() - 6) != ".plist") continue;
            const hx::ValueMap plist = hx::Plist::readFile(resDir + f);
            const std::string texture = hx::valueAt(hx::valueAt(plist, "metadata").asValueMap(), "textureFileName").asString();
            hx::Image page;
            ASSERT_TRUE(page.loadFromFile(resDir + texture)) << texture;
            for (const auto& [name, v] : hx::valueAt(plist, "frames").asValueMap()) {
                EXPECT_TRUE(frames.emplace(name, v.asValueMap()).second) << name << " twice";
                const hx::Rect r = hx::Plist::rectFromString(hx::valueAt(v.asValueMap(), "frame").asString());
                EXPECT_LE(r.origin.x + r.size.width, page.width()) << name;
                EXPECT_LE(r.origin.y + r.size.height, page.height()) << name;
            }
        }
    }
    bool has(const std::string& frame) const { return frames.count(frame) != 0; }
    const hx::ValueMap& frame(const std::string& n) const { return frames.at(n); }
    static std::string frameOf(const std::string& png1) { return png1.substr(0, png1.size() - 1); }
    hx::Size source(const std::string& f) const { return hx::Plist::sizeFromString(hx::valueAt(frame(f), "sourceSize").asString()); }
    hx::Size size(const std::string& f) const { return hx::Plist::rectFromString(hx::valueAt(frame(f), "frame").asString()).size; }
    // The layout position of a ".png1" name: the trimmed box's centre on its canvas, y up.
    hx::Vec2 centre(const std::string& png1) const {
        const std::string f = frameOf(png1);
        const hx::Vec2 o = hx::Plist::pointFromString(hx::valueAt(frame(f), "offset").asString());
        return {source(f).width * 0.5f + o.x, source(f).height * 0.5f + o.y};
    }
};

TEST(MenusArt, EveryPictureIsAFrameWhereTheScreensExpectIt) {
    Built s;
    s.build();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s.frames.size(), kScreenLayout.size() + kMapLayout.size() + kPlain.size()) << "nothing more, nothing less";
    for (const std::string& n : kScreenLayout) {
        ASSERT_TRUE(s.has(Built::frameOf(n))) << n;
        const hx::Size src = s.source(Built::frameOf(n)), z = s.size(Built::frameOf(n));
        EXPECT_EQ(src.width, 1280) << n;
        EXPECT_EQ(src.height, 720) << n;
        if (n == "p1-01-01.png1") continue;  // the ground strip spans the whole canvas
        const hx::Vec2 c = s.centre(n);
        EXPECT_GE(c.x - z.width / 2, 160) << n << " leaves the gate";
        EXPECT_LE(c.x + z.width / 2, 1120) << n << " leaves the gate";
    }
    for (const std::string& n : kMapLayout) {
        ASSERT_TRUE(s.has(Built::frameOf(n))) << n;
        EXPECT_EQ(s.source(Built::frameOf(n)).width, ARTMENUS_MAP_W) << n << " is cut from the map canvas";
        EXPECT_EQ(s.source(Built::frameOf(n)).height, ARTMENUS_MAP_H) << n;
    }
    for (const auto& [n, want] : kPlain) {
        ASSERT_TRUE(s.has(n)) << n;
        EXPECT_EQ(s.source(n).width, want.width) << n;
        EXPECT_EQ(s.source(n).height, want.height) << n;
        EXPECT_EQ(s.size(n).width, want.width) << n << " is packed whole";
        EXPECT_EQ(s.size(n).height, want.height) << n;
    }
    // Suns climb the map by chapter, chapter 0 where the map opens; each is small enough for the puffs.
    for (int c = 0; c < ARTMENUS_CHAPTERS; ++c) {
        const std::string sun = c < 3 ? std::string("p2-0") + char('7' + c) + ".png1" : "p2-1" + std::to_string(c - 3) + ".png1";
        const hx::Vec2 p = s.centre(sun);
        EXPECT_NEAR(p.x, artMenus_sun(c).x, 1.0f) << sun;
        EXPECT_NEAR(p.y, artMenus_sun(c).y, 1.0f) << sun;
        EXPECT_LE(s.size(Built::frameOf(sun)).width, 150) << sun;
        if (c == 0) {
            EXPECT_LT(p.y + s.size("p2-07.png").height / 2, 720) << "chapter 0 is in view when the map opens";
        } else {
            EXPECT_GT(p.y, artMenus_sun(c - 1).y + 150) << sun;
        }
    }
    // Places shared by alternatives: the banners, the sound button and its mark, the level buttons' row.
    for (const char* n : {"p3-02.png1", "p3-03.png1", "p3-04.png1", "p3-05.png1"}) {
        EXPECT_EQ(s.centre(n).x, s.centre("p3-01.png1").x) << n;
        EXPECT_EQ(s.centre(n).y, s.centre("p3-01.png1").y) << n;
    }
    EXPECT_NEAR(s.centre("p1-09.png1").x, s.centre("p1-08.png1").x, 1.0f);
    EXPECT_NEAR(s.centre("p1-09.png1").y, s.centre("p1-08.png1").y, 1.0f);
    for (int col = 0; col < 5; ++col) {
        const std::string n = col < 4 ? "p3-0" + std::to_string(col + 6) + ".png1" : "p3-10.png1";
        EXPECT_NEAR(s.centre(n).x, ARTMENUS_LEVEL_X0 + col * ARTMENUS_LEVEL_STEP, 1.0f) << n;
        EXPECT_NEAR(s.centre(n).y, s.centre("p3-06.png1").y, 1.0f) << n;
        EXPECT_LE(s.size(Built::frameOf(n)).width, ARTMENUS_LEVEL_W) << n << ": the badge canvas covers the button";
    }
    // The ground strip lies flush with the canvas bottom and spans it; the privacy button's spot is free.
    EXPECT_NEAR(s.centre("p1-01-01.png1").y - s.size("p1-01-01.png").height / 2, 0, 0.5f);
    EXPECT_EQ(s.size("p1-01-01.png").width, 1280);
    for (const std::string& n : kScreenLayout) {
        if (n.rfind("p1-", 0) != 0) continue;
        const hx::Vec2 c = s.centre(n);
        const hx::Size z = s.size(Built::frameOf(n));
        const bool coversPrivacy = std::abs(c.x - 640) < z.width / 2 + 75 && c.y + z.height / 2 > 667;
        EXPECT_FALSE(coversPrivacy) << n << " covers the privacy button";
    }
}

TEST(MenusArt, CompositesLoadAndTheBuildRepeats) {
    Built a, b;
    a.build();
    b.build();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(a.written, b.written);
    EXPECT_EQ(a.written.front(), "map.plist");
    for (const std::string& f : a.written) EXPECT_EQ(readAll(a.resDir + f), readAll(b.resDir + f)) << f << " differs between builds";
    for (const char* c : kComposites) {
        const std::string path = a.dir.path() + "composites/" + c + ".png";
        hx::Image img;
        EXPECT_TRUE(img.loadFromFile(path)) << path;
        EXPECT_EQ(readAll(path), readAll(b.dir.path() + "composites/" + c + ".png")) << c;
    }
}

}  // namespace
