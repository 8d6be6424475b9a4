// Framework start-up: the version and engine-build checks, the capped
// scheduler step, qv_init's effects and its once-only rule, the lifecycle
// hooks (background, foreground, exit in call order), the configuration
// callback with its refusal and fallbacks, the Back key's question to the
// running screen's layers, and the start-up line of the first scene on
// screen. Runs on the headless harness with the built resources; every test
// puts the process-wide state it changes back.
//
// Index of this file:
//   [SECTION] Checks
//   [SECTION] MyScheduler
//   [SECTION] qv_init
//   [SECTION] Configuration
//   [SECTION] The Back key

#include <gtest/gtest.h>

#include <functional>  // Required for: the test's qv_callback
#include <string>      // Required for: texts
#include <vector>      // Required for: recorded calls

#include "engine/actions.h"           // Required for: hx::MoveBy (a frame loop that holds)
#include "engine/audio_engine.h"      // Required for: hx::AudioEngine (silent in the background)
#include "engine/director.h"          // Required for: hx::Director
#include "engine/event_dispatcher.h"  // Required for: the lifecycle events, keys
#include "engine/file_utils.h"        // Required for: the resource directory
#include "engine/harness.h"           // Required for: hx::Harness
#include "engine/texture_cache.h"     // Required for: hx::SpriteFrameCache (the sheet loader)
#include "engine/texture.h"           // Required for: the default pixel format
#include "engine_test_support.h"      // Required for: enginetest::TempDir (resource directories)
#include "qvcore/encoding.h"
#include "qvcore/ini.h"   // Required for: qv_iniClearCache
#include "qvcore/log.h"   // Required for: message-box and log sinks
#include "qvcore/text.h"  // Required for: qv_wcharToUtf8
#include "qvframework/back_key.h"
#include "qvcore/files.h"  // Required for: qv_fileSetBackend
#include "qvframework/scene_stack.h"
#include "qvframework/startup.h"
#include "qvframework/startup_timing.h"
#include "qvframework/version_check.h"

namespace {

std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::function<void()> g_callback;  // what this program's qv_callback does
}  // namespace

// This program's configuration (the library's weak one sets nothing).
void qv_callback() {
    if (g_callback) g_callback();
}

namespace {

class Startup : public ::testing::Test {
protected:
    std::vector<std::string> savedPaths;
    std::vector<std::pair<std::string, std::string>> boxes;  // UTF-8 title, text
    std::vector<std::string> logLines;
    QVLogSink oldLog;

    void SetUp() override {
        savedPaths = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_osSetMsgBoxSink([this](const std::wstring& title, const std::wstring& text) {
            boxes.emplace_back(qv_wcharToUtf8(title), qv_wcharToUtf8(text));
        });
        oldLog = qv_osSetLogSink([this](const std::wstring& text) { logLines.push_back(qv_wcharToUtf8(text)); });
        qv_startupShutdown();
        g_callback = {};
    }
    void TearDown() override {
        qv_startupShutdown();
        g_callback = {};
        qv_backKeyUninstall();
        hx::Director::instance().setScheduler(new hx::Scheduler());  // the engine's own again (the director holds it)
        hx::Director::instance().getScheduler()->release();
        hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
        hx::EventDispatcher::instance().setMultipleTouchEnabled(false);
        hx::SpriteFrameCache::instance().setSheetLoader({});
        qv_fileSetBackend({});
        qv_iniClearCache();
        qv_osSetLogSink(oldLog);
        qv_osSetMsgBoxSink({});
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::AutoreleasePool::current().drain();  // what the test made, as at the end of a frame
    }
    bool logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // A node moving 60 points per second on a scene that runs and has entered.
    static hx::Node* movingNode(hx::Harness& h) {
        QVScene* scene = QVScene::create();
        hx::Director::instance().runWithScene(scene);
        h.step();
        hx::Node* n = hx::Node::create();
        scene->addChild(n);
        n->runAction(hx::MoveBy::create(1.0f, {60, 0}));
        return n;
    }
};

// [SECTION] Checks
TEST_F(Startup, VersionCheckIsSilentForItsOwnVersionAndEndsTheApplicationOtherwise) {
    int ends = 0;
    qv_startupSetEndApplication([&] { ++ends; });
    qv_checkVersion(3, 406);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ends, 0);

    struct Case {
        int major, minor;
        const char8_t* text;
    };
    const Case cases[] = {{3, 405, u8"头文件和库文件不匹配；库 = v3.406, 头文件 = v3.405"},
                          {2, 406, u8"头文件和库文件不匹配；库 = v3.406, 头文件 = v2.406"}};
    for (const Case& c : cases) {
        boxes.clear();
        qv_checkVersion(c.major, c.minor);
        ASSERT_EQ(boxes.size(), 1u) << c.major << "." << c.minor;
        EXPECT_EQ(boxes[0].first, u8s(u8"头文件和库文件不匹配"));
        EXPECT_EQ(boxes[0].second, u8s(c.text));
    }
    EXPECT_EQ(ends, 2);  // the call returned; the engine is asked to end each time
}

