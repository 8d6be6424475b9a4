// The play screen's own sheets: every name the game asks for is a frame with
// the right source size, the layout lands where the screen needs it (header
// on top, markers inside their holders, boosters on one evenly spaced row,
// buttons clear of the board), pages load, the composites match their
// references in tests/golden/tools, and a second build gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "art_board.h"
#include "art_play.h"
#include "tools_test_support.h"

namespace {

const std::vector<std::string> kLayoutNames = {
    "p6-00.png1",    "p5-02.png1",    "p5-03.png1",   "p5-04.png1",    "p5-05.png1", "p5-15.png1", "p5-16.png1",
    "p5-17.png1",    "p5-03-p.png1",  "p5-04-p.png1", "p5-05-p.png1",  "p5-09.png1", "p5-10.png1", "p5-11.png1",
    "p5-12.png1",    "p7-06.png1",    "p7-04.png1",   "p7-01.png1",    "p6-02.png1", "p6-03.png1", "p6-02-01.png1",
    "p8-01.png1",    "p8-05.png1",    "p8-02.png1",   "p8-02-p.png1",  "p8-04.png1", "p8-03.png1", "p8-06.png1",
    "p7-02-01.png1", "p7-02-02.png1", "p7-02.png1",   "p7-02-03.png1", "p7-11.png1", "p7-12.png1", "p7-13.png1",
    "p7-08.png1",    "p7-09.png1",    "p7-10.png1",   "p7-11-p.png1"};
const std::vector<std::string> kSheetPlainNames = {"p6-00-01.png", "p7-03.png"};
const std::vector<std::string> kLooseNames = {"p5-01.png", "p6-01.png"};
const std::vector<std::string> kComposites = {"play",     "play_time",     "play_tutorial",
                                              "continue", "continue_time", "prop"};

struct Box {
    float cx, cy, w, h;  // layout centre (y up) and trimmed size, points
    float left() const { return cx - w / 2; }
    float right() const { return cx + w / 2; }
    float top() const { return cy + h / 2; }
    float bottom() const { return cy - h / 2; }
};

// Both sheets read back the way the game reads them, boxes as the play screen measures them.
struct Built : toolstest::BuiltArt {
    void build() { BuiltArt::build(art_buildPlay); }
    Box box(const std::string& png1) const {
        const hx::Vec2 c = centre(png1);
        return {c.x, c.y, size(png1).width, size(png1).height};
    }
};

bool inside(const Box& mark, const Box& holder) {
    return mark.cx > holder.left() && mark.cx < holder.right() && mark.cy > holder.bottom() && mark.cy < holder.top();
}

TEST(PlayArt, EveryNameIsAFrameOrFileOfTheRightSizeAndPagesLoad) {
    Built b;
    b.build();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& n : kLayoutNames) {
        const std::string f = n.substr(0, n.size() - 1);
        ASSERT_TRUE(b.has(f)) << n;
        EXPECT_EQ(b.source(f).width, 1280) << n;
        EXPECT_EQ(b.source(f).height, 720) << n;
    }
    ASSERT_TRUE(b.has("p6-00-01.png"));
    EXPECT_EQ(b.source("p6-00-01.png").width, 1280);  // the blocker covers the screen
    EXPECT_EQ(b.source("p6-00-01.png").height, 720);
    ASSERT_TRUE(b.has("p7-03.png"));
    EXPECT_EQ(b.source("p7-03.png").width, ARTPLAY_BAR_BUTTON);  // badge canvas = a booster button
    for (const std::string& n : kLooseNames) {
        hx::Image img;
        ASSERT_TRUE(img.loadFromFile(b.resDir + n)) << n;
        EXPECT_EQ(img.width(), 1280);
        EXPECT_EQ(img.height(), 720);
        EXPECT_FALSE(b.has(n)) << n << " must not be registered twice";
    }
    b.expectCompositesMatch(kComposites);
    for (const char* n : {"p5-01.png", "p6-01.png", "play.plist", "play.png", "play_dialogs.plist", "play_dialogs.png"})
        EXPECT_NE(std::find(b.written.begin(), b.written.end(), n), b.written.end()) << n;
    // No name of this group collides with the board's sheet.
    for (const SheetPicture& p : artBoard_pictures()) EXPECT_FALSE(b.has(p.name)) << p.name;
}

