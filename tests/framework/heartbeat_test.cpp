// The heartbeat against a loopback test server: the seventeen fields of the
// form POST, the answer applied and stored, broken answers ignored with a log
// line, no address -> nothing sent; the answer's wire form; the stop key
// ending the application 5 to 10 s later (headless harness).
#include <gtest/gtest.h>

#include <chrono>      // Required for: bounded waits
#include <functional>  // Required for: pumpUntil's condition
#include <memory>      // Required for: std::make_unique (the bridge backend)
#include <string>
#include <thread>  // Required for: sleeping between drains
#include <vector>

#include "board/qv_rand.h"            // Required for: qv_randSeed (the stop delay draws)
#include "engine/director.h"          // Required for: isEnded, runWithScene
#include "engine/harness.h"           // Required for: hx::Harness (frames of 1/60 s)
#include "engine/main_queue.h"        // Required for: draining the HTTP completions
#include "engine/scene.h"             // Required for: a running scene
#include "engine/user_default.h"      // Required for: the store of the block and the device id
#include "engine_test_support.h"      // Required for: enginetest::TempDir
#include "heartbeat_server.h"         // Required for: hbtest::HeartBeatServer
#include "platform/desktop_bridge.h"  // Required for: the desktop facts
#include "platform/settings.h"        // Required for: platform_settingsOverride (the address)
#include "qvcore/encoding.h"          // Required for: qv_base64EncodeString
#include "qvcore/log.h"               // Required for: capturing the log
#include "qvcore/text.h"              // Required for: qv_wcharToUtf8, qv_utf8ToGbk
#include "qvframework/ad_policy.h"    // Required for: QV_AD_INFO, qv_adPromotions
#include "qvframework/bridge.h"       // Required for: qv_bridgeInstall
#include "qvframework/heartbeat.h"
#include "qvframework/persist.h"  // Required for: qv_dataLoad

namespace {

using namespace std::chrono_literals;

// A u8 literal has type char8_t in C++20. The cast keeps its UTF-8 bytes and only changes the
// pointer type, so the result compares directly with decoded form values.
std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// SendsTheSeventeenFieldsAsAFormPost compares this list in order as well as by content, and also
// relies on device_id standing at index 3. A new field has to go in at its sorted place.
const std::vector<std::string> kFieldNames = {  // ascending byte order, as sent
    "app_id",     "app_title", "app_version",   "device_id",     "device_manufacturer", "device_model", "exe_file",
    "os_country", "os_lang",   "os_localedate", "os_localetime", "os_localeweekday",    "os_timezone",  "os_type",
    "os_version", "qv_major",  "qv_minor"};

// Gives each test a store in a temporary directory, a headless desktop bridge, a captured log and
// reset advertising state. The log is how the tests see that an answer has been handled, so the
// wording of the awaited log lines matters to them.
class HeartBeat : public ::testing::Test {
protected:
    enginetest::TempDir dir;
    std::vector<std::string> log;  // UTF-8
    QVLogSink previousSink;

