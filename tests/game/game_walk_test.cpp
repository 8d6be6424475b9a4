// A player's first session, end to end through the real screens: the first
// launch opens the main menu; play opens the level-start panel of level 1;
// start (a heart is there, none is taken) opens the play scene; the
// automatic player wins; the result screen settles and stores the win; next
// goes on to level 2. Then a long session: more levels won one after the
// other through the same screens, with no growth of live objects between
// levels.
#include <gtest/gtest.h>

#include <cstdio>  // Required for: std::printf, std::fopen (progress, /proc/self/statm)
#include <string>  // Required for: scene names

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();  // the sanitizer runtime's (its header comes with clang only)
#endif

#include "auto_player.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/persist.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"
#include "screens/app_delegate.h"
#include "screens/game_lv3.h"
#include "screens/game_main.h"
#include "screens/game_win_fail.h"
#include "screens/screen_nav.h"
#include "state/game_data.h"

namespace {

// Resident memory of this process, KiB (Linux); 0 when unknown.
long long residentKiB() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();  // AddressSanitizer holds freed blocks in quarantine: they are no growth
#endif
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * 4 : 0;
}

class GameWalk : public playtest::PlayFixture {
protected:
    static constexpr int kSeedAdd = 20261224;  // one installation: the same boards in every run

    void SetUp() override {
        PlayFixture::SetUp();
        data().reset();  // a first launch
        data().seedAdd = kSeedAdd;
    }
    void TearDown() override {  // each test's AppDelegate has shut its launch down
        PlayFixture::TearDown();
        hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
    }
    hx::Harness& h() { return harness(); }
    std::string running() { return h().runningSceneName(); }

    // Steps frames until the running scene is `name`; false after `maxSeconds`.
    bool waitFor(const std::string& name, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (running() == name && !hx::Director::instance().getNextScene()) return true;
            h().step();
        }
        return running() == name;
    }
    // The level-start panel's start button.
    bool tapStart() {
        GameLv3* panel = runningLayer<GameLv3>();
        return panel && tap(panel->startButton);
    }
    // Taps start until the play scene comes (a banner over the panel may hold
    // the touches for a while); false after `tries` seconds.
    bool startLevel(int tries) {
        for (int i = 0; i < tries; ++i) {
            if (!tapStart()) return false;
            if (waitFor("GameRun", 1)) return true;
        }
        return false;
    }
    // From the level-start panel of lvPick: start, win, settle. Returns false with a failure when a step fails.
    bool playFromPanel(int level) {
        EXPECT_EQ(data().lvPick, level);
        if (!startLevel(8)) return ADD_FAILURE() << "level " << level + 1 << " does not start: " << running(), false;
        EXPECT_EQ(data().runLv, level);
        AutoPlayer player(h());
        const AutoPlayer::Outcome outcome = player.playLevel();
        if (outcome != AutoPlayer::Outcome::Won)
            return ADD_FAILURE() << "level " << level + 1 << ": " << toString(outcome), false;
        if (!waitFor("GameWinFail", 5)) return ADD_FAILURE() << "no result screen: " << running(), false;
        h().step(240);  // the counters run
        return true;
    }
};

TEST_F(GameWalk, FirstLaunchToTheSecondLevelThroughEveryScreen) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(waitFor("GameMain", 1));
    h().step(150);  // the buttons pop in
    EXPECT_TRUE(golden::shotMatches(h(), "game/walk-1-main"));
    EXPECT_EQ(data().lvPick, 0);
    EXPECT_EQ(data().runLv, 0);

    ASSERT_TRUE(tapButton(GameMain::kPlayTag));
    ASSERT_TRUE(waitFor("GameLv3", 2)) << running();
    h().step(90);  // the panel pops in
    EXPECT_TRUE(golden::shotMatches(h(), "game/walk-2-panel"));
    const int hearts = data().heart;
    ASSERT_GT(hearts, 0);

    h().setDrawing(false);
    ASSERT_TRUE(playFromPanel(0));
    h().setDrawing(true);
    h().step();
    EXPECT_TRUE(golden::shotMatches(h(), "game/walk-3-result"));
    const GameRecord won = stored();
    EXPECT_GE(won.lvStar[0], 1);
    EXPECT_EQ(won.lvStar[1], 0) << "level 2 opened";
    EXPECT_EQ(won.heart, hearts) << "starting and winning take no heart";

    ASSERT_TRUE(tapButton(2));  // next: the level pages, which open level 2's panel by themselves
    h().step(2);
    EXPECT_EQ(data().lvPick, 1);
    EXPECT_EQ(running(), "GameLv2");
    EXPECT_TRUE(waitFor("GameLv3", 8)) << running();
}

// Twenty levels in one process, each through the panel, as a player's
// session; the resident memory must not keep growing from one level to the
// next (the first levels load the sheets and sounds; after that it stays).
// bench/peers.sh reads its lines for the peak of such a session.
TEST_F(GameWalk, ALongSessionKeepsItsMemoryFlat) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(waitFor("GameMain", 1));
    h().setDrawing(false);
    h().step(150);
    ASSERT_TRUE(tapButton(GameMain::kPlayTag));
    ASSERT_TRUE(waitFor("GameLv3", 2));
    h().step(90);
    constexpr int kLevels = 20;
    long long kib[kLevels] = {};
    for (int level = 0; level < kLevels; ++level) {
        ASSERT_TRUE(playFromPanel(level));
        ASSERT_TRUE(tapButton(2));  // next: the level pages open the next level's panel
        ASSERT_TRUE(waitFor("GameLv3", 8)) << "level " << level + 2 << ": " << running();
        h().step(90);
        kib[level] = residentKiB();
        std::printf("after level %d: %lld KiB resident\n", level + 1, kib[level]);
    }
    EXPECT_LE(kib[kLevels - 1], kib[2] + 8 * 1024) << "memory grows from level to level";
}

}  // namespace
