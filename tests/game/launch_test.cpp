// The program's start-up in a window (SDL's dummy video driver) and headless:
// the windowed game opens pages in the player's browser (a recording opener
// stands in for xdg-open), shares into the player's pictures folder and shows
// its message boxes on screen; the headless one only records them. The
// screens and the progress as a test outside the program sees them.
#include <gtest/gtest.h>

#include <cstdio>      // Required for: std::tmpfile (the console lines)
#include <cstdlib>     // Required for: setenv, unsetenv (the player's pictures folder)
#include <filesystem>  // Required for: the save directory
#include <memory>      // Required for: std::unique_ptr (the host)
#include <string>      // Required for: addresses
#include <vector>      // Required for: the opened addresses

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/user_default.h"
#include "launch.h"
#include "platform/message_box.h"
#include "platform/message_box_overlay.h"
#include "platform/sandbox_store.h"
#include "play/play_routes.h"
#include "qvcore/files.h"
#include "qvcore/log.h"
#include "qvframework/back_key.h"
#include "qvframework/bridge.h"
#include "qvframework/iap.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "qvframework/startup.h"
#include "screens/game_shop.h"
#include "test_files.h"
#include "state/game_data.h"

namespace {

using testsupport::readAll;

// What every start-up here leaves behind, put back after each test.
void resetProcess() {
    qv_iapSetStore(nullptr);
    qv_bridgeUninstall();
    platform_uninstallDesktopSinks();
    play_routes() = PlayRoutes{};
    qv_backKeyUninstall();
    qv_setNewestSceneForMenu(nullptr);
    qv_startupShutdown();
    GameData::purgeInstance();
    hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
    qv_gatePurgeCachedData();  // the sheets' frames and textures went with the host
}

class WindowedLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        saveDir_ = hx::FileUtils::makeTempSaveDir();
        ASSERT_FALSE(saveDir_.empty());
        ASSERT_TRUE(hx::FileUtils::instance().setWritablePath(saveDir_));
        pictures_ = saveDir_ + "player-pictures";
        setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        host_ = std::make_unique<hx::Host>(hx::HostConfig{.width = 1280, .height = 720, .vsync = false});
        ASSERT_TRUE(host_->ok()) << "a window on SDL's dummy video driver";
        GameData::purgeInstance();
    }
    void TearDown() override {
        hx::Director::instance().reset();
        hx::EventDispatcher::instance().reset();
        resetProcess();
        hx::UserDefault::instance().close();
        host_.reset();
        unsetenv("XDG_PICTURES_DIR");
        hx::FileUtils::instance().setWritablePath("");
        qv_fileSetBackend({});
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
    void start(int framesAfter = 2) {
        launch_startWindowed(app_, *host_, {.headless = false, .open = [this](const std::string& url) {
                                                opened.push_back(url);
                                                return true;
                                            }});
        frames(framesAfter);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host_->frame(1.0f / 60);
    }

    std::vector<std::string> opened;  // what the windowed game asked the browser to open
    std::string saveDir_, pictures_;

private:
    std::unique_ptr<hx::Host> host_;
    LaunchApp app_{{}};
};

TEST_F(WindowedLaunch, PagesOpenInTheBrowserAndSharesGoToThePlayersPictures) {
    start();
    qv_show_privacypolicy();
    qv_osShowMoreApps();
    ASSERT_EQ(opened.size(), 2u) << "the privacy and more-apps pages are opened, not only recorded";
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    EXPECT_EQ(opened[1].rfind("https://play.google.com/store/apps/developer?id=", 0), 0u) << opened[1];

    qv_shareScreen();
    EXPECT_TRUE(std::filesystem::is_regular_file(pictures_ + "/_screen_.jpg"));
    EXPECT_FALSE(std::filesystem::exists(saveDir_ + "Pictures")) << "never the save directory's stand-in";
}

// The sound device waits for the first frame to be on screen; the main
// menu's theme, started on the silent engine meanwhile, then plays on it.
TEST_F(WindowedLaunch, TheSoundDeviceOpensAfterTheFirstFrameAndTheThemeGoesOnThere) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a sound card, even outside ctest
    hx::AudioEngine& audio = hx::AudioEngine::instance();
    start(0);
    EXPECT_TRUE(audio.isSilent()) << "nothing waits for the device before the menu is drawn";
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the menu started its theme";
    frames(1);
    EXPECT_TRUE(audio.isSilent());
    frames(1);
    EXPECT_FALSE(audio.isSilent());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    frames(60);
    EXPECT_FALSE(audio.isSilent()) << "opened once";
    audio.end();
}

