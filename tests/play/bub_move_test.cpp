// Moving mode: the descent's speed-up, the warning band above the bottom
// line, the stop at a win, the failure sequence and the undo, on a board view
// whose geometry is set by hand (no level is generated).
//
// Geometry of the fixture: rowH 54, cellW 60, 5 rows, bottom line at 150, so
// lowY = yRow0 - 240; the warning needs lowY < 312 (yRow0 < 552) and the
// failure lowY < 155 (yRow0 < 395).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "play/bub2d.h"
#include "play/bub_move.h"
#include "play/bub_ray.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_armature.h"
#include "qvwidgets/qv_sprite.h"

namespace {

using playtest::PlayFixture;

class MoveTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        QVScene* play = QVScene::create();
        play->setSceneName("Play");
        hx::Director::instance().runWithScene(play);
        frames(1);
        scene_ = play;
        view_.cellW = 60;
        view_.rowH = 54;
        view_.yTop = 600;
        view_.yRow0 = 600;
        view_.topLineY = 630;
        view_.bottomLineY = 150;
        view_.rowNum = 5;
        view_.moveDel = 0.1f;
        view_.moveDur = 0.3f;
        view_.bubbleLayer = hx::Layer::create();
        scene_->addChild(view_.bubbleLayer.get());
        move_ = BubMove::create(&view_, nullptr);
        ASSERT_NE(move_, nullptr);
        scene_->addChild(move_);
    }
    void TearDown() override {
        play_routes().resultScene = nullptr;
        PlayFixture::TearDown();
    }
    // Starts the descent with yRow0 at `y` (layer placed to match).
    void startAt(float y) {
        view_.yRow0 = y;
        view_.bubbleLayer->setPositionY(y - view_.yTop);
        move_->moveBegin();
    }
    int ticksSoFar(float startY) const { return static_cast<int>(startY - view_.yRow0); }
    std::string playing(QVArmature* a) const { return a->getAnimation()->getCurrentMovementID(); }

    Bub2d view_;
    hx::Node* scene_ = nullptr;
    BubMove* move_ = nullptr;
};

TEST_F(MoveTest, InitReadsTheTuningAndBuildsTheLines) {
    EXPECT_EQ(move_->speed, 3);  // shipped "BubMove初速度"
    EXPECT_EQ(move_->speedUp, 15);
    EXPECT_EQ(move_->moveRows, 5);
    EXPECT_EQ(move_->upArmature->getParent(), view_.bubbleLayer.get());
    EXPECT_EQ(move_->upArmature->getPosition().y, 630);
    EXPECT_EQ(playing(move_->upArmature), "_picUp1");
    EXPECT_EQ(playing(move_->downArmature), "_picDown1");
    EXPECT_FALSE(move_->redOverlay->isVisible());
    EXPECT_EQ(messageBoxes(), 0);

    hx::Layer* other = hx::Layer::create();
    scene_->addChild(other);
    move_->setPicDown(other);
    move_->setPicRed(other);
    EXPECT_EQ(move_->downArmature->getParent(), other);
    EXPECT_EQ(move_->redOverlay->getParent(), other);
}

TEST_F(MoveTest, SpeedGrowsByOneEverySpeedUpSeconds) {
    move_->speed = 2;
    move_->speedUp = 5;
    startAt(1000);
    seconds(5 - 1.0f / 60);
    EXPECT_EQ(ticksSoFar(1000), 9);
    EXPECT_EQ(move_->speed, 2);
    frames(1);
    EXPECT_EQ(ticksSoFar(1000), 10);
    EXPECT_EQ(move_->speed, 3);
    EXPECT_EQ(move_->tickCount, 0);
    seconds(5);  // 15 ticks of 1/3 s
    EXPECT_EQ(ticksSoFar(1000), 25);
    EXPECT_EQ(move_->speed, 4);
    move_->closeMov();
    frames(20);  // the last step of the layer has ended
    EXPECT_FLOAT_EQ(view_.bubbleLayer->getPosition().y, view_.yRow0 - view_.yTop);
}

TEST_F(MoveTest, WarningStartsOnePointBelowThreeRowsAboveTheLine) {
    move_->speed = 60;  // one point a frame
    startAt(553);
    frames(1);  // yRow0 552: lowY 312, exactly three rows above
    EXPECT_FLOAT_EQ(move_->lowY(), 312);
    EXPECT_FALSE(move_->redOn);
    frames(1);  // lowY 311
    EXPECT_TRUE(move_->redOn);
    move_->closeMov();

    // The flash: hidden on odd counts, shown on even ones.
    seconds(0.5f);
    EXPECT_EQ(move_->redCount, 1);
    EXPECT_FALSE(move_->redOverlay->isVisible());
    seconds(0.5f);
    EXPECT_EQ(move_->redCount, 2);
    EXPECT_TRUE(move_->redOverlay->isVisible());
}

