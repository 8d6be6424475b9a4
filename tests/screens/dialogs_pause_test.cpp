// The pause dialog (screens/game_pause.h) over a running level, the quit and
// restart confirmations it leads to, and the play scene's Back key.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs_fixture.h"
#include "screens/game_exit_skip.h"
#include "screens/game_lv2.h"

namespace {

// Plays level 5 for real and drives the dialogs by taps and the Back key, then reads the result
// from the scene stack string, the game data and the fixture's counters. The helpers return void
// because gtest's ASSERT macros need it.
class PauseTest : public dialogstest::DialogsFixture {
protected:
    // The level running and the pause dialog open over it through the bar's pause button.
    void pauseLevel() {
        // Starts a new level on each call and stores it in `game`, so tests can call this in a
        // loop.
        ASSERT_NE(startReady(5), nullptr);
        tapPause();
    }
    void tapPause() {
        QVMenu* pause = game->bar->button(BubMenu::kPauseTag);
        ASSERT_NE(pause, nullptr);
        // A node's position is in its parent's coordinates, so the parent converts it to the world
        // point that the tap needs.
        harness().tap(pause->getParent()->convertToWorldSpace(pause->getPosition()));
        ASSERT_EQ(stack(), "GameRun,GamePause");
        seconds(1);  // the dialog and its close button pop in
    }
    // Pause, then the confirmation of `tag` (quit or restart).
    void openConfirmation(int tag) {
        pauseLevel();
        ASSERT_TRUE(tapButton(tag));
        frames(1);
        // The confirmation has taken the pause dialog's place on the stack instead of lying on top
        // of it, which is why cancelling lands in the game.
        ASSERT_EQ(stack(), "GameRun,GameExitSkip");
        seconds(1);
    }
};

TEST_F(PauseTest, QuitConfirmedTakesTheHeartAndOpensTheLevelPagesOnTheLevel) {
    // The fixture sets the cost to one heart, so 4 must become 3.
    data().heart = 4;
    openConfirmation(GamePause::kQuitTag);
    // Quit sets both flags to 1, while the restart test below expects both at 0.
    EXPECT_EQ(data().askLeave, 1);
    EXPECT_EQ(data().askQuit, 1);
    // The quit variant has one confirm button and no cancel button.
    EXPECT_NE(button(GameExitSkip::kQuitTag), nullptr);
    EXPECT_EQ(button(GameExitSkip::kYesTag), nullptr);
    EXPECT_EQ(button(GameExitSkip::kNoTag), nullptr);

    ASSERT_TRUE(tapButton(GameExitSkip::kQuitTag));
    frames(1);
    EXPECT_EQ(stack(), "LevelPages");
    EXPECT_EQ(levelPages, 1);
    EXPECT_EQ(heartAtLevelPages, 4) << "the level pages are built before the heart is taken";
    EXPECT_EQ(data().heart, 3);
    EXPECT_EQ(data().backToLv, 1);
    EXPECT_EQ(data().autoLv3, 0) << "quitting must not reopen the level-start panel";
    EXPECT_EQ(data().heartLost, 0);
    // The loss must reach the stored state too, not just the data in memory.
    EXPECT_EQ(stored().heart, 3);
    EXPECT_EQ(messageBoxes(), 0) << "every picture and key of both dialogs is there";
}

TEST_F(PauseTest, RestartConfirmedTakesTheHeartAndAsksForTheLevelStartPanel) {
    data().heart = 2;
    openConfirmation(GamePause::kRestartTag);
    EXPECT_EQ(data().askLeave, 0);
    EXPECT_EQ(data().askQuit, 0);
    EXPECT_EQ(button(GameExitSkip::kQuitTag), nullptr);
    ASSERT_TRUE(tapButton(GameExitSkip::kYesTag));
    frames(1);
    EXPECT_EQ(stack(), "LevelPages");
    EXPECT_EQ(data().heart, 1);
    EXPECT_EQ(data().autoLv3, 1);
    EXPECT_EQ(data().backToLv, 1);
    // The level given to startReady in pauseLevel.
    EXPECT_EQ(data().lvPick, 5) << "the panel reopens on the game's level";
    EXPECT_EQ(stored().heart, 1);
}

TEST_F(PauseTest, RestartThroughTheRealLevelPagesReopensTheLevelStartPanelOfTheLevel) {
    screens_routes().levelPages = [] { return GameLv2::createScene(); };
    data().heart = 3;
    openConfirmation(GamePause::kRestartTag);
    ASSERT_TRUE(tapButton(GameExitSkip::kYesTag));
    frames(1);
    EXPECT_EQ(stack(), "GameLv2");
    seconds(6);  // the pages pop their buttons in, then open the panel by themselves
    EXPECT_EQ(stack(), "GameLv3");
    EXPECT_EQ(data().lvPick, 5);
    // The request works once: left at 1, it would still be pending after the panel has opened.
    EXPECT_EQ(data().autoLv3, 0) << "consumed by the level pages";
}

TEST_F(PauseTest, CancellingAConfirmationReturnsStraightToTheGame) {
    // The quit variant has no No button, so the close button is tried there, while No and Back are
    // tried on the restart variant. -1 is no button tag, it selects pressBack.
    for (int tag : {GameExitSkip::kCloseTag, GameExitSkip::kNoTag, -1 /* Back */}) {
        data().heart = 3;
        openConfirmation(tag == GameExitSkip::kCloseTag ? GamePause::kQuitTag : GamePause::kRestartTag);
        if (tag < 0) pressBack();
        else ASSERT_TRUE(tapButton(tag));
        // The tap needs this frame for the stack change; pressBack has already run one of its own.
        frames(1);
        EXPECT_EQ(stack(), "GameRun") << "cancel tag " << tag;
        EXPECT_EQ(data().heart, 3);
        EXPECT_EQ(levelPages, 0);
    }
}

TEST_F(PauseTest, ConfirmingWithoutEnoughHeartsOpensTheHeartsDialogAndCostsNothing) {
    for (int tag : {GamePause::kQuitTag, GamePause::kRestartTag}) {
        data().heart = 0;
        // Cleared in each pass, so the 1 expected below must come from this pass.
        data().lifeLack = 0;
        openConfirmation(tag);
        ASSERT_TRUE(tapButton(tag == GamePause::kQuitTag ? GameExitSkip::kQuitTag : GameExitSkip::kYesTag));
        frames(1);
        // The hearts dialog goes on top and the confirmation stays below it, so nothing has been
        // left yet.
        EXPECT_EQ(stack(), "GameRun,GameExitSkip,GameLife");
        EXPECT_EQ(data().lifeLack, 1);
        EXPECT_EQ(data().heart, 0);
        EXPECT_EQ(data().autoLv3, 0);
        EXPECT_EQ(levelPages, 0);
        // Drops both dialogs at once before the next pass starts its own level.
        qv_scenePopToRoot();
        frames(1);
    }
}

TEST_F(PauseTest, ResumeCloseAndBackReturnToTheRunningLevel) {
    for (int way : {GamePause::kResumeTag, GamePause::kCloseTag, -1 /* Back */}) {
        pauseLevel();
        // Read after the dialog is open, so requests made while the level started are not counted.
        const int adsBefore = ads;
        if (way < 0) pressBack();
        else ASSERT_TRUE(tapButton(way));
        frames(1);
        ASSERT_EQ(stack(), "GameRun") << "way " << way;
        EXPECT_EQ(ads, adsBefore + 1) << "the bar enters the stage again";
        // The level goes on: the next release above the launcher fires.
        const int shots = game->run->shots;
        harness().tap(aimPoint());
        EXPECT_EQ(game->run->shots, shots + 1) << "way " << way;
    }
}

TEST_F(PauseTest, TheSoundSwitchFlipsSoundAndMusicAndShowsTheMark) {
    // Both start at 1, so one tap has to turn both off and the next has to turn both on.
    data().sound = 1;
    data().music = 1;
    pauseLevel();
    GamePause* pause = running<GamePause>();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->soundMark, nullptr);
    EXPECT_FALSE(pause->soundMark->isVisible());
    ASSERT_TRUE(tapButton(GamePause::kSoundTag));
    EXPECT_EQ(data().sound, 0);
    EXPECT_EQ(data().music, 0);
    EXPECT_TRUE(pause->soundMark->isVisible());
    ASSERT_TRUE(tapButton(GamePause::kSoundMarkTag));  // the mark lies over the switch
    EXPECT_EQ(data().sound, 1);
    EXPECT_EQ(data().music, 1);
    EXPECT_FALSE(pause->soundMark->isVisible());
    EXPECT_EQ(stack(), "GameRun,GamePause");
}

