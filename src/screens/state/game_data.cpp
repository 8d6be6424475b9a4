// GameData: the saved record, its defaults, loading once and the coalesced save.

#include "state/game_data.h"

#include <bit>      // Required for: std::endian (the record is stored as the host lays it out)
#include <cstddef>  // Required for: offsetof
#include <cstdint>  // Required for: INT32_MAX
#include <cstring>  // Required for: std::memset, std::memcpy, std::memchr

#include "engine/director.h"      // Required for: hx::Director (the scheduler of the save)
#include "engine/scheduler.h"     // Required for: hx::Scheduler
#include "engine/user_default.h"  // Required for: hx::UserDefault (flush, the stored text)
#include "qvcore/ini.h"           // Required for: qv_iniInt
#include "qvcore/log.h"           // Required for: __QVLOG, qv_format
#include "qvframework/persist.h"  // Required for: qv_dataSave, qv_dataLoad

#ifndef HEXPOP_PRODUCT_SERIES
#define HEXPOP_PRODUCT_SERIES 1  // the build setting's default, for builds that do not pass it
#endif

// The record is written byte for byte as it sits in memory, so its layout is
// the file format: little-endian, every field at its fixed offset.
static_assert(std::endian::native == std::endian::little, "the saved record is little-endian");
static_assert(offsetof(GameRecord, music) == 0 && offsetof(GameRecord, sound) == 1);
static_assert(offsetof(GameRecord, reserved0) == 2 && offsetof(GameRecord, runLv) == 4);
static_assert(offsetof(GameRecord, coin) == 8 && offsetof(GameRecord, gem) == 12 && offsetof(GameRecord, heart) == 16);
static_assert(offsetof(GameRecord, lvScore) == 20 && offsetof(GameRecord, lvStar) == 920);
static_assert(offsetof(GameRecord, heartSec) == 1820 && offsetof(GameRecord, heartTime) == 1824);
static_assert(offsetof(GameRecord, seedAdd) == 1828 && offsetof(GameRecord, sunOpen) == 1832);
static_assert(offsetof(GameRecord, iapId) == 1837 && offsetof(GameRecord, iapPrice) == 2637);
static_assert(offsetof(GameRecord, tutorialDone) == 3437 && offsetof(GameRecord, reserved1) == 3442);

namespace {

GameData* gInstance = nullptr;

constexpr const char* kPrices[GAME_PACKS] = {"$0.99", "$4.99", "$9.99", "$19.99", "$0.99", "$4.99", "$9.99", "$19.99"};

// The ranges a loaded record is held to. A record from disk may be damaged or
// edited: a value outside its range would show as "LEVEL 100000" or reach a
// table index, so it is clamped (and logged) and everything in range is kept.
constexpr int32_t kMaxCount = 99999999;      // coins, gems and scores: eight digits at most
constexpr int32_t kMaxHearts = 9999;         // hearts (refills and gifts may pass the full count)
constexpr int32_t kMinHearts = -99;          // a fail may take more hearts than are left, as tuned (the result screen)
constexpr int32_t kMaxHeartSec = 7 * 86400;  // seconds toward the next heart

bool clampInt(const char* name, int32_t& value, int32_t lo, int32_t hi) {
    if (value >= lo && value <= hi) return false;
    const int32_t kept = value < lo ? lo : hi;
    __QVLOG(__FILE__, __LINE__)("GameData: stored %s = %d is outside %d..%d; %d is used", name, value, lo, hi, kept);
    value = kept;
    return true;
}

template <typename T, size_t N>
void clampArray(const char* name, T (&values)[N], T lo, T hi) {
    int clamped = 0;
    for (size_t i = 0; i < N; ++i) {
        if (values[i] >= lo && values[i] <= hi) continue;
        if (clamped++ == 0)
            __QVLOG(__FILE__, __LINE__)("GameData: stored %s[%zu] = %d is outside %d..%d", name, i,
                                        static_cast<int>(values[i]), static_cast<int>(lo), static_cast<int>(hi));
        values[i] = values[i] < lo ? lo : hi;
    }
    if (clamped > 0)
        __QVLOG(__FILE__, __LINE__)("GameData: %d entries of %s clamped to %d..%d", clamped, name, static_cast<int>(lo),
                                    static_cast<int>(hi));
}

// A store text must end inside its slot, or reading it would run past it.
void terminateTexts(const char* name, char (&slots)[GAME_PACKS][GAME_IAP_TEXT]) {
    for (int k = 0; k < GAME_PACKS; ++k) {
        if (std::memchr(slots[k], 0, GAME_IAP_TEXT) != nullptr) continue;
        __QVLOG(__FILE__, __LINE__)("GameData: stored %s[%d] has no end; cut to %d bytes", name, k, GAME_IAP_TEXT - 1);
        slots[k][GAME_IAP_TEXT - 1] = '\0';
    }
}

void copyText(char (&slot)[GAME_IAP_TEXT], const std::string& text) {
    const size_t n = text.size() < GAME_IAP_TEXT - 1 ? text.size() : GAME_IAP_TEXT - 1;
    std::memcpy(slot, text.data(), n);
    std::memset(slot + n, 0, GAME_IAP_TEXT - n);
}

}  // namespace

