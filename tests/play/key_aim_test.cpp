// The play keys: how a held turn key repeats (KeyTurn), and the play scene
// turning, firing and swapping from keys sent to the dispatcher, with the
// touches they become seen by the ray and the controller as a finger's.
#include <cmath>
#include <vector>

#include "engine/event_dispatcher.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/game_run.h"
#include "play/key_aim.h"
#include "play_fixture.h"
#include "qvwidgets/key_focus.h"

namespace {

using playtest::PlayFixture;
constexpr float kFrame = 1.0f / 60;

TEST(KeyTurn, AHeldKeyStepsOnceThenRepeatsAndSpeedsUp) {
    const struct {
        int frames;     // held for, after the press
        float degrees;  // turned in all
    } cases[] = {
        {0, 1},    // the press itself
        {14, 1},   // no repeat before 0.25 s
        {15, 2},   // the first repeat
        {30, 7},   // then one every 0.05 s
        {59, 16},  // the last slow one at 0.95 s
        {60, 18},  // 2 degrees from 1 s on
        {63, 20},
    };
    for (const auto& c : cases) {
        KeyTurn turn;
        float turned = -turn.press(-1);  // left: negative degrees
        for (int i = 0; i < c.frames; ++i) turned -= turn.advance(kFrame);
        EXPECT_FLOAT_EQ(turned, c.degrees) << c.frames << " frames";
    }
}

TEST(KeyTurn, TheLastKeyPressedTurnsAndTheOtherTakesOverWhenItIsLetGo) {
    KeyTurn turn;
    EXPECT_EQ(turn.press(1), KeyTurn::kStep);
    EXPECT_EQ(turn.press(1), 0) << "the system's repeat of a key already down does not step";
    EXPECT_EQ(turn.press(-1), -KeyTurn::kStep);
    EXPECT_LT(turn.advance(0.3f), 0) << "left was pressed last";
    turn.release(-1);
    EXPECT_TRUE(turn.isTurning());
    EXPECT_EQ(turn.advance(0.1f), 0) << "right starts its own wait for the repeat";
    EXPECT_GT(turn.advance(0.2f), 0);
    turn.release(1);
    EXPECT_FALSE(turn.isTurning());
    EXPECT_EQ(turn.advance(1), 0);
}

class KeyAimTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        qv_keyFocusInstall();
        harness().setDrawing(false);
        game = startGame(5);  // a level without lessons
        ASSERT_NE(game, nullptr);
        for (int i = 0; i < 60 * 20 && !(game->run->ready && !game->countdown); ++i) frames(1);
        ASSERT_TRUE(game->run->ready);
    }
    void TearDown() override {
        qv_keyFocusUninstall();
        PlayFixture::TearDown();
    }
    // Pressed, `held` frames, released, a frame: as a script's key step.
    void key(hx::KeyCode k, int held = 1) { harness().key(k, held); }
    float aimedDegrees() const { return KeyAim::degreesOf(game->run->sendXY, game->ray->lastAim); }
    GameRun* game = nullptr;
};

TEST_F(KeyAimTest, TurnKeysAimAsAFingerOnTheLineWouldAndFireKeysShoot) {
    BubRun* run = game->run;
    key(hx::KeyCode::Left, 30);
    EXPECT_NEAR(aimedDegrees(), -7, 0.01) << "from straight up, 7 degrees left";
    EXPECT_NEAR(BubRay::getDis(game->ray->lastAim, run->sendXY), KeyAim::kReach, 0.01);
    EXPECT_TRUE(game->ray->isVisible()) << "the dotted line shows";
    EXPECT_EQ(run->shots, 0) << "letting go of a turn key fires nothing";
    const hx::Vec2 aimed = game->ray->lastAim;
    const int cell = game->ray->sendCell;
    game->ray->touch(aimed);  // what a finger there would aim at
    EXPECT_EQ(game->ray->sendCell, cell);

    const hx::KeyCode fireKeys[] = {hx::KeyCode::Space, hx::KeyCode::Up, hx::KeyCode::Enter};
    for (hx::KeyCode fire : fireKeys) {
        const int shots = run->shots;
        const int aimedCell = game->ray->sendCell;
        key(fire);
        EXPECT_EQ(run->shots, shots + 1) << static_cast<int>(fire);
        EXPECT_EQ(run->sendPos, aimedCell) << "the ball goes where the line showed";
        for (int i = 0; i < 60 * 10 && !run->ready; ++i) frames(1);
        ASSERT_TRUE(run->ready);
    }
}

TEST_F(KeyAimTest, ATurnStartsFromTheLastAimAndStopsWhereAFingerCould) {
    const hx::Vec2 finger{game->run->sendXY.x + 100, game->run->sendXY.y + 100};  // 45 degrees right
    harness().touchDown(finger);
    frames(1);
    hx::EventDispatcher::instance().touchCancelled(0, hx::Director::instance().getView().designToPixel(finger));
    frames(1);  // the finger's aim stays, nothing fires
    key(hx::KeyCode::Right);
    EXPECT_NEAR(aimedDegrees(), 46, 0.01) << "on from the finger's aim";
    key(hx::KeyCode::Right, 600);
    EXPECT_NEAR(aimedDegrees(), KeyAim::kMaxDegrees, 0.01);
    key(hx::KeyCode::Left, 1200);
    EXPECT_NEAR(aimedDegrees(), -KeyAim::kMaxDegrees, 0.01);
    EXPECT_EQ(game->run->shots, 0);
}

TEST_F(KeyAimTest, TheSwapKeyTapsTheSwapButtonAndATurnHeldMeanwhileGoesOn) {
    BubRun* run = game->run;
    for (int shot = 0; shot < 5 && run->lines[0] == run->lines[1]; ++shot) {  // two colours to tell apart
        key(hx::KeyCode::Up);
        for (int i = 0; i < 60 * 10 && !run->ready; ++i) frames(1);
    }
    const int loaded = run->lines[0], next = run->lines[1], shots = run->shots;
    ASSERT_NE(loaded, next);
    hx::EventDispatcher& events = hx::EventDispatcher::instance();
    events.keyPressed(hx::KeyCode::Left);
    frames(20);
    key(hx::KeyCode::Swap);
    EXPECT_EQ(run->lines[0], next);
    EXPECT_EQ(run->lines[1], loaded);
    frames(30);
    const float before = aimedDegrees();
    frames(10);
    EXPECT_LT(aimedDegrees(), before) << "the held key still turns";
    events.keyReleased(hx::KeyCode::Left);
    frames(1);
    EXPECT_EQ(run->shots, shots);
}

TEST_F(KeyAimTest, ADialogOverThePlayFieldLetsGoOfAHeldTurn) {
    hx::EventDispatcher& events = hx::EventDispatcher::instance();
    events.keyPressed(hx::KeyCode::Right);
    frames(5);
    EXPECT_EQ(events.getActiveTouchCount(), 1u) << "the key's touch is down";
    qv_scenePush(QVScene::create());
    frames(2);
    EXPECT_EQ(events.getActiveTouchCount(), 0u);
    events.keyReleased(hx::KeyCode::Right);
    qv_scenePop();
    frames(2);
    harness().tap({640, 300});  // a finger is not blocked by a key touch left behind
    EXPECT_EQ(game->run->shots, 1);
}

}  // namespace
