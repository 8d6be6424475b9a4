// BubRay: the aiming simulation on the board view's real layout (built
// resources), with boards written by hand. Exposed bubbles are marked in
// rayMark by hand, as the board rules would after a shot.
#include <box2d/b2_timer.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "play/bub2d.h"
#include "play/bub_ray.h"
#include "play_fixture.h"

namespace {

using playtest::PlayFixture;

constexpr int kCols = BubBase::kCols;

struct Aim {
    bool ok = false;
    int cell = -1;
    int dots = 0;
    std::vector<hx::Vec2> path;
    bool operator==(const Aim&) const = default;
};

class BubRayTest : public PlayFixture {
protected:
    void TearDown() override {
        view_.reset();
        PlayFixture::TearDown();
    }

    // The view over a board whose rows 0..filledRows-1 are full (the lowest
    // of them exposed), and the ray, in a running scene.
    BubRay& build(int filledRows) {
        harness().setDrawing(false);
        scene_ = hx::Scene::create();
        hx::Director::instance().runWithScene(scene_);
        view_ = std::make_unique<Bub2d>();
        Bub2d& v = *view_;
        v.board.fill(BubBase::kEmpty);
        v.rayMark.fill(0);
        v.rowNum = filledRows;
        for (int q = 0; q < filledRows * kCols; ++q) v.board[q] = 1;
        for (int q = (filledRows - 1) * kCols; q >= 0 && q < filledRows * kCols; ++q) v.rayMark[q] = 1;
        v.init2d();
        v.lines[0] = 3;
        scene_->addChild(v.viewLayer.get());
        scene_->addChild(v.bubbleLayer.get());
        ray_ = BubRay::create(&v);
        scene_->addChild(ray_);
        frames(1);
        return *ray_;
    }

    Aim aim(hx::Vec2 at) {
        Aim a;
        a.ok = ray_->touch(at);
        a.cell = ray_->sendCell;
        a.dots = ray_->dotNum;
        a.path.assign(ray_->path, ray_->path + ray_->pathNum);
        return a;
    }
    hx::Vec2 fromLauncher(float dx, float dy) const { return view_->sendXY + hx::Vec2(dx, dy); }
    hx::Sprite* dot(int i) const { return static_cast<hx::Sprite*>(ray_->getChildByTag(i)); }

    hx::Scene* scene_ = nullptr;
    std::unique_ptr<Bub2d> view_;
    BubRay* ray_ = nullptr;
};

TEST_F(BubRayTest, StraightUpOverAnEmptyColumnReachesTheTopRow) {
    BubRay& ray = build(0);
    const Aim a = aim(fromLauncher(0, 300));
    ASSERT_TRUE(a.ok);
    EXPECT_LE(a.cell / kCols, 1);
    EXPECT_LE(std::fabs(view_->position(a.cell).x - view_->sendXY.x), view_->cellW);
    ASSERT_EQ(a.path.size(), 2u);  // launcher and landing: no wall on the way
    EXPECT_EQ(a.path[0], view_->sendXY);
    // The ball stops at row 0's line; the cell centre is below it, so the
    // flight ends halfway between the two.
    const hx::Vec2 c = view_->position(a.cell);
    EXPECT_LT(c.y, a.path[1].y);
    EXPECT_GE(a.path[1].y, (c.y + view_->yTop) * 0.5f - 1);
    EXPECT_GT(a.dots, 3);
    for (int i = 1; i <= a.dots; ++i) EXPECT_NEAR(dot(i)->getPosition().x, view_->sendXY.x, 0.01f) << i;
    EXPECT_NEAR(view_->tube->getRotation(), 0, 0.01f);
    EXPECT_EQ(messageBoxes(), 0);
    (void)ray;
}

TEST_F(BubRayTest, TheBallStopsUnderTheFirstExposedBubble) {
    build(4);
    const Aim a = aim(fromLauncher(0, 300));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.cell / kCols, 4);
    // The path ends on the cell's centre, or halfway to it when the centre
    // lies below the point where the ball touched a row-3 bubble.
    const hx::Vec2 c = view_->position(a.cell), last = a.path.back();
    if (!(last == c)) {
        const hx::Vec2 stop = last * 2 - c;
        EXPECT_LT(c.y, stop.y);
        EXPECT_EQ(view_->sendRay(stop) / kCols, 3);
    }
    // A board scrolled up by two rows: the path is in bubble-layer space, the
    // same cell is found lower on the screen.
    view_->yRow0 = view_->yTop + 2 * view_->rowH;
    const Aim b = aim(fromLauncher(0, 300));
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.cell, a.cell);
    EXPECT_FLOAT_EQ(b.path[0].y, view_->sendXY.y - 2 * view_->rowH);
}

