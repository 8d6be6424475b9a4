// Whole levels played on screen by the automatic player, from the countdown
// to the result screen, with the shipped tuning and resources.
#include <gtest/gtest.h>

#include <cstdio>

#include "auto_player.h"
#include "board/bub_base.h"
#include "engine/director.h"
#include "play/bub_run.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvcore/ini.h"
#include "qvframework/persist.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"
#include "screens/game_lv3.h"
#include "screens/screen_nav.h"
#include "state/game_data.h"

namespace {

class AutoPlay : public playtest::PlayFixture {
protected:
    static constexpr int kSeedAdd = 20261224;

    void SetUp() override {
        PlayFixture::SetUp();
        screens_installPlayRoutes();
        data().seedAdd = kSeedAdd;    // one installation, the same boards in every run
        harness().setDrawing(false);  // whole levels: time runs, nothing is drawn
    }
    hx::Harness& h() { return harness(); }

    // The play scene of `level` as the only screen.
    void startLevel(int level) {
        if (hx::Director::instance().getRunningScene()) qv_scenePopToRoot();
        startGame(level);
        h().step();
    }
    GameRun* playScene() { return runningLayer<GameRun>(); }
    // Waits for the level-start panel and taps its start button until the play scene runs.
    bool startFromPanel() {
        for (int frame = 0; frame < 60 * 10; ++frame) {
            if (h().runningSceneName() == "GameRun") return true;
            GameLv3* panel = runningLayer<GameLv3>();
            if (panel && frame % 30 == 29) tap(panel->startButton);
            h().step();
        }
        return false;
    }
};

TEST_F(AutoPlay, WinsTheFirstTenLevelsOneAfterTheOther) {
    startLevel(0);
    for (int level = 0; level < 10; ++level) {
        ASSERT_EQ(h().runningSceneName(), "GameRun") << "level " << level + 1;
        EXPECT_EQ(data().runLv, level);
        AutoPlayer player(h());
        const AutoPlayer::Outcome outcome = player.playLevel();
        ASSERT_EQ(outcome, AutoPlayer::Outcome::Won)
            << "level " << level + 1 << ": " << toString(outcome) << " after " << player.shots() << " shots";
        std::printf("level %d: %d shots, %u frames\n", level + 1, player.shots(), h().frames());
        h().step(240);  // the counters run on the result screen
        const GameRecord saved = stored();
        EXPECT_GE(saved.lvStar[level], 1) << "level " << level + 1;
        EXPECT_GE(saved.lvScore[level], 1) << "level " << level + 1;
        EXPECT_EQ(saved.lvStar[level + 1], 0) << "the next level opened";
        ASSERT_TRUE(tapButton(2));  // next: the level pages, which open the next level's panel by themselves
        ASSERT_TRUE(startFromPanel()) << "level " << level + 2 << " does not start: " << h().runningSceneName();
    }
}

// The first level from `from` on that starts in `mode`, found by running the
// level start on a model of the board as the play scene does.
int firstLevelOfMode(int mode, int seedAdd, int from) {
    const int unlock = qv_iniInt("BubRun\xce\xca\xba\xc5\xbd\xe2\xcb\xf8n");  // BubRun问号解锁n
    for (int level = from; level < GAME_LEVELS; ++level) {
        BubBase model;
        model.seedAdd = seedAdd;
        model.openLevels = 1;
        model.initBase(level);
        model.fresh1st();
        model.setUnknow(unlock < level, false);
        if (model.mode == mode) return level;
    }
    return -1;
}

TEST_F(AutoPlay, ALostLevelReachesTheOfferOrTheResult) {
    const struct {
        int mode;
        bool shoot;
        const char* scene;
    } cases[] = {
        {1, true, "GameBubbleTime"},   // ball count: the balls run out
        {0, false, "GameBubbleTime"},  // time: the bar empties
        {2, false, "GameWinFail"},     // moving: the board reaches the line
    };
    for (const auto& c : cases) {
        const int level = firstLevelOfMode(c.mode, data().seedAdd, 5);
        ASSERT_GE(level, 0) << "no level of mode " << c.mode;
        data().lvStar[level] = 0;
        startLevel(level);
        ASSERT_EQ(h().runningSceneName(), "GameRun");
        ASSERT_EQ(playScene()->run->mode, c.mode) << "level " << level + 1;
        AutoPlayer player(h());
        player.setAimOnly(true);
        AutoPlayer::Outcome outcome = AutoPlayer::Outcome::Timeout;
        if (c.shoot) {
            outcome = player.playLevel(900);
        } else {
            for (int i = 0; i < 60 * 900 && h().runningSceneName() == "GameRun"; ++i) h().step();
        }
        std::printf("mode %d, level %d: %s after %d shots, %u frames\n", c.mode, level + 1,
                    h().runningSceneName().c_str(), player.shots(), h().frames());
        EXPECT_EQ(h().runningSceneName(), c.scene) << "mode " << c.mode << " level " << level + 1 << " " << toString(outcome);
        if (std::string(c.scene) == "GameWinFail") {
            EXPECT_EQ(data().win, 0);
        }
    }
}

}  // namespace
