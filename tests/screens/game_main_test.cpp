// The main menu (screens/game_main.h) and the application's launch
// (screens/app_delegate.h): what is on screen, where each button leads, the
// level that play and map open, the sound switch with its mark, Back, and the
// launch steps (first scene, heart clock, sound switches, frame interval).
#include <gtest/gtest.h>

#include <ctime>   // Required for: std::time (the heart clock stamp)
#include <string>  // Required for: scene names

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/texture.h"
#include "golden.h"  // Required for: golden::shotMatches (each picture against its reference)
#include "play/play_routes.h"
#include "qvframework/back_key.h"
#include "qvframework/geometry.h"
#include "qvframework/scene_stack.h"
#include "qvframework/startup.h"
#include "qvwidgets/qv_menu.h"
#include "qvwidgets/scan_line.h"
#include "qvwidgets/sound_player.h"
#include "screens/app_delegate.h"
#include "screens/game_lv3.h"
#include "screens/game_main.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace {

class GameMainTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        AppDelegate::installSoundSwitches();
    }
    void TearDown() override {
        QVMenuAndroidPrivacyPolicy::setOpener({});
        ScreensFixture::TearDown();
    }
    // The main menu as the root, entered, its buttons popped in and settled.
    GameMain* open() {
        QVScene* scene = GameMain::createScene();
        show(scene);
        seconds(2.5f);
        return layerOf<GameMain>(scene);
    }
    std::string stack() { return qv_sceneGetSceneStackString(); }
};

// The ground strip lies on the visible bottom edge and reaches both side
// edges, on every window shape and after the window changed shape.
TEST_F(GameMainTest, TheGroundSpansTheBottomOfEveryWindowShape) {
    qv_dsAutoSet();  // as start-up does: the gate kept whole
    const struct {
        int w, h;
        bool built;  // built at this shape, or at 16:9 and then resized
    } cases[] = {{1024, 768, true}, {1680, 720, true}, {1024, 768, false}, {1680, 720, false}, {800, 800, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.built ? " built there" : " resized"));
        harness().resize(c.built ? c.w : 1280, c.built ? c.h : 720);
        GameMain* menu = open();
        harness().resize(c.w, c.h);
        frames(1);
        const hx::Rect box = menu->ground->getBoundingBox();
        EXPECT_NEAR(box.minY(), qv_vsY(0), 0.5f);
        EXPECT_LE(box.minX(), qv_vsX(0) + 0.5f);
        EXPECT_GE(box.maxX(), qv_vsX(1) - 0.5f);
    }
}

TEST_F(GameMainTest, ShowsItsEightButtonsThePrivacyButtonAndTheMarkWhileSoundIsOff) {
    data().sound = 0;
    GameMain* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(harness().runningSceneName(), "GameMain");
    for (int tag = 0; tag < GameMain::kButtons; ++tag) {
        QVMenu* b = button(tag);
        ASSERT_NE(b, nullptr) << "tag " << tag;
        EXPECT_GT(b->getContentSize().width, 0) << "tag " << tag << ": its picture is missing";
        EXPECT_NEAR(b->getScale(), 1, 0.2f) << "tag " << tag << " has popped in";
    }
    EXPECT_EQ(menu->soundOff, button(GameMain::kSoundOffTag));
    EXPECT_TRUE(menu->soundOff->isVisible());
    int privacy = 0;
    for (hx::Node* n : menu->getChildren())
        if (dynamic_cast<QVMenuAndroidPrivacyPolicy*>(n)) {
            ++privacy;
            EXPECT_EQ(n->getLocalZOrder(), QVMenuAndroidPrivacyPolicy::kZOrder);
            EXPECT_NEAR(n->getPosition().y, 720 * 0.954f, 1);
        }
    EXPECT_EQ(privacy, 1);
    EXPECT_EQ(messageBoxes(), 0) << "a picture or key is missing";
    EXPECT_TRUE(golden::shotMatches(harness(), "screens/game_main"));
}

TEST_F(GameMainTest, SmallButtonsRiseIntoTheirLayoutPlace) {
    QVScene* scene = GameMain::createScene();
    show(scene);
    QVMenu* share = button(GameMain::kShareTag);
    ASSERT_NE(share, nullptr);
    const float start = share->getPosition().y;
    seconds(1);
    EXPECT_NEAR(share->getPosition().y - start, 180, 0.5f);
}

// Play and map open the level picked in this run, else the level last started.
TEST_F(GameMainTest, PlayAndMapOpenThePickedLevelOrTheLastStarted) {
    struct Case {
        int tag;
        int runLv, lvPick;
        int opens;
        const char* scene;
    };
    const Case cases[] = {
        {GameMain::kPlayTag, 0, 0, 0, "GameLv3"},  // first launch: level 1
        {GameMain::kPlayTag, 6, 0, 6, "GameLv3"},  // restarted after level 7
        {GameMain::kPlayTag, 6, 3, 3, "GameLv3"},  // a level picked in this run
        {GameMain::kMapTag, 6, 0, 6, "GameLv"},   {GameMain::kMapTag, 2, 9, 9, "GameLv"},
    };
    for (const Case& c : cases) {
        data().runLv = c.runLv;
        data().lvPick = c.lvPick;
        open();
        ASSERT_TRUE(tapButton(c.tag));
        frames(2);
        EXPECT_EQ(data().lvPick, c.opens) << "runLv " << c.runLv << ", lvPick " << c.lvPick;
        EXPECT_EQ(stack(), c.scene) << "the menu is replaced";
    }
}