// The dots end at the first wall contact unless the guide-line booster is on;
// the path has one point per step spent next to the wall either way.
TEST_F(BubRayTest, GuideLineStopsAtTheFirstWallUnlessLong) {
    BubRay& ray = build(0);
    const Aim shortLine = aim(fromLauncher(200, 200));
    ASSERT_TRUE(shortLine.ok);
    ASSERT_GT(shortLine.path.size(), 3u);
    const float firstWallY = shortLine.path[1].y;
    EXPECT_GT(shortLine.path[1].x, ray.right - view_->cellW * 0.5f - 2);
    EXPECT_GT(shortLine.dots, 0);
    for (int i = 1; i <= shortLine.dots; ++i) EXPECT_LT(dot(i)->getPosition().y, firstWallY) << i;

    ray.guideLong = 1;
    const Aim longLine = aim(fromLauncher(200, 200));
    EXPECT_EQ(longLine.path, shortLine.path);
    EXPECT_EQ(longLine.cell, shortLine.cell);
    EXPECT_GT(longLine.dots, shortLine.dots);
    EXPECT_GT(dot(longLine.dots)->getPosition().y, firstWallY);
    EXPECT_LT(dot(longLine.dots)->getPosition().x, shortLine.path[1].x);  // on the way back from the wall

    // Showing the dots: 0..dotNum in the launcher ball's colour, the rest hidden.
    ray.touch();
    for (int i = 0; i <= longLine.dots; ++i) {
        EXPECT_TRUE(dot(i)->isVisible()) << i;
        EXPECT_EQ(dot(i)->getColor(), BubRay::color(3)) << i;
    }
    EXPECT_FALSE(dot(longLine.dots + 1)->isVisible());
    EXPECT_NEAR(view_->tube->getRotation(), 45, 0.01f);
}

// The speed does not depend on the distance of the finger, and nothing of an
// aim survives into the next one.
TEST_F(BubRayTest, SameDirectionGivesTheSamePath) {
    build(3);
    const Aim near = aim(fromLauncher(-60, 180));
    ASSERT_TRUE(near.ok);
    aim(fromLauncher(250, 200));
    const Aim far = aim(fromLauncher(-120, 360));
    EXPECT_EQ(far, near);
    EXPECT_EQ(aim(fromLauncher(-60, 180)), near);
}

