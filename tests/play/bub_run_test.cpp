// BubRun: the turn cycle driven frame by frame. Each test builds a level in
// a scene the way the play scene stacks it, aims by writing the ray's landing
// cell and path directly (the aiming simulation has its own tests), and
// where the case needs a particular board, replaces the generated one.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "board/qv_rand.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "play/bub_fnt.h"
#include "play/bub_move.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/bub_score.h"
#include "play/bub_time.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvcore/ini.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_sprite.h"
#include "qvwidgets/scroll_view.h"

namespace {

using playtest::PlayFixture;

// The first level from 5 on whose set-up draws give `mode`, found with the
// engine-free model in the same order as the controller's level start.
int levelOfMode(int wanted) {
    GameData* gd = GameData::getInstance();
    const int unlock = qv_iniInt(
        "BubRun\xce\xca\xba\xc5\xbd\xe2\xcb\xf8"
        "n");  // BubRun问号解锁n
    for (int lv = 5; lv < GAME_LEVELS; ++lv) {
        BubBase b;
        b.seedAdd = gd->seedAdd;
        b.openLevels = 1;
        b.initBase(lv);
        b.fresh1st();
        b.setUnknow(unlock < lv, false);
        if (b.mode == wanted) return lv;
    }
    return -1;
}

// Fills cells [from, to) with one byte.
void fill(std::map<int, int>& cells, int from, int to, int v) {
    for (int q = from; q < to; ++q) cells[q] = v;
}

class BubRunTest : public PlayFixture {
protected:
    // The level in a running scene, stacked as the play scene does, with a ray.
    BubRun* start(int level) {
        harness().setDrawing(false);
        scene_ = hx::Scene::create();
        hx::Director& director = hx::Director::instance();
        if (director.getRunningScene()) director.replaceScene(scene_);
        else director.runWithScene(scene_);
        run_ = BubRun::create(level);
        if (!run_) return nullptr;
        ray_ = BubRay::create(run_);
        scene_->addChild(ray_);
        scene_->addChild(run_);
        scene_->addChild(run_->move);
        scene_->addChild(run_->viewLayer.get());
        scene_->addChild(run_->overlayLayer.get());
        if (run_->timer) run_->timerLayer->addChild(run_->timer);
        scene_->addChild(run_->score);
        scene_->addChild(run_->fnt);
        run_->setRay(ray_);
        frames(1);
        return waitReady() ? run_ : nullptr;
    }

    bool waitReady(int maxFrames = 1800) {
        for (int i = 0; i < maxFrames && !run_->ready; ++i) frames(1);
        return run_->ready != 0;
    }

    // Replaces the board by `cells` (cell -> byte) in `rows` rows, sprites included.
    void setBoard(const std::map<int, int>& cells, int rows) {
        for (int q = 0; q < BubBase::kCells; ++q) {
            if (run_->cellSprite[q]) run_->cellSprite[q]->removeFromParent();
            run_->cellSprite[q] = nullptr;
            run_->board[q] = BubBase::kEmpty;
        }
        for (auto [q, v] : cells) {
            run_->board[q] = static_cast<uint8_t>(v);
            hx::Sprite* s = Bub2d::ball(v);
            s->setPosition(run_->position(q));
            run_->bubbleLayer->addChild(s);
            run_->cellSprite[q] = s;
        }
        run_->rowNum = rows;
        run_->newRows = rows;
        run_->unknowOn = false;
        run_->boardCopy = run_->board;
    }

    void aimAt(int cell) {
        ray_->sendCell = cell;
        ray_->pathNum = 2;
        ray_->path[0] = run_->sendXY - hx::Vec2{0, run_->yRow0 - run_->yTop};
        ray_->path[1] = run_->position(cell);
    }

    bool fire(int cell, int ball) {
        run_->lines[0] = ball;
        aimAt(cell);
        return run_->eventSend();
    }

