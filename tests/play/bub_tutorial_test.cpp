// The lessons of levels 0 to 4 on a real play scene: each waits for its one
// tap, does its action and removes itself. Taps go through the harness, so
// the blockers and the targets are tested the way a finger meets them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director.h"
#include "play/bub_menu.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/bub_tutorial.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"

namespace {

using playtest::PlayFixture;

// The six neighbours of a cell; odd rows sit half a cell to the right.
std::vector<int> neighbours(int cell) {
    const int r = cell / 11, c = cell % 11;
    const int shift = r % 2;  // odd rows reach one column further right above and below
    const int rc[6][2] = {{r - 1, c - 1 + shift}, {r - 1, c + shift}, {r, c - 1}, {r, c + 1},
                          {r + 1, c - 1 + shift}, {r + 1, c + shift}};
    std::vector<int> out;
    for (const auto& p : rc)
        if (p[0] >= 0 && p[1] >= 0 && p[1] < 11) out.push_back(p[0] * 11 + p[1]);
    return out;
}

class TutorialTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        harness().setDrawing(false);
        for (int k = 0; k < 4; ++k) data().propSlot[k] = k;
    }

    void start(int level) {
        game = startGame(level);
        ASSERT_NE(game, nullptr);
        run = game->run;
        // Through the countdown and the scroll-in.
        for (int i = 0; i < 60 * 20 && !(run->ready && !game->countdown); ++i) frames(1);
        ASSERT_TRUE(run->ready);
    }
    template <class T>
    T* lesson() const {
        for (hx::Node* child : game->getChildren())
            if (auto* l = dynamic_cast<T*>(child)) return l;
        return nullptr;
    }
    static hx::Vec2 world(const hx::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // Steps until cond() holds, at most `sec` seconds.
    template <class F>
    bool until(F cond, float sec = 12) {
        for (int i = 0; i < static_cast<int>(sec * 60); ++i) {
            if (cond()) return true;
            frames(1);
        }
        return cond();
    }

    GameRun* game = nullptr;
    BubRun* run = nullptr;
};

TEST_F(TutorialTest, LevelZeroFiresOnlyFromTheTargetAndAlongTheLineShown) {
    start(0);
    BubTutorial* t = lesson<BubTutorial>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->y, run->yRow0 - static_cast<float>(run->rowNum + 1) * run->rowH);
    // A tap beside the target, where a free finger would aim and shoot, does nothing.
    const hx::Vec2 off{t->targetPosition().x < 640 ? 1000.0f : 280.0f, t->y + 80};
    // Down and up in one frame: the ghost line gets no frame in between to hide the real ray.
    harness().touchDown(off);
    harness().touchUp(off);
    frames(5);
    EXPECT_EQ(run->shots, 0);
    ASSERT_EQ(lesson<BubTutorial>(), t);

    // The target at rest between two sweeps, with its ghost line shown.
    const hx::Vec2 origin = t->targetPosition();
    ASSERT_TRUE(until([&] {
        return t->target->getNumberOfRunningActions() == 0 && t->targetButton()->isVisible() && t->targetPosition() != origin;
    }));
    const int shown = game->ray->sendCell;
    EXPECT_FALSE(game->ray->isVisible());  // the real line is hidden behind the ghost
    harness().tap(t->targetPosition());
    EXPECT_EQ(run->shots, 1);
    EXPECT_EQ(run->sendPos, shown);
    EXPECT_EQ(lesson<BubTutorial>(), nullptr);
}

