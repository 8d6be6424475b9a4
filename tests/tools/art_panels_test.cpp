// The panels sheet: every picture of the heart bar, hearts dialog, level-start
// panel and result screen is a 1280x720 layout frame inside the gate, the
// pictures that swap in one place share their position, the page loads, the
// composites match their references in tests/golden/tools, and a second
// build writes the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "art_panels.h"
#include "tools_test_support.h"

namespace {

using toolstest::BuiltArt;

// Every name of the three groups, as the game asks for them.
const std::vector<std::string> kNames = {
    "p2-16.png1",       "p2-17.png1",       "p2-18.png1",       "p2-18-p.png1",  "p2-19.png1",     "p2-20.png1",
    "p2-21.png1",       "p11-01.png1",      "p11-02.png1",      "p11-03.png1",   "p11-03-01.png1", "p11-03-02.png1",
    "p11-03-03.png1",   "p11-03-04.png1",   "p11-03-05.png1",   "p11-04.png1",   "p11-05.png1",    "p11-05-01.png1",
    "p11-03-02-p.png1", "p11-03-03-p.png1", "p11-03-04-p.png1", "p4-00.png1",    "p4-01.png1",     "p4-01-01.png1",
    "p4-01-02.png1",    "p4-01-03.png1",    "p4-01-04.png1",    "p4-02.png1",    "p4-03.png1",     "p4-04.png1",
    "p4-05.png1",       "p4-06.png1",       "p4-07.png1",       "p4-08.png1",    "p4-09.png1",     "p4-10.png1",
    "p4-11.png1",       "p4-12.png1",       "p4-13.png1",       "p4-14.png1",    "p4-15.png1",     "p4-16.png1",
    "p4-05-p.png1",     "p4-17.png1",       "p4-18.png1",       "p4-19.png1",    "p4-20.png1",     "p4-21.png1",
    "p9-01.png1",       "p9-02.png1",       "p9-02-01.png1",    "p9-03.png1",    "p9-04.png1",     "p9-05.png1",
    "p9-06.png1",       "p9-07.png1",       "p9-08.png1",       "p9-09.png1",    "p9-10.png1",     "p9-10-01.png1",
    "p9-11.png1",       "p9-02-p.png1",     "p9-02-p1.png1",    "p9-02-p2.png1", "p9-02-p3.png1",  "p9-10-p.png1",
    "p9-10-p1.png1",    "p9-10-p2.png1",    "p9-10-p3.png1"};

const std::vector<std::string> kComposites = {"heartbar", "hearts",     "hearts_lack", "levelstart",
                                              "unlock",   "result_win", "result_fail"};

TEST(PanelsArt, EveryPictureIsAGateFrameAndTheBuildRepeats) {
    BuiltArt s;
    s.build(art_buildPanels);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(s.written, (std::vector<std::string>{"panels.plist", "panels.png"})) << "one page holds the groups";
    hx::Image page;
    ASSERT_TRUE(page.loadFromFile(s.resDir + "panels.png"));
    const hx::Rect pageRect(0, 0, static_cast<float>(page.width()), static_cast<float>(page.height()));
    EXPECT_EQ(s.frames.size(), kNames.size()) << "nothing more, nothing less";
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(s.frame(name).empty());
        EXPECT_EQ(s.source(name), hx::Size(1280, 720));
        const hx::Rect r = s.rect(name);
        EXPECT_TRUE(pageRect.contains(r.origin) && pageRect.contains({r.maxX(), r.maxY()}));
        const hx::Vec2 c = s.centre(name);  // the trimmed box on the canvas, y up
        EXPECT_GE(c.x - r.size.width / 2, 160) << "inside the gate";
        EXPECT_LE(c.x + r.size.width / 2, 1120) << "inside the gate";
        EXPECT_GE(c.y - r.size.height / 2, 0);
        EXPECT_LE(c.y + r.size.height / 2, 720);
        if (name.find("-p") != std::string::npos) {
            EXPECT_EQ(r.size, hx::Size(4, 4)) << "markers are small dots";
        }
    }
    s.expectCompositesMatch(kComposites);
    expectBuildRepeats(s, art_buildPanels, kComposites);
}