TEST_F(Startup, VersionMismatchEndsTheEngineAtTheNextFrame) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::Director::instance().runWithScene(QVScene::create());
    h.step();
    qv_checkVersion(3, 405);
    EXPECT_FALSE(hx::Director::instance().isEnded());  // the caller goes on until the engine stops
    h.step();
    EXPECT_TRUE(hx::Director::instance().isEnded());
}

TEST_F(Startup, EngineBuildCheckPassesForItsBuildAndEndsTheProcessWithStatusZeroOtherwise) {
    EXPECT_TRUE(qv_engineBuildCheck());
    EXPECT_TRUE(boxes.empty());

    std::vector<int> exits;
    qv_startupSetExit([&](int status) { exits.push_back(status); });
    qv_startupSetEngineVersion([] { return std::string("hxengine 0.9"); });
    EXPECT_FALSE(qv_engineBuildCheck());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u8s(u8"换库需要换全"));
    EXPECT_NE(boxes[0].second.find("hxengine 0.9"), std::string::npos) << boxes[0].second;
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(Startup, EngineBuildMismatchReallyEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qv_startupSetEngineVersion([] { return std::string("other"); });
            qv_engineBuildCheck();
            std::abort();  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Startup, TextSelfTestKeepsGbkBytes) {
    EXPECT_TRUE(qv_textSelfTest());
    EXPECT_TRUE(boxes.empty());
}

// [SECTION] MyScheduler
TEST_F(Startup, SchedulerCountsAStepAbovePointTwoSecondsAsOneFrame) {
    struct Case {
        float dt, seen;
    };
    const Case cases[] = {{0.5f, 1.0f / 60}, {0.2f, 0.2f},           {0.2001f, 1.0f / 60},
                          {0.1f, 0.1f},      {1.0f / 60, 1.0f / 60}, {30.0f, 1.0f / 60}};
    hx::RefPtr<MyScheduler> s = MyScheduler::create();
    float seen = -1;
    int target = 0;
    s->scheduleUpdate([&](float dt) { seen = dt; }, &target, 0, false);
    for (const Case& c : cases) {
        s->update(c.dt);
        EXPECT_FLOAT_EQ(seen, c.seen) << "step " << c.dt;
    }
    s->setLoopPaused(true);
    seen = -1;
    s->update(0.1f);
    EXPECT_EQ(seen, -1) << "a paused loop runs nothing";
}

TEST_F(Startup, ActionsOnTheInstalledSchedulerAdvanceByTheCappedStep) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    qv_init();
    hx::Node* n = movingNode(h);
    hx::Director::instance().mainLoop(0.5f);  // a stall: counts as 1/60 s
    EXPECT_NEAR(n->getPosition().x, 1.0f, 1e-3f);
    hx::Director::instance().mainLoop(0.2f);  // exactly the cap: as it is
    EXPECT_NEAR(n->getPosition().x, 13.0f, 1e-3f);
}

