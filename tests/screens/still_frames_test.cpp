// Still screens draw next to nothing: once a dialog has popped in over a
// paused level or over the world map, the frames go on (timers, the refill
// clock) but none is drawn until something moves or a finger comes. The main
// menu, always moving, and a level waiting for its shot draw every other
// frame.
#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "screens/game_lv.h"
#include "screens/game_main.h"
#include "screens/game_shop.h"

namespace {

class StillFrames : public dialogstest::DialogsFixture {
protected:
    // Frames drawn in `s` seconds from now, drawing on.
    unsigned drawnIn(float s) {
        harness().setDrawing(true);
        frames(1);
        const unsigned before = hx::Director::instance().getDrawnFrames();
        seconds(s);
        return hx::Director::instance().getDrawnFrames() - before;
    }
};

TEST_F(StillFrames, APausedLevelDrawsNothingUntilTouched) {
    ASSERT_NE(startReady(5), nullptr);
    QVMenu* pause = game->bar->button(BubMenu::kPauseTag);
    ASSERT_NE(pause, nullptr);
    harness().tap(pause->getParent()->convertToWorldSpace(pause->getPosition()));
    ASSERT_EQ(stack(), "GameRun,GamePause");
    seconds(2);  // the dialog pops in
    EXPECT_EQ(drawnIn(5), 0u);
    const unsigned before = hx::Director::instance().getDrawnFrames();
    harness().touchDown({10, 10});
    frames(1);
    EXPECT_EQ(hx::Director::instance().getDrawnFrames(), before + 1) << "a touch draws";
}

TEST_F(StillFrames, ADialogOverTheWorldMapDrawsNothing) {
    qv_sceneReplace(GameLv::createScene(), false);
    seconds(2);
    open(GameShop::createScene());
    seconds(2);
    EXPECT_EQ(drawnIn(5), 0u) << stack();
}

TEST_F(StillFrames, TheMainMenuDrawsItsAnimationsThirtyTimesASecond) {
    qv_sceneReplace(GameMain::createScene(), false);
    seconds(3);  // the buttons pop in
    EXPECT_EQ(drawnIn(2), 60u);
}

TEST_F(StillFrames, AnIdleLevelDrawsThirtyTimesASecondAndAShotEveryFrame) {
    ASSERT_NE(startReady(5), nullptr);
    EXPECT_EQ(drawnIn(2), 60u) << "the glow turns while the launcher waits";
    harness().tap(aimPoint());
    frames(1);
    EXPECT_EQ(drawnIn(0.1f), 6u) << "the ball in flight";
}

}  // namespace