    hx::Scene* scene_ = nullptr;
    BubRun* run_ = nullptr;
    BubRay* ray_ = nullptr;
};

// Row 0 of colour 1 stays up; `n` bubbles of colour 0 join the landing cell's group.
std::map<int, int> groupBoard(int n, int& landing, int& rows) {
    std::map<int, int> cells;
    fill(cells, 0, 11, 1);
    const int inGroup = n - 1;  // the ball itself is the last one
    fill(cells, 11, 11 + inGroup, 0);
    landing = 11 + inGroup;
    rows = (landing - 1) / 11 + 1;  // the ball may land in a new row
    return cells;
}

TEST_F(BubRunTest, EveryModeBuildsItsPieces) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const int level = levelOfMode(mode);
        ASSERT_GE(level, 0);
        ASSERT_NE(start(level), nullptr);
        EXPECT_EQ(run_->mode, mode);
        EXPECT_EQ(run_->timer != nullptr, mode == 0);
        EXPECT_NE(run_->move, nullptr);
        EXPECT_EQ(run_->fnt->countMode, mode == 1 ? 1 : 0);
        EXPECT_EQ(data().scoreFull, run_->scoreFull);
        EXPECT_EQ(run_->bubbleLayer->getParent(), run_->clip->getContainer());
        EXPECT_EQ(run_->newRows, run_->rowNum);
        EXPECT_EQ(run_->boardCopy, run_->board);
    }
}

TEST_F(BubRunTest, FiringResolvesTheShotByTheBoardRules) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    const int cell = run_->rowNum * 11 + 5;  // under the board's launcher column
    aimAt(cell);
    BubBase sim = *run_;
    const std::vector<uint8_t> status = qv_randGetStatus();
    const int ballsAfter = run_->fnt->ballsLeft - 1;
    sim.runSend(cell);
    sim.record(run_->score->scoreNow, static_cast<int>(run_->yRow0));
    sim.recordUnknow(sim.unknowColor);
    sim.freshYX();
    const int h = sim.newH();
    sim.runLine(h, sim.boomLeft, ballsAfter);
    const std::vector<uint8_t> simStatus = qv_randGetStatus();
    qv_randSetStatus(status);

    ASSERT_TRUE(run_->eventSend());
    EXPECT_EQ(qv_randGetStatus(), simStatus);  // nothing else drew at the firing
    EXPECT_TRUE(std::equal(sim.board.begin(), sim.board.end(), run_->board.begin()));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(run_->lines[k], sim.lines[k]) << "queue slot " << k;
    EXPECT_EQ(run_->newRows, h);
    EXPECT_EQ(run_->fnt->ballsLeft, ballsAfter);
    EXPECT_EQ(run_->ready, 0);

    ASSERT_TRUE(waitReady());
    EXPECT_EQ(run_->rowNum, h);
    for (int q = 0; q < BubBase::kCells; ++q)
        EXPECT_EQ(run_->cellSprite[q] != nullptr, !BubBase::isEmpty(run_->board[q])) << "cell " << q;
}

TEST_F(BubRunTest, BigGroupsSilenceEverySecondPop) {
    struct Case {
        int pops, sounds;
    };
    for (Case c : {Case{11, 11}, Case{12, 6}, Case{13, 7}}) {
        SCOPED_TRACE(c.pops);
        ASSERT_NE(start(levelOfMode(1)), nullptr);
        int landing = 0, rows = 0;
        setBoard(groupBoard(c.pops, landing, rows), rows);
        ASSERT_TRUE(fire(landing, 0));
        ASSERT_TRUE(waitReady());
        EXPECT_EQ(run_->popped, c.pops);
        EXPECT_EQ(run_->popSounds, c.sounds);
        EXPECT_EQ(run_->boomSounds, 0);
    }
}

TEST_F(BubRunTest, BombPopsItsRowAtOnceWithOneBoom) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    run_->popInterval = 1.1f;  // i / 11 = 0.1 s = 6 frames
    std::map<int, int> cells;
    fill(cells, 0, 11, 1);
    fill(cells, 11, 16, 0);
    setBoard(cells, 2);
    ASSERT_TRUE(fire(16, BubBase::kBomb));
    int scheduled = -1, popped = -1;
    for (int f = 0; f < 600 && popped < 0; ++f) {
        frames(1);
        if (scheduled < 0 && run_->cellSprite[11] == nullptr) scheduled = f;
        if (popped < 0 && run_->popSounds > 0) popped = f;
    }
    ASSERT_GE(scheduled, 0);
    EXPECT_NEAR(popped - scheduled, 6, 1);
    EXPECT_EQ(run_->popSounds, 6);  // the whole row in one frame
    EXPECT_EQ(run_->boomSounds, 1);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(run_->boomSounds, 1);
    for (int q = 11; q < 22; ++q) EXPECT_TRUE(BubBase::isEmpty(run_->board[q]));
}

