// The ad policy on a test clock and a recording bridge backend: the first
// request, the grace period and the spacing, the rating prompt first, the
// server's "no ads", the choice of interstitial, promotions (never this
// application, each once per round), the heartbeat renewals, and the stored
// 28-byte block.
#include <gtest/gtest.h>

#include <cstring>  // Required for: std::memcmp
#include <memory>   // Required for: std::make_unique
#include <set>      // Required for: the promotions of one round
#include <string>
#include <vector>

#include "engine/user_default.h"      // Required for: the store
#include "engine_test_support.h"      // Required for: enginetest::TempDir
#include "platform/bridge_backend.h"  // Required for: PlatformBridge (the recording backend)
#include "platform/settings.h"        // Required for: platform_settingsOverride (no heartbeat address)
#include "qvcore/log.h"               // Required for: a silent message-box sink
#include "qvframework/ad_policy.h"
#include "qvframework/bridge.h"     // Required for: qv_bridgeInstall, qv_setNeverRate
#include "qvframework/heartbeat.h"  // Required for: qv_httpHeartBeatAnswer, qv_httpHeartBeatCount
#include "qvframework/persist.h"    // Required for: qv_dataSave, qv_dataLoad

namespace {

// Records what the policy asked for: "rate", "ad0" (first service), "ad1"
// (second), "promote <title>".
class RecordingBridge : public PlatformBridge {
public:
    std::vector<std::string> calls;
    bool ready[2] = {false, false};
    bool showing[2] = {false, false};
    std::string appId = "org.hexpop.game";

    const char* name() const override { return "recording"; }
    bool routesMessageBoxes() const override { return false; }
    void msgBox(const std::string&, const std::string&) override {}
    void rate(const std::string&, const std::string&) override { calls.push_back("rate"); }
    void confirmUrl(const std::string& title, const std::string&, const std::string&, const std::string&, const std::string&) override {
        calls.push_back("promote " + title);
    }
    void openUrl(const std::string&) override {}
    void shareScreen(const std::string&, const std::string&) override {}
    bool hasSDCard() override { return false; }
    std::string sdCardPath() override { return ""; }
    bool isShowingAd(int service) override { return showing[service]; }
    bool canShowAd(int service) override { return ready[service]; }
    void showAd(int service) override { calls.push_back("ad" + std::to_string(service)); }
    std::string fact(PlatformFact f) override {
        return f == PlatformFact::AppId ? appId : (f == PlatformFact::AppVersionName ? "1.0" : "");
    }
    bool callBool(const std::string&, const std::vector<std::string>&) override { return false; }
    void callVoid(const std::string&, const std::vector<std::string>&) override {}
    std::string callString(const std::string&, const std::vector<std::string>&) override { return ""; }
};

constexpr double kStart = 1.7e9;  // epoch seconds of the first request

QVHttpFields promotion(int i, const std::string& appid, const std::string& title) {
    const std::string p = "promote_" + std::to_string(i);
    return {{p + "_appid", appid}, {p + "_yesbtn", "Yes"}, {p + "_nobtn", "No"},
            {p + "_title", title}, {p + "_text", "text"},  {p + "_url", "https://example.org/" + appid}};
}

QVHttpFields allowAnswer(std::vector<QVHttpFields> promotions = {}) {
    QVHttpFields answer = {{"server_ad", "true"},
                           {"sec_between_ad", "40"},
                           {"boothappytime", "300"},
                           {"promote_infos_size", std::to_string(promotions.size())}};
    for (const QVHttpFields& p : promotions) answer.insert(p.begin(), p.end());
    return answer;
}

class AdPolicy : public ::testing::Test {
protected:
    enginetest::TempDir dir;
    RecordingBridge* bridge = nullptr;
    double now = kStart;
    QVMsgBoxSink previousBoxes;