// An aim in the last aim's direction over the same board keeps the last
// result without stepping the world; anything the aim depends on makes it
// aim afresh, and then it gives what a first aim would.
TEST_F(BubRayTest, ARepeatedAimIsReusedUntilWhatItDependsOnChanges) {
    BubRay& ray = build(3);
    const hx::Vec2 at = fromLauncher(-60, 180);
    const Aim first = aim(at);
    ASSERT_TRUE(first.ok);
    const int runs = ray.simulated;
    EXPECT_EQ(aim(at), first);
    ray.lastAim = at;
    EXPECT_TRUE(ray.aimAgain());  // after a shot or a booster the controller aims again
    EXPECT_EQ(ray.simulated, runs);

    const int hit = first.cell - kCols;  // the row-2 bubble above the landing cell
    struct Case {
        const char* what;
        std::function<void(Bub2d&, BubRay&)> change;
    } cases[] = {
        {"the bubble it hit is gone", [hit](Bub2d& v, BubRay&) { v.rayMark[hit] = 0; }},
        {"the board scrolled", [](Bub2d& v, BubRay&) { v.yRow0 += v.rowH; }},
        {"the launcher moved", [](Bub2d& v, BubRay&) { v.sendXY.x += 3; }},
        {"the guide line", [](Bub2d&, BubRay& r) { r.guideLong = 1; }},
        {"the landing cell was filled", [](Bub2d& v, BubRay& r) { v.board[r.sendCell] = 2; }},
        {"a caller set the results", [](Bub2d&, BubRay& r) { r.sendCell = -1; }},
    };
    for (const Case& c : cases) {  // the changes add up; ray_ has just aimed at `at` over the board as it is
        const int before = ray_->simulated;
        c.change(*view_, *ray_);
        const Aim again = aim(at);
        EXPECT_EQ(ray_->simulated, before + 1) << c.what;
        // A fresh ray over the changed board gives the same.
        BubRay* fresh = BubRay::create(view_.get());
        scene_->addChild(fresh);
        ray_ = fresh;
        EXPECT_EQ(aim(at), again) << c.what;
    }
}

// Box2D times every phase of each step with the wall clock for a profile
// nobody reads; the play field's own timers stand in and read nothing, for
// our calls and for the library's own inside b2World::Step.
TEST_F(BubRayTest, Box2DStepTimersReadNoClock) {
    b2Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

    BubRay& ray = build(0);
    ASSERT_TRUE(ray.touch(fromLauncher(0, 300)));
    ray.ballBody()->SetLinearVelocity({0, 1});
    float timed = 0;
    for (int i = 0; i < 3000; ++i) {  // a few steps read 1 us each, with the library's own timers
        ray.world()->Step(view_->stepTime, 8, 1);
        timed += ray.world()->GetProfile().step;
    }
    EXPECT_EQ(timed, 0.0f);
}

TEST_F(BubRayTest, OnlyTouchesBetweenTheLinesAim) {
    BubRay& ray = build(2);
    const float x = view_->sendXY.x + 40;
    ASSERT_TRUE(ray.touch({x, view_->topLineY - 0.5f}));
    const Aim before = aim({x, view_->topLineY - 0.5f});
    struct Case {
        hx::Vec2 at;
    } ignored[] = {{{x - 80, view_->topLineY + 0.5f}}, {{x - 80, view_->bottomLineY - 0.5f}}};
    for (const Case& c : ignored) {
        EXPECT_FALSE(ray.touch(c.at));
        EXPECT_EQ(ray.sendCell, before.cell);
        EXPECT_EQ(ray.dotNum, before.dots);
        EXPECT_EQ(std::vector<hx::Vec2>(ray.path, ray.path + ray.pathNum), before.path);
    }
}

// A launcher above the bottom line (another layout) could be aimed level or
// downwards: such an aim finds nothing and ends at once.
TEST_F(BubRayTest, LevelAndDownwardAimsFindNothing) {
    BubRay& ray = build(2);
    view_->bottomLineY = 0;
    for (float dy : {0.0f, -20.0f}) {
        EXPECT_FALSE(ray.touch(fromLauncher(300, dy))) << dy;
        EXPECT_EQ(ray.sendCell, -1);
        EXPECT_EQ(ray.dotNum, 0);
    }
}

// A flat aim scrapes the walls many times: the path never overflows and the
// aim ends.
TEST_F(BubRayTest, AFlatAimKeepsToThePathLimit) {
    BubRay& ray = build(1);
    for (float dx : {600.0f, -600.0f, 400.0f}) {
        ray.touch({view_->sendXY.x + dx, view_->bottomLineY});
        EXPECT_LE(ray.pathNum, BubRay::kPathMax);
        EXPECT_LE(ray.dotNum, 252);
        if (ray.sendCell >= 0) {
            EXPECT_GE(ray.pathNum, 2);
        }
    }
}

