// The bridge through the framework's calls on the desktop backend: JNI
// signature texts, the settings file, never-rate marks per version, the
// rating and confirmation dialogs, the house interstitial, addresses (only
// http/https), the shared screenshot, the publisher pages and device facts.
//
// Index of this file:
//   [SECTION] JNI signature texts
//   [SECTION] Settings
//   [SECTION] The desktop backend through the framework

#include <gtest/gtest.h>

#include <cstdlib>     // Required for: setenv
#include <filesystem>  // Required for: the written files
#include <functional>  // Required for: std::function (the steps of a case)
#include <fstream>     // Required for: settings files
#include <regex>       // Required for: fact formats

#include "engine/director.h"          // Required for: runWithScene
#include "engine/event_dispatcher.h"  // Required for: a listener below the dialogs
#include "engine/harness.h"           // Required for: hx::Harness
#include "engine/image.h"             // Required for: reading the screenshot back
#include "engine/scene.h"             // Required for: hx::Scene, hx::LayerColor
#include "engine/user_default.h"      // Required for: the never-rate marks
#include "golden.h"                   // Required for: golden::shotMatches (each picture against its reference)
#include "platform/desktop_bridge.h"
#include "platform/message_box.h"  // Required for: platform_recordedMessageBoxes
#include "platform/settings.h"
#include "platform_test_support.h"  // Required for: u8s, gbk, readAll
#include "qvcore/log.h"             // Required for: qv_osSetLogSink
#include "qvframework/bridge.h"
#include "qvframework/startup.h"  // Required for: qv_set_share_url_android

