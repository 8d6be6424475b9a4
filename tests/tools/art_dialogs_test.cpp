// The dialogs and help sheets: every picture of the shop, lack, pause,
// confirmation and help screens is a frame of the right kind and size, the
// pieces that swap in one place share it, the shop's clipped page keeps the
// visible pieces, the pages load, the composites match their references in
// tests/golden/tools, and a second build writes the same bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "art_dialogs.h"
#include "tools_test_support.h"

namespace {

using toolstest::BuiltArt;

const std::vector<std::string> kLayoutNames = {
    "p10-01.png1", "p10-02.png1", "p10-03.png1",   "p10-04.png1", "p10-05.png1", "p10-06.png1",
    "p10-07.png1", "p10-08.png1", "p10-03-p.png1", "p12-01.png1", "p12-02.png1", "p12-03.png1",
    "p12-04.png1", "p12-05.png1", "p12-06.png1",   "p13-01.png1", "p13-02.png1", "p13-03.png1",
    "p13-04.png1", "p13-05.png1", "p13-06.png1",   "p13-07.png1", "p13-08.png1", "p13-09.png1",
    "p13-10.png1", "p13-11.png1", "p13-14.png1",   "p13-15.png1", "p13-16.png1", "p14-05.png1"};
const std::vector<std::string> kPlainNames = {"p14-01.png", "p14-02.png", "p14-03.png"};

const std::vector<std::string> kComposites = {"shop_coins",  "shop_gems",    "lack_coins",   "lack_gems",       "pause",
                                              "pause_muted", "confirm_skip", "confirm_quit", "confirm_restart", "help"};

TEST(DialogsArt, EveryPictureIsAFrameOfItsKindAndTheBuildRepeats) {
    BuiltArt s;
    s.build(art_buildDialogs);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s.frames.size(), kLayoutNames.size() + kPlainNames.size()) << "nothing more, nothing less";
    for (const std::string& name : kLayoutNames) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(s.frame(name).empty());
        EXPECT_EQ(s.source(name), hx::Size(1280, 720));
        const hx::Rect b = s.box(name);
        EXPECT_GE(b.minX(), 160) << "inside the gate";
        EXPECT_LE(b.maxX(), 1120) << "inside the gate";
        EXPECT_GE(b.minY(), 0);
        EXPECT_LE(b.maxY(), 720);
        if (name.find("-p.") != std::string::npos) {
            EXPECT_EQ(s.size(name), hx::Size(4, 4)) << "markers are small dots";
        }
    }
    EXPECT_EQ(s.source("p14-01.png"), hx::Size(1280, 720)) << "the help background covers the screen";
    for (const char* page : {"p14-02.png", "p14-03.png"}) {
        EXPECT_LE(s.source(page).width, 960) << page << " must fit the 4:3 gate";
        EXPECT_EQ(s.size(page), s.source(page)) << page << " is drawn at its untrimmed size";
    }
    s.expectCompositesMatch(kComposites);
    expectBuildRepeats(s, art_buildDialogs, kComposites);
}

TEST(DialogsArt, SwappedPiecesShareTheirPlaceAndTheShopPageKeepsItsPieces) {
    BuiltArt s;
    s.build(art_buildDialogs);
    ASSERT_FALSE(HasFatalFailure());
    s.expectSamePlace("p10-03.png1", "p10-08.png1");  // the gem page's buttons are placed from its title
    s.expectSamePlace("p12-03.png1", "p12-05.png1");
    s.expectSamePlace("p12-04.png1", "p12-06.png1");
    s.expectSamePlace("p13-09.png1", "p13-14.png1");
    s.expectSamePlace("p13-09.png1", "p13-16.png1");
    s.expectSamePlace("p13-10.png1", "p13-15.png1");
    EXPECT_EQ(s.centre("p13-05.png1"), s.centre("p13-06.png1")) << "the sound-off mark sits on the sound button";

    // The shop frame and the titles stand at the canvas centre line, so that a
    // title placed from the frame and one mapped on its own agree on 16:9.
    EXPECT_EQ(s.centre("p10-01.png1").x, ARTDIALOGS_SHOP_X);
    EXPECT_EQ(s.centre("p10-03.png1").x, ARTDIALOGS_SHOP_X);
    // The page view is the frame's width less two shadow bands and clips: the
    // close button, the buttons and the amount column must lie inside it.
    const float pageW = s.size("p10-01.png1").width - 2 * ARTDIALOGS_SHOP_SHADOW;
    const float left = ARTDIALOGS_SHOP_X - pageW / 2, right = ARTDIALOGS_SHOP_X + pageW / 2;
    for (const char* n : {"p10-02.png1", "p10-04.png1", "p10-05.png1", "p10-06.png1", "p10-07.png1", "p10-03.png1"}) {
        EXPECT_GE(s.box(n).minX(), left) << n;
        EXPECT_LE(s.box(n).maxX(), right) << n;
    }
    // One pack per row, one step apart; the price lands inside its button and
    // the amount column beside the buttons, clear of them; the page dots at
    // 1/8 of the height stay below the frame.
    for (int i = 0; i < 4; ++i) {
        const std::string n = "p10-0" + std::to_string(4 + i) + ".png1";
        EXPECT_EQ(s.centre(n), hx::Vec2(ARTDIALOGS_PACK_X, ARTDIALOGS_ROW0_Y - i * ARTDIALOGS_ROW_STEP)) << n;
        EXPECT_TRUE(s.box(n).contains(s.centre(n) + hx::Vec2(0, ARTDIALOGS_PRICE_DY - 10))) << n;
        EXPECT_LT(ARTDIALOGS_AMOUNT_X + 60, s.box(n).minX()) << n;
        if (i > 0) {
            EXPECT_LT(s.box(n).maxY(), s.box("p10-0" + std::to_string(3 + i) + ".png1").minY()) << n;
        }
    }
    EXPECT_EQ(s.centre("p10-03-p.png1").x, ARTDIALOGS_AMOUNT_X);
    EXPECT_GT(s.box("p10-01.png1").minY(), 720 / 8 + 6);
}

// The confirmation titles name a heart cost; it must be the one the tuning charges.
TEST(DialogsArt, TheStatedHeartCostIsTheTuningsSkipCost) {
    std::ifstream in(std::string(HEXPOP_SOURCE_DIR) + "/assets/tuning/qv.ini", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string key = "\xe8\xb7\xb3\xe5\x85\xb3\xe6\xb6\x88\xe8\x80\x97\xe5\xbf\x83\xe6\x95\xb0=";  // the skip cost's key, UTF-8
    std::string line, value;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) value = line.substr(key.size());
    ASSERT_FALSE(value.empty()) << "no skip cost in qv.ini";
    EXPECT_EQ(std::stoi(value), ARTDIALOGS_HEART_COST);
}

}  // namespace