TEST_F(MoveTest, WarningStopsWhenTheBoardRisesAgain) {
    move_->speed = 60;
    startAt(540);
    frames(1);
    ASSERT_TRUE(move_->redOn);
    move_->moveRows = 4;  // a shot took the lowest row away: lowY + 54
    frames(1);
    EXPECT_FALSE(move_->redOn);
    seconds(1);
    EXPECT_FALSE(move_->redOverlay->isVisible());
}

TEST_F(MoveTest, ClearedBoardStopsOnTheNextTick) {
    move_->speed = 2;
    startAt(500);
    seconds(1.5f);  // into the warning band, flashing
    ASSERT_TRUE(move_->redOn);
    seconds(0.25f);
    move_->moveWon = 1;
    seconds(0.25f);  // the next tick
    EXPECT_FALSE(move_->moving);
    EXPECT_FALSE(move_->redOn);
    EXPECT_FALSE(move_->redOverlay->isVisible());
    const float y = view_.yRow0;
    seconds(5);
    EXPECT_EQ(view_.yRow0, y);
    EXPECT_FALSE(move_->redOverlay->isVisible());
}

TEST_F(MoveTest, FailureGreysTheBoardAndOpensTheResult3Point5sLater) {
    play_routes().resultScene = [] { return namedScene("Result"); };
    QVSprite* ball = QVSprite::create("p00-05.png");
    view_.bubbleLayer->addChild(ball);
    view_.cellSprite[12] = ball;
    const hx::Texture2D* before = ball->getTexture();
    data().win = 1;
    move_->moveScore = 1234;

    move_->speed = 60;
    startAt(396);
    frames(1);  // lowY 155: not yet
    EXPECT_FALSE(move_->moveFailed);
    frames(1);  // lowY 154
    EXPECT_TRUE(move_->moveFailed);
    EXPECT_FALSE(move_->moving);
    EXPECT_EQ(playing(move_->upArmature), "_picUp2");
    EXPECT_EQ(playing(move_->downArmature), "_picDown2");

    seconds(2.7f);
    EXPECT_NE(ball->getTexture(), before) << "grey after 2.7 s";
    seconds(0.8f);
    frames(1);  // the push applies at the start of the next frame
    EXPECT_EQ(harness().sceneStack(), (std::vector<std::string>{"Play", "Result"}));
    EXPECT_EQ(data().win, 0);
    EXPECT_EQ(data().score, 1234);
    EXPECT_EQ(view_.yRow0, 394) << "the board stops at the line";
}

TEST_F(MoveTest, ResultDoesNotOpenBeforeItsTime) {
    play_routes().resultScene = [] { return namedScene("Result"); };
    move_->speed = 60;
    startAt(395);
    frames(1);
    ASSERT_TRUE(move_->moveFailed);
    seconds(3.5f - 2.0f / 60);
    frames(1);
    EXPECT_EQ(harness().sceneStack(), (std::vector<std::string>{"Play"}));
}

TEST_F(MoveTest, TheRayAimsAgainOnEveryTickAndGoesAtTheFailure) {
    BubRay* ray = BubRay::create(&view_);
    ASSERT_NE(ray, nullptr);
    scene_->addChild(ray);
    BubMove* move = BubMove::create(&view_, ray);
    scene_->addChild(move);
    move->speed = 60;

    ray->lastAim = {640, 0};  // below the bottom line: aiming there finds nothing
    ray->setVisible(true);
    view_.yRow0 = 396;
    move->moveBegin();
    frames(1);
    EXPECT_FALSE(ray->isVisible()) << "aimed again at the last aim point";

    ray->setVisible(true);
    ray->lastAim = {640, 400};
    frames(1);  // lowY 154: the failure hides the ray whatever the aim gave
    ASSERT_TRUE(move->moveFailed);
    EXPECT_FALSE(ray->isVisible());
    ray->destroyWorld();
}

TEST_F(MoveTest, UndoRestoresTheHeightAndResumesAfterTheScroll) {
    move_->speed = 10;
    startAt(560);
    seconds(1);
    ASSERT_EQ(view_.yRow0, 550);
    move_->moveUndo(580);
    EXPECT_FALSE(move_->moving);
    EXPECT_EQ(view_.yRow0, 580);
    seconds(0.4f);  // moveDel 0.1 + moveDur 0.3
    EXPECT_FLOAT_EQ(view_.bubbleLayer->getPosition().y, -20);
    EXPECT_EQ(view_.yRow0, 580) << "no tick during the scroll";
    EXPECT_TRUE(move_->moving);
    seconds(0.1f);
    EXPECT_EQ(view_.yRow0, 579);
}

}  // namespace