// [SECTION] qv_init
// Resources that are not there or damaged: one message box names the file
// and says how to mend it, and the tuning comes from the built-in copy.
TEST_F(Startup, MissingOrDamagedResourcesAreNamedAndTheBuiltInTuningServes) {
    const std::string list = hx::FileUtils().getStringFromFile(std::string(HEXPOP_RES_DIR) + "/qvfiles.dat");
    ASSERT_FALSE(list.empty());
    const struct {
        const char* what;
        std::string qvfiles, qvini;  // "" = no such file
        const char* box;             // the start of the box's text
    } cases[] = {
        {"empty resource directory", "", "", "The resource list "},
        {"damaged resource list", "not a zlib stream", "", "The resource list "},
        {"damaged tuning", list, "qvq!\x01\x02 garbage", "The tuning file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir res;
        if (!c.qvfiles.empty()) {
            ASSERT_TRUE(hx::FileUtils::writeStringToFile(c.qvfiles, res.path() + "qvfiles.dat"));
        }
        if (!c.qvini.empty()) {
            ASSERT_TRUE(hx::FileUtils::writeStringToFile(c.qvini, res.path() + "qv.ini"));
        }
        hx::FileUtils::instance().setSearchPaths({res.path()});
        hx::Harness h({.width = 1280, .height = 720});
        ASSERT_TRUE(h.ok());
        boxes.clear();
        qv_init();
        EXPECT_EQ(qv_iniInt(qv_utf8ToGbk(u8s(u8"满心数"))), 5) << "the built-in tuning's full heart count";
        bool named = false;
        for (const auto& [title, text] : boxes) {
            if (title != "Damaged resources" || text.rfind(c.box, 0) != 0) continue;
            named = true;
            EXPECT_NE(text.find(res.path()), std::string::npos) << text;
            EXPECT_NE(text.find("Rebuild the resources: ./dev.sh build"), std::string::npos) << text;
        }
        EXPECT_TRUE(named) << "no box starting \"" << c.box << "\"";
        qv_startupShutdown();
        qv_iniClearCache();
    }
}

TEST_F(Startup, InitSetsUpTheEngineOnceAndSendsOneHeartbeat) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    int beats = 0;
    qv_startupSetHeartbeat([&] { ++beats; });
    hx::EventDispatcher::instance().setMultipleTouchEnabled(true);
    qv_init();
    EXPECT_TRUE(qv_isInitialised());
    MyScheduler* first = qv_myScheduler();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hx::Texture2D::defaultPixelFormat(), hx::PixelFormat::RGBA4444);
    EXPECT_FALSE(hx::EventDispatcher::instance().isMultipleTouchEnabled());
    EXPECT_TRUE(qv_backKeyIsInstalled());
    EXPECT_TRUE(logged("V3.406\n"));
    EXPECT_EQ(hx::Director::instance().getWinSize().width, 1280);
    EXPECT_EQ(beats, 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0].first << ": " << boxes[0].second;

    qv_init();
    EXPECT_EQ(beats, 1);
    EXPECT_EQ(qv_myScheduler(), first);
}

TEST_F(Startup, BackgroundHoldsTheLoopAndForegroundRestartsItAndAsksForAnAd) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    int ads = 0;
    qv_startupSetForegroundAd([&] { ++ads; });
    qv_init();
    hx::Node* n = movingNode(h);

    hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToBackground, nullptr);
    h.step(30);
    EXPECT_EQ(n->getPosition().x, 0.0f);
    EXPECT_EQ(ads, 0);
    hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToForeground, nullptr);
    EXPECT_EQ(ads, 1);
    h.step(30);
    EXPECT_NEAR(n->getPosition().x, 30.0f, 1e-3f);
}

// The music and every sounding effect stop in the background and go on
// where they were in the foreground (the silent engine keeps their states).
TEST_F(Startup, BackgroundSilencesTheMusicAndTheSoundsAndForegroundBringsThemBack) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    qv_init();
    hx::AudioEngine& audio = hx::AudioEngine::instance();
    const hx::FileUtils& files = hx::FileUtils::instance();
    ASSERT_TRUE(audio.playBackgroundMusic(files.fullPathForFilename("music/main.mp3"), true));
    const int effect = audio.playEffect(files.fullPathForFilename("music/button.wav"), true);
    ASSERT_NE(effect, 0);

    hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToBackground, nullptr);
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_TRUE(audio.isEffectPaused(effect)) << "a looping sound is silent too";
    hx::EventDispatcher::instance().dispatchCustomEvent(hx::kEventComeToForeground, nullptr);
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    EXPECT_TRUE(audio.isEffectPlaying(effect));
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