// Rows 1 and 2 of colour 0 pop around a ball landing at (3, 1); five of them
// lie at a truncated distance of 2, so their staggers run 1..4 and back to 0.
TEST_F(BubRunTest, PopsStaggerWithinOneDistance) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    const float i = 0.6f;
    run_->popInterval = i;
    std::map<int, int> cells;
    fill(cells, 0, 11, 1);
    fill(cells, 11, 33, 0);
    setBoard(cells, 3);
    const int landing = 34;
    std::map<int, hx::RefPtr<hx::Sprite>> sprites;
    for (int q = 11; q < 33; ++q) sprites[q] = run_->cellSprite[q];
    ASSERT_TRUE(fire(landing, 0));

    std::map<int, float> expected;
    std::map<int, int> perDistance;
    for (int q = 11; q <= landing; ++q) {
        if (q == 33) continue;
        const float d = BubBase::distance(q, landing);
        const int k = ++perDistance[static_cast<int>(d)];
        if (q != landing) expected[q] = d * i + static_cast<float>(k % 5) * i / 5;
    }
    EXPECT_GE(perDistance[2], 5);

    int scheduled = -1;
    std::map<int, int> gone;
    for (int f = 0; f < 1200 && gone.size() < sprites.size(); ++f) {
        frames(1);
        if (scheduled < 0 && run_->cellSprite[11] == nullptr) scheduled = f;
        for (auto& [q, s] : sprites)
            if (!gone.count(q) && s->getParent() == nullptr) gone[q] = f;
    }
    ASSERT_GE(scheduled, 0);
    ASSERT_EQ(gone.size(), sprites.size());
    for (auto [q, f] : gone) {
        const int want = static_cast<int>(std::ceil(expected[q] * 60 - 1e-3f));
        EXPECT_NEAR(f - scheduled, want, 1) << "cell " << q << " delay " << expected[q];
    }
}

TEST_F(BubRunTest, WinThrowsBallsLeftPlusTwoThenPushesTheResult) {
    int results = 0;
    play_routes().resultScene = [&results] {
        ++results;
        return QVScene::create();
    };
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    data().addBall = 0;
    run_->fnt->ballsLeft = 6;  // 5 after the winning ball
    setBoard({{0, 0}, {1, 0}}, 1);
    ASSERT_TRUE(fire(2, 0));
    int bonus = 0;
    for (int f = 0; f < 600 && bonus == 0; ++f) {
        frames(1);
        for (hx::Node* n : run_->viewLayer->getChildren()) bonus += n->getName() == Bub2d::kBonusName ? 1 : 0;
    }
    EXPECT_EQ(run_->won, 1);
    EXPECT_EQ(bonus, 7);
    for (int f = 0; f < 600 && results == 0; ++f) frames(1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(data().win, 1);
    EXPECT_EQ(data().score, run_->score->scoreShown);
    EXPECT_EQ(run_->score->scoreShown, run_->score->scoreNow);
    EXPECT_GT(data().score, 0);
    EXPECT_EQ(run_->ready, 0);  // never ready again after a win
}

TEST_F(BubRunTest, SwapIsAllowedDuringTheFlightFiringIsNot) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    ASSERT_TRUE(fire(run_->rowNum * 11 + 5, 0));
    const int a = run_->lines[0], b = run_->lines[1];
    if (a == BubBase::kRainbow) GTEST_SKIP() << "the queue holds a rainbow ball";
    EXPECT_TRUE(run_->eventTrans());
    EXPECT_EQ(run_->lines[0], b);
    EXPECT_EQ(run_->lines[1], a);
    aimAt(run_->rowNum * 11 + 6);
    EXPECT_FALSE(run_->eventSend());
    EXPECT_EQ(run_->shots, 1);
}