TEST_F(TutorialTest, TheMovingTargetsSweepOverTheBoardAndOnlyTheFirstHasACaption) {
    const struct {
        int level;
        bool caption;
    } cases[] = {{0, true}, {3, false}};  // level 3: the low target after the guide-line lesson
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        start(c.level);
        if (BubTutorial2* guide = lesson<BubTutorial2>()) harness().tap(world(guide->copy()));
        BubTutorial* t = lesson<BubTutorial>();
        ASSERT_NE(t, nullptr);
        // The walls stand 5.75 cells either side of the board's middle.
        const float left = 640 - 5.75f * run->cellW, right = 640 + 5.75f * run->cellW;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 60 * 12; ++i) {
            lo = std::min(lo, t->targetPosition().x);
            hi = std::max(hi, t->targetPosition().x);
            frames(1);
        }
        const float frameStep = t->speed / 60;  // a sweep turns within a frame
        EXPECT_NEAR(lo, left + t->a * (right - left), frameStep);
        EXPECT_NEAR(hi, left + t->b * (right - left), frameStep);
        EXPECT_GT(lo - run->cellW / 2, left);  // the whole target on the board
        EXPECT_LT(hi + run->cellW / 2, right);
        ASSERT_EQ(t->caption != nullptr, c.caption);
        if (c.caption) {
            EXPECT_FLOAT_EQ(t->caption->getPosition().y, t->y);
            // On the wall beside the board, clear of the target, and all on screen.
            const hx::Rect box = t->caption->getBoundingBox();
            EXPECT_LE(box.maxX(), left);
            EXPECT_GT(box.maxX(), left - run->cellW);
            EXPECT_GE(box.minX(), 0);
        }
        EXPECT_EQ(messageBoxes(), 0);
    }
}

TEST_F(TutorialTest, TheFirstCaptionStaysWholeOnScreenOnEveryWidth) {
    const struct { int w, h; } shapes[] = {{1280, 720}, {960, 720}, {1024, 768}, {1680, 720}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.w << "x" << shape.h);
        qv_scenePopToRoot();
        frames(1);
        harness().resize(shape.w, shape.h);
        frames(1);
        start(0);
        BubTutorial* t = lesson<BubTutorial>();
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->caption, nullptr);
        const hx::Rect box = t->caption->getBoundingBox();
        const float left = 640 - 5.75f * run->cellW;  // the board's left wall line
        EXPECT_GE(box.minX(), qv_vsX()) << "cut by the screen's left edge";
        EXPECT_LE(box.maxX(), left);
    }
}

TEST_F(TutorialTest, LevelOneSwapsFromTheCopyOfTheSwapButton) {
    start(1);
    BubTutorial2* t = lesson<BubTutorial2>();
    ASSERT_NE(t, nullptr);
    QVMenu* real = game->bar->button(BubMenu::kSwapTag);
    EXPECT_EQ(world(t->copy()), world(real));
    frames(200);  // the real button pulses; the copy follows
    EXPECT_FLOAT_EQ(t->copy()->getScale(), real->getScale());
    const int first = run->lines[0], second = run->lines[1];
    ASSERT_NE(first, second);  // the level prepares two different balls
    harness().tap(world(t->copy()));
    EXPECT_EQ(run->lines[0], second);
    EXPECT_EQ(run->lines[1], first);
    EXPECT_EQ(lesson<BubTutorial2>(), nullptr);
}

TEST_F(TutorialTest, LevelTwoTeachesUndoAfterTheFirstShot) {
    start(2);
    EXPECT_EQ(lesson<BubTutorial2>(), nullptr);
    const BubBase::Plane before = run->board;
    const hx::Vec2 p{run->sendXY.x - 60, (run->topLineY + run->bottomLineY) / 2};
    harness().tap(p);
    ASSERT_EQ(run->shots, 1);
    ASSERT_TRUE(until([&] { return lesson<BubTutorial2>() != nullptr && run->ready; }));
    BubTutorial2* t = lesson<BubTutorial2>();
    EXPECT_EQ(world(t->copy()), world(game->bar->button(game->bar->undoTag)));
    harness().tap(world(t->copy()));
    EXPECT_FALSE(run->canUndo());
    EXPECT_EQ(data().undoNum, 0);
    EXPECT_EQ(lesson<BubTutorial2>(), nullptr);
    ASSERT_TRUE(until([&] { return run->ready != 0; }));
    EXPECT_EQ(run->board, before);
}