// A label showing `text` in the node's tree, drawn (visible all the way up).
bool showsText(hx::Node* node, const std::string& text) {
    if (!node || !node->isVisible()) return false;
    if (hx::Harness::textOf(node) == text) return true;
    for (hx::Node* child : node->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

TEST_F(WindowedLaunch, APurchaseThanksThePlayerOnScreen) {
    start();
    GameData::getInstance()->shopPage = GameShop::kGemPage;
    QVScene* scene = GameShop::createScene();
    qv_scenePush(scene);
    frames(60);
    GameShop* shop = nullptr;
    for (hx::Node* n : scene->getChildren())
        if (!shop) shop = dynamic_cast<GameShop*>(n);
    ASSERT_NE(shop, nullptr);
    shop->callFunc(shop->packButton[GameShop::kGemPage][0]);
    frames(2);
    ASSERT_NE(qv_iapGetSandboxStore(), nullptr);
    ASSERT_TRUE(qv_iapGetSandboxStore()->confirming());
    qv_iapGetSandboxStore()->confirm(true);
    frames(3);
    EXPECT_TRUE(platform_msgBoxOverlayShowing());
    EXPECT_TRUE(showsText(hx::Director::instance().getRunningScene(), GameShop::kThankYou));
}

TEST(HeadlessLaunch, PagesAreRecordedNotOpened) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
    GameData::purgeInstance();
    LaunchApp app({});
    launch_startHeadless(app, h);
    auto* bridge = dynamic_cast<DesktopBridge*>(&qv_bridgeBackend());
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(bridge->options().headless);
    qv_show_privacypolicy();
    ASSERT_FALSE(bridge->events().empty());
    EXPECT_EQ(bridge->events().back().kind, "openUrl");
    hx::Director::instance().reset();
    resetProcess();
    qv_fileSetBackend({});
}

// What a test outside the program watches (the browser page's): the console
// lines of the first frame and of each screen once it is in, and the scene
// and progress answers.
TEST(HeadlessLaunch, EachScreenIsReportedOnceItIsInAndTheProgressIsAnswered) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
    GameData::purgeInstance();
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    launch_reportScenes(h.host(), console);
    EXPECT_EQ(launch_scriptAnswer("scene"), "") << "no screen yet";
    LaunchApp app({});
    launch_startHeadless(app, h);
    h.step(60);
    EXPECT_EQ(launch_scriptAnswer("scene"), "GameMain");
    GameData& gd = *GameData::getInstance();
    const std::string coins = " coins " + std::to_string(gd.coin);
    EXPECT_EQ(launch_scriptAnswer("progress"), "open 1 stars1 0" + coins) << "a fresh save";
    gd.lvStar[0] = 3;
    gd.lvStar[1] = 0;
    EXPECT_EQ(launch_scriptAnswer("progress"), "open 2 stars1 3" + coins);
    gd.coin += 5;
    EXPECT_EQ(launch_scriptAnswer("progress"), "open 2 stars1 3 coins " + std::to_string(gd.coin)) << "a lost level's pay";
    gd.shopPage = GameShop::kGemPage;
    qv_scenePush(GameShop::createScene());
    h.step(60);
    std::rewind(console);
    std::string lines(4096, '\0');
    lines.resize(std::fread(lines.data(), 1, lines.size(), console));
    std::fclose(console);
    EXPECT_EQ(lines, "hexpop: first frame\nhexpop: scene GameMain\nhexpop: scene GameShop\n");
    hx::Director::instance().reset();
    resetProcess();
    qv_fileSetBackend({});
}

// --level N goes through the whole launch and the level-start panel's
// booster draw, with nothing bought.
TEST(HeadlessLaunch, ALevelOpenedDirectlyIsSetUpAsThePanelsStartLeavesIt) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
    GameData::purgeInstance();
    LaunchApp app({.level = 7});
    const double before = qv_timeNowSec();
    launch_startHeadless(app, h);
    h.step();
    EXPECT_EQ(h.runningSceneName(), "GameRun");
    const GameData& gd = *GameData::getInstance();
    EXPECT_EQ(gd.runLv, 6);
    EXPECT_GE(gd.heartTime, static_cast<int32_t>(before)) << "the heart clock is stamped, not counted from 1970";
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(gd.propNum[k], 1) << "kind " << k << ": its amount is drawn";
        EXPECT_EQ(gd.propSlot[k], k) << "the tuning's slot table";
        EXPECT_LE(gd.propOn[k], 0) << "slot " << k << ": nothing bought";
    }
    EXPECT_NE(readAll(h.saveDir() + "hexpop.log").find("heartbeat:"), std::string::npos) << "the launch's heartbeat hook ran";
    hx::Director::instance().reset();
    resetProcess();
    qv_fileSetBackend({});
}

}  // namespace