// Hitting a wall slower than Box2D's bounce threshold (1 m/s across it) the
// ball slides up along the wall, a path point for every step: more than the
// path holds. The slide just moves the last point on, and the ball lands.
TEST_F(BubRayTest, ASlideAlongTheWallFillsThePathAndStillLands) {
    BubRay& ray = build(0);
    view_->sendXY = {ray.right - 45, -100};  // a launcher low and near the wall makes a long slide
    ASSERT_TRUE(ray.touch(fromLauncher(30, 300)));
    EXPECT_EQ(ray.pathNum, BubRay::kPathMax);
    const hx::Vec2 lastWall = ray.path[BubRay::kPathMax - 2];
    EXPECT_GT(lastWall.x, ray.right - view_->cellW * 0.5f - 2);
    EXPECT_GT(lastWall.y, view_->yTop - 2 * view_->rowH);  // the run reaches up to the board
    EXPECT_GE(ray.sendCell, 0);
}

TEST_F(BubRayTest, AimAgainShowsOrHidesTheRay) {
    BubRay& ray = build(2);
    ray.lastAim = fromLauncher(30, 200);
    EXPECT_TRUE(ray.aimAgain());
    EXPECT_TRUE(ray.isVisible());
    EXPECT_TRUE(dot(ray.dotNum)->isVisible());
    ray.lastAim = {view_->sendXY.x, view_->bottomLineY - 1};
    EXPECT_FALSE(ray.aimAgain());
    EXPECT_FALSE(ray.isVisible());
}

TEST_F(BubRayTest, OpenFadesTheDotsInOneAfterTheOther) {
    BubRay& ray = build(2);
    ray.lastAim = fromLauncher(0, 250);
    ray.open();
    ASSERT_GT(ray.dotNum, 2);
    EXPECT_EQ(dot(1)->getOpacity(), 0);
    EXPECT_TRUE(dot(1)->isVisible());
    seconds(0.15f + 0.005f * static_cast<float>(ray.dotNum) + 0.02f);
    for (int i = 1; i <= ray.dotNum; ++i) EXPECT_EQ(dot(i)->getOpacity(), 255) << i;
}

TEST_F(BubRayTest, ColoursAndDistance) {
    struct Case {
        int v;
        hx::Color3B c;
    } cases[] = {{0, {204, 111, 33}},  {1, {164, 3, 201}},   {2, {255, 0, 0}}, {3, {255, 255, 0}},
                 {4, {0, 255, 255}},   {5, {203, 15, 131}},  {6, {0, 255, 0}}, {7, {255, 255, 255}},
                 {9, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const Case& c : cases) EXPECT_EQ(BubRay::color(c.v), c.c) << c.v;
    EXPECT_FLOAT_EQ(BubRay::getDis({1, 2}, {4, 6}), 5);
}

TEST_F(BubRayTest, DebugDrawAndWorldTeardown) {
    BubRay& ray = build(2);
    const size_t children = ray.getChildrenCount();
    ray.setDebugDraw(true);
    EXPECT_EQ(ray.getChildrenCount(), children + 1);
    ASSERT_TRUE(ray.touch(fromLauncher(0, 200)));
    harness().setDrawing(true);
    frames(1);  // draws the edges and the ball
    ray.setDebugDraw(false);
    EXPECT_EQ(ray.getChildrenCount(), children);
    ray.setDebugDraw(true);
    ray.destroyWorld();
    EXPECT_EQ(ray.world(), nullptr);
    frames(1);  // nothing left to draw
    EXPECT_FALSE(ray.touch(fromLauncher(0, 200)));
}

}  // namespace
