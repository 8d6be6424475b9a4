// The ad settings, the promotions and the ad policy (qvframework/ad_policy.h).
//
// The policy in one request (now = the policy's clock, epoch seconds):
//   1. every 6 hours of requests, a new heartbeat;
//   2. the first request of the process starts the grace and spacing clocks;
//   3. no ad while the server forbids them, during the grace period after the
//      first request, or sooner than the spacing after the last ad;
//   4. once per run, the rating prompt instead of an ad (when still wanted);
//   5. nothing over an interstitial that is still on screen;
//   6. an interstitial: a coin toss may prefer the first service, then the
//      second, then the first;
//   7. otherwise a promotion.
// The coin toss reseeds the process-wide generator from the clock; every
// level reseeds it for itself when it starts, so this never changes a board.
#include "qvframework/ad_policy.h"

#include <cstdint>  // Required for: uint32_t (block fields)
#include <utility>  // Required for: std::move

#include "board/qv_rand.h"          // Required for: qv_randSeedNow, qv_randInt
#include "engine/user_default.h"    // Required for: hx::UserDefault (flush after storing)
#include "qvcore/log.h"             // Required for: qv_timeNowSec, __QVLOG2
#include "qvcore/text.h"            // Required for: qv_wcharToGbk (this application's identifier)
#include "qvframework/bridge.h"     // Required for: the rating prompt, interstitials, confirmation, app id
#include "qvframework/heartbeat.h"  // Required for: qv_httpSendHeartBeat
#include "qvframework/persist.h"    // Required for: qv_dataSave, qv_dataLoad

namespace {

constexpr double kAdHeartBeatEvery = 21600;     // seconds (6 hours) between heartbeats of the ad check
constexpr double kPromoteHeartBeatEmpty = 300;  // seconds, promotion check, while the list is empty
constexpr double kPromoteHeartBeatFull = 3600;  // seconds, promotion check, while it is not
constexpr double kClockUnset = -9999;

QVAdClocks g_clocks;
std::vector<QVManagerInfo> g_promotions;
std::function<double()> g_clock;  // empty: the wall clock

void putInt(unsigned char* out, int value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i) & 0xFF);
}

int getInt(const unsigned char* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int>(v);
}

std::string myAppId() { return qv_wcharToGbk(qv_platform_get_app_id()); }

bool isOther(const QVManagerInfo& info, const std::string& my) { return info.appid != my; }

// Step 9 of the policy: true when an interstitial was shown.
bool showInterstitial(bool secondService, bool firstService) {
    if (!secondService && !firstService) return false;
    qv_randSeedNow();
    const int coin = qv_randInt(0, 1);
    if (coin == 1 && firstService && qv_osCanShowCB()) {
        qv_osShowCB();
        return true;
    }
    if (secondService && qv_osCanShowAdmob()) {
        qv_osShowAdmob();
        return true;
    }
    if (firstService && qv_osCanShowCB()) {
        qv_osShowCB();
        return true;
    }
    return false;
}

// Steps 3 to 6: may an ad be shown now? Moves the last-ad clock when it may.
bool adDue(double now) {
    const QV_AD_INFO* info = QV_AD_INFO::getInstance();
    if (!info->serverAd) return false;
    if (now - g_clocks.firstAdRequest < info->bootHappyTime) return false;
    if (now - g_clocks.lastAd < info->secBetweenAd) return false;
    g_clocks.lastAd = now;
    return true;
}

}  // namespace

// [SECTION] QV_AD_INFO

QV_AD_INFO* QV_AD_INFO::getInstance() {
    static QV_AD_INFO* instance = [] {
        auto* info = new QV_AD_INFO();  // lives for the whole process
        info->setDefaults();
        info->loadStored();
        return info;
    }();
    return instance;
}

void QV_AD_INFO::setDefaults() {
    serverAd = true;
    secBetweenAd = 40;
    chartboostPercent = 1000;
    chartboostEnable = 1;
    admobPercent = 1000;
    admobEnable = 1;
    bootHappyTime = 300;
}

bool QV_AD_INFO::loadStored() {
    unsigned char block[kBlockSize];
    const int n = qv_dataLoad(kBlockName, block, kBlockSize);
    return fromBlock(block, n);
}

void QV_AD_INFO::store() const {
    unsigned char block[kBlockSize];
    toBlock(block);
    qv_dataSave(kBlockName, block, kBlockSize);
    hx::UserDefault::instance().flush();
}

void QV_AD_INFO::toBlock(unsigned char* out) const {
    out[0] = serverAd ? 1 : 0;
    out[1] = out[2] = out[3] = 0;
    putInt(out + 4, secBetweenAd);
    putInt(out + 8, chartboostPercent);
    putInt(out + 12, chartboostEnable);
    putInt(out + 16, admobPercent);
    putInt(out + 20, admobEnable);
    putInt(out + 24, bootHappyTime);
}

bool QV_AD_INFO::fromBlock(const unsigned char* block, int length) {
    if (block == nullptr || length != kBlockSize) return false;
    serverAd = block[0] != 0;
    secBetweenAd = getInt(block + 4);
    chartboostPercent = getInt(block + 8);
    chartboostEnable = getInt(block + 12);
    admobPercent = getInt(block + 16);
    admobEnable = getInt(block + 20);
    bootHappyTime = getInt(block + 24);
    keepSaneValues();  // a block stored before answers were checked may hold anything
    return true;
}