TEST(PanelsArt, PicturesThatSwapInPlaceShareTheirPlace) {
    BuiltArt s;
    s.build(art_buildPanels);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s.centre("p2-20.png1"), s.centre("p2-21.png1")) << "the sound-off mark sits on the sound button";
    s.expectSamePlace("p11-03.png1", "p11-05.png1");
    s.expectSamePlace("p9-02-01.png1", "p9-10-01.png1");
    s.expectSamePlace("p9-02.png1", "p9-10.png1");
    EXPECT_EQ(s.centre("p9-02-p.png1"), s.centre("p9-10-p.png1"));
    for (int n = 2; n <= 4; ++n) s.expectSamePlace("p4-01-01.png1", "p4-01-0" + std::to_string(n) + ".png1");
    // The four booster kinds are laid out alike: same box, one step apart on one row,
    // so the price spot measured from kind 0 fits every kind.
    for (int k = 0; k < 4; ++k) {
        const auto look = [](int n) { return "p4-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png1"; };
        for (int l = 1; l < 3; ++l) s.expectSamePlace(look(3 * k + 4), look(3 * k + 4 + l));
        EXPECT_EQ(s.rect("p4-04.png1").size, s.rect(look(3 * k + 4)).size) << "p4-04 is every kind's hit area";
        EXPECT_EQ(s.centre(look(3 * k + 4)).x - s.centre("p4-04.png1").x, k * ARTPANELS_BOOSTER_STEP);
        EXPECT_EQ(s.centre(look(3 * k + 4)).y, ARTPANELS_BOOSTER_Y);
    }
    EXPECT_TRUE(s.box("p4-05.png1").contains(s.centre("p4-05-p.png1"))) << "the price sits inside its booster";
    for (int k = 18; k <= 21; ++k) EXPECT_LE(s.rect("p4-" + std::to_string(k) + ".png1").size.width, 960);
    // The level number is printed at the panel centre; the flying heart starts at the bar's heart.
    EXPECT_EQ(s.centre("p4-01.png1"), hx::Vec2(ARTPANELS_PANEL_X, ARTPANELS_LV3_Y));
    EXPECT_EQ(s.centre("p2-18-p.png1"), s.centre("p2-18.png1"));
    EXPECT_NEAR(s.centre("p4-00.png1").x, s.centre("p2-18-p.png1").x, 2);
    EXPECT_NEAR(s.centre("p4-00.png1").y, s.centre("p2-18-p.png1").y, 2);
    // Each star fill stands on its own spot inside the star frame, left to right.
    for (const char* f : {"p9-06.png1", "p9-07.png1", "p9-08.png1"})
        EXPECT_TRUE(s.box("p9-05.png1").contains(s.centre(f))) << f;
    for (const char* m : {"p9-02-p1.png1", "p9-02-p2.png1", "p9-02-p3.png1"})
        EXPECT_TRUE(s.box("p9-02.png1").contains(s.centre(m))) << m;
    for (const char* m : {"p9-10-p1.png1", "p9-10-p2.png1", "p9-10-p3.png1"})
        EXPECT_TRUE(s.box("p9-10.png1").contains(s.centre(m))) << m;
    for (const char* m : {"p11-03-02", "p11-03-03", "p11-03-04"})
        EXPECT_TRUE(s.box(std::string(m) + ".png1").contains(s.centre(std::string(m) + "-p.png1"))) << m;
    EXPECT_LT(s.centre("p9-06.png1").x, s.centre("p9-07.png1").x);
    EXPECT_LT(s.centre("p9-07.png1").x, s.centre("p9-08.png1").x);
}

}  // namespace

namespace {

// The player reads one word for the game's lives, "hearts", on every
// picture: no caption drawn by the art builder says "life" or "lives".
TEST(PanelsArt, CaptionsCallTheLivesHearts) {
    for (const char* file : {"art.cpp", "art_board.cpp", "art_dialogs.cpp", "art_menus.cpp", "art_panels.cpp", "art_play.cpp"}) {
        std::string source = toolstest::readAll(std::string(HEXPOP_SOURCE_DIR) + "/tools/" + file);
        ASSERT_FALSE(source.empty()) << file;
        std::transform(source.begin(), source.end(), source.begin(), [](unsigned char c) { return std::tolower(c); });
        for (size_t open = source.find('"'); open != std::string::npos; open = source.find('"', open + 1)) {
            const size_t close = source.find('"', open + 1);
            if (close == std::string::npos) break;
            const std::string literal = source.substr(open + 1, close - open - 1);
            EXPECT_TRUE(literal.find("life") == std::string::npos && literal.find("lives") == std::string::npos)
                << file << ": \"" << literal << "\"";
            open = close;
        }
    }
}

}  // namespace
