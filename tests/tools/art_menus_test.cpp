// The menus and map sheets: every picture of the main menu, the world map and
// the level pages is a frame with the right source size, screen pieces stand
// inside the gate, the map pieces sit where the map expects them, pictures
// that share a place share their box, the pages load, the composites match
// their references in tests/golden/tools, and a second build writes the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::find, std::sort
#include <cmath>      // Required for: std::abs

#include "art_menus.h"
#include "tools_test_support.h"

namespace {

using toolstest::BuiltArt;

const std::vector<std::string> kScreenLayout = {
    "p1-01-01.png1", "p1-02.png1", "p1-02-01.png1", "p1-02-02.png1", "p1-02-03.png1", "p1-02-04.png1", "p1-03.png1",
    "p1-04.png1",    "p1-05.png1", "p1-06.png1",    "p1-07.png1",    "p1-08.png1",    "p1-09.png1",    "p1-10.png1",
    "p3-01.png1",    "p3-02.png1", "p3-03.png1",    "p3-04.png1",    "p3-05.png1",    "p3-06.png1",    "p3-07.png1",
    "p3-08.png1",    "p3-09.png1", "p3-10.png1",    "p3-11.png1"};
const std::vector<std::string> kMapLayout = {"p2-07.png1",    "p2-08.png1",    "p2-09.png1",    "p2-10.png1",
                                             "p2-11.png1",    "p2-08-01.png1", "p2-09-01.png1", "p2-10-01.png1",
                                             "p2-11-01.png1", "p2-08-02.png1"};
const std::vector<std::pair<std::string, hx::Size>> kPlain = {
    {"p1-01.png", {1280, 720}},  {"p2-01.png", {1280, 720}},  {"p2-01-01.png", {1280, 720}},
    {"p2-02.png", {1000, 1500}}, {"p2-03.png", {1000, 1500}}, {"p2-04.png", {1000, 1500}},
    {"p2-05.png", {1000, 1500}}, {"p2-06.png", {1000, 1500}}, {"p3-12.png", {150, 170}},
    {"p3-13.png", {150, 170}},   {"p3-14.png", {150, 170}},   {"p3-15.png", {150, 170}},
    {"p4-00-01.png", {64, 60}},  {"p4-00-02.png", {64, 60}}};
const std::vector<std::string> kComposites = {"mainmenu", "map", "map_screen", "map_variants", "levels"};

TEST(MenusArt, EveryPictureIsAFrameWhereTheScreensExpectIt) {
    BuiltArt s;
    s.build(art_buildMenus);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s.frames.size(), kScreenLayout.size() + kMapLayout.size() + kPlain.size()) << "nothing more, nothing less";
    for (const std::string& n : kScreenLayout) {
        ASSERT_TRUE(s.has(n)) << n;
        const hx::Size src = s.source(n), z = s.size(n);
        EXPECT_EQ(src.width, 1280) << n;
        EXPECT_EQ(src.height, 720) << n;
        if (n == "p1-01-01.png1") continue;  // the ground strip spans the whole canvas
        const hx::Vec2 c = s.centre(n);
        EXPECT_GE(c.x - z.width / 2, 160) << n << " leaves the gate";
        EXPECT_LE(c.x + z.width / 2, 1120) << n << " leaves the gate";
    }
    for (const std::string& n : kMapLayout) {
        ASSERT_TRUE(s.has(n)) << n;
        EXPECT_EQ(s.source(n).width, ARTMENUS_MAP_W) << n << " is cut from the map canvas";
        EXPECT_EQ(s.source(n).height, ARTMENUS_MAP_H) << n;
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
        EXPECT_LE(s.size(sun).width, 150) << sun;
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
        EXPECT_LE(s.size(n).width, ARTMENUS_LEVEL_W) << n << ": the badge canvas covers the button";
    }
    // The ground strip lies flush with the canvas bottom and spans it; the privacy button's spot is free.
    EXPECT_NEAR(s.centre("p1-01-01.png1").y - s.size("p1-01-01.png").height / 2, 0, 0.5f);
    EXPECT_EQ(s.size("p1-01-01.png").width, 1280);
    for (const std::string& n : kScreenLayout) {
        if (n.rfind("p1-", 0) != 0) continue;
        const hx::Vec2 c = s.centre(n);
        const hx::Size z = s.size(n);
        const bool coversPrivacy = std::abs(c.x - 640) < z.width / 2 + 75 && c.y + z.height / 2 > 667;
        EXPECT_FALSE(coversPrivacy) << n << " covers the privacy button";
    }
}

// The first screen decodes only its own pictures: the main menu's pages hold
// nothing of another screen, and each background and map art is alone on a
// page of its size.
TEST(MenusArt, TheMainMenuAndEachBackgroundHavePagesOfTheirOwn) {
    BuiltArt s;
    s.build(art_buildMenus);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> alone = {"p1-01.png", "p2-01.png", "p2-02.png", "p2-03.png",
                                            "p2-04.png", "p2-05.png", "p2-06.png"};
    std::vector<std::string> foundAlone;
    for (const std::string& w : s.written) {
        if (w.size() < 6 || w.substr(w.size() - 6) != ".plist") continue;
        SCOPED_TRACE(w);
        const hx::ValueMap plist = hx::Plist::readFile(s.resDir + w);
        const hx::ValueMap& onPage = hx::valueAt(plist, "frames").asValueMap();
        size_t mainMenu = 0;
        for (const auto& [name, value] : onPage) mainMenu += name.rfind("p1-", 0) == 0;
        EXPECT_TRUE(mainMenu == 0 || mainMenu == onPage.size()) << "main-menu pictures share a page with others";
        const std::string first = onPage.begin()->first;
        if (std::find(alone.begin(), alone.end(), first) == alone.end()) continue;
        foundAlone.push_back(first);
        EXPECT_EQ(onPage.size(), 1u) << first;
        const hx::Size page =
            hx::Plist::sizeFromString(hx::valueAt(hx::valueAt(plist, "metadata").asValueMap(), "size").asString());
        EXPECT_EQ(page, s.size(first)) << first;
    }
    std::sort(foundAlone.begin(), foundAlone.end());
    EXPECT_EQ(foundAlone, alone);
}

TEST(MenusArt, CompositesMatchTheirReferencesAndTheBuildRepeats) {
    BuiltArt s;
    s.build(art_buildMenus);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(s.written.empty());
    EXPECT_EQ(s.written.front(), "map.plist");
    s.expectCompositesMatch(kComposites);
    expectBuildRepeats(s, art_buildMenus, kComposites);
}

}  // namespace
