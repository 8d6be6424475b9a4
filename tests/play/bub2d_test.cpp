// Bub2d: the board view's geometry, snap, scroll, sprites and animations,
// in a running scene of the headless harness with the built resources.
// Small boards are written by hand; a shot is recorded into the model the way
// the turn controller does it (freshMark set, record, recordUnknow, freshYX),
// so that undo sees a real history.
//
// Index of this file:
//   [SECTION] Layout and geometry
//   [SECTION] Sprites
//   [SECTION] Undo
//   [SECTION] Falls, flight and landing
//   [SECTION] Launcher, sound and score
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/qv_rand.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "play/bub2d.h"
#include "play_fixture.h"
#include "qvframework/geometry.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_sprite.h"

namespace {

using playtest::PlayFixture;

constexpr int kCols = BubBase::kCols;
int cellOf(int row, int col) { return row * kCols + col; }
float distance(hx::Vec2 a, hx::Vec2 b) { return a.distance(b); }

// The frame a bubble picture name stands for.
hx::SpriteFrame* frameOf(const std::string& name) {
    return hx::SpriteFrameCache::instance().getSpriteFrameByName(name);
}
hx::SpriteFrame* bubbleFrame(int v) {
    char name[32];
    std::snprintf(name, sizeof name, "p00-%02d.png", v + 2);
    return frameOf(name);
}

class Bub2dTest : public PlayFixture {
protected:
    void TearDown() override {
        view_.reset();
        PlayFixture::TearDown();
    }

    // A view over a board written by `fill` (rows 0..rows-1), in a running scene.
    template <class Fill>
    Bub2d& build(int rows, Fill fill) {
        harness().setDrawing(false);
        scene_ = hx::Scene::create();
        hx::Director::instance().runWithScene(scene_);
        view_ = std::make_unique<Bub2d>();
        view_->board.fill(BubBase::kEmpty);
        view_->rowNum = rows;
        fill(*view_);
        view_->boardCopy = view_->board;
        view_->init2d();
        scene_->addChild(view_->viewLayer.get());
        scene_->addChild(view_->bubbleLayer.get());
        frames(1);
        return *view_;
    }
    Bub2d& buildEmpty() {
        return build(0, [](Bub2d&) {});
    }

    // Records a shot that landed on `landing` and removed `removed`, as the
    // turn controller does; the removed bubbles' sprites are taken away.
    void recordShot(int landing, const std::vector<int>& removed) {
        Bub2d& v = *view_;
        v.sendPos = landing;
        v.oldLines[0] = 2;
        v.oldLines[1] = 3;
        v.freshMark.fill(0);
        v.loneMark.fill(0);
        for (int q : removed) v.freshMark[q] = 1;
        if (!removed.empty()) v.freshMark[landing] = 1;
        v.record(100, v.rowNum);
        v.recordUnknow(v.unknowColor);
        v.boardCopy = v.board;
        v.freshYX();
        for (int q : removed) v.bodySwitch(q, true);
        if (!removed.empty()) v.bodySwitch(landing, true);
    }

    std::vector<hx::Node*> invisibleChildren() const {
        std::vector<hx::Node*> out;
        for (hx::Node* n : view_->bubbleLayer->getChildren())
            if (!n->isVisible()) out.push_back(n);
        return out;
    }