GameData::GameData() : GameRecord{} {}

GameData::~GameData() = default;

GameData* GameData::getInstance() {
    if (gInstance == nullptr) {
        gInstance = new GameData();
        gInstance->load();
    }
    return gInstance;
}

void GameData::purgeInstance() {
    if (gInstance == nullptr) return;
    hx::Director::instance().getScheduler()->unschedule(kSaveKey, gInstance);
    gInstance->release();
    gInstance = nullptr;
}

void GameData::load() {
    GameRecord& r = record();
    const int n = qv_dataLoad(kStoreName, &r, GAME_RECORD_SIZE);
    if (n == GAME_RECORD_SIZE) {
        clampLoaded();
        return;
    }
    const long long stored = hx::UserDefault::instance().valueSize(kStoreName);  // measured, not read again
    if (stored > 0) {
        __QVLOG(__FILE__, __LINE__)("GameData: the stored record \"%s\" (%lld bytes of Base64) is not %d bytes; starting from the defaults",
                                    kStoreName, stored, GAME_RECORD_SIZE);
    }
    reset();
}

void GameData::clampLoaded() {
    uint8_t switches[2] = {music, sound};
    clampArray<uint8_t>("music/sound", switches, 0, 1);
    music = switches[0];
    sound = switches[1];
    clampInt("runLv", runLv, 0, GAME_LEVELS - 1);
    clampInt("coin", coin, 0, kMaxCount);
    clampInt("gem", gem, 0, kMaxCount);
    clampInt("heart", heart, kMinHearts, kMaxHearts);
    clampArray("lvScore", lvScore, 0, kMaxCount);
    clampArray("lvStar", lvStar, -1, 3);
    clampInt("lvStar[0]", lvStar[0], 0, 3);  // the first level is always open
    clampInt("heartSec", heartSec, 0, kMaxHeartSec);
    clampInt("heartTime", heartTime, 0, INT32_MAX);
    clampArray<uint8_t>("sunOpen", sunOpen, 0, 1);
    clampArray<uint8_t>("tutorialDone", tutorialDone, 0, 1);
    terminateTexts("iapId", iapId);
    terminateTexts("iapPrice", iapPrice);
}

void GameData::reset() {
    GameRecord& r = record();
    std::memset(&r, 0, sizeof r);
    music = 1;
    sound = 1;
    coin = qv_iniInt(kIniCoin);
    gem = qv_iniInt(kIniGem);
    heart = qv_iniInt(kIniHeart);
    for (int lv = 1; lv < GAME_LEVELS; ++lv) lvStar[lv] = -1;
    for (int k = 0; k < GAME_PACKS; ++k) {
        copyText(iapId[k], iapProductId(k));
        copyText(iapPrice[k], kPrices[k]);
    }
}

int GameData::productSeries() { return HEXPOP_PRODUCT_SERIES; }

std::string GameData::iapProductId(int pack) { return qv_format("%04d_%02d", productSeries(), pack + 1); }

void GameData::setIapPrice(int pack, const std::string& price) {
    if (pack < 0 || pack >= GAME_PACKS) return;
    copyText(iapPrice[pack], price);
}

// Coalescing: `saving` is set from the first save() of a frame until the
// scheduled write has run, so later calls in the frame add nothing and the
// write, coming after them, carries their last change. The flag alone is not
// trusted: a scheduler that was cleared (Director::reset) or replaced after
// the write was scheduled would leave it set for ever and lose every later
// save, so the write is scheduled again whenever it is no longer pending.
void GameData::save() {
    GameData* gd = getInstance();
    hx::Scheduler* scheduler = hx::Director::instance().getScheduler();
    if (gd->saving && scheduler->isScheduled(kSaveKey, gd)) return;
    gd->saving = 1;
    scheduler->schedule([gd](float) { gd->writeNow(); }, gd, 0, 0, 0, false, kSaveKey);
}

void GameData::writePending() {
    if (gInstance == nullptr || !gInstance->saving) return;
    hx::Director::instance().getScheduler()->unschedule(kSaveKey, gInstance);
    gInstance->writeNow();
}

void GameData::writeNow() {
    qv_dataSave(kStoreName, &record(), GAME_RECORD_SIZE);
    hx::UserDefault::instance().flush();
    saving = 0;
}

int GameData::boosterSlot(int kind) const {
    const int slot = propSlot[kind];
    if (slot >= 0 && slot < 4) return slot;
    __QVLOG(__FILE__, __LINE__)("booster slot %d of kind %d is outside 0..3, using %d", slot, kind, kind);
    return kind;
}

int GameData::tutorialCount() const {
    int n = 0;
    for (uint8_t done : tutorialDone) n += done ? 1 : 0;
    return n;
}