// Each number of the answer (and of the block stored from one) within a sane
// range; anything else is replaced by the default, so that no answer can make
// an ad due at every request (a negative spacing or grace) or never.
void QV_AD_INFO::keepSaneValues() {
    struct Range {
        const char* name;
        int QV_AD_INFO::*field;
        int lo, hi, fallback;
    };
    static const Range kRanges[] = {
        {"sec_between_ad", &QV_AD_INFO::secBetweenAd, 0, 86400, 40},
        {"v2_chartboost_percent", &QV_AD_INFO::chartboostPercent, 0, 1000, 1000},
        {"v2_chartboost_enable", &QV_AD_INFO::chartboostEnable, 0, 1, 1},
        {"v2_admob_percent", &QV_AD_INFO::admobPercent, 0, 1000, 1000},
        {"v2_admob_enable", &QV_AD_INFO::admobEnable, 0, 1, 1},
        {"boothappytime", &QV_AD_INFO::bootHappyTime, 0, 86400, 300},
    };
    for (const Range& r : kRanges) {
        int& value = this->*r.field;
        if (value >= r.lo && value <= r.hi) continue;
        __QVLOG2("ad settings: %s = %d is outside %d..%d; the default %d is used\n", r.name, value, r.lo, r.hi, r.fallback);
        value = r.fallback;
    }
}

// [SECTION] Promotions

std::vector<QVManagerInfo>& qv_adPromotions() { return g_promotions; }

bool qv_osCanShowPromote() {
    bool result = false;
    if (QV_AD_INFO::getInstance()->serverAd && !g_promotions.empty()) {
        result = g_promotions.size() > 1 || isOther(g_promotions.front(), myAppId());
    }
    const double now = qv_adNow();
    if (g_clocks.heartBeatByPromote == kClockUnset) g_clocks.heartBeatByPromote = now;
    const double every = g_promotions.empty() ? kPromoteHeartBeatEmpty : kPromoteHeartBeatFull;
    if (now > g_clocks.heartBeatByPromote + every) {
        g_clocks.heartBeatByPromote = now;
        qv_httpSendHeartBeat();
    }
    return result;
}

void qv_osShowPromote() {
    if (!QV_AD_INFO::getInstance()->serverAd) return;
    const std::string my = myAppId();
    int waiting = 0;
    for (const QVManagerInfo& info : g_promotions) waiting += isOther(info, my) && !info.shown ? 1 : 0;
    if (waiting == 0) {  // every other application's promotion was shown: start a new round
        for (QVManagerInfo& info : g_promotions) info.shown = false;
        for (const QVManagerInfo& info : g_promotions) waiting += isOther(info, my) ? 1 : 0;
        if (waiting == 0) return;
    }
    qv_randSeedNow();
    int pick = qv_randInt(0, waiting - 1);
    for (QVManagerInfo& info : g_promotions) {
        if (!isOther(info, my) || info.shown || pick-- > 0) continue;
        info.shown = true;
        qv_osConfirmURL(info.title.c_str(), info.text.c_str(), info.url.c_str(), info.yesbtn.c_str(), info.nobtn.c_str());
        return;
    }
}

// [SECTION] Ad requests

void qv_adShowAdEx(bool offerRating, bool secondService, bool firstService, bool promotion) {
    const double now = qv_adNow();
    if (g_clocks.heartBeatByAd < 0) {
        g_clocks.heartBeatByAd = now;
    } else if (now - g_clocks.heartBeatByAd > kAdHeartBeatEvery) {
        g_clocks.heartBeatByAd = now;
        qv_httpSendHeartBeat();
    }
    if (g_clocks.lastAd <= 0) {
        g_clocks.firstAdRequest = now;
        g_clocks.lastAd = now;
    }
    if (!adDue(now)) return;
    if (!g_clocks.rateOffered && offerRating) {
        if (g_clocks.rateHolds > 0 && qv_isNeedRate()) {
            g_clocks.rateWaiting = true;  // in place of an ad, as the prompt would have been
            return;
        }
        g_clocks.rateOffered = true;
        if (qv_isNeedRate()) {
            qv_osShowRate();
            return;
        }
    }
    if (qv_osIsShowingAdmob() || qv_osIsShowingChartboost()) return;
    if (showInterstitial(secondService, firstService)) return;
    if (promotion && qv_osCanShowPromote()) qv_osShowPromote();
}

void qv_adShowAd() { qv_adShowAdEx(true, true, true, true); }

void qv_adHoldRating() { ++g_clocks.rateHolds; }

void qv_adReleaseRating(bool showWaiting) {
    if (g_clocks.rateHolds > 0) --g_clocks.rateHolds;
    if (g_clocks.rateHolds > 0 || !g_clocks.rateWaiting || !showWaiting || g_clocks.rateOffered) return;
    g_clocks.rateWaiting = false;
    g_clocks.rateOffered = true;
    if (qv_isNeedRate()) qv_osShowRate();
}

// [SECTION] Clocks

const QVAdClocks& qv_adClocks() { return g_clocks; }

double qv_adNow() { return g_clock ? g_clock() : qv_timeNowSec(); }

void qv_adSetClock(std::function<double()> clock) { g_clock = std::move(clock); }

void qv_adResetState() {
    g_clocks = QVAdClocks{};
    g_promotions.clear();
    QV_AD_INFO* info = QV_AD_INFO::getInstance();
    info->setDefaults();
    info->loadStored();
}