    hx::Scene* scene_ = nullptr;
    std::unique_ptr<Bub2d> view_;
};

// [SECTION] Layout and geometry

TEST_F(Bub2dTest, Init2dMakesOneSpritePerBubbleWithTheShippedResources) {
    harness().setDrawing(false);
    scene_ = hx::Scene::create();
    hx::Director::instance().runWithScene(scene_);
    view_ = std::make_unique<Bub2d>();
    Bub2d& v = *view_;
    v.initBase(12);
    v.fresh1st();
    hx::Layer* bubbles0 = v.init2d();
    ASSERT_NE(bubbles0, nullptr);
    ASSERT_EQ(bubbles0, v.bubbleLayer.get());

    int bubbles = 0;
    for (int q = 0; q < v.rowNum * kCols; ++q) {
        if (BubBase::isEmpty(v.board[q])) {
            EXPECT_EQ(v.cellSprite[q], nullptr) << q;
            continue;
        }
        ++bubbles;
        ASSERT_NE(v.cellSprite[q], nullptr) << q;
        EXPECT_EQ(v.cellSprite[q]->getParent(), v.bubbleLayer.get());
        EXPECT_EQ(v.cellSprite[q]->getPosition(), v.position(q));
        EXPECT_EQ(v.cellSprite[q]->getSpriteFrame(), bubbleFrame(v.board[q])) << q;
    }
    EXPECT_GT(bubbles, 0);
    EXPECT_EQ(static_cast<int>(v.bubbleLayer->getChildrenCount()), bubbles);
    EXPECT_EQ(messageBoxes(), 0);

    const std::vector<hx::Node*> layers = {v.moveLayer, v.wallLayer, v.timerLayer, v.launcherLayer};
    EXPECT_EQ(v.viewLayer->getChildren(), layers);
    EXPECT_EQ(data().aimNode, v.tube);
    EXPECT_EQ(v.tube->getPosition(), v.sendXY);
    EXPECT_LT(v.bottomLineY, v.topLineY);

    // The geometry follows from the colour-0 bubble's width and the layout.
    const float cellW = qv_gateGetSizeOfPng1("p00-02.png1").width;
    EXPECT_FLOAT_EQ(v.cellW, cellW);
    EXPECT_FLOAT_EQ(v.rowH, cellW * 0.9f);
    EXPECT_FLOAT_EQ(v.x0, qv_vsAt(0.5f, 0.5f).x - cellW * 11 * 0.5f + cellW * 0.25f);
    EXPECT_FLOAT_EQ(v.yRow0, v.yTop);
    EXPECT_GT(v.visibleRows, 0);

    // Question marks drawn at the level set-up get their own sprites.
    v.setUnknow(true, false);
    for (int q = 0; q < v.rowNum * kCols; ++q)
        if (!BubBase::isEmpty(v.board[q])) {
            EXPECT_EQ(v.cellSprite[q]->getSpriteFrame(), bubbleFrame(v.board[q])) << q;
        }
    EXPECT_EQ(messageBoxes(), 0);
}

// cellW 60 set by hand: rows 54 apart, odd rows half a cell right, and the
// board 11.5 cells wide between the side walls.
TEST_F(Bub2dTest, CellGeometryWithCellWidth60) {
    Bub2d& v = buildEmpty();
    const float cx = qv_vsAt(0.5f, 0.5f).x;
    v.cellW = 60;
    v.rowH = v.cellW * 0.9f;
    v.x0 = cx - v.cellW * 11 * 0.5f + v.cellW * 0.25f;
    v.yTop = 600;
    EXPECT_FLOAT_EQ(v.rowH, 54);
    EXPECT_FLOAT_EQ(v.x0, cx - 315);

    EXPECT_EQ(v.position(cellOf(0, 0)), hx::Vec2(v.x0, 600));
    EXPECT_EQ(v.position(cellOf(1, 10)), hx::Vec2(v.x0 + 630, 600 - 54));
    EXPECT_EQ(v.position(cellOf(2, 3)), hx::Vec2(v.x0 + 180, 600 - 108));

    v.setLR(true);
    std::vector<float> walls;
    for (hx::Node* n : v.wallLayer->getChildren())
        if (n->getName() == "wall") walls.push_back(n->getPosition().x);
    ASSERT_EQ(walls.size(), 2u);
    // Column 0 of an even row and column 10 of an odd row touch the walls;
    // their centres are half a cell inside.
    EXPECT_FLOAT_EQ(v.position(cellOf(0, 0)).x - 30, walls[0]);
    EXPECT_FLOAT_EQ(v.position(cellOf(1, 10)).x + 30, walls[1]);
    EXPECT_FLOAT_EQ(walls[1] - walls[0], 11.5f * 60);
    v.setLR(false);  // another theme replaces the walls
    EXPECT_EQ(v.wallLayer->getChildrenCount(), 4u);
}

TEST_F(Bub2dTest, SetSyScrollsOnlyBoardsTallerThanTheVisibleRows) {
    Bub2d& v = buildEmpty();
    const int n = v.visibleRows;
    struct Case {
        int rows;
        float expected;
    } cases[] = {{0, v.yTop}, {n - 1, v.yTop}, {n, v.yTop}, {n + 3, v.yTop + 3 * v.rowH}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(v.setSy(c.rows), c.expected) << c.rows;

    v.yRow0 = v.setSy(n + 3);
    const float t = v.layerMove(false);
    EXPECT_FLOAT_EQ(t, v.moveDel + v.moveDur);
    seconds(t);
    EXPECT_FLOAT_EQ(v.bubbleLayer->getPosition().y, 3 * v.rowH);
    v.yRow0 = v.setSy(0);
    EXPECT_FLOAT_EQ(v.layerMove(true), v.moveDel + v.moveDur * v.slowE);
    seconds(v.moveDel + v.moveDur * v.slowE);
    EXPECT_FLOAT_EQ(v.bubbleLayer->getPosition().y, 0);
}

// Rows squeezed to 6 points (by hand) put two empty cells about 10 points from
// the point: (row 2, col 0) at 10.7 is visited first (lower rows first), so
// the running best becomes 10 and (row 0, col 0) at 10.3 does not replace it.
TEST_F(Bub2dTest, SnapKeepsTheFirstOfTwoNearCells) {
    Bub2d v;
    v.cellW = 60;
    v.rowH = 6;
    v.x0 = 100;
    v.yTop = 500;
    v.board.fill(0);
    const int lower = cellOf(2, 0), upper = cellOf(0, 0);
    v.board[lower] = v.board[upper] = BubBase::kEmpty;
    const hx::Vec2 p{108.612f, 494.35f};
    ASSERT_NEAR(distance(v.position(lower), p), 10.7f, 0.01f);
    ASSERT_NEAR(distance(v.position(upper), p), 10.3f, 0.01f);
    EXPECT_EQ(v.position(p), lower);
    v.board[lower] = 0;
    EXPECT_EQ(v.position(p), upper);
    v.board[upper] = 0;
    EXPECT_EQ(v.position(p), -1);  // no empty cell in the window
}

TEST_F(Bub2dTest, SnapFindsTheNearestEmptyCellAroundAPoint) {
    Bub2d& v = build(3, [](Bub2d& b) {
        for (int q = 0; q < 2 * kCols; ++q) b.board[q] = 1;
    });
    const int free = cellOf(2, 4);
    EXPECT_EQ(v.position(v.position(free) + hx::Vec2(3, -4)), free);
    // A point on a filled cell of row 1 snaps to an empty cell below it.
    const int snapped = v.position(v.position(cellOf(1, 4)));
    ASSERT_GE(snapped, 0);
    EXPECT_EQ(snapped / kCols, 2);
    // Far above the top row: the window starts at row 0.
    v.board.fill(BubBase::kEmpty);
    EXPECT_EQ(v.position(v.position(cellOf(0, 5)) + hx::Vec2(0, 300)) / kCols, 0);
}

TEST_F(Bub2dTest, SendRayFindsExposedBubblesWithASprite) {
    const int a = cellOf(2, 5), b = cellOf(2, 6);
    Bub2d& v = build(3, [&](Bub2d& m) {
        m.board[a] = 1;
        m.board[b] = 2;
    });
    v.rayMark.fill(0);
    v.rayMark[a] = 1;
    const float reach = v.cellW * 0.5f + v.ballR + 0.1f;
    const hx::Vec2 c = v.position(a);
    EXPECT_EQ(v.sendRay({c.x, c.y - reach + 0.05f}), a);
    EXPECT_EQ(v.sendRay({c.x, c.y - reach - 0.05f}), -1);
    // Between two exposed bubbles the higher cell index is found first.
    v.rayMark[b] = 1;
    const hx::Vec2 mid = (v.position(a) + v.position(b)) * 0.5f;
    EXPECT_EQ(v.sendRay(mid), b);
    v.bodySwitch(b, true);  // no sprite: not hit
    EXPECT_EQ(v.sendRay(mid), a);
    v.rayMark[a] = 0;
    EXPECT_EQ(v.sendRay(mid), -1);
}

TEST_F(Bub2dTest, ParseFullWidthXY) {
    struct Case {
        const char* text;
        hx::Vec2 expected;
    } cases[] = {
        {"0.5,0.2", {0.5f, 0.2f}},
        {" 1 , -2 ", {1, -2}},
        {"3", {3, 0}},
        // ０．５，　０．２ (full-width digits, point and comma, ideographic space)
        {"\xa3\xb0\xa3\xae\xa3\xb5\xa3\xac\xa1\xa1\xa3\xb0\xa3\xae\xa3\xb2", {0.5f, 0.2f}},
        // －１,２ (full-width minus)
        {"\xa3\xad\xa3\xb1,2", {-1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Bub2d::parseFullWidthXY(c.text), c.expected) << c.text;
}

// [SECTION] Sprites

TEST_F(Bub2dTest, UnBallShowsTheBurstOfItsKind) {
    struct Case {
        int kind;
        int overlayByte;  // -1: no overlay
        float s;
    } cases[] = {{0, -1, 0}, {1, BubBase::kUnknow, 1.2f}, {2, BubBase::kRainbow, 0.9f}};
    Bub2d& v = build(2, [&](Bub2d& m) {
        for (int col = 0; col < 3; ++col) m.board[cellOf(1, 3 + col)] = BubBase::kUnknow;
    });
    for (const Case& c : cases) {
        const int cell = cellOf(1, 3 + c.kind);
        hx::Sprite* old = v.cellSprite[cell];
        old->setName("old-name");
        const size_t before = v.bubbleLayer->getChildrenCount();
        v.unBall(cell, 4, c.kind);
        hx::Sprite* fresh = v.cellSprite[cell];
        ASSERT_NE(fresh, old);
        EXPECT_EQ(fresh->getSpriteFrame(), bubbleFrame(4));
        EXPECT_EQ(fresh->getName(), "old-name");
        EXPECT_EQ(fresh->getPosition(), v.position(cell));
        if (c.overlayByte < 0) {
            EXPECT_EQ(v.bubbleLayer->getChildrenCount(), before) << c.kind;
            continue;
        }
        ASSERT_EQ(v.bubbleLayer->getChildrenCount(), before + 1) << c.kind;
        hx::Node* overlay = v.bubbleLayer->getChildren().back();
        EXPECT_EQ(static_cast<hx::Sprite*>(overlay)->getSpriteFrame(), bubbleFrame(c.overlayByte));
        EXPECT_EQ(overlay->getPosition(), fresh->getPosition());
        EXPECT_EQ(fresh->getOpacity(), 0);
        seconds(c.s * 0.3f + 0.02f);
        EXPECT_EQ(v.bubbleLayer->getChildrenCount(), before) << c.kind;  // the overlay removed itself
        EXPECT_EQ(fresh->getOpacity(), 255);
    }
}

// [SECTION] Undo

// Five bubbles in rows 3..5 come back from below the screen, the upper rows
// first: g = (row - 3) * 0.12 + a draw of 0..0.2 s.
TEST_F(Bub2dTest, UndoBringsRemovedBubblesBackRowByRow) {
    const std::vector<int> removed = {cellOf(3, 0), cellOf(3, 1), cellOf(4, 0), cellOf(5, 0), cellOf(5, 1)};
    const int landing = cellOf(5, 2);
    Bub2d& v = build(6, [&](Bub2d& m) {
        for (int q = 0; q < 3 * kCols; ++q) m.board[q] = 1;
        for (int q : removed) m.board[q] = 2;
        m.board[landing] = 2;
    });
    recordShot(landing, removed);
    for (int q : removed) ASSERT_TRUE(BubBase::isEmpty(v.board[q]));

    int score = 0;
    const float t = v.cancel(score);
    EXPECT_EQ(score, 100);
    EXPECT_GE(t, 0.24f + 0.7f);
    EXPECT_LE(t, 0.44f + 0.7f + 1e-4f);
    const float drop = qv_vsHeight();
    for (int q : removed) {
        EXPECT_EQ(v.board[q], 2);
        ASSERT_NE(v.cellSprite[q], nullptr);
        EXPECT_FLOAT_EQ(v.cellSprite[q]->getPosition().y, v.position(q).y - drop);
    }
    auto moved = [&](int q) { return v.cellSprite[q]->getPosition().y > v.position(q).y - drop; };
    frames(13);  // 0.217 s: every row-3 bubble is on its way, no row-5 one yet
    EXPECT_TRUE(moved(removed[0]) && moved(removed[1]));
    EXPECT_FALSE(moved(removed[3]) || moved(removed[4]));
    frames(1);  // 0.233 s
    EXPECT_FALSE(moved(removed[3]) || moved(removed[4]));
    frames(13);  // 0.45 s
    EXPECT_TRUE(moved(removed[3]) && moved(removed[4]));
    seconds(t);
    for (int q : removed) EXPECT_EQ(v.cellSprite[q]->getPosition(), v.position(q));
    EXPECT_TRUE(BubBase::isEmpty(v.board[landing]));
}

TEST_F(Bub2dTest, UndoOfALoneLandingTakesTheBallAway) {
    const int landing = cellOf(1, 4);
    Bub2d& v = build(2, [](Bub2d& m) {
        for (int q = 0; q < kCols; ++q) m.board[q] = 1;
    });
    int score = 0;
    EXPECT_EQ(v.cancel(score), 0);  // no history: nothing happens
    v.board[landing] = 3;
    v.unBall(landing, 3, 0);
    recordShot(landing, {});
    const size_t children = v.bubbleLayer->getChildrenCount();
    EXPECT_FLOAT_EQ(v.cancel(score), 0.2f);
    EXPECT_EQ(v.cellSprite[landing], nullptr);
    EXPECT_TRUE(BubBase::isEmpty(v.board[landing]));
    EXPECT_EQ(v.bubbleLayer->getChildrenCount(), children - 1);
}

// A shot revealed a question mark as colour 3 without removing it; the undo
// turns it back, and finding the reveals leaves the generator untouched.
TEST_F(Bub2dTest, CancelUnknowTurnsRevealedCellsBack) {
    const int mark = cellOf(0, 6), landing = cellOf(1, 6);
    Bub2d& v = build(2, [&](Bub2d& m) {
        for (int q = 0; q < kCols; ++q) m.board[q] = 1;
        m.board[mark] = 3;
    });
    v.unknowColor.fill(BubBase::kEmpty);
    v.unknowColor[mark] = 3;
    v.board[landing] = 3;
    v.unBall(landing, 3, 0);
    recordShot(landing, {});
    int score = 0;
    v.cancel(score);
    const std::vector<uint8_t> status = qv_randGetStatus();
    v.cancelUnknow();
    EXPECT_EQ(qv_randGetStatus(), status);
    EXPECT_EQ(v.board[mark], BubBase::kUnknow);
    EXPECT_EQ(v.cellSprite[mark]->getSpriteFrame(), bubbleFrame(BubBase::kUnknow));
    for (int q = 0; q < kCols; ++q)
        if (q != mark) {
            EXPECT_EQ(v.board[q], 1) << q;
        }
}

// [SECTION] Falls, flight and landing

// Three draws in this order: drop rows, x offset, extra delay.
TEST_F(Bub2dTest, AFallDrawsThreeNumbersInOrder) {
    const int cell = cellOf(4, 5);
    Bub2d& v = build(5, [&](Bub2d& m) { m.board[cell] = 2; });
    v.fallDelA = 0;
    v.fallDelB = 1;
    qv_randSeed(77);
    QVRand ref = qv_randInstance();
    const int rows = ref.randInt(v.fallRowsA, v.fallRowsB);
    const int dx = ref.randInt(static_cast<int>(-v.cellW), static_cast<int>(v.cellW));
    const int extra = ref.randInt(v.fallDelA, v.fallDelB);

    const hx::Vec2 from = v.cellSprite[cell]->getPosition();
    const float f = v.jumpAct(cell, v.rowNum, 0.25f);
    EXPECT_EQ(qv_randGetStatus(), ref.getStatus());

    float ty = v.position(((v.rowNum + v.fallRowsA + 4) / 2) * kCols).y - v.rowH * static_cast<float>(rows);
    ty = std::max(ty, v.sendXY.y + v.rowH + v.yTop - v.yRow0);
    const float tx = std::clamp(from.x + static_cast<float>(dx), v.x0, v.x0 + 11 * v.cellW);
    const float t = (from.y - ty) / static_cast<float>(v.fallSpeed);
    EXPECT_FLOAT_EQ(f, 0.25f + static_cast<float>(extra) + t + v.fallParticleDur);
    seconds(f);
    EXPECT_NEAR(v.cellSprite[cell]->getPosition().x, tx, 1e-3f);
    EXPECT_NEAR(v.cellSprite[cell]->getPosition().y, ty, 1e-3f);
}

// Bounce points beyond 70 % of the screen width get their effect half a cell
// further right, before 30 % half a cell further left, in between none.
TEST_F(Bub2dTest, FlightFollowsThePathAndMarksTheBounces) {
    Bub2d& v = buildEmpty();
    const float w = qv_vsWidth(), y = v.sendXY.y;
    const hx::Vec2 path[] = {
        {qv_vsX(0.5f), y}, {qv_vsX(0.8f), y + 100}, {qv_vsX(0.5f), y + 200}, {qv_vsX(0.2f), y + 300}, {qv_vsX(0.4f), y + 400}};
    QVSprite* ball = Bub2d::ball(1);
    const float t = v.sendAct(ball, path, 5);
    float length = 0;
    for (int k = 1; k < 5; ++k) length += path[k].distance(path[k - 1]);
    EXPECT_NEAR(t, length / Bub2d::kFlightSpeed + 0.02f, 1e-5f);
    EXPECT_EQ(v.flyBall, ball);
    EXPECT_EQ(ball->getParent(), v.bubbleLayer.get());

    std::vector<hx::Node*> marks = invisibleChildren();
    ASSERT_EQ(marks.size(), 3u);
    const float half = v.cellW * 0.5f;
    EXPECT_FLOAT_EQ(marks[0]->getPosition().x, 0.8f * w + half);
    EXPECT_FLOAT_EQ(marks[1]->getPosition().x, 0.5f * w);
    EXPECT_FLOAT_EQ(marks[2]->getPosition().x, 0.2f * w - half);
    seconds(t);
    EXPECT_EQ(ball->getPosition(), path[4]);
    seconds(3.1f);
    EXPECT_TRUE(invisibleChildren().empty());
    EXPECT_EQ(messageBoxes(), 0);
}

// The ball settles into its cell; a neighbour one cell away is pushed
// 6 - 1 = 5 points away and comes home.
TEST_F(Bub2dTest, LandingSettlesTheBallAndShakesTheNeighbours) {
    const int landing = cellOf(2, 4), near = cellOf(2, 5), far = cellOf(7, 4);
    Bub2d& v = build(8, [&](Bub2d& m) {
        m.board[near] = 1;
        m.board[far] = 1;
    });
    QVSprite* ball = Bub2d::ball(0);
    ball->setPosition(v.position(landing) + hx::Vec2(10, -40));
    v.bubbleLayer->addChild(ball);
    v.flyBall = ball;
    EXPECT_FLOAT_EQ(v.sendCollisionBegin(landing), 0.15f);
    EXPECT_EQ(v.cellSprite[landing], ball);
    EXPECT_EQ(v.flyBall, nullptr);
    frames(6);  // 0.1 s
    EXPECT_EQ(ball->getPosition(), v.position(landing));
    EXPECT_NEAR(v.cellSprite[near]->getPosition().x, v.position(near).x + 5, 1e-3f);
    EXPECT_EQ(v.cellSprite[far]->getPosition(), v.position(far));
    seconds(0.3f);
    EXPECT_EQ(v.cellSprite[near]->getPosition(), v.position(near));
}

// [SECTION] Launcher, sound and score

TEST_F(Bub2dTest, LauncherQueueShowsLinesAndSwaps) {
    Bub2d& v = buildEmpty();
    v.lines[0] = 2;
    v.lines[1] = 5;
    v.picLineAct();
    const size_t children = v.launcherLayer->getChildrenCount();
    v.picLineAct();  // replaces, never adds
    EXPECT_EQ(v.launcherLayer->getChildrenCount(), children);
    EXPECT_EQ(v.sendBall->getSpriteFrame(), bubbleFrame(2));
    EXPECT_EQ(v.sendGlow->getSpriteFrame(), frameOf("p00-04-01.png"));
    EXPECT_EQ(v.nextBall->getSpriteFrame(), bubbleFrame(5));
    EXPECT_EQ(v.sendBall->getPosition(), v.sendXY);
    EXPECT_EQ(v.nextBall->getPosition(), v.nextXY);

    std::swap(v.lines[0], v.lines[1]);
    const float t = v.picTransAct();
    EXPECT_EQ(v.sendBall->getPosition(), v.nextXY);  // starts where the other ball was
    seconds(t);
    EXPECT_EQ(v.sendBall->getSpriteFrame(), bubbleFrame(5));
    EXPECT_EQ(v.sendBall->getPosition(), v.sendXY);
    EXPECT_EQ(v.nextBall->getPosition(), v.nextXY);

    const float f = v.picLineFreshAct();
    EXPECT_FLOAT_EQ(v.nextBall->getScale(), 0);
    seconds(f);
    EXPECT_FLOAT_EQ(v.nextBall->getScale(), 1);
    EXPECT_EQ(v.sendBall->getPosition(), v.sendXY);
    EXPECT_FLOAT_EQ(v.picLineUndoAct(), 0.2f);
    EXPECT_FLOAT_EQ(v.picLineColorAct(), 0.2f);
    seconds(0.5f);
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(Bub2dTest, ScoreOfRemovedBubbles) {
    Bub2d v;
    v.boardCopy.fill(BubBase::kEmpty);
    v.boardCopy[7] = 3;
    v.boardCopy[8] = BubBase::kUnknow;
    v.bonusFactor = 4;
    EXPECT_EQ(v.scoreAdd(nullptr, 7), 15);
    EXPECT_EQ(v.scoreAdd(nullptr, 8), 11);
    EXPECT_EQ(v.scoreAdd(nullptr, 9), 0);

    // A bonus ball carries its colour instead of a cell: one draw per ball.
    QVSprite* bonus = Bub2d::ball(2);
    bonus->setName(Bub2d::kBonusName);
    QVRand ref = qv_randInstance();
    const int factor = v.bonusFactor + ref.randInt(2, 5);
    EXPECT_EQ(v.scoreAdd(bonus, 2), 13 * factor);
    EXPECT_EQ(qv_randGetStatus(), ref.getStatus());

    v.doubleScore = true;
    EXPECT_EQ(v.scoreAdd(nullptr, 7), 30);

    ref = qv_randInstance();
    ref.randInt(1, 5);
    v.removeSound();  // one draw
    EXPECT_EQ(qv_randGetStatus(), ref.getStatus());
}

}  // namespace