    // The store is opened first and closed last in TearDown, so the bridge and the advertising
    // state are set up and reset while it is open. If it cannot open, the assertion leaves SetUp
    // before the sink is replaced.
    void SetUp() override {
        ASSERT_TRUE(hx::UserDefault::instance().open(dir.path() + "store.sqlite"));
        qv_bridgeInstall(std::make_unique<DesktopBridge>(DesktopBridgeOptions{
            .headless = true, .appId = "org.hexpop.game", .appTitle = u8s(u8"泡泡龙"), .appVersion = "1.0", .picturesDir = dir.path()}));
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed. Lines are converted to UTF-8 so that the tests can search them
        // with plain strings.
        previousSink = qv_osSetLogSink([this](const std::wstring& text) { log.push_back(qv_wcharToUtf8(text)); });
        qv_adResetState();
    }
    void TearDown() override {
        platform_settingsOverride({});
        qv_osSetLogSink(previousSink);
        qv_bridgeUninstall();
        qv_adResetState();
        hx::UserDefault::instance().close();
    }
    // Call it again for each new server, because every server listens on its own port and the
    // address contains it.
    void useServer(const hbtest::HeartBeatServer& server) { platform_settingsOverride({.heartbeatUrl = server.url()}); }
    // Counts lines that contain the text, not occurrences, over everything logged since SetUp. A
    // test that waits for one more line must therefore compare with an earlier count.
    int logLinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

// Drains the main queue (where the HTTP completions arrive) until done() or 10 s.
bool pumpUntil(const std::function<bool()>& done) {
    // A steady clock keeps the 10 s limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the deadline and before draining, so one that already holds
    // returns true at once. It is evaluated on the test's own thread between drains, never in the
    // middle of a completion.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        hx::MainQueue::instance().drain();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST_F(HeartBeat, SendsTheSeventeenFieldsAsAFormPost) {
    hbtest::HeartBeatServer server([](const hbtest::HeartBeatRequest&) {
        return hbtest::lines({{"server_ad", "true"}});
    });
    useServer(server);
    qv_httpSendHeartBeat();
    qv_httpSendHeartBeat();
    // Both halves are needed. The server counts a request before it answers, so requestCount() can
    // reach 2 while the answers are still on their way; the log lines show that the client has
    // handled them too.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 2 && logLinesWith("Received http") == 2; }));
    const hbtest::HeartBeatRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/hb");
    EXPECT_NE(request.headers.find("content-type: application/x-www-form-urlencoded"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& [name, value] : request.fields) names.push_back(name);
    EXPECT_EQ(names, kFieldNames) << request.body;
    // The marker for an absent field differs from an empty value, so a comparison that fails tells
    // the two cases apart. With a repeated name the first value is returned.
    auto value = [&](const std::string& name) {
        for (const auto& [n, v] : request.fields)
            if (n == name) return v;
        return std::string("<missing>");
    };
    EXPECT_EQ(value("app_id"), "org.hexpop.game");
    EXPECT_EQ(value("app_title"), u8s(u8"泡泡龙")) << "non-ASCII facts arrive as the same characters";
    EXPECT_EQ(value("qv_major"), "3");
    EXPECT_EQ(value("qv_minor"), "406");
    EXPECT_FALSE(value("device_id").empty());
    // Index 3 is the place of device_id in kFieldNames. The two sends come from the same store, so
    // the second must carry the same identifier as the first.
    EXPECT_EQ(value("device_id"), server.requests()[1].fields[3].second) << "the installation keeps its identifier";
    EXPECT_EQ(request.body.find('+'), std::string::npos) << "blanks travel as %20";
}

TEST_F(HeartBeat, AppliesAndStoresTheAnswer) {
    hbtest::HeartBeatServer server([](const hbtest::HeartBeatRequest&) {
        // Three promotions are announced and each takes a different path: 0 has all six texts and
        // a web address, 1 has only its appid, and 2 is complete but its address has the
        // javascript scheme. Only promotion 0 may remain.
        hbtest::HeartBeatReply reply = hbtest::lines({{"server_ad", "true"},
                                                      {"sec_between_ad", "25"},
                                                      {"v2_chartboost_percent", "500"},
                                                      {"v2_chartboost_enable", "0"},
                                                      {"v2_admob_percent", "250"},
                                                      {"v2_admob_enable", "1"},
                                                      {"boothappytime", "60"},
                                                      {"promote_infos_size", "3"},
                                                      {"promote_0_appid", "org.other.app"},
                                                      {"promote_0_yesbtn", "Yes"},
                                                      {"promote_0_nobtn", "No"},
                                                      {"promote_0_title", u8s(u8"新游戏")},
                                                      {"promote_0_text", "Try it"},
                                                      {"promote_0_url", "https://example.org/a"},
                                                      {"promote_1_appid", "org.incomplete"},  // the other five missing: skipped
                                                      {"promote_2_appid", "org.bad.url"},
                                                      {"promote_2_yesbtn", "Y"},
                                                      {"promote_2_nobtn", "N"},
                                                      {"promote_2_title", "T"},
                                                      {"promote_2_text", "X"},
                                                      {"promote_2_url", "javascript:alert(1)"}});
        // Left in place, these three bytes would become part of the first name, and server_ad
        // would not be recognised.
        reply.body = "\xEF\xBB\xBF" + reply.body;  // a byte-order mark in front
        return reply;
    });
    useServer(server);
    qv_httpSendHeartBeat();
    ASSERT_TRUE(pumpUntil([&] { return logLinesWith("Received http") == 1; }));
    const QV_AD_INFO* info = QV_AD_INFO::getInstance();
    EXPECT_TRUE(info->serverAd);
    EXPECT_EQ(info->secBetweenAd, 25);
    EXPECT_EQ(info->chartboostPercent, 500);
    EXPECT_EQ(info->chartboostEnable, 0);
    EXPECT_EQ(info->admobPercent, 250);
    EXPECT_EQ(info->admobEnable, 1);
    EXPECT_EQ(info->bootHappyTime, 60);
    ASSERT_EQ(qv_adPromotions().size(), 1u);
    EXPECT_EQ(qv_adPromotions()[0].appid, "org.other.app");
    EXPECT_EQ(qv_adPromotions()[0].title, qv_utf8ToGbk(u8s(u8"新游戏"))) << "texts are kept in GBK";
    // The count covers every field received, used or not: 7 settings, promote_infos_size, 6 fields
    // for promotion 0, 1 for promotion 1 and 6 for promotion 2 make 21.
    EXPECT_EQ(logLinesWith("Received http 21"), 1) << "the number of answer fields";
    EXPECT_EQ(logLinesWith("promotion 2 skipped"), 1);

    unsigned char stored[QV_AD_INFO::kBlockSize], expected[QV_AD_INFO::kBlockSize];
    // The load must return the full block size before the bytes are compared. The expected bytes
    // come from the live object, so this shows that what was stored matches what was applied.
    ASSERT_EQ(qv_dataLoad(QV_AD_INFO::kBlockName, stored, QV_AD_INFO::kBlockSize), QV_AD_INFO::kBlockSize);
    info->toBlock(expected);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), 28), std::string(reinterpret_cast<char*>(expected), 28));
}