TEST_F(Startup, ExitFunctionsRunOnceInCallOrderWhenTheEngineShutsDown) {
    std::vector<int> calls;
    {
        hx::Harness h({.width = 1280, .height = 720});
        ASSERT_TRUE(h.ok());
        hx::Director::instance().runWithScene(QVScene::create());
        h.step();
        for (int i = 1; i <= 3; ++i) qv_hookAtExit([&calls, i] { calls.push_back(i); });
        ASSERT_NE(__QVHookClass::instance(), nullptr);
        h.step(120);  // the holder's schedule is paused: nothing runs while the game does
        EXPECT_TRUE(calls.empty());
    }  // the harness ends the engine
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(__QVHookClass::instance(), nullptr);

    qv_hookAtExit([&calls] { calls.push_back(4); });  // after the shutdown: dropped
    hx::Harness again({.width = 1280, .height = 720});
    hx::Director::instance().runWithScene(QVScene::create());
    again.step();
    hx::Director::instance().end();
    again.step(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

// The start-up line scripts read: once, for the first scene, after the frame
// that drew it, with the time since the process started.
TEST_F(Startup, TheFirstSceneOnScreenIsLoggedOnceWithTheTimeSinceTheProcessStarted) {
    EXPECT_EQ(qv_startupFirstFrameLine("GameMain", 0.2314), "start-up: GameMain on screen 0.231 s after the process started\n");
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    qv_startupReportFirstFrame(h.host());
    QVScene* first = QVScene::create();
    first->setName("First");
    hx::Director::instance().runWithScene(first);
    h.step();
    EXPECT_FALSE(logged("start-up:")) << "the frame that draws the scene has not been shown yet";
    const double before = qv_processSeconds();
    h.step(3);
    size_t lines = 0;
    double seconds = -1;
    for (const std::string& l : logLines)
        if (l.rfind("start-up: First on screen ", 0) == 0) {
            ++lines;
            seconds = std::stod(l.substr(std::string("start-up: First on screen ").size()));
        }
    EXPECT_EQ(lines, 1u);
    EXPECT_GE(seconds, before - 0.0005);
    EXPECT_LE(seconds, qv_processSeconds() + 0.0005);
}

// [SECTION] Configuration
TEST_F(Startup, AStorePageWithoutItsMarkIsRefusedAndTheFallbacksAreRead) {
    g_callback = [] {
        qv_set_share_url_android("Hexpop", "https://example.com/hexpop");
        qv_set_android_admob("key", "sign");
    };
    qv_get_app_name();  // runs the configuration
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "ERROR");
    EXPECT_EQ(boxes[0].second, "Need Google Play URL. Invalid URL: https://example.com/hexpop");
    EXPECT_EQ(qv_gbkToUtf8(qv_get_app_name()), u8s(u8"游戏名称"));
    EXPECT_EQ(qv_gbkToUtf8(qv_get_app_url()), u8s(u8"游戏网址"));
    EXPECT_STREQ(qv_get_cb_key(), "key");
    EXPECT_STREQ(qv_get_cb_sign(), "sign");

    const std::string page = "https://play.google.com/store/apps/details?id=com.hexpop";
    qv_set_share_url_android("Hexpop", page.c_str());
    EXPECT_STREQ(qv_get_app_name(), "Hexpop");
    EXPECT_EQ(qv_get_app_url(), page);
    qv_set_share_url_android("Other", "nowhere");  // refused: the stored pair stays
    EXPECT_STREQ(qv_get_app_name(), "Hexpop");
}

TEST_F(Startup, TheConfigurationRunsOnceAndEachMissingIdentifierHasItsBox) {
    int runs = 0;
    g_callback = [&] {
        ++runs;
        qv_get_cb_key();  // a getter inside the configuration returns at once
    };
    EXPECT_STREQ(qv_get_cb_key(), "");
    qv_get_cb_sign();
    qv_call_callback();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(boxes.size(), 2u);  // the library's fixed ad unit is never missing
    EXPECT_EQ(boxes[0].first, u8s(u8"需要创建有内容的qv_callback()函数 4"));
    EXPECT_EQ(boxes[1].first, u8s(u8"需要创建有内容的qv_callback()函数 5"));
    EXPECT_EQ(boxes[1].second, u8s(u8"需要创建有内容的qv_callback()函数"));
    EXPECT_EQ(std::string(qv_get_admob_key()).size(), 52u);
    EXPECT_EQ(qv_base64DecodeString(qv_get_admob_key()), "hexpop-desktop-standin-ad-unit-00000000")
        << "the fixed unit is held encoded, as the bridge hands it on decoded";
}

// [SECTION] The Back key
struct BackLayer : hx::Layer, QVBackHandler {
    static BackLayer* make(std::vector<std::string>* log, const char* name, bool takes) {
        auto* l = new BackLayer();
        l->log_ = log;
        l->name_ = name;
        l->takes_ = takes;
        return hx::autoreleased(l, l->init());
    }
    bool onBackQV() override {
        log_->push_back(name_);
        return takes_;
    }
    std::vector<std::string>* log_ = nullptr;
    const char* name_ = "";
    bool takes_ = false;
};

TEST_F(Startup, BackAsksTheScreensLayersTopmostFirstUntilOneTakesIt) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    qv_backKeyInstall();
    qv_backKeyInstall();  // once only
    std::vector<std::string> log;
    QVScene* scene = QVScene::create();
    scene->addChild(BackLayer::make(&log, "screen", true), 0);
    scene->addChild(BackLayer::make(&log, "dialog", false), 5);
    hx::Layer* hidden = BackLayer::make(&log, "hidden", true);
    hidden->setVisible(false);
    scene->addChild(hidden, 9);
    scene->addChild(BackLayer::make(&log, "later", false), 0);  // same z, added later: above "screen"
    hx::Director::instance().runWithScene(scene);

    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);  // the scene is not running yet
    EXPECT_TRUE(log.empty());
    h.step();
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog", "later", "screen"}));
    log.clear();
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Enter);
    hx::EventDispatcher::instance().keyReleased(hx::KeyCode::Back);
    EXPECT_TRUE(log.empty()) << "only a press of Back asks";

    qv_scenePushSlideInLeft(QVScene::create(), 0.3f);
    h.step();
    hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);  // a transition plays
    EXPECT_TRUE(log.empty());
}

}  // namespace
