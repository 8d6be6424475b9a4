// A level pauses in the background only where a shot could be fired: not
// during the countdown or a shot, not once won, and once only while the
// pause dialog is open; the foreground leaves the dialog open.
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "play/background_pause.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/scene_stack.h"

namespace {

// Starts level 5 with the pause route replaced by one that counts its calls and returns a scene
// named GamePause, so a test sees both how often a pause was asked for and what is running.
class BackgroundPause : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        harness().setDrawing(false);
        play_routes().pauseScene = [this] {
            ++pauses;
            return namedScene("GamePause");
        };
        game = startGame(5);
        ASSERT_NE(game, nullptr);
    }
    void toBackground() {
        hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToBackground, nullptr);
        // Leaves time for the scene change before a test looks at the running scene.
        frames(2);
    }
    // Waits at most 1200 frames, 20 s at 60 frames a second, then asks once more so that the
    // result describes the last frame.
    bool waitReady() {
        for (int i = 0; i < 60 * 20 && !play_shotCouldBeFired(*game); ++i) frames(1);
        return play_shotCouldBeFired(*game);
    }
    // Gives an empty name when the running scene is missing or is no QVScene.
    std::string running() const {
        auto* scene = dynamic_cast<QVScene*>(hx::Director::instance().getRunningScene());
        return scene ? scene->getSceneName() : "";
    }

    GameRun* game = nullptr;
    int pauses = 0;
};

TEST_F(BackgroundPause, NotDuringTheCountdownNorAShot) {
    ASSERT_NE(game->countdown, nullptr);
    toBackground();
    EXPECT_EQ(pauses, 0) << "the countdown runs";
    ASSERT_TRUE(waitReady());
    // Aims 60 points left of the launcher, halfway between the top and bottom lines.
    const hx::Vec2 p{game->run->sendXY.x - 60, (game->run->topLineY + game->run->bottomLineY) / 2};
    game->ray->lastAim = p;
    ASSERT_TRUE(game->ray->touch(p));
    ASSERT_TRUE(game->run->eventSend());
    toBackground();
    EXPECT_EQ(pauses, 0) << "a shot is in flight";
    // Waits until a shot is possible again, so that the win alone can hold back the pause.
    ASSERT_TRUE(waitReady());
    game->run->won = 1;  // the result screen is on its way
    toBackground();
    EXPECT_EQ(pauses, 0) << "the level is won";
}

TEST_F(BackgroundPause, WhereAShotCouldBeFiredThePauseDialogOpensOnce) {
    ASSERT_TRUE(waitReady());
    toBackground();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(running(), "GamePause");
    toBackground();
    EXPECT_EQ(pauses, 1) << "the dialog covers the level: no second one";
    hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToForeground, nullptr);
    frames(2);
    EXPECT_EQ(running(), "GamePause") << "the player resumes, not the window";
    // Closes the dialog as resuming would; the count then reaches 2, so the limit is one pause per
    // open dialog, not per level.
    qv_scenePop();
    frames(2);
    toBackground();
    EXPECT_EQ(pauses, 2) << "back in the level, the next background pauses it again";
}

}  // namespace