TEST(PlayArt, LayoutFitsTheBoardAndKeepsGroupsTogether) {
    Built b;
    b.build();
    ASSERT_FALSE(HasFatalFailure());
    const Box header = b.box("p5-02.png1");
    EXPECT_FLOAT_EQ(header.top(), 720);  // flush with the top; its height places the top line
    EXPECT_FLOAT_EQ(header.bottom(), ARTBOARD_TOPLINE_Y + ARTBOARD_TOPLINE_H / 2.0f);
    EXPECT_FLOAT_EQ(header.cx, 640);
    for (const char* pair : {"p5-03", "p5-04", "p5-05"}) {
        const Box holder = b.box(std::string(pair) + ".png1"), mark = b.box(std::string(pair) + "-p.png1");
        EXPECT_TRUE(inside(mark, holder)) << pair;
        // On 4:3 everything maps alike; on 16:9 the mark moves 4/3 as far from the centre while
        // the holder keeps its canvas offset. The label must stay near the holder's middle on both.
        const float off43 = mark.cx - holder.cx, off169 = (mark.cx - 640) * 4 / 3 - (holder.cx - 640);
        EXPECT_LE(std::abs(off43), 30) << pair;
        EXPECT_LE(std::abs(off169), 30) << pair;
        EXPECT_GT(holder.bottom(), header.bottom() - 1);
    }
    const Box s1 = b.box("p7-06.png1"), s2 = b.box("p7-04.png1"), s3 = b.box("p7-01.png1");
    EXPECT_FLOAT_EQ(s1.cy, s2.cy);
    EXPECT_FLOAT_EQ(s2.cy, s3.cy);
    EXPECT_NEAR(s2.cx - s1.cx, s3.cx - s2.cx, 0.5f);
    EXPECT_GT(s2.cx - s1.cx, s1.w);  // neighbours do not touch
    // Bar buttons: below the bottom line, or outside the board's columns on 4:3 (on 16:9 they only move outward).
    const float boardL = 640 - ARTBOARD_CELL_W * 5.75f, boardR = 640 + ARTBOARD_CELL_W * 5.75f;
    for (const char* n : {"p5-09.png1", "p5-10.png1", "p5-11.png1", "p5-12.png1", "p7-06.png1", "p7-04.png1", "p7-01.png1"}) {
        const Box k = b.box(n);
        EXPECT_TRUE(k.top() < ARTBOARD_BOTTOMLINE_Y - ARTBOARD_BOTTOMLINE_H / 2.0f || k.right() < boardL || k.left() > boardR) << n;
        EXPECT_TRUE(k.left() >= 160 && k.right() <= 1120 && k.top() < header.bottom()) << n;
        EXPECT_GT(std::abs(k.cx - ARTBOARD_LAUNCHER_X), 80) << n << " crowds the launcher";
    }
    // Alternatives share their place: time bar and its flash, prop panels, offer panels and add pictures.
    for (auto [a, c] : {std::pair{"p6-02.png1", "p6-02-01.png1"},
                        {"p7-11.png1", "p7-12.png1"},
                        {"p7-11.png1", "p7-13.png1"},
                        {"p8-01.png1", "p8-05.png1"},
                        {"p8-03.png1", "p8-06.png1"}}) {
        const Box x = b.box(a), y = b.box(c);
        EXPECT_FLOAT_EQ(x.cx, y.cx) << a << " " << c;
        EXPECT_FLOAT_EQ(x.cy, y.cy) << a << " " << c;
        EXPECT_FLOAT_EQ(x.w, y.w) << a << " " << c;
        EXPECT_FLOAT_EQ(x.h, y.h) << a << " " << c;
    }
    EXPECT_TRUE(inside(b.box("p8-02-p.png1"), b.box("p8-02.png1")));
    EXPECT_TRUE(inside(b.box("p7-11-p.png1"), b.box("p7-10.png1")));
    EXPECT_TRUE(inside(b.box("p6-03.png1"), b.box("p6-02.png1")));
    const Box bar = b.box("p5-16.png1"), stars = b.box("p5-17.png1");  // star marks reach 100 % of the bar
    EXPECT_NEAR(stars.right() - 13, bar.right(), 1.5f);
}

// Each prop dialog shows its own booster's sign: the undo dialog the bar's
// white undo arrow, not the red ball and green plus of extra balls.
TEST(PlayArt, UndoDialogShowsTheUndoSign) {
    const std::vector<SheetPicture> pics = artPlay_pictures();
    const auto undo = std::find_if(pics.begin(), pics.end(), [](const SheetPicture& p) { return p.name == "p7-11.png"; });
    ASSERT_NE(undo, pics.end());
    const SheetImage& img = undo->image;
    int red = 0, white = 0;
    for (int y = 274 - 40; y <= 274 + 40; ++y)  // the icon disc: centre (470, 446) y up, radius 46
        for (int x = 470 - 40; x <= 470 + 40; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            if (p[0] > 230 && p[1] < 90 && p[2] < 90) ++red;
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        }
    EXPECT_EQ(red, 0) << "no extra-balls ball";
    EXPECT_GT(white, 150) << "the white arrow";
}

TEST(PlayArt, SecondBuildGivesTheSameBytes) {
    Built b;
    b.build();
    ASSERT_FALSE(HasFatalFailure());
    expectBuildRepeats(b, art_buildPlay, kComposites);
}

}  // namespace
