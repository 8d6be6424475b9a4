// qvframework/ad_policy.h - the ad settings, the promotions and the ad policy
//
// QV_AD_INFO holds what the heartbeat's answer sets: whether interstitial ads
// may be shown at all, the least time between two ads, the grace period after
// the first ad request of the process, and four values of the two ad services
// that are kept but play no part in the decision. Its persisted form is the
// 28-byte block "_manager_data_" (qvframework/persist.h), little-endian:
//   0: server-ad flag (1 byte, then 3 zero bytes)   4: seconds between ads
//   8: first service percentage  12: first service enable
//  16: second service percentage 20: second service enable  24: boot grace s
// A stored block that does not read back as exactly 28 bytes is ignored.
//
// qv_adShowAdEx decides, per request, between the rating prompt, an
// interstitial of one of the two services and a cross-promotion (at most one
// of them). The clocks are wall-clock seconds since the epoch (qv_timeNowSec;
// tests install their own clock with qv_adSetClock). The very first request of
// the process only starts the clocks. Promotions never advertise this
// application, and each one is shown once before any is shown again; only a
// promotion whose address is an http:// or https:// URL is ever kept.
//
// Dependencies: persist, heartbeat, the bridge calls (bridge.h), qvcore, board
// (the process-wide random generator). Main thread only.
//
//   qv_adShowAd();                          // the play screen, when its bar enters
//   qv_adShowAdEx(false, true, true, true); // the foreground hook: no rating prompt
#pragma once

#include <functional>  // Required for: std::function (the test clock)
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector (the promotion list)

#include "engine/ref.h"  // Required for: hx::Ref (QV_AD_INFO is reference-counted)

// [SECTION] The ad settings (one per process, created on first use from the stored block)
class QV_AD_INFO : public hx::Ref {
public:
    static constexpr int kBlockSize = 28;  // bytes of the persisted block
    static constexpr const char* kBlockName = "_manager_data_";

    static QV_AD_INFO* getInstance();        // defaults, then the stored block when it reads back whole
    void setDefaults();                      // 1, 40, 1000, 1, 1000, 1, 300
    bool loadStored();                       // true (and the values taken) only when all 28 bytes read back
    void store() const;                      // qv_dataSave(kBlockName) and a flush of the key-value store
    void toBlock(unsigned char* out) const;  // writes kBlockSize bytes
    bool fromBlock(const unsigned char* block, int length);  // takes the values when length == kBlockSize (then keepSaneValues); false otherwise
    void keepSaneValues();  // spacing and grace 0..86400 s, percentages 0..1000, enables 0..1: a value outside is logged and replaced by its default

    bool serverAd = true;          // interstitials and promotions allowed at all
    int secBetweenAd = 40;         // least seconds between two shown ads
    int chartboostPercent = 1000;  // first ad service, stored only
    int chartboostEnable = 1;      // first ad service, stored only
    int admobPercent = 1000;       // second ad service, stored only
    int admobEnable = 1;           // second ad service, stored only
    int bootHappyTime = 300;       // seconds after the first ad request with no ad

private:
    QV_AD_INFO() = default;
};

// [SECTION] Promotions (one process-wide list, empty at start)
struct QVManagerInfo {
    std::string appid;   // the promoted application's identifier (GBK)
    std::string yesbtn;  // the accept button's text
    std::string nobtn;   // the refuse button's text
    std::string title;   // the dialog's title
    std::string text;    // the dialog's text
    std::string url;     // the address the accept button opens (http/https only)
    bool shown = false;  // shown since the list was last cycled
};

std::vector<QVManagerInfo>& qv_adPromotions();  // the list itself (the heartbeat fills it)

// [SECTION] Ad requests
void qv_adShowAdEx(bool offerRating, bool secondService, bool firstService, bool promotion);  // one request: at most one of rating prompt, interstitial, promotion
void qv_adShowAd();  // qv_adShowAdEx(true, true, true, true)
// The rating prompt waits while the screen is busy (a lesson or a countdown
// on the play field): while any hold is on, a request that would show the
// prompt shows nothing and leaves it waiting. The last release shows a
// waiting prompt when showWaiting (the screen is free now); otherwise the
// next eligible request offers it.
void qv_adHoldRating();
void qv_adReleaseRating(bool showWaiting);
bool qv_osCanShowPromote();  // a promotion for another application is there (and renews the heartbeat now and then)
void qv_osShowPromote();     // shows the next promotion not yet shown, in random order

// [SECTION] The clocks (process-wide; -9999 at start)
struct QVAdClocks {
    double heartBeatByAd = -9999;       // last heartbeat sent by the ad check, epoch seconds
    double heartBeatByPromote = -9999;  // last heartbeat sent by the promotion check
    double firstAdRequest = -9999;      // the first ad request of the process
    double lastAd = -9999;              // the last ad shown (or the first request)
    bool rateOffered = false;           // the rating prompt was offered in this run
    int rateHolds = 0;                  // qv_adHoldRating calls not yet released
    bool rateWaiting = false;           // a request found the prompt due while it was held
};

const QVAdClocks& qv_adClocks();  // the current clocks (for checks)
double qv_adNow();                // the clock the policy reads: qv_timeNowSec() unless a test clock is set
void qv_adSetClock(std::function<double()> clock);  // tests: epoch seconds from here; an empty function restores qv_timeNowSec
void qv_adResetState();  // tests: clocks to -9999, promotions emptied, settings re-read from the store