TEST_F(HeartBeat, BrokenAnswersChangeNothingAndAreLogged) {
    // Puts known values in place without a server: 12 seconds and one promotion. The broken
    // answers below must leave exactly these.
    qv_httpHeartBeatAnswer(true, {{"server_ad", "true"},
                                  {"sec_between_ad", "12"},
                                  {"promote_infos_size", "1"},
                                  {"promote_0_appid", "a"},
                                  {"promote_0_yesbtn", "y"},
                                  {"promote_0_nobtn", "n"},
                                  {"promote_0_title", "t"},
                                  {"promote_0_text", "x"},
                                  {"promote_0_url", "http://e.org/"}});
    ASSERT_EQ(QV_AD_INFO::getInstance()->secBetweenAd, 12);
    // The first reply is well-formed HTTP with a readable body, so only its status 500 can cause
    // the rejection; its server_ad=false would show up if the body were applied. The second is not
    // HTTP at all.
    for (const hbtest::HeartBeatReply& reply :
         {hbtest::HeartBeatReply{.status = 500, .body = "server_ad=false\n"}, hbtest::HeartBeatReply{.broken = true}}) {
        hbtest::HeartBeatServer server([reply](const hbtest::HeartBeatRequest&) { return reply; });
        useServer(server);
        // The log is not cleared between the two rounds, so each round waits for one line more
        // than it started with.
        const int before = logLinesWith("heartbeat: no answer");
        qv_httpSendHeartBeat();
        ASSERT_TRUE(pumpUntil([&] { return logLinesWith("heartbeat: no answer") == before + 1; })) << reply.status;
        EXPECT_TRUE(QV_AD_INFO::getInstance()->serverAd) << reply.status;
        EXPECT_EQ(QV_AD_INFO::getInstance()->secBetweenAd, 12) << reply.status;
        EXPECT_EQ(qv_adPromotions().size(), 1u) << reply.status;
        EXPECT_EQ(logLinesWith("/hb"), 0) << "the address (which may carry a token) is not logged";
    }
}

TEST_F(HeartBeat, NoAddressSendsNothingAndSaysSoOnce) {
    hbtest::HeartBeatServer server([](const hbtest::HeartBeatRequest&) { return hbtest::lines({}); });
    useServer(server);
    qv_httpSendHeartBeat();
    // A first heartbeat with an address shows that the server is reachable, so the unchanged count
    // later means that nothing was sent. An answer without fields still counts as received, with
    // the number 0.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1 && logLinesWith("Received http 0") == 1; }));
    platform_settingsOverride({.heartbeatUrl = ""});
    const int asked = qv_httpHeartBeatCount();
    for (int i = 0; i < 3; ++i) qv_httpSendHeartBeat();
    // The counter rises with each call, whether or not a request goes out: three calls add 3 here,
    // yet the message about the address appears only once.
    EXPECT_EQ(qv_httpHeartBeatCount(), asked + 3);
    // There is no event to wait for when nothing should happen, so the test allows 100 ms for a
    // stray request to arrive and then drains any completion before it checks the count.
    std::this_thread::sleep_for(100ms);
    hx::MainQueue::instance().drain();
    EXPECT_EQ(server.requestCount(), 1u) << "nothing more was sent";
    EXPECT_EQ(logLinesWith("no server address"), 1);
}

TEST(HeartBeatWire, BodyIsSortedAndPercentEncodedUtf8) {
    // Names sort by byte value, so "B" (0x42) comes before "a" (0x61). The blank, '&' and '='
    // inside a value are escaped, or the receiver would split the field there. The GBK bytes B2 E2
    // are converted first and leave as the UTF-8 bytes E6 B5 8B.
    EXPECT_EQ(qv_httpBuildBody({{"b", "\xb2\xe2"}, {"a", "x y&z=1"}, {"B", ""}}), "B=&a=x%20y%26z%3D1&b=%E6%B5%8B");
    EXPECT_EQ(qv_httpBuildBody({}), "");
}

