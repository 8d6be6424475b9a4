// The booster draw of a level's start, shared by the level-start panel and
// a level opened directly.
#include "screens/level_start.h"

#include "board/qv_rand.h"    // Required for: qv_rand (amounts and prices)
#include "game_lv3_keys.h"    // Required for: the booster tables' keys
#include "play/game_run.h"    // Required for: GameRun (the play scene)
#include "qvcore/ini.h"       // Required for: qv_iniInt
#include "qvcore/log.h"       // Required for: __QVLOG
#include "state/game_data.h"  // Required for: GameData (levels, boosters)
#include "state/my.h"         // Required for: My::iptr

using namespace game_lv3_keys;

namespace {

constexpr int kKinds = LevelBoosters::kKinds;

// The tables of the tuning, one entry per kind.
struct Tables {
    int amount[kKinds] = {};      // base amount
    int amountRand[kKinds] = {};  // size of the amount's random part (at least 1)
    int unitPrice[kKinds] = {};   // coins per unit of amount
    int priceRand[kKinds] = {};   // size of the price's random part (at least 1)
    int priceStep = 0;            // coins per step of the price's random part
};

// The random tables are the divisors of a remainder: a value below 1 would
// divide by zero (or by a negative size), so it reads as 1.
void atLeastOne(int* values, const char* key) {
    for (int k = 0; k < kKinds; ++k) {
        if (values[k] >= 1) continue;
        __QVLOG(__FILE__, __LINE__)("booster draw: random size %d of kind %d under %s read as 1", values[k], k, key);
        values[k] = 1;
    }
}

Tables readTables(LevelBoosters& offer) {
    Tables t;
    My::iptr(t.amount, kKinds, kAmount);
    My::iptr(t.amountRand, kKinds, kAmountRand);
    My::iptr(t.unitPrice, kKinds, kUnitPrice);
    My::iptr(t.priceRand, kKinds, kPriceRand);
    t.priceStep = qv_iniInt(kPriceStep);
    My::iptr(offer.unlock, kKinds, kUnlock);
    atLeastOne(t.amountRand, "amount random");
    atLeastOne(t.priceRand, "price random");
    My::iptr(GameData::getInstance()->propSlot, kKinds, kSlots);
    return t;
}

}  // namespace

LevelBoosters screens_drawLevelBoosters() {
    GameData* gd = GameData::getInstance();
    LevelBoosters offer;
    const Tables t = readTables(offer);
    for (int k = 0; k < GAME_LEVELS; ++k)
        if (gd->lvStar[k] >= 0) ++offer.openLevels;
    for (int k = 0; k < kKinds; ++k) {
        gd->propNum[k] = static_cast<int>(qv_rand() % static_cast<unsigned>(t.amountRand[k])) + t.amount[k];
        offer.price[k] = gd->propNum[k] * t.unitPrice[k] +
                         static_cast<int>(qv_rand() % static_cast<unsigned>(t.priceRand[k])) * t.priceStep;
        gd->propOn[gd->boosterSlot(k)] = offer.openLevels < offer.unlock[k] ? -1 : 0;
    }
    return offer;
}

QVScene* screens_levelScene(int level) {
    GameData::getInstance()->lvPick = level;
    screens_drawLevelBoosters();
    return GameRun::createScene();  // copies lvPick into runLv
}
