// `hexpop-lab balance`: what its player model may see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance_bot.h"
#include "board/qv_rand.h"
#include "play/bub_run.h"
#include "play_fixture.h"
#include "screens/screen_nav.h"

namespace {

// A level past the lessons, on the play scene, with the launcher ready.
class BalanceBotView : public playtest::PlayFixture {
protected:
    static constexpr int kLevel = 40;  // 0-based

    GameRun* readyLevel() {
        screens_installPlayRoutes();
        harness().setDrawing(false);
        GameRun* scene = startGame(kLevel);
        for (int i = 0; i < 60 * 10 && !(scene->run->ready && !scene->countdown); ++i) frames(1);
        EXPECT_TRUE(scene->run->ready) << "the launcher never got ready";
        return scene;
    }
};

// A question mark's colour is drawn from the game's generator when a shot
// reveals it: a bot that resolved its trial shots with the reveal would see
// a colour no player sees, and would draw from the level's sequence. So with
// many question marks on the board, the choice must not depend on the
// generator's state, must leave that state alone, and must not depend on the
// queue's hidden candidates either.
TEST_F(BalanceBotView, TheChoiceDependsOnNothingAPlayerCannotSee) {
    GameRun* scene = readyLevel();
    BubRun& run = *scene->run;
    run.unknowOn = true;
    for (int q = 0; q < BubBase::kCells; q += 3)  // the sprites stay: the dotted line meets the same board
        if (!BubBase::isEmpty(run.board[q]) && run.board[q] < BubBase::kRainbow) run.board[q] = BubBase::kUnknow;
    const BalanceBot bot(harness(), {.name = "player"}, 7);
    qv_randSeed(1);
    const std::vector<uint8_t> state = qv_randGetStatus();
    const BalanceBot::Choice seen = bot.choose(*scene);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(qv_randGetStatus(), state) << "the bot drew from the game's generator";
    for (unsigned seed : {2u, 3u, 99u, 4242u, 20261224u}) {
        qv_randSeed(seed);
        const BalanceBot::Choice again = bot.choose(*scene);
        EXPECT_TRUE(again == seen) << "generator seeded " << seed << ": cell " << again.cell << " at " << again.degrees
                                   << " degrees, not cell " << seen.cell << " at " << seen.degrees;
    }
    run.lines[2] = (run.lines[2] + 1) % run.colorKinds;
    run.lines[3] = (run.lines[3] + 2) % run.colorKinds;
    EXPECT_TRUE(bot.choose(*scene) == seen) << "the queue's hidden candidates changed the choice";
}

// The view: question marks and bubbles scrolled above the top line have no
// colour; the two shown balls are there, nothing behind them, no history.
TEST_F(BalanceBotView, TheViewHoldsTheBoardOnScreenAndTheTwoShownBalls) {
    GameRun* scene = readyLevel();
    BubRun& run = *scene->run;
    int low = -1;
    for (int q = 0; q < BubBase::kCells; ++q)
        if (!BubBase::isEmpty(run.board[q])) low = q;
    ASSERT_GT(low / BubBase::kCols, 2) << "the level needs a few rows";
    run.board[low] = BubBase::kUnknow;
    run.yRow0 = run.yTop + (run.topLineY + 10 - run.yTop) + 1.5f * run.rowH;  // rows 0 and 1 above the clip
    const BubBase v = BalanceBot::view(*scene);
    for (int q = 0; q < 2 * BubBase::kCols; ++q) {
        if (!BubBase::isEmpty(run.board[q])) {
            EXPECT_EQ(v.board[q], BubBase::kUnknow) << "cell " << q << " above the line";
        }
    }
    EXPECT_EQ(v.board[low], BubBase::kUnknow);
    for (int q = low - 1; q >= 0 && q / BubBase::kCols == low / BubBase::kCols; --q) {
        if (!BubBase::isEmpty(run.board[q]) && run.board[q] != BubBase::kUnknow) {
            EXPECT_EQ(v.board[q], run.board[q]) << "cell " << q;
        }
    }
    EXPECT_EQ(v.lines[0], run.lines[0]);
    EXPECT_EQ(v.lines[1], run.lines[1]);
    EXPECT_EQ(v.lines[2], 0);
    EXPECT_EQ(v.lines[3], 0);
    EXPECT_FALSE(v.unknowOn) << "a trial shot would reveal a colour";
    EXPECT_FALSE(v.canUndo());
}

}  // namespace
