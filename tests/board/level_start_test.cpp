/*
 * Pins down how a level's starting board is generated: the numbers derived from level and tuning,
 * the placement of colour seeds, the special early levels, mode, score and bombs, and the repair
 * of unusable tuning. Most tests build a model, call startLevel, then fresh1st, then setUnknow,
 * and compare fields or cells. All draws come from one shared generator, so several tests replay
 * it separately to predict a result or count draws. A change in the number or order of draws
 * therefore shows up here even when the rules stay the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "board/bub_base.h"
#include "board/qv_rand.h"
#include "board_fixture.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/log.h"
#include "qvcore/text.h"

namespace {

// The tuning of the worked example.
BubTuning workedTuning() {
    BubTuning t;
    t.spread = 1;
    t.minColors = 3;
    t.hardMin = 0;
    t.hardMax = 100;
    t.colorBase = 3;
    t.colorStep = 25;
    t.rowBase = 8;
    t.rowStep = 10;
    t.rowMin = 8;
    t.rowMax = 20;
    t.sendBase = 20;
    t.sendStep = 5;
    return t;
}

// The tests expect a level to seed the generator with level + seedAdd, so level 5 with seedAdd
// 12345 starts from 12350. The same pair with the same tuning must give the same board.
std::unique_ptr<BubBase> model(const BubTuning& t, int seedAdd = 0) {
    auto b = std::make_unique<BubBase>();
    b->tune = t;
    b->seedAdd = seedAdd;
    return b;
}

// Cells are stored row by row, 11 to a row, so the first rows * kCols entries are the top of the
// board.
std::vector<int> rowsOf(const BubBase& b, int rows) {
    return std::vector<int>(b.board.begin(), b.board.begin() + rows * BubBase::kCols);
}

TEST(LevelStart, WorkedExampleLevel5) {
    auto b = model(workedTuning(), 12345);
    b->startLevel(5);
    EXPECT_EQ(b->hard, 8);
    EXPECT_EQ(b->colorKinds, 4);
    EXPECT_EQ(b->rowNum, 8);
    EXPECT_EQ(b->sendNum, 19);
    EXPECT_EQ(b->seedCount, 15);
    EXPECT_EQ(b->attempts, 9) << "accepted with t = 0.059";
    // One line per board row, with cell 0 first; the 8 rows fill cells 0 to 87.
    const std::vector<int> expected = {1, 1, 2, 2, 2, 2, 0, 0, 0, 2, 0,  //
                                       1, 1, 1, 3, 2, 2, 0, 0, 0, 0, 0,  //
                                       1, 1, 2, 2, 2, 3, 3, 0, 0, 0, 2,  //
                                       1, 1, 1, 0, 1, 1, 3, 2, 2, 2, 2,  //
                                       1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0,  //
                                       3, 3, 1, 1, 1, 1, 1, 3, 0, 3, 1,  //
                                       3, 3, 3, 1, 1, 1, 1, 3, 3, 1, 1,  //
                                       3, 3, 3, 3, 1, 1, 3, 3, 3, 1, 3};
    EXPECT_EQ(rowsOf(*b, 8), expected);
    // ASSERT stops at the first stray cell instead of reporting every one after it.
    for (int q = 8 * BubBase::kCols; q < BubBase::kCells; ++q) ASSERT_EQ(b->board[q], BubBase::kEmpty) << q;
}

TEST(LevelStart, ThresholdLoosensByAThousandthPerAttempt) {
    // The limit is 0.05 plus 0.001 per attempt, counted from 1, so attempt 9 of the worked example
    // gets 0.059.
    EXPECT_NEAR(BubBase::threshold(1), 0.051f, 1e-7f);
    EXPECT_NEAR(BubBase::threshold(9), 0.059f, 1e-7f);
    EXPECT_NEAR(BubBase::threshold(10), 0.060f, 1e-7f);
}

// Seed placement exactly as the rule reads, one distance and one threshold per
// comparison; the model's table-driven loop must place the same seeds.
std::vector<int> referenceSeeds(QVRand& rng, int rowNum, int k, int& limitResets) {
    // D is the spacing if the seeds shared the cells evenly: 8 rows and 15 seeds give sqrt(88 /
    // 15), about 2.42.
    const float D = sqrtf(static_cast<float>(rowNum * 11) / static_cast<float>(k));
    // The bit pattern fixes the exact float, so no decimal rounding can make a borderline
    // comparison differ from the model.
    const float slope = std::bit_cast<float>(0x378BD096u);
    std::vector<int> seeds;
    int j = 0;
    for (int i = 0; i < k; ++i) {
        for (;;) {
            // The two draws are separate statements because C++ leaves the order of calls within
            // one expression open. Row comes first, then column: with 8 rows, draws 13 and 25 give
            // row 5, column 3, cell 58.
            const unsigned r1 = rng.rand();
            const unsigned r2 = rng.rand();
            const int cand = static_cast<int>(r1 % static_cast<unsigned>(rowNum)) * 11 + static_cast<int>(r2 % 11u);
            // j counts distance comparisons over all candidates and seeds, not just this one; m
            // starts from what is left and falls in step with it.
            int m = 29998 - j;
            bool rejected = false;
            for (int p = 0; p < i; ++p) {
                // A repeated cell is turned down before the counter moves, so it uses up no
                // comparison.
                if (cand == seeds[p]) {
                    rejected = true;
                    break;
                }
                const int dc = cand % 11 - seeds[p] % 11, dr = cand / 11 - seeds[p] / 11;
                const float dist = sqrtf(static_cast<float>(dc * dc + dr * dr));
                // When the comparisons run out the counter starts over and the candidate is taken
                // without further checks, since rejected is still false.
                if (++j > 29998) {
                    j = 0;
                    ++limitResets;
                    break;
                }
                // The required distance shrinks as m falls, towards half of D: about 1.21 where D
                // is 2.42. Crowded boards thus get easier to fill the longer the search runs.
                const float thr = (static_cast<float>(m) * slope + 0.5f) * D;
                --m;
                // A candidate that is too close costs both its draws; the next round takes two new
                // ones, while j carries on.
                if (dist < thr) {
                    rejected = true;
                    break;
                }
            }
            if (!rejected) {
                seeds.push_back(cand);
                break;
            }
        }
    }
    return seeds;
}

TEST(LevelStart, SeedPlacementMatchesTheRuleAsWritten) {
    int limitResets = 0;
    // In five of the cases, such as 7 rows with 77 seeds, the seeds fill every cell, so the last
    // ones must hit the few cells still free.
    const std::pair<int, int> cases[] = {{8, 15}, {9, 27}, {14, 77}, {7, 77},   {3, 33},
                                         {2, 20}, {1, 11}, {64, 89}, {20, 220}, {64, 704}};
    for (auto [rows, k] : cases) {
        for (unsigned seed : {1u, 99u, 4242u}) {
            BubBase b;
            b.rowNum = rows;
            b.hard = 50;
            b.colorKinds = 4;
            qv_randSeed(seed);
            QVRand ref;
            // The copy is taken after seeding and before setBoard, so the reference and the model
            // read the same sequence from the same point.
            ref = qv_randInstance();
            // The reference places the seeds just once, so the limit is set far above the usual
            // 0.05 or so to have the first board accepted.
            b.setBoard(k, 1e9f);
            EXPECT_EQ(b.lastSeeds(), referenceSeeds(ref, rows, k, limitResets)) << rows << " rows, " << k << " seeds";
        }
    }
    EXPECT_GT(limitResets, 0) << "some case runs out of comparisons and takes a candidate as it comes";
}

// With clamps wide open, hard is the raw curve c of the level number.
TEST(LevelStart, BaseDifficultyCurve) {
    BubTuning t = workedTuning();
    t.hardMax = 1000;
    t.rowMax = 64;
    // The curve climbs through a chapter of 45 levels and drops at the start of the next: level 44
    // gives 70, level 45 gives 18. The chapter starts themselves rise: 0, 18, 25, 32, 39.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {4, 6},   {5, 8},   {10, 16},  {20, 32},  {44, 70},
                                         {45, 18}, {60, 39}, {89, 79}, {90, 25}, {135, 32}, {180, 39}, {224, 100}};
    for (auto [level, c] : cases) {
        auto b = model(t);
        b->levelParams(level);
        EXPECT_EQ(b->hard, c) << "level " << level;
    }
}

TEST(LevelStart, ReliefDrawOnlyLateInAChapterAndNotOnEveryFifth) {
    struct Case {
        int level;
        bool draws;
    };
    // Levels 24, 44, 89 and 224 come late enough but are each the last of a group of five; 20 and
    // 45 come too early in their chapters.
    const Case cases[] = {{21, true},  {61, true},  {200, true}, {223, true}, {20, false},
                          {24, false}, {44, false}, {45, false}, {89, false}, {224, false}};
    for (const Case& c : cases) {
        auto b = model(workedTuning(), 7);
        b->levelParams(c.level);
        // Four spread draws and two shot draws always; the relief draw first when due.
        EXPECT_EQ(fixture::drawsSince(static_cast<unsigned>(c.level + 7)), c.draws ? 7 : 6) << "level " << c.level;
    }
}

TEST(LevelStart, ReliefHalvesBelowTheChapterChance) {
    // Level 21 (chapter 0, raw 33): halved when the draw mod 100 is below 25;
    // level 200 (chapter 4, raw 67): below 5.
    const struct {
        int level, raw;
        unsigned below;
    } cases[] = {{21, 33, 25}, {200, 67, 5}};
    for (const auto& c : cases) {
        int seen[2] = {0, 0};
        // Tries seeds until both outcomes have been seen, with 2000 as the bound should one never
        // turn up.
        for (int seedAdd = 0; seedAdd < 2000 && (!seen[0] || !seen[1]); ++seedAdd) {
            QVRand r;
            r.seed(static_cast<unsigned>(c.level + seedAdd));
            // The relief draw is the first after seeding, so a separate generator with the same
            // seed predicts it. Halving is integer division: 33 becomes 16 and 67 becomes 33.
            const bool halved = r.rand() % 100 < c.below;
            BubTuning t = workedTuning();
            t.hardMax = 1000;
            auto b = model(t, seedAdd);
            b->levelParams(c.level);
            ASSERT_EQ(b->hard, halved ? c.raw / 2 : c.raw) << "level " << c.level << " seedAdd " << seedAdd;
            ++seen[halved];
        }
        EXPECT_TRUE(seen[0] && seen[1]) << "both outcomes met for level " << c.level;
    }
}

TEST(LevelStart, SameInputsSameBoardOtherSeedOtherBoard) {
    auto a = model(BubTuning{}, 1000), b = model(BubTuning{}, 1000), c = model(BubTuning{}, 1001);
    for (BubBase* m : {a.get(), b.get(), c.get()}) {
        m->startLevel(30);
        m->fresh1st();
        m->setUnknow(true, false);
    }
    EXPECT_EQ(a->board, b->board);
    // The four lines are copied into vectors to compare their values; handing the arrays straight
    // to EXPECT_EQ would compare addresses.
    EXPECT_EQ(std::vector<int>(a->lines, a->lines + 4), std::vector<int>(b->lines, b->lines + 4));
    EXPECT_NE(a->board, c->board);
}

TEST(LevelStart, TutorialLevels) {
    // Thirty seeds, because a single one could meet these conditions by chance.
    for (int seedAdd = 0; seedAdd < 30; ++seedAdd) {
        auto b0 = model(BubTuning{}, seedAdd);
        b0->startLevel(0);
        // -1 means no target cell, unlike level 4, where fresh1st returns one.
        EXPECT_EQ(b0->fresh1st(), -1);
        const int last = (b0->rowNum - 1) * BubBase::kCols;
        for (int c = 0; c < BubBase::kCols; ++c)
            ASSERT_EQ(b0->board[last + c], b0->lines[0]) << "level 0, seedAdd " << seedAdd;

        auto b1 = model(BubTuning{}, seedAdd);
        b1->startLevel(1);
        EXPECT_EQ(b1->fresh1st(), -1);
        EXPECT_NE(b1->lines[0], b1->lines[1]) << "level 1, seedAdd " << seedAdd;
        EXPECT_GE(b1->lines[1], 0);
    }
}

TEST(LevelStart, Level4TargetsTheCellUnderBothOddBubbles) {
    // Both targets lie in the first empty row: 97 is row 8, column 9, and 107 is row 9, column 8.
    // Alternate rows are shifted by half a cell, so the column touching both odd bubbles depends
    // on whether the row is even or odd.
    for (auto [rows, cell] : {std::pair{8, 97}, std::pair{9, 107}}) {
        BubTuning t;
        // Equal bounds pin the row count, so an even and an odd count can each be tested on
        // purpose.
        t.rowMin = t.rowMax = rows;
        auto b = model(t, 3);
        b->startLevel(4);
        EXPECT_EQ(b->fresh1st(), cell) << rows << " rows";
        const int last = (rows - 1) * BubBase::kCols;
        const int g = b->board[last];
        // m and m2 are the two lowest colours other than g: g = 0 gives 1 and 2, g = 1 gives 0 and
        // 2, g = 2 gives 0 and 1.
        const int m = g == 0 ? 1 : 0;
        const int m2 = m + 1 == g ? m + 2 : m + 1;
        EXPECT_EQ(b->board[last + 9], m);
        EXPECT_EQ(b->board[last + 8], m2);
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) EXPECT_EQ(b->board[last + c], g);
        for (int c = 5; c < 11; ++c) EXPECT_EQ(b->board[last - 11 + c], g);
        // The target touches both odd bubbles.
        int nb[6];
        const int n = b->round(nb, cell, false);
        int touching = 0;
        for (int i = 0; i < n; ++i) touching += nb[i] == last + 8 || nb[i] == last + 9;
        EXPECT_EQ(touching, 2);
    }
}

TEST(LevelStart, EmptyBoardGivesZeroCandidates) {
    auto b = model(BubTuning{});
    b->rowNum = 8;
    // Preset to 5 so that the zeros below prove both entries were written.
    b->lines[2] = b->lines[3] = 5;
    b->linesCand(0);
    b->linesRand();
    EXPECT_EQ(b->lines[2], 0);
    EXPECT_EQ(b->lines[3], 0);
}

TEST(LevelStart, SetUnknowDrawsOnceWhenQuestionMarksAreOff) {
    auto b = model(BubTuning{}, 5);
    b->openLevels = 3;  // no bomb draw
    b->startLevel(2);   // ball-count level: no mode draw
    b->fresh1st();
    // The snapshot is taken just before the call under test; one draw replayed from it must lead
    // to the same generator state. The draw happens even with question marks off, so later draws
    // do not shift with that switch.
    const std::vector<uint8_t> before = qv_randGetStatus();
    b->setUnknow(false, false);
    QVRand r;
    ASSERT_TRUE(r.setStatus(before));
    r.rand();
    EXPECT_EQ(qv_randGetStatus(), r.getStatus());
    EXPECT_FALSE(b->unknowOn);
}

TEST(LevelStart, ModeScoreAndBombs) {
    BubTuning t;
    auto b = model(t, 11);
    b->openLevels = 11;
    b->startLevel(5);
    b->fresh1st();
    b->setUnknow(false, true);
    EXPECT_EQ(b->mode, 0) << "level 5 is time mode";
    EXPECT_TRUE(b->doubleScore);
    const int d = BubBase::byteScore(static_cast<uint8_t>(b->colorKinds / 2));
    // The final 2 is the double score. Bonus division drops the remainder: with 8 rows and 19
    // sends, (88 + 19) * 2 / 19 gives 11.
    EXPECT_EQ(b->scoreFull, (b->rowNum * 11 + b->sendNum) * d * 2);
    EXPECT_EQ(b->bonusFactor, b->scoreFull / (d * b->sendNum));
    EXPECT_EQ(b->boomLeft, t.boomMax);

    // A forced 2 is returned as it is, while a forceMode of 0 at level 3 still gives 1, so 0 there
    // does not select time mode.
    for (auto [forced, level, want] : {std::tuple{2, 9, 2}, std::tuple{0, 3, 1}, std::tuple{-1, 6, 2}}) {
        BubTuning f;
        f.forceMode = forced;
        auto m = model(f);
        m->startLevel(level);
        EXPECT_EQ(m->calculateMode(), want) << "forced " << forced << " level " << level;
    }

    auto few = model(t);
    // One open level fewer than above: no bombs, and calculateBoom also clears boomMax in the
    // model's own tuning.
    few->openLevels = 10;
    EXPECT_FALSE(few->calculateBoom());
    EXPECT_EQ(few->tune.boomMax, 0);
}

TEST(LevelStart, BrokenTuningFileShowsTheStoreMessageAndFallsBack) {
    qv_fileSetBackend({.readResource = [](const std::string&) { return std::string("a=1\nno equals sign\n"); }, .writeFile = {}});
    qv_iniReload(QV_INI_DEFAULT_FILE);
    std::vector<std::string> titles;
    const QVMsgBoxSink previous = qv_osSetMsgBoxSink(
        [&](const std::wstring& title, const std::wstring&) { titles.push_back(qv_wcharToUtf8(title)); });
    BubBase b;
    b.baseINI();
    // Sink, file backend and cache are put back before any check, so later tests do not read the
    // broken file; the sink also refers to the local titles.
    qv_osSetMsgBoxSink(previous);
    qv_fileSetBackend({});
    qv_iniClearCache();

    // Every key reads 0; the values generation cannot run with come back as shipped.
    EXPECT_FALSE(titles.empty());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "找不到节section"), titles.end()) << "the parse error left no section";
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Tuning"), titles.end());
    EXPECT_EQ(b.tune.rowStep, BubTuning{}.rowStep);
    EXPECT_EQ(b.tune.colorStep, BubTuning{}.colorStep);
    EXPECT_EQ(b.tune.sendStep, BubTuning{}.sendStep);
    EXPECT_EQ(b.tune.rowMax, BubTuning{}.rowMax);
    EXPECT_EQ(b.tune.clearNeed, 0) << "values that cannot break the generator keep the store's fallback";
    b.startLevel(3);  // and the level still starts
    EXPECT_GT(b.newH(), 0);
}

TEST(LevelStart, IsOkOnlyWhenEveryCellIsEmpty) {
    BubBase b;
    EXPECT_TRUE(b.isOK());
    // 703 is the last cell of the 64-row board, row 63, column 10, so a scan that ends early would
    // miss it.
    b.board[703] = 3;
    EXPECT_FALSE(b.isOK());
    b.board[703] = 0x80;  // any byte with the top bit set is empty
    EXPECT_TRUE(b.isOK());
}

TEST(LevelStart, TuningThatCannotFinishIsMended) {
    BubTuning t;
    t.rowStep = 0;
    t.rowMax = 90;
    const auto mended = t.mend();
    // One entry for each value replaced, here rowStep and rowMax; the untouched ones are not
    // listed.
    EXPECT_EQ(mended.size(), 2u);
    EXPECT_EQ(t.rowStep, BubTuning{}.rowStep);
    EXPECT_EQ(t.rowMax, BubTuning{}.rowMax);
    EXPECT_TRUE(t.problems().empty());

    // Too many seeds for the rows: the model places as many as fit instead of hanging.
    BubTuning tight;
    tight.hardMin = tight.hardMax = 100;  // 89 seeds
    tight.rowMin = tight.rowMax = 1;      // 11 cells
    auto b = model(tight);
    // levelParams runs first so that generationFinishes judges the numbers of level 30. It only
    // reports; startLevel still ends, with the seeds cut to the 11 cells of one row.
    b->levelParams(30);
    EXPECT_FALSE(b->generationFinishes());
    b->startLevel(30);
    EXPECT_EQ(b->seedCount, 11);
    EXPECT_EQ(b->newH(), 1);
}

// Golden determinism: all 225 levels of the shipped tuning, one seed offset.
TEST(LevelStart, AllLevelsGolden) {
    uint32_t hash = 2166136261u;
    // Each word is xored in and multiplied with 32-bit wraparound, so the order of the values
    // counts as well as the values. Adding or moving a field in the list below changes the
    // expected hash.
    auto mix = [&](uint32_t v) { hash = (hash ^ v) * 16777619u; };
    for (int level = 0; level < 225; ++level) {
        auto b = model(BubTuning{}, 777);
        // Open levels grow along with the level, so the run covers boards both before and after
        // bombs unlock.
        b->openLevels = level + 1;
        b->startLevel(level);
        // A result of -1 is mixed in as 0xffffffff; the cast is well defined.
        mix(static_cast<uint32_t>(b->fresh1st()));
        b->setUnknow(b->tune.unknowUnlock < level, false);
        for (int q = 0; q < BubBase::kCells; ++q) mix(b->board[q]);
        for (int v : {b->hard, b->colorKinds, b->rowNum, b->sendNum, b->attempts, b->mode, b->scoreFull, b->lines[0],
                      b->lines[1], b->lines[2], b->lines[3], b->tune.boomMax})
            mix(static_cast<uint32_t>(v));
    }
    EXPECT_EQ(hash, 0xd07663fcu) << "state hash of all levels: 0x" << std::hex << hash;
}

}  // namespace
