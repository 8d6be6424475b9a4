// BubTime: where the warning starts, the flash, the one offer per emptying,
// no offer after a win, the stopped bar, and the refill after an accepted
// offer (by "BubTime失败加t" units, whatever the offer showed).
#include "engine/director.h"
#include "engine/progress_timer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "play/bub_score.h"
#include "play/bub_time.h"
#include "play/game_bubble_time.h"
#include "play_fixture.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"

namespace {

using Stack = std::vector<std::string>;

class TimeBar : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        scene = namedScene("GameRun");
        show(scene);
    }
    void TearDown() override {
        hx::Director::instance().getScheduler()->setTimeScale(1);
        PlayFixture::TearDown();
    }
    // A bar of `units` one-second units on the play scene, started.
    BubTime* start(int units, float redSec = 10, int addUnits = 5) {
        BubTime* t = BubTime::create(units, nullptr);
        t->unitSec = 1;
        t->redSec = redSec;
        t->addUnits = addUnits;
        scene->addChild(t);
        t->timeBegin();
        return t;
    }
    GameBubbleTime* offer() const {
        hx::Scene* top = qv_sceneGetRunning();
        if (!top || top->getChildren().empty()) return nullptr;
        return dynamic_cast<GameBubbleTime*>(top->getChildren().front());
    }

    QVScene* scene = nullptr;
};

TEST_F(TimeBar, TheWarningStartsWhenTheBarFallsBelowTheRedShare) {
    BubTime* t = start(60);
    EXPECT_FLOAT_EQ(t->totalSec, 60);
    hx::Director::instance().getScheduler()->setTimeScale(10);  // 1/6 s a frame: the crossing is still seen exactly
    const float threshold = 10.0f * 100 / 60;                   // 16.67 %
    float before = t->percent();
    while (!t->redOn && t->percent() > 0) {
        before = t->percent();
        frames(1);
    }
    ASSERT_TRUE(t->redOn);
    EXPECT_GE(before, threshold);
    EXPECT_LT(t->percent(), threshold);
    EXPECT_GT(t->percent(), threshold - 0.3f);  // one frame below it, not later
    EXPECT_TRUE(t->redSprite->isVisible());

    // The flash: hidden after 0.5 s, shown again after 1 s.
    hx::Director::instance().getScheduler()->setTimeScale(1);
    frames(30);
    EXPECT_FALSE(t->redSprite->isVisible());
    frames(30);
    EXPECT_TRUE(t->redSprite->isVisible());
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(TimeBar, TheEmptyBarOpensTheOfferOnce) {
    data().outOfBalls = 1;
    data().score = 77;
    BubTime* t = start(3);
    frames(170);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
    seconds(1);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
    EXPECT_EQ(t->offerShown, 1);
    EXPECT_EQ(data().outOfBalls, 0);  // out of time
    EXPECT_EQ(data().score, 0);       // no score header: nothing was shown
    seconds(1);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
}

TEST_F(TimeBar, TheOfferGetsTheScoreTheHeaderShows) {
    BubScore* score = BubScore::create(1000);
    ASSERT_NE(score, nullptr);
    score->scoreNow = score->scoreShown = 345;
    scene->addChild(score);
    BubTime* t = BubTime::create(2, score);
    t->unitSec = 1;
    scene->addChild(t);
    t->timeBegin();
    seconds(2.1f);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
    EXPECT_EQ(data().score, 345);
}

TEST_F(TimeBar, AWonLevelNeverOpensTheOffer) {
    BubTime* t = start(3);
    frames(60);
    t->timeWon = 1;
    seconds(4);
    EXPECT_EQ(t->percent(), 0);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
}

TEST_F(TimeBar, AStoppedBarRunsOutInStopSecAndTheWarningEnds) {
    BubTime* t = start(20, 15);
    EXPECT_EQ(t->unitsLeft(), 20);
    seconds(10);
    EXPECT_EQ(t->unitsLeft(), 10);  // half the bar: trunc(20 * 50 % )
    ASSERT_TRUE(t->redOn);
    t->timeWon = 1;
    t->stopSec = 0.5f;
    t->timeStopped = 1;
    frames(1);
    EXPECT_FALSE(t->redOn);
    EXPECT_FALSE(t->redSprite->isVisible());
    frames(30);
    EXPECT_EQ(t->percent(), 0);
    EXPECT_EQ(t->unitsLeft(), 0);
    seconds(1);
    EXPECT_FALSE(t->redSprite->isVisible());  // no flash any more
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
}

TEST_F(TimeBar, RunningOutLeavesAtMostTheSecondsAskedAndThenOpensTheOffer) {
    const struct {
        float elapsed, asked, left;
    } cases[] = {{10, 0.9f, 0.9f}, {19.5f, 0.9f, 0.5f}};  // never more time than the bar had
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        qv_scenePopToRoot();
        frames(1);
        BubTime* t = start(20);
        seconds(c.elapsed);
        t->runOut(c.asked);
        EXPECT_NEAR(t->percent() * t->totalSec / 100, c.left, 0.02f);
        seconds(c.left - 0.1f);
        EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
        seconds(0.2f);
        EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
        t->removeFromParent();
    }
}

TEST_F(TimeBar, AnAcceptedOfferRefillsByAddUnitsWhateverItShowed) {
    data().gem = 100;
    BubTime* t = start(20, 2, 5);
    seconds(20.1f);
    GameBubbleTime* o = offer();
    ASSERT_NE(o, nullptr);
    o->addSecs = 999;  // what the offer shows and hands over does not size the refill
    o->callFunc(dynamic_cast<QVMenu*>(o->getChildByTag(GameBubbleTime::kAcceptTag)));
    frames(2);  // the play scene is back, and its check has run once
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
    EXPECT_EQ(t->offerShown, 0);
    EXPECT_EQ(data().addTime, 999);
    EXPECT_NEAR(t->percent(), 25, 0.2f);  // 5 of 20 units
    EXPECT_FALSE(t->redOn);               // above the 2 s of red again
    EXPECT_EQ(t->unitsLeft(), 4);         // 24.9 % of 20 units

    seconds(4.8f);
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun"}));
    EXPECT_TRUE(t->redOn);
    seconds(0.2f);  // empty again: a second offer for the second emptying
    EXPECT_EQ(harness().sceneStack(), (Stack{"GameRun", "GameBubbleTime"}));
}

}  // namespace