TEST_F(TutorialTest, LevelThreeTurnsTheGuideLineOnThenShowsTheLowTarget) {
    start(3);
    BubTutorial2* t = lesson<BubTutorial2>();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(game->ray->guideLong, 0);
    harness().tap(world(t->copy()));
    EXPECT_EQ(game->ray->guideLong, 1);
    EXPECT_EQ(data().propOn[1], 1);
    EXPECT_FALSE(game->bar->button(game->bar->guideTag)->isVisible());
    EXPECT_EQ(lesson<BubTutorial2>(), nullptr);
    BubTutorial* low = lesson<BubTutorial>();
    ASSERT_NE(low, nullptr);
    EXPECT_FLOAT_EQ(low->y, run->bottomLineY + 2 * run->cellW);
    EXPECT_FLOAT_EQ(low->a, 0.07f);
    EXPECT_FLOAT_EQ(low->b, 0.93f);
    EXPECT_FLOAT_EQ(low->speed, 360);
    // The low target fires like the first one.
    ASSERT_TRUE(until([&] { return low->targetButton()->isVisible(); }));
    harness().tap(low->targetPosition());
    EXPECT_EQ(run->shots, 1);
    EXPECT_EQ(lesson<BubTutorial>(), nullptr);
}

TEST_F(TutorialTest, LevelFourAimsTheRainbowBallIntoThePreparedCell) {
    // seedAdd gives each installation its own board. On some boards the line
    // through the prepared cell lands the ball in the cell beside it, and the
    // target has to move along its row.
    const struct {
        int seedAdd;
        bool onLine;  // the line's point lands in the prepared cell
    } cases[] = {{107, false}, {190, false}, {1234, false}, {2892, false}, {1, true}, {500, true}, {3000, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.seedAdd);
        data().seedAdd = k.seedAdd;
        start(4);
        ASSERT_GE(run->tutorialCell, 0);
        const int lastRow = run->rowNum - 1;
        BubTutorial2* t = lesson<BubTutorial2>();
        ASSERT_NE(t, nullptr);
        harness().tap(world(t->copy()));
        EXPECT_EQ(run->lines[0], BubBase::kRainbow);
        EXPECT_EQ(data().colorNum, 2);
        BubColor* c = lesson<BubColor>();
        ASSERT_NE(c, nullptr);

        // On the row under the board, near the line from the launcher through the cell, a quarter cell left.
        const hx::Vec2 tp = c->targetPoint();
        EXPECT_FLOAT_EQ(tp.y, run->yRow0 - static_cast<float>(run->rowNum + 1) * run->rowH);
        const hx::Vec2 cell = run->position(run->tutorialCell) + hx::Vec2{0, run->yRow0 - run->yTop};
        const float lineX = run->sendXY.x + (cell.x - run->sendXY.x) * (tp.y - run->sendXY.y) / (cell.y - run->sendXY.y);
        const float fromLine = tp.x - (lineX - run->cellW / 4);
        if (k.onLine) EXPECT_NEAR(fromLine, 0, 1e-3f);
        else EXPECT_GT(std::fabs(fromLine), 1e-3f);
        EXPECT_LE(std::fabs(fromLine), run->cellW);

        ASSERT_TRUE(until([&] {
            return c->target->getNumberOfRunningActions() == 0 && c->targetButton()->isVisible() &&
                   std::fabs(c->targetPosition().x - tp.x) < 0.5f;
        }));
        harness().tap(c->targetPosition());
        EXPECT_EQ(run->shots, 1);
        EXPECT_EQ(lesson<BubColor>(), nullptr);
        EXPECT_EQ(run->sendPos, run->tutorialCell);
        // The prepared pair: columns 8 and 9 of the last row; the ball lands touching both.
        const std::vector<int> next = neighbours(run->sendPos);
        for (int pair : {lastRow * 11 + 8, lastRow * 11 + 9})
            EXPECT_NE(std::find(next.begin(), next.end(), pair), next.end())
                << "landed in " << run->sendPos << ", prepared cell " << run->tutorialCell;
        // After the shot the rainbow lesson comes once more, and its target starts where it rests.
        ASSERT_TRUE(until([&] { return lesson<BubTutorial2>() != nullptr && run->ready; }));
        harness().tap(world(lesson<BubTutorial2>()->copy()));
        ASSERT_NE(lesson<BubColor>(), nullptr);
        EXPECT_FLOAT_EQ(lesson<BubColor>()->targetPosition().x, lesson<BubColor>()->targetPoint().x);
    }
}

}  // namespace