    void SetUp() override {
        ASSERT_TRUE(hx::UserDefault::instance().open(dir.path() + "store.sqlite"));
        previousBoxes = qv_osSetMsgBoxSink([](const std::wstring&, const std::wstring&) {});
        platform_settingsOverride({});  // no heartbeat address: renewals are counted, never sent
        auto backend = std::make_unique<RecordingBridge>();
        bridge = backend.get();
        qv_bridgeInstall(std::move(backend));
        qv_adSetClock([this] { return now; });
        qv_adResetState();
    }
    void TearDown() override {
        qv_adSetClock({});
        qv_bridgeUninstall();
        qv_osSetMsgBoxSink(previousBoxes);
        qv_adResetState();
        hx::UserDefault::instance().close();
    }
    // One request at kStart + t seconds; returns what it showed ("" for nothing).
    std::string requestAt(double t, bool rating = false, bool promote = false) {
        now = kStart + t;
        const size_t before = bridge->calls.size();
        qv_adShowAdEx(rating, true, true, promote);
        return bridge->calls.size() == before ? "" : bridge->calls.back();
    }
};

TEST_F(AdPolicy, FirstRequestGraceAndSpacing) {
    bridge->ready[1] = true;  // only the second service has an ad: no coin toss in the way
    struct Step {
        double t;
        const char* shows;
    };
    const std::vector<Step> steps = {
        {0, ""},                    // the first request only starts the clocks
        {1, ""},      {299.9, ""},  // grace: 300 s after the first request
        {300, "ad1"}, {339.9, ""},  // spacing: 40 s after the last ad
        {340, "ad1"}, {341, ""},   {380, "ad1"},
    };
    for (const Step& s : steps) EXPECT_EQ(requestAt(s.t), s.shows) << "at " << s.t << " s";
}

TEST_F(AdPolicy, TheRatingPromptComesFirstOncePerRun) {
    bridge->ready[1] = true;
    EXPECT_EQ(requestAt(0, true), "");
    EXPECT_EQ(requestAt(300, true), "rate");
    EXPECT_EQ(requestAt(340, true), "ad1") << "later requests go straight to ads";
    EXPECT_EQ(requestAt(380, true), "ad1");
}

TEST_F(AdPolicy, AHeldRatingPromptWaitsForTheRelease) {
    const struct {
        const char* name;
        bool showWaiting;
        const char* atRelease;  // what the release shows
        const char* at340;      // the next eligible request
    } cases[] = {
        {"released on a free screen", true, "rate", "ad1"},
        {"released as the screen goes", false, "", "rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qv_adResetState();
        bridge->calls.clear();
        bridge->ready[1] = true;
        EXPECT_EQ(requestAt(0, true), "");
        qv_adHoldRating();
        qv_adHoldRating();  // a second holder (the next level's countdown before the last one has gone)
        EXPECT_EQ(requestAt(300, true), "") << "neither the prompt nor an ad over the busy screen";
        qv_adReleaseRating(true);
        EXPECT_TRUE(bridge->calls.empty()) << "one hold is still on";
        const size_t before = bridge->calls.size();
        qv_adReleaseRating(c.showWaiting);
        EXPECT_EQ(bridge->calls.size() == before ? "" : bridge->calls.back(), c.atRelease);
        EXPECT_EQ(requestAt(340, true), c.at340);
    }
}

TEST_F(AdPolicy, APlayerWhoSaidNeverGetsTheAdAtOnce) {
    bridge->ready[1] = true;
    qv_setNeverRate();
    EXPECT_EQ(requestAt(0, true), "");
    EXPECT_EQ(requestAt(300, true), "ad1");
    EXPECT_TRUE(qv_adClocks().rateOffered);
}

TEST_F(AdPolicy, NothingOverAnAdOnScreenAndTheClockStillMoves) {
    bridge->ready[1] = true;
    bridge->showing[0] = true;
    requestAt(0);
    EXPECT_EQ(requestAt(300), "");
    bridge->showing[0] = false;
    EXPECT_EQ(requestAt(330), "") << "the blocked request counted as the last ad";
    EXPECT_EQ(requestAt(340), "ad1");
}

TEST_F(AdPolicy, InterstitialChoice) {
    struct Case {
        bool ready0, ready1, first, second;
        std::set<std::string> allowed;
    };
    const std::vector<Case> cases = {
        {true, true, true, true, {"ad0", "ad1"}}, {true, false, true, true, {"ad0"}},
        {false, true, true, true, {"ad1"}},       {true, true, false, true, {"ad1"}},
        {true, true, true, false, {"ad0"}},       {false, false, true, true, {""}},
        {true, true, false, false, {""}},
    };
    for (const Case& c : cases) {
        qv_adResetState();
        bridge->ready[0] = c.ready0;
        bridge->ready[1] = c.ready1;
        now = kStart;
        qv_adShowAdEx(false, c.second, c.first, false);
        now = kStart + 300;
        const size_t before = bridge->calls.size();
        qv_adShowAdEx(false, c.second, c.first, false);
        const std::string got = bridge->calls.size() == before ? "" : bridge->calls.back();
        EXPECT_TRUE(c.allowed.count(got)) << got << " ready " << c.ready0 << c.ready1 << " asked " << c.first << c.second;
    }
}

TEST_F(AdPolicy, ServerSaysNoAdsUntilAnotherAnswerAllowsThem) {
    bridge->ready[1] = true;
    qv_httpHeartBeatAnswer(true, allowAnswer({promotion(0, "org.other", "Other")}));
    unsigned char storedBefore[28], storedAfter[28];
    ASSERT_EQ(qv_dataLoad("_manager_data_", storedBefore, 28), 28);

    qv_httpHeartBeatAnswer(true, {{"server_ad", "false"}, {"sec_between_ad", "1"}});
    EXPECT_FALSE(QV_AD_INFO::getInstance()->serverAd);
    EXPECT_TRUE(qv_adPromotions().empty());
    EXPECT_FALSE(qv_osCanShowPromote());
    ASSERT_EQ(qv_dataLoad("_manager_data_", storedAfter, 28), 28);
    EXPECT_EQ(std::memcmp(storedBefore, storedAfter, 28), 0) << "the stored block is not changed";
    requestAt(0);
    for (double t : {300.0, 400.0, 1000.0}) EXPECT_EQ(requestAt(t, true, true), "") << t;

    qv_httpHeartBeatAnswer(true, allowAnswer());
    EXPECT_EQ(requestAt(1100), "ad1");
}

TEST_F(AdPolicy, AnswerValuesAndWhenTheyAreStored) {
    struct Case {
        QVHttpFields answer;
        bool stored;
    };
    const std::vector<Case> cases = {
        {{{"server_ad", "true"}, {"sec_between_ad", "9"}}, false},      // no promotions
        {{{"server_ad", "TRUE"}, {"promote_infos_size", "1"}}, false},  // not exactly "true"
        {allowAnswer({promotion(0, "org.a", "A")}), true},
    };
    for (const Case& c : cases) {
        hx::UserDefault::instance().setStringForKey("_manager_data_", "");
        qv_httpHeartBeatAnswer(true, c.answer);
        unsigned char block[28];
        EXPECT_EQ(qv_dataLoad("_manager_data_", block, 28) == 28, c.stored);
    }
    qv_httpHeartBeatAnswer(true, {{"server_ad", "true"}, {"sec_between_ad", "12abc"}, {"boothappytime", "99999999999"}});
    EXPECT_EQ(QV_AD_INFO::getInstance()->secBetweenAd, 12) << "read the way atoi reads";
    EXPECT_EQ(QV_AD_INFO::getInstance()->bootHappyTime, 300) << "out of its range: the default";
    EXPECT_EQ(QV_AD_INFO::getInstance()->chartboostPercent, 0) << "a missing key reads as 0";
    qv_httpHeartBeatAnswer(false, {{"error", "timeout"}});
    EXPECT_EQ(QV_AD_INFO::getInstance()->secBetweenAd, 12) << "a failed request changes nothing";
}

TEST_F(AdPolicy, AbsurdAnswerNumbersFallBackToTheirDefaults) {
    bridge->ready[1] = true;
    struct Case {
        const char* key;
        const char* value;
        int QV_AD_INFO::*field;
        int kept;
    };
    const Case cases[] = {
        {"sec_between_ad", "-2147483648", &QV_AD_INFO::secBetweenAd, 40},
        {"sec_between_ad", "86401", &QV_AD_INFO::secBetweenAd, 40},
        {"sec_between_ad", "86400", &QV_AD_INFO::secBetweenAd, 86400},
        {"boothappytime", "-999999999", &QV_AD_INFO::bootHappyTime, 300},
        {"boothappytime", "0", &QV_AD_INFO::bootHappyTime, 0},
        {"v2_chartboost_percent", "1001", &QV_AD_INFO::chartboostPercent, 1000},
        {"v2_admob_enable", "-1", &QV_AD_INFO::admobEnable, 1},
        {"v2_admob_enable", "0", &QV_AD_INFO::admobEnable, 0},
    };
    for (const Case& c : cases) {
        QVHttpFields answer = allowAnswer({promotion(0, "org.a", "A")});
        answer[c.key] = c.value;
        qv_httpHeartBeatAnswer(true, answer);
        EXPECT_EQ(QV_AD_INFO::getInstance()->*c.field, c.kept) << c.key << "=" << c.value;
        qv_adResetState();  // and the stored block holds the same
        EXPECT_EQ(QV_AD_INFO::getInstance()->*c.field, c.kept) << c.key << "=" << c.value << " (stored)";
    }
    QVHttpFields answer = allowAnswer();
    answer["sec_between_ad"] = "-2147483648";
    answer["boothappytime"] = "-999999999";
    qv_httpHeartBeatAnswer(true, answer);
    EXPECT_EQ(requestAt(0), "");
    EXPECT_EQ(requestAt(1), "") << "the grace still holds";
    EXPECT_EQ(requestAt(300), "ad1");
    EXPECT_EQ(requestAt(301), "") << "and so does the spacing";
}

TEST_F(AdPolicy, PromotionsNeverPromoteThisApplication) {
    qv_httpHeartBeatAnswer(true, allowAnswer({promotion(0, "org.hexpop.game", "Self"), promotion(1, "org.other", "Other")}));
    ASSERT_EQ(qv_adPromotions().size(), 2u);
    requestAt(0);
    for (double t : {300.0, 340.0, 380.0, 420.0}) EXPECT_EQ(requestAt(t, false, true), "promote Other") << t;
}

TEST_F(AdPolicy, EachPromotionOnceBeforeAnyAgain) {
    qv_httpHeartBeatAnswer(true, allowAnswer({promotion(0, "org.a", "A"), promotion(1, "org.b", "B"),
                                              promotion(2, "org.hexpop.game", "Self"), promotion(3, "org.c", "C")}));
    std::vector<std::string> shown;
    for (int i = 0; i < 9; ++i) {
        qv_osShowPromote();
        shown.push_back(bridge->calls.back());
    }
    for (int round = 0; round < 3; ++round) {
        const std::set<std::string> one(shown.begin() + 3 * round, shown.begin() + 3 * round + 3);
        EXPECT_EQ(one, (std::set<std::string>{"promote A", "promote B", "promote C"})) << "round " << round;
    }
}

TEST_F(AdPolicy, CanShowPromote) {
    struct Case {
        std::vector<std::string> appids;
        bool serverAd;
        bool can;
    };
    const std::vector<Case> cases = {
        {{}, true, false},
        {{"org.hexpop.game"}, true, false},
        {{"org.other"}, true, true},
        {{"org.hexpop.game", "org.hexpop.game"}, true, true},  // more than one: the check only counts
        {{"org.other"}, false, false},
    };
    for (const Case& c : cases) {
        qv_adResetState();
        for (const std::string& id : c.appids)
            qv_adPromotions().push_back({id, "y", "n", "t", "x", "https://e.org/", false});
        QV_AD_INFO::getInstance()->serverAd = c.serverAd;
        EXPECT_EQ(qv_osCanShowPromote(), c.can) << c.appids.size() << " " << c.serverAd;
    }
}

TEST_F(AdPolicy, HeartBeatRenewals) {
    int asked = qv_httpHeartBeatCount();
    requestAt(0);
    EXPECT_EQ(qv_httpHeartBeatCount(), asked) << "the first request only starts the clock";
    requestAt(21600);
    EXPECT_EQ(qv_httpHeartBeatCount(), asked);
    requestAt(21600.5);
    EXPECT_EQ(qv_httpHeartBeatCount(), ++asked) << "more than 6 hours";
    requestAt(21601);
    EXPECT_EQ(qv_httpHeartBeatCount(), asked);

    auto checkAt = [&](double t) {
        now = kStart + t;
        qv_osCanShowPromote();
        return qv_httpHeartBeatCount();
    };
    EXPECT_EQ(checkAt(0), asked);
    EXPECT_EQ(checkAt(300), asked) << "empty list: more than 300 s";
    EXPECT_EQ(checkAt(300.5), ++asked);
    qv_adPromotions().push_back({"org.other", "y", "n", "t", "x", "https://e.org/", false});
    EXPECT_EQ(checkAt(3000), asked) << "with promotions: more than 3600 s";
    EXPECT_EQ(checkAt(3901), ++asked);
}

TEST_F(AdPolicy, TheStoredBlock) {
    QV_AD_INFO* info = QV_AD_INFO::getInstance();
    EXPECT_TRUE(info->serverAd);
    EXPECT_EQ(info->secBetweenAd, 40);
    EXPECT_EQ(info->bootHappyTime, 300);
    info->serverAd = false;
    info->secBetweenAd = 0x01020304;
    info->chartboostPercent = -1;
    info->chartboostEnable = 7;
    info->admobPercent = 1000;
    info->admobEnable = 0;
    info->bootHappyTime = 301;
    unsigned char block[28];
    info->toBlock(block);
    const unsigned char expected[28] = {0, 0, 0,    0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0,
                                        0, 0, 0xE8, 3, 0, 0, 0, 0, 0,    0,    0x2D, 1,    0, 0};
    EXPECT_EQ(std::memcmp(block, expected, 28), 0) << "little-endian, flag then three zero bytes";

    info->store();
    qv_adResetState();  // defaults, then the stored block
    EXPECT_FALSE(info->serverAd);
    EXPECT_EQ(info->admobEnable, 0);
    EXPECT_EQ(info->bootHappyTime, 301);
    EXPECT_EQ(info->secBetweenAd, 40) << "195 days between ads is no setting: the default";
    EXPECT_EQ(info->chartboostPercent, 1000);
    EXPECT_EQ(info->chartboostEnable, 1);

    for (int length : {27, 29, 0}) {
        unsigned char other[29] = {1};
        qv_dataSave("_manager_data_", other, length);
        qv_adResetState();
        EXPECT_TRUE(info->serverAd) << length << " bytes: the defaults stay";
        EXPECT_EQ(info->secBetweenAd, 40) << length;
    }
}

}  // namespace