TEST_F(PauseTest, TheMarkStartsVisibleWhenTheSoundIsOff) {
    // Set before the dialog is built, because this checks the mark's first state and not its
    // reaction to a tap.
    data().sound = 0;
    pauseLevel();
    EXPECT_TRUE(running<GamePause>()->soundMark->isVisible());
}

TEST_F(PauseTest, BackOnThePlaySceneOpensThePauseDialogOnlyWhenReady) {
    // startGame is used instead of startReady because it does not wait, so two frames later the
    // level is not ready yet.
    game = startGame(5);
    ASSERT_NE(game, nullptr);
    frames(2);
    ASSERT_FALSE(game->run->ready) << "the countdown is still running";
    pressBack();
    EXPECT_EQ(stack(), "GameRun");

    // A second level, this time run until the controller takes shots; `game` now points at it.
    ASSERT_NE(startReady(5), nullptr);
    harness().tap(aimPoint());  // a shot in flight
    ASSERT_FALSE(game->run->ready);
    pressBack();
    EXPECT_EQ(stack(), "GameRun") << "no pause during a shot";

    // Waits for the shot to end, for at most 600 frames, so a level that never gets ready fails
    // the assertion below instead of hanging the test.
    for (int i = 0; i < 60 * 10 && !game->run->ready; ++i) frames(1);
    ASSERT_TRUE(game->run->ready);
    pressBack();
    EXPECT_EQ(stack(), "GameRun,GamePause");
    seconds(1);
    pressBack();  // Back on the dialog resumes
    EXPECT_EQ(stack(), "GameRun");
}

TEST_F(PauseTest, Pictures) {
    // The fixture's SetUp turns drawing off, so a test that takes pictures turns it on first.
    harness().setDrawing(true);
    ASSERT_NE(startReady(5), nullptr);
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_under_pause.png"));
    tapPause();
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_pause.png"));
    ASSERT_TRUE(tapButton(GamePause::kQuitTag));
    seconds(1);
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_quit.png"));
    // Back on the confirmation leads to the game and not to the pause dialog, so the dialog has to
    // be opened again for the restart picture.
    pressBack();
    ASSERT_EQ(stack(), "GameRun");
    frames(2);
    tapPause();
    ASSERT_TRUE(tapButton(GamePause::kRestartTag));
    seconds(1);
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_restart.png"));
}

}  // namespace