TEST_F(BubRunTest, UndoNeedsAShotAndRestoresBoardQueueAndBall) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    const BubBase::Plane before = run_->board;
    EXPECT_FALSE(run_->eventUndo());  // nothing to undo yet
    EXPECT_EQ(run_->ready, 1);
    EXPECT_EQ(run_->board, before);

    int landing = 0, rows = 0;
    setBoard(groupBoard(13, landing, rows), rows);
    const BubBase::Plane board = run_->board;
    const int next = run_->lines[1], balls = run_->fnt->ballsLeft, scoreBefore = run_->score->scoreNow;
    ASSERT_TRUE(fire(landing, 0));
    ASSERT_TRUE(waitReady());
    ASSERT_GT(run_->score->scoreNow, scoreBefore);
    ASSERT_TRUE(run_->eventUndo());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(run_->board, board);
    EXPECT_EQ(run_->lines[0], 0);
    EXPECT_EQ(run_->lines[1], next);
    EXPECT_EQ(run_->fnt->ballsLeft, balls);
    EXPECT_EQ(run_->rowNum, rows);
    EXPECT_EQ(run_->score->scoreNow, scoreBefore);
    for (int q = 0; q < BubBase::kCells; ++q)
        EXPECT_EQ(run_->cellSprite[q] != nullptr, !BubBase::isEmpty(board[q])) << "cell " << q;
    EXPECT_FALSE(run_->eventUndo());  // the history is empty again
}

TEST_F(BubRunTest, RainbowOnARainbowIsRefusedAndNotCounted) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    run_->lines[0] = 0;
    EXPECT_TRUE(run_->eventColor());
    EXPECT_EQ(run_->lines[0], BubBase::kRainbow);
    EXPECT_FALSE(run_->eventColor());
    EXPECT_EQ(run_->colorUses, 1);
    EXPECT_FALSE(run_->eventTrans());  // no swap away from a rainbow ball
}

TEST_F(BubRunTest, OutOfBallsOpensTheContinueOffer) {
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    data().addBall = 0;
    run_->fnt->ballsLeft = 1;
    std::map<int, int> cells;
    fill(cells, 0, 11, 1);
    setBoard(cells, 1);
    ASSERT_TRUE(fire(16, 0));  // lands under row 0 and pops nothing
    for (int f = 0; f < 600 && harness().runningSceneName() != "GameBubbleTime"; ++f) frames(1);
    EXPECT_EQ(harness().runningSceneName(), "GameBubbleTime");
    EXPECT_EQ(data().outOfBalls, 1);
    EXPECT_EQ(data().score, run_->score->scoreShown);
    EXPECT_EQ(run_->won, 0);
}

// The cell where the launcher ball removes the most, judged on a copy of the
// model (the generator is put back afterwards); a cell next to a bubble.
int bestCell(BubRun& run) {
    const std::vector<uint8_t> status = qv_randGetStatus();
    int best = -1, bestRemoved = -1;
    const int lastRow = std::min(run.rowNum, BubBase::kMaxRows - 1);
    for (int q = 0; q < (lastRow + 1) * BubBase::kCols; ++q) {
        if (!run.canLand(q)) continue;
        int nb[6];
        const int n = run.round(nb, q, false);
        bool touches = q < BubBase::kCols;
        for (int k = 0; k < n; ++k) touches = touches || !BubBase::isEmpty(run.board[nb[k]]);
        if (!touches) continue;
        BubBase sim = run;
        sim.runSend(q);
        int removed = 0;
        for (int c = 0; c < BubBase::kCells; ++c) removed += (sim.freshMark[c] || sim.loneMark[c]) ? 1 : 0;
        if (removed > bestRemoved) {
            best = q;
            bestRemoved = removed;
        }
    }
    qv_randSetStatus(status);
    return best;
}

TEST_F(BubRunTest, ALevelPlayedToTheEndPushesTheResultAsAWin) {
    int results = 0;
    play_routes().resultScene = [&results] {
        ++results;
        return QVScene::create();
    };
    ASSERT_NE(start(levelOfMode(1)), nullptr);
    data().addBall = 1000;  // never out of balls
    for (int shot = 0; shot < 200 && !run_->won; ++shot) {
        ASSERT_TRUE(waitReady()) << "shot " << shot;
        const int cell = bestCell(*run_);
        ASSERT_GE(cell, 0);
        aimAt(cell);
        ASSERT_TRUE(run_->eventSend());
    }
    ASSERT_EQ(run_->won, 1);
    EXPECT_TRUE(run_->isOK());
    run_->fnt->ballsLeft = 3;  // the bonus (thrown at the end of the shot) counts them
    data().addBall = 0;
    for (int f = 0; f < 1200 && results == 0; ++f) frames(1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(data().win, 1);
    EXPECT_EQ(data().score, run_->score->scoreShown);
    EXPECT_GT(data().score, 0);
}

}  // namespace