TEST_F(GameMainTest, ShopAndHelpArePushedOverTheMenu) {
    struct Case {
        int tag;
        const char* stack;
    };
    for (const Case& c : {Case{GameMain::kShopTag, "GameMain,GameShop"}, Case{GameMain::kHelpTag, "GameMain,GameHelp"}}) {
        open();
        ASSERT_TRUE(tapButton(c.tag));
        frames(2);
        EXPECT_EQ(stack(), c.stack);
        qv_scenePopToRoot();
        frames(40);
    }
}

TEST_F(GameMainTest, TheSoundButtonTurnsBothOffAndTheMarkTurnsBothOnAgain) {
    GameMain* menu = open();
    ASSERT_TRUE(data().sound && data().music);
    EXPECT_FALSE(menu->soundOff->isVisible());
    ASSERT_TRUE(tapButton(GameMain::kSoundTag));
    EXPECT_EQ(data().sound, 0);
    EXPECT_EQ(data().music, 0);
    EXPECT_TRUE(menu->soundOff->isVisible());
    EXPECT_FALSE(QVPlayer::getInstance()->isMusicEnable());
    EXPECT_EQ(stored().sound, 0) << "the switch is saved";

    ASSERT_TRUE(tapButton(GameMain::kSoundOffTag));  // the mark lies over the button and takes the tap
    EXPECT_EQ(data().sound, 1);
    EXPECT_EQ(data().music, 1);
    EXPECT_FALSE(menu->soundOff->isVisible());
    EXPECT_EQ(stored().music, 1);
}

TEST_F(GameMainTest, BackOnTheMainMenuDoesNothing) {
    qv_backKeyInstall();
    open();
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
    frames(2);
    EXPECT_EQ(stack(), "GameMain");
    EXPECT_FALSE(hx::Director::instance().isEnded());
    qv_backKeyUninstall();
}

TEST_F(GameMainTest, ThePrivacyButtonOpensThePolicyOnRelease) {
    int opened = 0;
    QVMenuAndroidPrivacyPolicy::setOpener([&] { ++opened; });
    open();
    const hx::Vec2 at = {640, 720 * 0.954f};
    harness().touchDown(at);
    frames(1);
    EXPECT_EQ(opened, 0);
    harness().touchUp(at);
    frames(1);
    EXPECT_EQ(opened, 1);
}

TEST_F(GameMainTest, LaunchRunsTheMenuStampsTheHeartClockAndSetsTheSwitches) {
    qv_startupShutdown();  // whatever an earlier launch in this process left
    data().heartTime = 1000;
    data().sound = 0;
    AppDelegate app;
    const long long before = static_cast<long long>(std::time(nullptr));
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    frames(1);
    EXPECT_EQ(stack(), "GameMain");
    EXPECT_GE(data().heartTime, before);
    EXPECT_LE(data().heartTime, before + 5);
    EXPECT_FALSE(QVPlayer::getInstance()->isSoundEnable()) << "the switch reads the live field";
    data().sound = 1;
    EXPECT_TRUE(QVPlayer::getInstance()->isSoundEnable());
    EXPECT_DOUBLE_EQ(hx::Director::instance().getAnimationInterval(), 1.0 / 60);
    EXPECT_NE(qv_myScheduler(), nullptr);

    const int stamped = data().heartTime;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    frames(1);
    EXPECT_EQ(data().heartTime, stamped) << "returning from the background keeps the clock";
    hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
}

// The shut-down undoes the launch after the last write, so a second launch
// in the same process finds the saved state and starts the framework again.
TEST_F(GameMainTest, ShutDownLeavesNothingOfTheLaunchBehind) {
    qv_startupShutdown();  // whatever an earlier launch in this process left
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        frames(1);
        data().coin = 1234;
        GameData::save();  // waits for a frame that never comes
        app.applicationWillTerminate();
        EXPECT_FALSE(qv_isInitialised());
        EXPECT_FALSE(qv_backKeyIsInstalled());
        EXPECT_FALSE(play_routes().resultScene) << "the play field's routes went with the screens";
    }
    EXPECT_EQ(data().coin, 1234) << "loaded again from the record written at the shut-down";
    AppDelegate again;
    ASSERT_TRUE(again.applicationDidFinishLaunching());
    frames(1);
    EXPECT_EQ(stack(), "GameMain");
    EXPECT_TRUE(qv_backKeyIsInstalled());
    EXPECT_TRUE(play_routes().resultScene);
    hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
}

}  // namespace
