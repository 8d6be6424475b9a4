/*
 * Plays single shots on a bubble board and checks what pops, what falls, what undo brings back and
 * when bombs are offered. Each case lays out rows as text, with a dot for an empty cell, and gives
 * the colour count and the four launcher entries. Cells are numbered row by row, 11 to a row, and
 * odd rows sit half a cell to the right, which decides the neighbours. runSend places the ball and
 * marks pops in freshMark and falls in loneMark; later steps record and empty the marked cells.
 * Colour draws come from the process-wide generator, so cases that depend on them seed it after
 * the set-up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/bub_base.h"
#include "board/qv_rand.h"
#include "board_fixture.h"

namespace {

constexpr int E = BubBase::kEmpty;

class Shot : public ::testing::Test {
protected:
    std::unique_ptr<BubBase> b = std::make_unique<BubBase>();

    // The controller's per-shot model steps; returns runSend's result.
    int fire(int cell, int shotsLeft = 20) {
        // The order matters: runSend leaves the popped balls on the board as marks, record takes
        // them down for undo, and freshYX then empties the cells. The height is measured after
        // that, and runLine moves the launcher on using the new height.
        const int popped = b->runSend(cell);
        b->record(0, 0);
        b->recordUnknow(b->unknowColor);
        b->freshYX();
        const int h = b->newH();
        b->runLine(h, b->boomLeft, shotsLeft);
        b->rowNum = h;
        return popped;
    }
    // Eleven cells to a row, so row 2, column 0 is cell 22.
    int at(int row, int col) const { return b->board[row * 11 + col]; }
};

// The shot ball counts towards the group. Joining two 1s makes 3 and pops; joining a single 1
// makes 2, so runSend returns 0 and the ball stays.
TEST_F(Shot, GroupOfClearNeedPopsOneFewerSticks) {
    fixture::setUp(*b, {"1 1 . . . . . . . . .", " 0 0 0 0 0 0 0 0 0 0 0"}, 3, {1, 2, 0, 0});
    // Cell 2 joins 1 1: a group of 3 with the shot ball.
    EXPECT_EQ(b->runSend(2), 3);
    for (int c : {0, 1, 2}) EXPECT_EQ(b->freshMark[c], 1);

    fixture::setUp(*b, {"1 . . . . . . . . . .", " 0 0 0 0 0 0 0 0 0 0 0"}, 3, {1, 2, 0, 0});
    EXPECT_EQ(fire(1), 0);
    EXPECT_EQ(at(0, 1), 1) << "the ball stays stuck";
    EXPECT_EQ(b->lines[0], 2) << "the next ball moves into the launcher";
}

TEST_F(Shot, BubblesHangingOnlyFromThePoppedGroupFall) {
    fixture::setUp(*b, {"2 2 . . . . . . . 0 0", " 3 . . . . . . . 0 . .", "3 . . . . . . . 0 . .", " . . . . . . . . 1 . ."},
                   3, {2, 1, 0, 0});
    // Shot 2 at cell 2 pops 2 2 2; the 3s hung from cell 0/1 only and fall.
    EXPECT_EQ(b->runSend(2), 3);
    EXPECT_EQ(b->loneMark[11], 1);
    EXPECT_EQ(b->loneMark[22], 1);
    EXPECT_EQ(b->loneMark[9], 0);
    // The chain upwards is 41, 30, 19, 9, and cell 9 is in row 0. Cells 11 and 22 lose their
    // support when cells 0 and 1 pop.
    EXPECT_EQ(b->loneMark[41], 0) << "hangs from row 0 through the 0s";
}

TEST_F(Shot, QuestionMarksRevealInNeighbourOrderBeforeThePopTest) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 0 0 0 0 0 0 0 0 0 0 0", "1 ? ? . . . . . . . ."}, 3, {1, 1, 0, 0});
    b->unknowOn = true;
    // Landing at row 3, column 1 (odd row): neighbours in order are above
    // (cell 23 '?'), right, left, then diagonal above (cell 24 '?').
    qv_randSeed(4242);
    // A private generator with the same seed foretells the reveals without using up draws of the
    // process-wide one. A reveal is the draw modulo the colour count, here 3, so the order in
    // which neighbours are visited decides which cell gets which colour.
    QVRand replay;
    replay.seed(4242);
    const uint8_t first = static_cast<uint8_t>(replay.rand() % 3u);
    const uint8_t second = static_cast<uint8_t>(replay.rand() % 3u);
    b->runSend(34);
    EXPECT_EQ(b->board[23], first);
    EXPECT_EQ(b->board[24], second);
    EXPECT_EQ(b->unknowColor[23], first);
    EXPECT_EQ(b->unknowColor[24], second);
    EXPECT_TRUE(b->unknowOpened);
}

TEST_F(Shot, RevealedBubbleJoinsTheGroupAndUndoHidesItAgain) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 2 2 ? 0 0 0 0 0 0 0 0"}, 3, {2, 0, 0, 0});
    b->unknowOn = true;
    // Find a seed whose first draw reveals colour 2.
    unsigned seed = 1;
    // Searching for the seed keeps the case independent of the exact sequence; it needs just a
    // first draw that is 2 modulo 3.
    for (;; ++seed) {
        QVRand r;
        r.seed(seed);
        if (r.rand() % 3u == 2u) break;
    }
    qv_randSeed(seed);
    // Landing at cell 24 (row 2, column 2, even): it touches the '?' at 13
    // and the 2 at 12; revealed as 2, the '?' joins 11 and 12.
    EXPECT_EQ(fire(24), 4);
    EXPECT_EQ(b->board[13], E);
    EXPECT_EQ(b->lastReveals(), std::vector<int>{13}) << "the view turns these back on undo";
    int score = -1, height = -1;
    ASSERT_TRUE(b->undoShot(score, height));
    // The cell was shown as colour 2 when it popped, yet undo restores the hidden mark and not the
    // revealed colour.
    EXPECT_EQ(b->board[13], BubBase::kUnknow) << "a popped question mark comes back as one";
    EXPECT_EQ(b->board[11], 2);
    EXPECT_EQ(b->board[12], 2);
    EXPECT_EQ(b->board[24], E) << "the landing cell stays empty";
}

TEST_F(Shot, RainbowTakesTheLargestGroupLowerColourOnTies) {
    fixture::setUp(*b, {"0 1 0 1 0 1 0 1 0 1 0", " 2 2 . 4 4 1 0 1 0 1 0"}, 5, {BubBase::kRainbow, 1, 0, 0});
    // Cell 13 (row 1, col 2) between 2 2 and 4 4: both groups are 3 with it,
    // colours 0 and 1 only 2.
    EXPECT_EQ(b->runSend(13), 3);
    // The tie between colours 2 and 4 goes to 2, and the rainbow ball takes that colour on the
    // board. Hence cell 11 is marked and cell 14 is not.
    EXPECT_EQ(b->board[13], 2);
    EXPECT_EQ(b->freshMark[11], 1);
    EXPECT_EQ(b->freshMark[14], 0);

    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0"}, 5, {BubBase::kRainbow, 1, 0, 0});
    // With the board emptied, cell 40 (row 3, column 7) has no neighbours, and rowNum 5 keeps it
    // within the rows in use.
    std::fill(b->board.begin(), b->board.end(), E);
    b->rowNum = 5;
    EXPECT_EQ(b->runSend(40), 0);
    EXPECT_EQ(b->board[40], 0) << "alone it becomes colour 0 and stays";
}

TEST_F(Shot, BombClearsItsRowAndDropsEverythingBelow) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 1 . 1 . 1 . 1 . 1 . .", "2 2 2 2 2 2 2 2 2 2 2", " 3 3 3 3 3 3 3 3 3 3 3"},
                   4, {BubBase::kBomb, 1, 0, 0});
    // Row 1 holds 5 bubbles; the bomb lands at column 9 of it.
    EXPECT_EQ(b->runSend(20), 6);
    int falls = 0;
    for (int q = 22; q < 44; ++q) falls += b->loneMark[q];
    EXPECT_EQ(falls, 22) << "rows 2 and 3 fall, though they touch row 1's neighbours";
    // Row 0 is the ceiling and needs no support, so it stays although the row below it is gone.
    EXPECT_EQ(b->loneMark[0], 0);
}

TEST_F(Shot, LandingBelowTheLastRowAddsARow) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 1 1 1 1 1 1 1 1 1 1 1"}, 3, {2, 2, 0, 0});
    b->runSend(22);
    EXPECT_EQ(b->rowNum, 3);
    EXPECT_TRUE(b->rowAdded);
    // Cell 23 is in the row just added, so the flag goes back to false: it speaks for the latest
    // shot, not for the whole game.
    b->runSend(23);
    EXPECT_FALSE(b->rowAdded);
}

TEST_F(Shot, RefusesCellsOutsideTheBoardOrTaken) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0"}, 3, {1, 1, 0, 0});
    b->rowNum = 64;
    const BubBase::Plane before = b->board;
    // The board has 64 rows of 11, so valid cells are 0 to 703 and 704 is the first one past the
    // end. Cell 0 is inside but taken. A refusal returns -1 and changes neither the board nor
    // rowNum.
    for (int cell : {-1, 0, 704, 720}) EXPECT_EQ(b->runSend(cell), -1) << cell;
    EXPECT_EQ(b->board, before);
    EXPECT_EQ(b->rowNum, 64);
}

TEST_F(Shot, EndSweepThreshold) {
    // colorKinds / 1.4 + 1.9: 5 colours give 5.47 (5 swept, 6 kept); 4 colours 4.76.
    const struct {
        int colors, left;
        bool swept;
    } cases[] = {{5, 5, true}, {5, 6, false}, {4, 4, true}, {4, 5, false}, {7, 6, true}, {7, 7, false}};
    for (const auto& c : cases) {
        fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0"}, c.colors, {1, 1, 0, 0});
        std::fill(b->board.begin(), b->board.end(), E);
        // Fills part of row 0 with colours in turn, so nothing falls for lack of support and the
        // number of distinct colours is the smaller of left and colors. For 7 colours the limit is
        // 7 / 1.4 + 1.9 = 6.9, so 6 are swept and 7 kept.
        for (int i = 0; i < c.left; ++i) b->board[i] = static_cast<uint8_t>(i % c.colors);
        int remaining = -1;
        const int distinct = b->quikFresh(remaining);
        EXPECT_EQ(remaining, c.swept ? 0 : c.left) << c.colors << " colours, " << c.left << " left";
        EXPECT_EQ(distinct, c.swept ? 0 : std::min(c.left, c.colors));
        EXPECT_EQ(b->loneMark[0], c.swept ? 1 : 0);
    }
}

TEST_F(Shot, ShotThatPopsNothingStillSweepsAFewBubbles) {
    fixture::setUp(*b, {"0 1 . . . . . . . . .", " . . . . . . . . . . ."}, 4, {2, 2, 0, 0});
    // The count popped is 0 because the ball joins no group. The sweep comes afterwards: 0, 1 and
    // the shot 2 make 3 bubbles, below the 4.76 for 4 colours.
    EXPECT_EQ(fire(2), 0);
    EXPECT_TRUE(b->isOK()) << "3 bubbles on a 4-colour board fall";
}

TEST_F(Shot, UndoOfAShotThatPoppedNothing) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 1 1 1 1 1 1 1 1 1 1 1"}, 3, {2, 1, 0, 0});
    qv_randSeed(5);
    fire(22);
    ASSERT_EQ(at(2, 0), 2);
    int score = -1;
    // For a ball that stuck, undo returns the cell it has just emptied.
    EXPECT_EQ(b->undo(score), 22);
    EXPECT_EQ(at(2, 0), E);
    EXPECT_EQ(b->lines[0], 2);
    EXPECT_EQ(b->lines[1], 1);
}

TEST_F(Shot, UndoRestoresPopsAndFallsAndDrawsNewCandidates) {
    fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0", " 2 2 . 0 0 0 0 0 0 0 0", "1 . . . . . . . . . ."}, 3, {2, 1, 0, 1});
    qv_randSeed(77);
    const BubBase::Plane before = b->board;
    // 2 at cell 13 pops 11, 12, 13; the 1 at 22 hung from 11 only and falls.
    EXPECT_EQ(b->runSend(13), 3);
    // The result counts pops and falls together: 3 popped and 1 fallen. The two arguments are
    // handed back by undoShot as score and height.
    EXPECT_EQ(b->record(123, 45), 4);
    b->recordUnknow(b->unknowColor);
    b->freshYX();
    b->runLine(b->newH(), b->boomLeft, 20);
    ASSERT_EQ(b->board[22], E);

    // Taken right before the undo, so two draws replayed from this status must end in the very
    // state that undo leaves behind.
    const std::vector<uint8_t> rngBefore = qv_randGetStatus();
    int score = 0, height = 0;
    ASSERT_TRUE(b->undoShot(score, height));
    EXPECT_EQ(score, 123);
    EXPECT_EQ(height, 45);
    EXPECT_EQ(b->lines[0], 2);
    EXPECT_EQ(b->lines[1], 1);
    EXPECT_EQ(b->board, before) << "popped and fallen bubbles are back, the landing cell is empty";
    EXPECT_EQ(b->rowNum, 3);
    QVRand r;
    r.setStatus(rngBefore);
    r.rand();
    r.rand();
    EXPECT_EQ(qv_randGetStatus(), r.getStatus()) << "undo draws two new candidates";
    EXPECT_FALSE(b->canUndo());
    EXPECT_FALSE(b->undoShot(score, height));
    EXPECT_EQ(b->undo(score), -1) << "no history: nothing changes";
}

TEST_F(Shot, UndoResultTellsWhatCameBack) {
    // The result of undo tells the view what to show: a cell number means empty that cell, -2 that
    // there is nothing or a single cell to bring back, -1 that several came back. The same -1 is
    // returned when there is no history.
    const struct {
        const char* name;
        const char* row0;
        int ball, cell, clearNeed, want;
    } cases[] = {
        {"stuck ball: the landing cell to empty", "1 1 1 1 1 1 1 1 . . 0", 2, 9, 3, 9},
        {"lone bomb: nothing to show", "1 1 1 1 1 1 1 1 . . 0", BubBase::kBomb, 11, 3, -2},
        {"one cell besides the ball", "1 1 1 1 1 1 1 1 . . 0", 0, 9, 2, -2},
        {"several cells", "1 1 1 1 1 1 1 . . 0 0", 0, 8, 3, -1},
    };
    for (const auto& c : cases) {
        fixture::setUp(*b, {c.row0, " . . . . . . . . . . ."}, 3, {c.ball, 1, 0, 0});
        // With clearNeed 2 the ball 0 at cell 9 pops with cell 10 alone, which gives the case with
        // one restored cell.
        b->tune.clearNeed = c.clearNeed;
        const BubBase::Plane before = b->board;
        b->runSend(c.cell);
        b->record(0, 0);
        b->freshYX();
        int score = 0;
        EXPECT_EQ(b->undo(score), c.want) << c.name;
        EXPECT_EQ(b->board, before) << c.name;
    }
}

TEST_F(Shot, BombWindows) {
    // boomMax 2, 30 shots, first window (20, 50): 6 < used < 15.
    const struct {
        int used;
        bool draws;
    } cases[] = {{6, false}, {7, true}, {14, true}, {15, false}};
    for (const auto& c : cases) {
        fixture::setUp(*b, {"0 0 0 0 0 0 0 0 0 0 0"}, 3, {1, 1, 1, 1});
        b->tune.boomMax = 2;
        b->tune.boomA = {20, 50};
        b->tune.boomR = 100;
        b->tune.boomA2 = {0, 0};
        b->sendNum = 30;
        int bombs = 2;
        qv_randSeed(3);
        // The second argument is the shots left, so 7 used means 23. Inside the window one draw is
        // taken, the bomb goes to launcher entry 2 and the caller's stock drops from 2 to 1.
        b->linesBoom(bombs, 30 - c.used);
        EXPECT_EQ(fixture::drawsSince(3), c.draws ? 1 : 0) << "used " << c.used;
        EXPECT_EQ(bombs, c.draws ? 1 : 2);
        EXPECT_EQ(b->lines[2], c.draws ? BubBase::kBomb : 1);
    }
}

}  // namespace