TEST(HeartBeatWire, AnswerLines) {
    struct Case {
        std::string body;
        QVHttpFields fields;
    };
    // Each case pairs a raw answer body with the fields it must give. Names and values come out in
    // GBK, and blank lines give no field, whereas a line that starts with '=' gives one with an
    // empty name.
    const std::vector<Case> cases = {
        {"", {}},
        {"a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"\xEF\xBB\xBFk=v\n", {{"k", "v"}}},
        {"flag\n\nk=a=b\n", {{"flag", ""}, {"k", "a=b"}}},         // no "=": empty value; the first "=" splits
        {"k=first\nk=second\n", {{"k", "first"}}},                 // the first wins
        {u8s(u8"名=测试\n"), {{"\xc3\xfb", "\xb2\xe2\xca\xd4"}}},  // UTF-8 -> GBK: 名, 测试
        {"=v\n", {{"", "v"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(qv_httpParseAnswer(c.body), c.fields) << c.body;
}

TEST(HeartBeatWire, ClientTimeoutsAndStopKey) {
    EXPECT_EQ(QVHttpClient::getInstance()->getTimeoutForConnect(), 30);
    EXPECT_EQ(QVHttpClient::getInstance()->getTimeoutForRead(), 60);
    EXPECT_EQ(qv_httpStopKey(), qv_base64EncodeString(qv_base64EncodeString(qv_base64EncodeString("halt"))));
    // If the two were equal, the answer in AStopKeyThatSaysFalseIsIgnored would use the same text
    // as key and as value.
    EXPECT_NE(qv_httpStopKey(), qv_httpStopFalseValue());
}

// The stop order, on the harness's frames of 1/60 s.
class HeartBeatStop : public HeartBeat {
protected:
    void runScene(hx::Harness&) { hx::Director::instance().runWithScene(hx::Scene::create()); }
};

// Repeats the stop order with four seeds because the delay is drawn at random. Each must fall
// within the same limits, so the test checks the range and not one exact moment.
TEST_F(HeartBeatStop, TheStopKeyEndsTheApplicationFiveToTenSecondsLater) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Every round ends with isEnded() true, while the next one begins by expecting false, so
        // the harness is made afresh inside the loop.
        hx::Harness harness({.width = 320, .height = 200});
        harness.setDrawing(false);
        runScene(harness);
        harness.step();
        qv_adResetState();
        // The seed has to be set before the answer is handled, as the delay is drawn from this
        // generator; seeding later would leave the round dependent on earlier draws.
        qv_randSeed(seed);
        qv_httpHeartBeatAnswer(true, {{qv_httpStopKey(), "yes"}, {"server_ad", "false"}});
        // 299 frames of 1/60 s are about 4.98 s, just short of the earliest permitted end.
        harness.step(5 * 60 - 1);
        EXPECT_FALSE(hx::Director::instance().isEnded()) << "seed " << seed << ": not before 5 s";
        // The answer also carries server_ad=false. The value is still true after the reset above,
        // which shows that handling stopped at the stop key.
        EXPECT_TRUE(QV_AD_INFO::getInstance()->serverAd) << "the rest of the answer is not applied";
        // Another 302 frames bring the total to 601, about 10.02 s, just past the latest permitted
        // end.
        harness.step(5 * 60 + 2);
        EXPECT_TRUE(hx::Director::instance().isEnded()) << "seed " << seed << ": by 10 s";
    }
}

TEST_F(HeartBeatStop, AStopKeyThatSaysFalseIsIgnored) {
    hx::Harness harness({.width = 320, .height = 200});
    harness.setDrawing(false);
    runScene(harness);
    harness.step();
    // The key is present but carries the value that means no stop, so the other fields must be
    // applied as in an ordinary answer. The 7 makes that visible.
    qv_httpHeartBeatAnswer(true, {{qv_httpStopKey(), qv_httpStopFalseValue()}, {"server_ad", "true"}, {"sec_between_ad", "7"}});
    EXPECT_EQ(QV_AD_INFO::getInstance()->secBetweenAd, 7) << "the answer is applied";
    // 660 frames are 11 s, beyond the 10 s limit, so a stop that had been scheduled by mistake
    // would have taken effect by now.
    harness.step(11 * 60);
    EXPECT_FALSE(hx::Director::instance().isEnded());
}

}  // namespace
