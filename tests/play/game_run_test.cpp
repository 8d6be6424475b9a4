// GameRun: the play scene built through createScene() and run by the
// harness. The level start (saved state, boosters, seed offset), the finger
// forwarded to the aiming, and the physics world across a dialog.
#include <vector>

#include "engine/director.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/bub_tutorial.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/ad_policy.h"
#include "qvframework/scene_stack.h"

namespace {

using playtest::PlayFixture;

class GameRunTest : public PlayFixture {
protected:
    // The play scene of `level`, entered (the countdown runs from here).
    GameRun* start(int level) {
        harness().setDrawing(false);
        return startGame(level);
    }

    // Steps until the controller takes shots (after the countdown and the scroll-in).
    bool waitReady(GameRun* game) {
        for (int i = 0; i < 60 * 20; ++i) {
            if (game->run->ready && !game->countdown) return true;
            frames(1);
        }
        return false;
    }

    // A point above the launcher, inside the aiming band, a little to the left.
    static hx::Vec2 aimPoint(const BubRun* run) { return {run->sendXY.x - 60, (run->topLineY + run->bottomLineY) / 2}; }
};

TEST(GameRunSeed, ChooseSeedAddFollowsTheClockArithmetic) {
    struct Case {
        long s, u;
        int seed;
    };
    // Expected values worked out independently: the wrapping 32-bit product
    // s * 1000, single precision, then / 1000 in double, truncated, absolute.
    const std::vector<Case> cases = {
        {1, 0, 1},
        {1234567890, 123456, 1912276},
        {1700000000, 0, 807049},       // the product wraps to a negative number
        {1700000000, 999999, 807048},  // the microseconds move it before the division
        {2147483, 647000, 2147483},    // rounds up to 2^31 in single precision
        {2147484, 0, 2147483},
        {0, 0, 1},  // 0 is "not chosen": it counts as 1
        {0, 999999, 1},
        {4294968, 0, 1},  // the product wraps to 704
    };
    for (const Case& c : cases) EXPECT_EQ(GameRun::chooseSeedAdd(c.s, c.u), c.seed) << c.s << " s " << c.u << " us";
}

TEST_F(GameRunTest, AFreshInstallationChoosesItsSeedOnceAndKeepsIt) {
    data().seedAdd = 0;  // not chosen yet
    GameRun* game = start(5);
    ASSERT_NE(game, nullptr);
    const int seed = data().seedAdd;
    EXPECT_NE(seed, 0);
    EXPECT_EQ(data().runLv, 5);
    EXPECT_EQ(game->run->seedAdd, seed);  // the board of this level was made with it
    frames(2);                            // the coalesced save is written

    GameData::purgeInstance();  // a new run of the application loads the saved record
    EXPECT_EQ(data().seedAdd, seed);
    data().lvPick = 6;
    qv_sceneReplace(GameRun::createScene(), false);
    frames(2);
    EXPECT_EQ(data().seedAdd, seed);
    EXPECT_EQ(data().runLv, 6);
}

TEST_F(GameRunTest, BoostersBoughtBeforeTheLevelAreHandedOut) {
    struct Case {
        int addOn, addNum, rainbowNum;
        int addBall, colorNum;
    };
    const std::vector<Case> cases = {
        {1, 5, 2, 5, 2},  // extra balls bought
        {0, 5, 4, 0, 4},  // not bought: no extra balls
    };
    for (const Case& c : cases) {
        data().propSlot[0] = 0, data().propSlot[1] = 1, data().propSlot[2] = 2, data().propSlot[3] = 3;
        data().propOn[0] = c.addOn;
        data().propNum[0] = c.addNum;
        data().propOn[2] = 1;  // rainbow bought, so the bar keeps the amount
        data().propNum[2] = c.rainbowNum;
        ASSERT_NE(start(5), nullptr);
        EXPECT_EQ(data().addBall, c.addBall);
        EXPECT_EQ(data().colorNum, c.colorNum);
    }
}

TEST_F(GameRunTest, TouchesMoveTheAimAndOnlyAReleaseAboveTheLauncherFires) {
    GameRun* game = start(5);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(waitReady(game));
    BubRun* run = game->run;
    const hx::Vec2 p = aimPoint(run);

    harness().touchDown(p);
    frames(1);
    EXPECT_EQ(game->ray->lastAim, p);
    EXPECT_TRUE(game->ray->isVisible());
    EXPECT_GE(game->ray->sendCell, 0);
    const hx::Vec2 q{p.x + 120, p.y};
    harness().touchMove(q);
    frames(1);
    EXPECT_EQ(game->ray->lastAim, q);
    // Dragged down below the launcher and released there: no shot.
    const hx::Vec2 below{p.x, run->sendXY.y - 10};
    harness().touchMove(below);
    frames(1);
    EXPECT_FALSE(game->ray->isVisible());
    harness().touchUp(below);
    frames(1);
    EXPECT_EQ(run->shots, 0);
    EXPECT_TRUE(run->ready);

    harness().tap(p);
    EXPECT_EQ(run->shots, 1);
    EXPECT_FALSE(run->ready);
    // During the shot the finger aims nothing.
    const hx::Vec2 last = game->ray->lastAim;
    harness().touchDown(q);
    frames(1);
    EXPECT_EQ(game->ray->lastAim, last);
    harness().touchUp(q);
    frames(1);
    EXPECT_EQ(run->shots, 1);
}

TEST_F(GameRunTest, TheRatingPromptIsHeldWhileTheCountdownOrALessonIsOnScreen) {
    const int free = qv_adClocks().rateHolds;
    const struct {
        int level;
        bool lesson;  // level 0 shows its moving target after the countdown
    } cases[] = {{5, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameRun* game = start(c.level);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(qv_adClocks().rateHolds, free + 1) << "the countdown";
        ASSERT_TRUE(waitReady(game));
        frames(1);
        EXPECT_EQ(qv_adClocks().rateHolds, free + (c.lesson ? 1 : 0));
        if (!c.lesson) continue;
        BubTutorial* lesson = nullptr;
        for (hx::Node* child : game->getChildren())
            if (auto* t = dynamic_cast<BubTutorial*>(child)) lesson = t;
        ASSERT_NE(lesson, nullptr);
        for (int i = 0; i < 60 * 6 && !lesson->targetButton()->isVisible(); ++i) frames(1);
        harness().tap(lesson->targetPosition());
        frames(1);
        EXPECT_EQ(qv_adClocks().rateHolds, free) << "the lesson is gone";
    }
    // A play scene that goes with its lesson still up lets go of its hold.
    ASSERT_NE(start(0), nullptr);
    show(QVScene::create());
    frames(1);
    EXPECT_EQ(qv_adClocks().rateHolds, free);
}

TEST_F(GameRunTest, TheAimingWorldSurvivesADialogOverTheScene) {
    GameRun* game = start(5);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(waitReady(game));
    qv_scenePush(QVScene::create());
    frames(2);
    EXPECT_NE(game->ray->world(), nullptr);
    qv_scenePop();
    frames(2);
    ASSERT_NE(game->ray->world(), nullptr);
    EXPECT_TRUE(game->ray->touch(aimPoint(game->run)));
}

}  // namespace