namespace {

using platformtest::gbk;
using platformtest::u8s;

// [SECTION] JNI signature texts
TEST(JniSignature, BuildsParametersThenTheReturnType) {
    const JAVA_SIG str = qv_jniString();
    const JAVA_SIG v = qv_jniType(JAVA_TYPE_VOID);
    struct Case {
        std::vector<JAVA_SIG> elements;
        const char* sig;
    };
    // The last element is the return type and those before it are the parameters, so a single
    // element gives "()Z". The number in a JAVA_SIG is the array depth, one "[" per level: INT
    // with 1 becomes "[I", an object with 2 starts with "[[L". Dots in class names become slashes.
    // An empty list and the unknown type 11 both give an empty text instead of a partial
    // signature.
    const Case cases[] = {
        {{str, str, v}, "(Ljava/lang/String;Ljava/lang/String;)V"},
        {{qv_jniType(JAVA_TYPE_BOOLEAN)}, "()Z"},
        {{qv_jniType(JAVA_TYPE_INT), str, str}, "(ILjava/lang/String;)Ljava/lang/String;"},
        {{{JAVA_TYPE_INT, 1, ""}, {JAVA_TYPE_OBJECT, 2, "java.lang.String"}, v}, "([I[[Ljava/lang/String;)V"},
        {{qv_jniType(JAVA_TYPE_BYTE), qv_jniType(JAVA_TYPE_CHAR), qv_jniType(JAVA_TYPE_SHORT),
          qv_jniType(JAVA_TYPE_LONG), qv_jniType(JAVA_TYPE_FLOAT), qv_jniType(JAVA_TYPE_DOUBLE)},
         "(BCSJF)D"},
        {{{JAVA_TYPE_OBJECT, 0, "org.hexpop.lib.QVUtil"}, v}, "(Lorg/hexpop/lib/QVUtil;)V"},
        {{}, ""},
        {{{11, 0, ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        EXPECT_EQ(qv_jniGetSig(c.elements), c.sig);
    }
}

TEST(JniSignatureDeathTest, AnObjectWithoutAClassNameEndsTheProcessWithStatusZero) {
    // In this style the child process starts the test binary again and runs up to the statement,
    // instead of continuing from a fork, which matters once the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit happens in the child, so the test run itself goes on. Both the status 0 and the
    // message on stderr are checked.
    EXPECT_EXIT(qv_jniGetSig({{JAVA_TYPE_OBJECT, 0, ""}, qv_jniType(JAVA_TYPE_VOID)}), ::testing::ExitedWithCode(0),
                u8s(u8"需要类型名称"));
}

// [SECTION] Settings
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so TearDown must put the previous one back before the fixture is
        // destroyed. Lines are collected as UTF-8 to make them searchable with plain text.
        previous_ = qv_osSetLogSink([this](const std::wstring& line) { log_ += qv_wcharToUtf8(line); });
    }
    void TearDown() override { qv_osSetLogSink(previous_); }
    std::string write(const std::string& text) {
        const std::string path = harness_.saveDir() + PLATFORM_SETTINGS_FILE_NAME;
        // Binary mode keeps the "\r" and NUL bytes some cases depend on, and the temporary stream
        // is closed before the test calls platform_settingsReload.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    hx::Harness harness_;  // a fresh save directory
    std::string log_;
    QVLogSink previous_;
};

TEST_F(SettingsTest, MissingFileGivesTheSafeDefaultsSilently) {
    // The settings are held by the process, so the reload is what makes this test see its own
    // empty save directory instead of values from an earlier test.
    platform_settingsReload();
    EXPECT_EQ(platform_settingsPath(), harness_.saveDir() + "settings.ini");
    EXPECT_EQ(platform_settings().heartbeatUrl, "") << "no heartbeat unless one is configured";
    EXPECT_FALSE(platform_settings().houseInterstitial);
    EXPECT_TRUE(platform_settings().openBrowser);
    EXPECT_EQ(log_, "");
}

TEST_F(SettingsTest, ValuesAreReadBack) {
    // One file for the tolerated forms: comments with # and ;, blanks around key and value, a
    // blank before "\r\n", an empty line, and yes and off as switches. The address contains a
    // second "=", so a line has to be split at its first one.
    write(
        "# development\n  heartbeat_url = https://hb.example.org/beat?token=s3cret \r\n"
        "house_interstitial=yes\n; more\nopen_browser = off\n\n");
    platform_settingsReload();
    EXPECT_EQ(platform_settings().heartbeatUrl, "https://hb.example.org/beat?token=s3cret");
    EXPECT_TRUE(platform_settings().houseInterstitial);
    EXPECT_FALSE(platform_settings().openBrowser);
    EXPECT_EQ(log_, "");
}

TEST_F(SettingsTest, BrokenFileGivesTheDefaultsAndOneLogLine) {
    // Three ways to spoil a whole file: a line without "=", a NUL byte and too many bytes. The
    // explicit length 25 is 23 for the first line with its end plus the NUL and the last "\n";
    // without it the string would stop at the NUL. The third text is a valid line and a long
    // comment, so its size alone can be the reason.
    const std::string cases[] = {
        "house_interstitial = 1\nthis line has no equals sign\n",
        std::string("house_interstitial = 1\n\0\n", 25),
        "house_interstitial = 1\n" + std::string(PLATFORM_SETTINGS_MAX_BYTES, '#'),
    };
    for (const std::string& text : cases) {
        log_.clear();
        write(text);
        platform_settingsReload();
        // Each text starts with a good line that switches this on, so false proves that the file
        // was dropped as a whole and not just from the bad place on.
        EXPECT_FALSE(platform_settings().houseInterstitial);
        EXPECT_NE(log_.find("settings.ini"), std::string::npos) << log_;
        EXPECT_NE(log_.find("defaults"), std::string::npos) << log_;
    }
}

TEST_F(SettingsTest, AnUnusableValueKeepsThatDefaultAndIsNotLogged) {
    // Three lines are unusable for different reasons: an address that is not http or https, a
    // switch that is neither on nor off, and an unknown key. Unlike a broken file, they cost
    // nothing but themselves, and the log names them by line number.
    write("heartbeat_url = file:///etc/passwd-secret\nhouse_interstitial = 1\nopen_browser = maybe\ncolour = red\n");
    platform_settingsReload();
    EXPECT_EQ(platform_settings().heartbeatUrl, "");
    EXPECT_TRUE(platform_settings().houseInterstitial) << "the good line still counts";
    EXPECT_TRUE(platform_settings().openBrowser);
    EXPECT_NE(log_.find("line 1"), std::string::npos) << log_;
    EXPECT_NE(log_.find("line 3"), std::string::npos) << log_;
    EXPECT_NE(log_.find("line 4"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("passwd-secret"), std::string::npos) << "values never reach the log";
}

TEST(SettingsUrl, OnlyHttpAndHttpsWithAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/x?y=1", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"http://", false},
        {"https:///path", false},
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-h", false},
        {"https://a.org/x y", false},
        {"https://a.org/\nx", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(platform_settingsIsHttpUrl(url), ok) << url;
}

// [SECTION] The desktop backend through the framework
class DesktopBridgeTest : public ::testing::Test {
protected:
    // The harness comes first because its save directory holds the key-value store and the
    // pictures folder. The empty override puts the default settings in force, whatever an earlier
    // test left, and message boxes are recorded so that the tests can read them.
    void SetUp() override {
        harness_ = std::make_unique<hx::Harness>();
        hx::UserDefault::instance().open(harness_->saveDir() + "kv.sqlite");
        platform_msgBoxInstall(true);
        platform_clearRecordedMessageBoxes();
        platform_settingsOverride({});
        pictures_ = harness_->saveDir() + "shared pictures";
    }
    // Runs against the order of SetUp: the bridge goes while the store and the harness still
    // exist, and the store is closed before the harness that provided its directory is destroyed.
    void TearDown() override {
        qv_bridgeUninstall();
        platform_msgBoxUninstall();
        hx::UserDefault::instance().close();
        harness_.reset();
    }
    DesktopBridge& install(DesktopBridgeOptions options = {}) {
        // A test that names no folder gets one inside the save directory, so that no screenshot
        // lands in the real pictures folder of the user.
        if (options.picturesDir.empty()) options.picturesDir = pictures_;
        auto bridge = std::make_unique<DesktopBridge>(options);
        // Taken before the move, which leaves bridge empty. The framework owns the object from
        // then on, so a test may use the reference only until it installs another bridge or
        // uninstalls this one.
        DesktopBridge& raw = *bridge;
        qv_bridgeInstall(std::move(bridge));
        return raw;
    }
    // A running scene in two colours (so the screenshot has something to show)
    // that counts the touches reaching it.
    void showScene() {
        hx::Scene* scene = hx::Scene::create();
        scene->addChild(hx::LayerColor::create({200, 80, 40, 255}));
        hx::LayerColor* band = hx::LayerColor::create({40, 160, 90, 255}, 1280, 200);
        scene->addChild(band);
        auto* below = hx::EventListenerTouchOneByOne::create();
        // The comma operator counts the touch and then returns true, which claims it. The counter
        // therefore shows whether a dialog above let a touch through.
        below->onTouchBegan = [this](hx::Touch*, hx::Event*) { return ++touchesBelow_, true; };
        hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, scene);
        hx::Director::instance().runWithScene(scene);
        // Gives the director a frame to take up the scene before a test taps on it or takes a
        // picture.
        harness_->step();
    }
    // Presses a button the way a player would: finds it by its text, asks for its centre and taps
    // there, so the touch passes through the event dispatcher. If the text isn't on show, the test
    // is marked as failed but runs on.
    void tapButton(DesktopBridge& bridge, const std::string& text) {
        const std::vector<std::string> buttons = bridge.dialogButtons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            float x = 0, y = 0;
            if (buttons[i] != text || !bridge.dialogButtonCenter(static_cast<int>(i), x, y)) continue;
            harness_->tap({x, y});
            return;
        }
        ADD_FAILURE() << "no button " << text;
    }
    // Reduces the recorded events to their kinds in the order they happened; since the record
    // grows with each call, the tests compare the history since installation or the last
    // clearEvents.
    std::vector<std::string> kinds(const DesktopBridge& bridge) const {
        std::vector<std::string> out;
        for (const DesktopBridgeEvent& e : bridge.events()) out.push_back(e.kind);
        return out;
    }

    // A pointer and not a plain member, so that SetUp and TearDown decide when the harness starts
    // and ends relative to the bridge and the store.
    std::unique_ptr<hx::Harness> harness_;
    std::string pictures_;
    int touchesBelow_ = 0;
};

TEST_F(DesktopBridgeTest, NeverRateIsKeptPerVersionAndANewVersionAsksAgain) {
    install({.appVersion = "1.0"});
    EXPECT_TRUE(qv_isNeedRate());
    qv_setNeverRate();
    EXPECT_FALSE(qv_isNeedRate());
    // The key is the version followed by NeverRate, which is why another version finds no mark of
    // its own.
    EXPECT_TRUE(hx::UserDefault::instance().getBoolForKey("1.0NeverRate", false));
    install({.appVersion = "1.1"});
    EXPECT_TRUE(qv_isNeedRate()) << "a new version asks again";
    // This is a new bridge object, so the mark can only have come from the store.
    install({.appVersion = u8s(u8"1.0")});
    EXPECT_FALSE(qv_isNeedRate()) << "the mark survives for its own version";
}

TEST_F(DesktopBridgeTest, RatingPromptRateLaterNever) {
    DesktopBridge& bridge = install({.appVersion = "2.0"});
    showScene();
    const std::string url = "https://play.google.com/store/apps/details?id=org.hexpop.game";
    qv_osRate(gbk(u8"泡泡龙").c_str(), url.c_str());
    ASSERT_TRUE(bridge.dialogShowing());
    EXPECT_EQ(bridge.dialogButtons(), (std::vector<std::string>{"Rate now", "Later", "Never"}));
    EXPECT_EQ(bridge.events().front().args, (std::vector<std::string>{u8s(u8"泡泡龙"), url})) << "GBK in, UTF-8 out";
    harness_->step();
    EXPECT_TRUE(golden::shotMatches(*harness_, "platform/bridge_rate"));
    // A point away from the buttons: the dialog has to swallow the touch without closing, and the
    // layer below must not count it.
    harness_->tap({20, 20});
    EXPECT_TRUE(bridge.dialogShowing()) << "a tap beside the buttons does nothing";
    EXPECT_EQ(touchesBelow_, 0) << "the dialog takes every touch";
    tapButton(bridge, "Later");
    EXPECT_FALSE(bridge.dialogShowing());
    EXPECT_TRUE(qv_isNeedRate());
    qv_osRate("Hexpop", url.c_str());
    tapButton(bridge, "Rate now");
    EXPECT_EQ(bridge.events().back().kind, "openUrl");
    EXPECT_EQ(bridge.events().back().args[0], url);
    // Going to the store page leaves no mark, so the prompt may come again; of the three buttons
    // only Never ends it.
    EXPECT_TRUE(qv_isNeedRate());
    qv_osRate("Hexpop", url.c_str());
    tapButton(bridge, "Never");
    EXPECT_FALSE(qv_isNeedRate());
    // Rate now records two events, rated and then openUrl, while the other two buttons record one.
    // The three calls of qv_osRate stand between them as rate.
    EXPECT_EQ(kinds(bridge), (std::vector<std::string>{"rate", "later", "rate", "rated", "openUrl", "rate", "neverRate"}));
    harness_->tap({640, 360});
    EXPECT_EQ(touchesBelow_, 1) << "with the dialog gone the scene gets its touches";
}

TEST_F(DesktopBridgeTest, PromotionConfirmationOpensTheAddressOnlyOnYes) {
    DesktopBridge& bridge = install();
    showScene();
    const std::string url = "https://play.google.com/store/apps/details?id=org.pelloria.game";
    // The order is title, text, address, yes button, no button. The texts are passed as GBK and
    // come back from dialogButtons as UTF-8.
    qv_osConfirmURL(gbk(u8"新游戏").c_str(), gbk(u8"试试我们的新游戏《泡泡乐园》吧！").c_str(), url.c_str(),
                    gbk(u8"好的").c_str(), gbk(u8"不了").c_str());
    ASSERT_EQ(bridge.dialogButtons(), (std::vector<std::string>{u8s(u8"好的"), u8s(u8"不了")}));
    harness_->step();
    EXPECT_TRUE(golden::shotMatches(*harness_, "platform/bridge_confirm"));
    tapButton(bridge, u8s(u8"不了"));
    EXPECT_EQ(kinds(bridge), (std::vector<std::string>{"confirmUrl", "no"}));
    qv_osConfirmURL("New", "Try it", url.c_str(), "Yes", "No");
    tapButton(bridge, "Yes");
    // The history of the first, declined dialog is still at the front: it holds no openUrl, which
    // first appears after yes.
    EXPECT_EQ(kinds(bridge), (std::vector<std::string>{"confirmUrl", "no", "confirmUrl", "yes", "openUrl"}));
    EXPECT_EQ(bridge.events().back().args[0], url);
}

TEST_F(DesktopBridgeTest, ADialogGoesAwayUnansweredWithItsScene) {
    DesktopBridge& bridge = install();
    showScene();
    qv_osConfirmURL("New", "Try it", "https://example.org", "Yes", "No");
    ASSERT_TRUE(bridge.dialogShowing());
    // The dialog has to leave with the scene it was shown on. That counts as no answer, so neither
    // yes nor no may be recorded, and the later tap must not reach a button that is gone.
    hx::Director::instance().replaceScene(hx::Scene::create());
    harness_->step(2);
    EXPECT_FALSE(bridge.dialogShowing());
    harness_->tap({640, 360});
    EXPECT_EQ(kinds(bridge), (std::vector<std::string>{"confirmUrl"}));
}

TEST_F(DesktopBridgeTest, InterstitialsAreNotReadyUnlessTheHouseCardIsSwitchedOn) {
    DesktopBridge& bridge = install();
    showScene();
    EXPECT_FALSE(qv_osCanShowCB());
    EXPECT_FALSE(qv_osCanShowAdmob());
    // Asking for an ad that isn't ready must do nothing at all; the list of kinds at the end has
    // no trace of this call.
    qv_osShowCB();
    EXPECT_FALSE(qv_osIsShowingChartboost());
    EXPECT_FALSE(bridge.dialogShowing());

    PlatformSettings house;
    house.houseInterstitial = true;
    platform_settingsOverride(house);
    EXPECT_TRUE(qv_osCanShowCB());
    EXPECT_TRUE(qv_osCanShowAdmob());
    // Both networks share the one house card, but it counts as shown for the network that asked,
    // here Admob. While it is up, the other reports that it can't show.
    qv_osShowAdmob();
    EXPECT_TRUE(qv_osIsShowingAdmob());
    EXPECT_FALSE(qv_osIsShowingChartboost());
    EXPECT_FALSE(qv_osCanShowCB()) << "one at a time";
    harness_->step();
    EXPECT_TRUE(golden::shotMatches(*harness_, "platform/bridge_house_ad"));
    tapButton(bridge, "Close");
    EXPECT_FALSE(qv_osIsShowingAdmob());
    EXPECT_EQ(kinds(bridge), (std::vector<std::string>{"showAd", "adClosed"}));
}

TEST_F(DesktopBridgeTest, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;  // what the windowed backend hands to the browser
    // headless = false takes the path of the windowed backend, and the callback stands in for the
    // browser, so the test sees exactly what would be opened.
    DesktopBridge& bridge = install({.headless = false, .open = [&](const std::string& url) {
                                         opened.push_back(url);
                                         return true;
                                     }});
    std::string log;
    QVLogSink previous = qv_osSetLogSink([&](const std::wstring& line) { log += qv_wcharToUtf8(line); });
    // The last entry has a proper scheme and host and is refused for the blanks in it, which keeps
    // text meant for a shell away from the opener.
    const std::string refused[] = {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org/x", "-h",
                                   "https://a.example/x; rm -rf ~"};
    for (const std::string& url : refused) qv_osOpenURL(url.c_str());
    qv_osOpenURL("https://shop.example.org/buy?token=s3cret");
    // The sink refers to the local log, so it has to be replaced before the first ASSERT, which
    // may leave the function early.
    qv_osSetLogSink(previous);
    ASSERT_EQ(bridge.events().size(), 6u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bridge.events()[i].kind, "refusedUrl") << refused[i];
    EXPECT_EQ(bridge.events()[5].kind, "openUrl");
    // The log gets scheme and host, with "/..." for the rest, while the opener below receives the
    // full address with its query.
    EXPECT_NE(log.find("https://shop.example.org/..."), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "queries stay out of the log";
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example.org/buy?token=s3cret"});

    PlatformSettings noBrowser;
    noBrowser.openBrowser = false;
    platform_settingsOverride(noBrowser);
    qv_osOpenURL("https://shop.example.org/");
    EXPECT_EQ(opened.size(), 1u) << "open_browser = 0 only records";
}

TEST_F(DesktopBridgeTest, ShareWritesTheHalfSizeJpegAndTellsThePlayerWhere) {
    DesktopBridge& bridge = install();
    showScene();
    EXPECT_EQ(qv_shareText("Pelloria", "https://play.google.com/store/apps/details?id=x"),
              "Check out Pelloria on Google Play! https://play.google.com/store/apps/details?id=x");
    qv_shareScreenText(gbk(u8"快来玩！").c_str());
    const std::string file = pictures_ + "/_screen_.jpg";
    // The share is recorded before the box, so the player is told about a file that has already
    // been written.
    ASSERT_EQ(kinds(bridge), (std::vector<std::string>{"share", "msgBox"}));
    EXPECT_EQ(bridge.events()[0].args, (std::vector<std::string>{u8s(u8"快来玩！"), file}));
    EXPECT_EQ(qv_androidGetSDCard(), pictures_);
    const std::string bytes = platformtest::readAll(file);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xff\xd8\xff") << "a JPEG";
    hx::RefPtr<hx::Image> image(new hx::Image());
    // RefPtr holds a reference of its own, so this gives up the one that came with new and leaves
    // the pointer as sole owner.
    image->release();
    ASSERT_TRUE(image->loadFromFile(file));
    // Half of the 1280 by 720 screen in both directions.
    EXPECT_EQ(image->width(), 640);
    EXPECT_EQ(image->height(), 360);
    ASSERT_EQ(platform_recordedMessageBoxes().size(), 1u);
    EXPECT_NE(platform_recordedMessageBoxes()[0].text.find(file), std::string::npos);
}

// The browser hands the file on as a download: the player is told where that
// went, or that it failed, never the in-memory path.
TEST_F(DesktopBridgeTest, ShareHandsTheFileOnWhenAskedTo) {
    showScene();
    const std::string file = pictures_ + "/_screen_.jpg";
    // The text is what offerFile returns: a description of where the download went, or an empty
    // string for a failure. The title of the box depends on which of the two it is.
    for (const std::string where : {"shot.jpg, in your downloads", ""}) {
        std::vector<std::string> offered;
        install({.headless = false, .offerFile = [&](const std::string& path) {
                     offered.push_back(path);
                     return where;
                 }});
        // The record of boxes outlives the bridge installed in each round, so without this the
        // second round would count two.
        platform_clearRecordedMessageBoxes();
        qv_shareScreenText("x");
        SCOPED_TRACE(where);
        EXPECT_EQ(offered, std::vector<std::string>{file});
        ASSERT_EQ(platform_recordedMessageBoxes().size(), 1u);
        const PlatformMessageBox& box = platform_recordedMessageBoxes()[0];
        EXPECT_EQ(box.title, where.empty() ? "Screenshot not shared" : "Screenshot saved");
        EXPECT_EQ(box.text.find(file), std::string::npos) << box.text;
        if (!where.empty()) {
            EXPECT_NE(box.text.find(where), std::string::npos) << box.text;
        }
    }
}

TEST_F(DesktopBridgeTest, ShareWithTheConfiguredAppAndWithoutAFolder) {
    DesktopBridge& bridge = install();
    showScene();
    // qv_shareScreen takes no text, so it builds one from the name and address set here, in the
    // same form as qv_shareText.
    qv_set_share_url_android("Pelloria", "https://play.google.com/store/apps/details?id=org.pelloria.game");
    qv_shareScreen();
    ASSERT_FALSE(bridge.events().empty());
    EXPECT_EQ(bridge.events()[0].args[0],
              "Check out Pelloria on Google Play! https://play.google.com/store/apps/details?id=org.pelloria.game");

    // /dev/null is not a directory, so nothing can be created below it, whatever rights the test
    // runs with. The failure must show before the share is recorded.
    DesktopBridge& noFolder = install({.picturesDir = "/dev/null/pictures"});
    platform_clearRecordedMessageBoxes();
    qv_shareScreenText("x");
    EXPECT_TRUE(noFolder.events().empty()) << "nothing is shared";
    ASSERT_EQ(platform_recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform_recordedMessageBoxes()[0].title, "Need SDCard");
    EXPECT_EQ(platform_recordedMessageBoxes()[0].text, "Need SDCard");
}

TEST_F(DesktopBridgeTest, MoreAppsAndPrivacyPagesComeFromThePublisherMarker) {
    // The capital H shows that the marker is found without regard to case.
    DesktopBridge& ours = install({.appId = "org.Hexpop.game"});
    qv_osCreateMoreAppsURL();
    EXPECT_EQ(qv_osMoreAppsURL().rfind("https://play.google.com/store/apps/developer?id=", 0), 0u) << qv_osMoreAppsURL();
    qv_osShowMoreApps();
    qv_show_privacypolicy();
    ASSERT_EQ(kinds(ours), (std::vector<std::string>{"openUrl", "openUrl"}));
    EXPECT_EQ(ours.events()[0].args[0], qv_osMoreAppsURL());
    EXPECT_TRUE(platform_settingsIsHttpUrl(ours.events()[1].args[0]));
    EXPECT_TRUE(platform_recordedMessageBoxes().empty());

    DesktopBridge& other = install({.appId = "com.hexpopper.game"});  // "hexpop" only inside a longer word
    // Has to be called again after the change of bridge: the address is then worked out for the
    // new app id and becomes empty. The two page calls below answer with a box each and open
    // nothing.
    qv_osCreateMoreAppsURL();
    qv_osShowMoreApps();
    qv_show_privacypolicy();
    EXPECT_EQ(qv_osMoreAppsURL(), "");
    EXPECT_TRUE(other.events().empty());
    ASSERT_EQ(platform_recordedMessageBoxes().size(), 2u);
    EXPECT_EQ(platform_recordedMessageBoxes()[0].title, "error");
    EXPECT_EQ(platform_recordedMessageBoxes()[0].text, "invalid app id, can't get moreapps url");
    EXPECT_EQ(platform_recordedMessageBoxes()[1].title, "Invalid App ID");
    EXPECT_EQ(platform_recordedMessageBoxes()[1].text, "Invalid App ID");
}

// The more-apps page is found on its first need, whether the configuration,
// a share or the more-apps tap itself comes first, and before or after the
// backend is installed.
TEST_F(DesktopBridgeTest, TheMoreAppsPageIsFoundWhateverRanFirst) {
    showScene();  // a share needs a picture
    const struct {
        const char* name;
        bool installFirst;
        std::function<void()> before;
    } cases[] = {
        {"configuration before the backend", false, [] { qv_call_callback(); }},
        {"share before the backend", false, [] { qv_shareScreen(); }},
        {"configuration after the backend", true, [] { qv_call_callback(); }},
        {"more apps first", true, [] {}},
    };
    for (const auto& c : cases) {
        // Removes the backend and the start-up state of the round before, so that an address
        // already found can't hide a failure in this order of calls.
        qv_bridgeUninstall();
        qv_startupShutdown();
        DesktopBridge* bridge = c.installFirst ? &install() : nullptr;
        c.before();
        // In the rounds with installFirst false the bridge appears only now, so before() ran with
        // none installed and must not have fixed an empty address for good.
        if (!bridge) bridge = &install();
        // Drops what before() recorded, such as a share, to leave the more-apps tap as the sole
        // event.
        bridge->clearEvents();
        qv_osShowMoreApps();
        ASSERT_EQ(kinds(*bridge), std::vector<std::string>{"openUrl"}) << c.name;
        EXPECT_EQ(bridge->events()[0].args[0].rfind("https://play.google.com/store/apps/developer?id=", 0), 0u) << c.name;
    }
    qv_startupShutdown();
}

TEST_F(DesktopBridgeTest, DeviceFactsComeFromTheHost) {
    // LC_ALL takes precedence over the other locale variables, so the result doesn't depend on the
    // machine: zh_CN.UTF-8 splits into the language zh and the country CN.
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    install({.appTitle = u8s(u8"泡泡龙")});
    EXPECT_EQ(qv_platform_get_app_title(), L"泡泡龙") << "non-ASCII facts arrive as characters";
    EXPECT_EQ(qv_platform_get_app_id(), L"org.hexpop.game");
    EXPECT_EQ(qv_platform_get_lang(), L"zh");
    EXPECT_EQ(qv_platform_get_country(), L"CN");
    EXPECT_EQ(qv_platform_get_os_type(), L"Linux");
    EXPECT_FALSE(qv_platform_get_os_version().empty());
    EXPECT_FALSE(qv_platform_get_device_model().empty());
    EXPECT_FALSE(qv_platform_get_exe_file().empty());
    const std::string date = qv_wcharToUtf8(qv_platform_get_localedate());
    const std::string time = qv_wcharToUtf8(qv_platform_get_localetime());
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\d)"))) << date;
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
    // The offset may be negative, hence the optional minus sign.
    EXPECT_TRUE(std::regex_match(qv_wcharToUtf8(qv_platform_get_timezone_minute()), std::regex(R"(-?\d+)")));
    EXPECT_TRUE(std::regex_match(qv_wcharToUtf8(qv_platform_get_localeweekday()), std::regex(R"([A-Z][a-z]+day)")));
    EXPECT_EQ(qv_callJavaString("getAppTitle", {}), L"泡泡龙") << "the generic call finds the same getter";
    // An unknown method name gives false instead of ending the process.
    EXPECT_FALSE(qv_callJavaBool("noSuchMethod", {}));
}

TEST_F(DesktopBridgeTest, TheDeviceIdIsMadeOnceAndKeptPerInstallation) {
    install();
    const std::wstring id = qv_platform_get_device_id();
    EXPECT_TRUE(std::regex_match(qv_wcharToUtf8(id), std::regex("[0-9a-f]{32}")));
    install();
    EXPECT_EQ(qv_platform_get_device_id(), id) << "kept in the store";
    // The bridge stays the same and just the store changes, so a new identifier shows that it is
    // read from the store and not cached in the bridge.
    hx::UserDefault::instance().open(harness_->saveDir() + "other.sqlite");
    EXPECT_NE(qv_platform_get_device_id(), id) << "another installation, another identifier";
}

TEST(DesktopPictures, TheShareableFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* userDirs;
        const char* dir;
    };
    // The sources are tried in order: an absolute folder from the environment, then the
    // XDG_PICTURES_DIR line of the user-dirs text with $HOME filled in, then Pictures in the home
    // directory. A relative folder is passed over, and "$HOME/" is too, since it names the home
    // directory itself. With no home either, the result is empty.
    const Case cases[] = {
        {"/data/pics", "/home/a", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/data/pics"},
        {nullptr, "/home/a", "# user dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/a/Bilder"},
        {nullptr, "/home/a", "XDG_PICTURES_DIR=\"/srv/p\"", "/srv/p"},
        {nullptr, "/home/a", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/a/Pictures"},
        {"relative", "/home/a", "", "/home/a/Pictures"},
        {nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopBridge::findPicturesDir(c.xdg, c.home, c.userDirs), c.dir) << c.userDirs;
}

}  // namespace
