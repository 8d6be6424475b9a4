// The header's count-up, stars and best score, and the ball counter's
// warning, extra balls and win count-down, driven at 60 frames per second.
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/progress_timer.h"
#include "play/bub_fnt.h"
#include "play/bub_score.h"
#include "play_fixture.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_particle.h"

namespace {

using playtest::PlayFixture;

// Puts one header or ball counter on a running scene, changes its fields directly as a game
// controller would, and steps frames to see what the widget makes of them. The star count, best
// scores and extra balls live in the shared data(), so tests set those before creating the widget
// that reads them.
class HudTest : public PlayFixture {
protected:
    // The scene gets one frame of its own before a widget is added, so the frame counts in the
    // tests cover only the widget's own frames.
    void SetUp() override {
        PlayFixture::SetUp();
        scene_ = hx::Scene::create();
        hx::Director::instance().runWithScene(scene_);
        frames(1);
    }
    BubScore* addScore(int full) {
        BubScore* s = BubScore::create(full);
        scene_->addChild(s);
        return s;
    }
    BubFnt* addCounter(int balls, bool countMode = true) {
        BubFnt* f = BubFnt::create(balls, countMode);
        scene_->addChild(f);
        return f;
    }
    // Frames until the shown score reaches the score (at most `limit`).
    int countUp(BubScore* s, int limit = 2000) {
        int n = 0;
        while (s->scoreShown != s->scoreNow && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    // Counts direct children only; each comparison adds 0 or 1.
    static int particles(hx::Node* layer) {
        int n = 0;
        for (hx::Node* c : layer->getChildren()) n += dynamic_cast<QVParticle*>(c) != nullptr;
        return n;
    }
    hx::Scene* scene_ = nullptr;
};

// [SECTION] BubScore

TEST_F(HudTest, HeaderStartsFromTheSavedLevel) {
    // The level index counts from zero: 3 shows as "4" and also picks the saved best in
    // lvScore[3].
    data().runLv = 3;
    data().lvScore[3] = 500;
    data().star = 2;  // left over from the last level
    BubScore* s = addScore(1000);
    EXPECT_EQ(s->levelLabel->getString(), "4");
    EXPECT_EQ(s->scoreLabel->getString(), "0");
    EXPECT_EQ(s->bestLabel->getString(), "500");
    EXPECT_EQ(s->scoreBest, 500);
    EXPECT_EQ(s->bar->getPercentage(), 0);
    EXPECT_EQ(data().star, 0);
    EXPECT_EQ(messageBoxes(), 0);
}

// The step is a whole number of points, at least 1, and the last one is cut to land on the score.
// For a gain of 100 in 0.7 s, 100 / 42 + 1 = 3.38 gives 3 a frame, so 33 full steps and a last one
// of 1 point.
TEST_F(HudTest, GainCountsUpInItsTimeAndEndsOnTheScore) {
    struct Case {
        int start, gain;
        float gainTime;
        int perFrame;  // trunc(gain / (gainTime * 60) + 1)
    };
    const Case cases[] = {{0, 60, 1, 2}, {0, 100, 0.7f, 3}, {40, 30, 1, 1}, {7, 600, 0.5f, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        // A full score this high keeps the counts, at most 607, far from the first star.
        BubScore* s = addScore(100000);
        // Equal scores mean nothing is pending, so the count begins exactly at the case's start
        // value.
        s->scoreNow = s->scoreShown = c.start;
        s->gain = c.gain;
        s->gainTime = c.gainTime;
        s->scoreNow += c.gain;
        frames(1);
        EXPECT_EQ(s->scoreShown, c.start + c.perFrame);
        const int rest = countUp(s);
        // The division rounds up: 600 points at 21 a frame take 29 frames. The 1 is the frame
        // already stepped before countUp.
        EXPECT_EQ(rest + 1, (c.gain + c.perFrame - 1) / c.perFrame);
        EXPECT_EQ(s->scoreShown, c.start + c.gain);
        EXPECT_EQ(s->scoreLabel->getString(), std::to_string(c.start + c.gain));
        frames(3);
        EXPECT_EQ(s->scoreShown, c.start + c.gain);  // never past the score
        s->removeFromParent();
    }
}

TEST_F(HudTest, StarsLightAtTheirShownScores) {
    BubScore* s = addScore(1000);
    s->gain = 0;  // one point a frame
    // With a full score of 1000 the stars fall at 33, 66 and 100 percent. Each pair checks the
    // last point before a star and the point that lights it.
    const struct {
        int shown;
        int star;
    } steps[] = {{329, 0}, {330, 1}, {659, 1}, {660, 2}, {999, 2}, {1000, 3}};
    int bursts = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        // The same header runs through all steps, so each count goes on from the previous step's
        // score.
        s->scoreNow = step.shown;
        countUp(s);
        EXPECT_EQ(data().star, step.star);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s->starOn[k] != 0, k < step.star);
        // Only a step that gains a star must show a burst. The others are not checked for zero,
        // since an earlier burst may still be playing.
        if (step.star > bursts) {
            EXPECT_GE(particles(s), 1) << "a star burst on the bar";
        }
        if (step.star == 0) {
            EXPECT_EQ(particles(s), 0);
        }
        bursts = step.star;
        EXPECT_FLOAT_EQ(s->bar->getPercentage(), step.shown / 10.0f);
    }
}

// The best score follows the shown score, not the real one, which is 60 from the start. At 2
// points a frame the label holds 50 for 25 frames and first moves at 52.
TEST_F(HudTest, BestLabelFollowsOnceTheShownScorePassesIt) {
    data().runLv = 0;
    data().lvScore[0] = 50;
    BubScore* s = addScore(1000);
    s->gain = 60;
    s->gainTime = 1;
    s->scoreNow = 60;
    std::vector<int> bestSeen;
    while (s->scoreShown != s->scoreNow) {
        frames(1);
        bestSeen.push_back(std::stoi(s->bestLabel->getString()));
        EXPECT_EQ(s->scoreBest, std::max(50, s->scoreShown));
    }
    EXPECT_EQ(bestSeen.front(), 50);  // 2 points are no record
    EXPECT_EQ(bestSeen.back(), 60);
    EXPECT_EQ(s->bestLabel->getString(), "60");
}

TEST_F(HudTest, WinCountWaitsFifteenFrames) {
    BubScore* s = addScore(1000);
    s->winCount = 1;
    s->gain = 60;
    s->gainTime = 1;
    s->scoreNow = 60;
    // The wait covers exactly 15 frames; the 16th takes the first step, 60 / 60 + 1 = 2 points.
    frames(15);
    EXPECT_EQ(s->scoreShown, 0);
    frames(1);
    EXPECT_EQ(s->scoreShown, 2);
}

TEST_F(HudTest, UndoDropsTheShownScoreAtOnce) {
    BubScore* s = addScore(1000);
    s->gain = 700;
    s->scoreNow = 700;
    countUp(s);
    // A score below the shown one is taken over in a single frame instead of being counted down.
    // The 700 reached before was 70 percent of full, hence the two stars that remain.
    s->scoreNow = 100;  // the controller's undo
    frames(1);
    EXPECT_EQ(s->scoreShown, 100);
    EXPECT_EQ(s->scoreLabel->getString(), "100");
    EXPECT_EQ(data().star, 2) << "stars once reached stay";
}

TEST_F(HudTest, ZeroGainTimeShowsTheScoreAtOnce) {
    BubScore* s = addScore(1000);
    s->gain = 90;
    // A zero time would make the step gain / 0, so this pins down that the whole gain arrives in
    // one frame.
    s->gainTime = 0;
    s->scoreNow = 90;
    frames(1);
    EXPECT_EQ(s->scoreShown, 90);
}

// [SECTION] BubFnt

TEST_F(HudTest, ExtraBallsAreUsedAfterTheLevelsOwn) {
    const struct {
        // The last case has no ball of either kind: both counts stay at 0 and do not go negative.
        int balls, extra, ballsAfter, extraAfter;
    } cases[] = {{0, 2, 0, 1}, {3, 2, 2, 2}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balls * 10 + c.extra);
        data().addBall = c.extra;
        BubFnt* f = addCounter(c.balls);
        f->fntMinus();
        EXPECT_EQ(f->ballsLeft, c.ballsAfter);
        EXPECT_EQ(data().addBall, c.extraAfter);
        f->removeFromParent();
    }
}

TEST_F(HudTest, BallBackAfterAnUndo) {
    // A count below zero is treated as zero before the ball is added, so -1 gives 1 and not 0.
    const struct { int before, after; } cases[] = {{0, 1}, {-1, 1}, {4, 5}};
    for (const auto& c : cases) {
        BubFnt* f = addCounter(c.before);
        f->fntAdd();
        EXPECT_EQ(f->ballsLeft, c.after) << c.before;
        f->removeFromParent();
    }
}

TEST_F(HudTest, ExtraLabelOnlyWithExtraBalls) {
    data().addBall = 0;
    BubFnt* f = addCounter(12);
    EXPECT_EQ(f->ballsLabel->getString(), "12");
    EXPECT_FALSE(f->extraLabel->isVisible());
    data().addBall = 2;
    // The labels are checked after fntBub, which brings them up to date with counts changed from
    // outside.
    f->fntBub();
    EXPECT_TRUE(f->extraLabel->isVisible());
    EXPECT_EQ(f->extraLabel->getString(), "(2)");
    data().addBall = 1;
    f->fntMinus();  // the level's own ball first
    f->fntBub();
    EXPECT_EQ(f->ballsLabel->getString(), "11");
    EXPECT_EQ(f->extraLabel->getString(), "(1)");
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(HudTest, WarningRunsFromTheHintUntilABallComesBack) {
    data().addBall = 1;
    // The hint compares the sum of own and extra balls, so 5 + 1 is still one above it.
    BubFnt* f = addCounter(5);  // 6 left
    ASSERT_EQ(f->hintAt, 5);    // the shipped tuning
    const hx::Color3B white = f->ballsLabel->getColor();
    EXPECT_FALSE(f->blinking);

    f->fntMinus();  // 5 left: 4 own + 1 extra
    f->setTick();
    EXPECT_TRUE(f->blinking);
    seconds(0.5f);
    EXPECT_EQ(f->ballsLabel->getColor(), (hx::Color3B{255, 0, 0}));
    EXPECT_EQ(f->extraLabel->getColor(), (hx::Color3B{255, 0, 0}));
    f->fntMinus();  // still under the hint: the warning goes on
    f->setTick();
    EXPECT_TRUE(f->blinking);
    seconds(0.5f);
    // White here shows that the second setTick did not restart the flash: it went on from red to
    // its next phase, where a fresh start would be red again after half a second.
    EXPECT_EQ(f->ballsLabel->getColor(), white);

    f->fntAdd();
    f->fntAdd();  // 6 left again
    f->setTick();
    EXPECT_FALSE(f->blinking);
    seconds(2);
    EXPECT_EQ(f->ballsLabel->getColor(), white);
    // One change to red and one back make 2; two more seconds add none.
    EXPECT_EQ(f->flashCount, 2) << "the flash stopped";
}

// With the level's own balls spent (after a continue, or with bought extra
// balls), the extra balls are the count; red only when no ball at all is left.
TEST_F(HudTest, SpentOwnBallsShowTheExtraBallsAsTheCount) {
    const struct {
        int extra;
        const char* shown;
        bool red;
    } cases[] = {{5, "5", false}, {0, "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        data().addBall = c.extra;
        BubFnt* f = addCounter(0);  // onEnter: at most 5 left, the warning starts
        EXPECT_TRUE(f->blinking);
        EXPECT_EQ(f->ballsLabel->getString(), c.shown);
        EXPECT_FALSE(f->extraLabel->isVisible()) << "no (n) beside the count";
        seconds(1.0f);  // an even flash: the font colours, unless nothing is left
        EXPECT_EQ(f->ballsLabel->getColor() == (hx::Color3B{255, 0, 0}), c.red);
        f->removeFromParent();
    }
}

// Four balls in 2 s means one every half second, the level's own first: 3 + 1, 2 + 1, 1 + 1, 0 +
// 1, then 0.
TEST_F(HudTest, WinCountDownEmptiesTheCounterOverWinTime) {
    data().addBall = 1;
    BubFnt* f = addCounter(3);  // 4 left: warning on
    ASSERT_TRUE(f->blinking);
    f->winDown = 1;
    f->winTime = 2;
    f->setTick();
    EXPECT_FALSE(f->blinking) << "the count-down ends the warning";
    seconds(0.5f);
    EXPECT_EQ(f->left(), 3);
    seconds(0.5f);
    // The label shows only the level's own balls while some remain, so it reads 1 although 2 are
    // left in total.
    EXPECT_EQ(f->ballsLabel->getString(), "1");
    seconds(0.5f);
    EXPECT_EQ(f->ballsLeft, 0);
    EXPECT_EQ(data().addBall, 1);
    seconds(0.5f);
    EXPECT_EQ(f->left(), 0);
    EXPECT_FALSE(f->extraLabel->isVisible());
    // Running on past winTime must leave the count at 0.
    seconds(1);
    EXPECT_EQ(f->left(), 0);
    EXPECT_EQ(data().addBall, 0);
}

TEST_F(HudTest, OtherModesShowNoCounter) {
    data().addBall = 0;
    // Two balls are below the hint of 5, so in count mode this counter would warn.
    BubFnt* f = addCounter(2, false);
    EXPECT_FALSE(f->isVisible());
    f->setTick();
    EXPECT_FALSE(f->blinking);
}

}  // namespace
