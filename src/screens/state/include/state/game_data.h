// state/game_data.h - the saved game state and the screens' hand-over fields
//
// GameData is the one process-wide object holding everything the game
// remembers (the 3444-byte GameRecord, stored under "data" through
// qv_dataSave) plus runtime fields through which screens hand work to each
// other (never stored; they start from their initial values in every run).
// Screens read and change the fields directly, then call GameData::save().
//
// Record: little-endian, natural alignment without padding; the offsets are
// pinned by static_asserts in game_data.cpp and by tests/screens. A stored
// record of any other length is discarded (logged) and replaced by the
// defaults of reset(); nothing is written until the next save. A record of
// the right length is held to the fields' ranges (clampLoaded), each field
// clamped is logged, and everything in range is kept.
//
// Saving is coalesced: save() only schedules a one-shot callback (key
// "__qv_data_save") on the director's scheduler; at the next scheduler update
// the whole record is written and the key-value store flushed. Any number of
// saves within a frame give one write of the state at its end.
//
// Lifetime: created by the first getInstance() and dropped by the
// application's shut-down (AppDelegate), after its last write. Dependencies: qvcore (INI), qvframework (persistence), hxengine
// (Ref, Director, Scheduler, UserDefault). Main thread only.
//
//   GameData* gd = GameData::getInstance();
//   gd->coin += 50;
//   GameData::save();   // written at the next frame
#pragma once

#include <cstdint>  // Required for: int32_t, uint8_t
#include <string>   // Required for: std::string

#include "engine/ref.h"  // Required for: hx::Ref (GameData is an engine object)

namespace hx {
class Node;
}

// [SECTION] Fixed sizes of the game's progression
inline constexpr int GAME_LEVELS = 225;  // levels 0..224 (shown as 1..225)
inline constexpr int GAME_CHAPTERS = 5;  // chapter c holds levels 45c..45c+44
inline constexpr int GAME_LEVELS_PER_CHAPTER = 45;
inline constexpr int GAME_PACKS = 8;           // store packs: 0..3 coins, 4..7 gems
inline constexpr int GAME_TUTORIALS = 5;       // completed strictly in order
inline constexpr int GAME_IAP_TEXT = 100;      // bytes of an iapId / iapPrice slot, NUL included
inline constexpr int GAME_RECORD_SIZE = 3444;  // bytes of the stored record

// [SECTION] The stored record (offsets in bytes from its start)
struct GameRecord {
    uint8_t music;                          // 0: background music on (1) / off (0)
    uint8_t sound;                          // 1: sound effects on (1) / off (0)
    uint8_t reserved0[2];                   // 2: always 0
    int32_t runLv;                          // 4: level last started (0-based)
    int32_t coin;                           // 8: coins
    int32_t gem;                            // 12: gems
    int32_t heart;                          // 16: hearts
    int32_t lvScore[GAME_LEVELS];           // 20: best score per level
    int32_t lvStar[GAME_LEVELS];            // 920: -1 locked, 0 open, 1..3 best stars
    int32_t heartSec;                       // 1820: seconds accumulated toward the next heart
    int32_t heartTime;                      // 1824: wall clock (whole seconds since 1970 UTC) of the last heart update
    int32_t seedAdd;                        // 1828: added to the level to seed the generator; 0 = not chosen yet
    uint8_t sunOpen[GAME_CHAPTERS];         // 1832: [c] chapter c's unlocking was shown (c = 1..4; [0] unused)
    char iapId[GAME_PACKS][GAME_IAP_TEXT];  // 1837: store product identifier of pack k, NUL-terminated
    char iapPrice[GAME_PACKS][GAME_IAP_TEXT];  // 2637: price text of pack k, NUL-terminated
    uint8_t tutorialDone[GAME_TUTORIALS];      // 3437: tutorial k completed
    uint8_t reserved1[2];                      // 3442: always 0
};
static_assert(sizeof(GameRecord) == GAME_RECORD_SIZE);

// [SECTION] The game state
class GameData : public hx::Ref, public GameRecord {
public:
    static constexpr const char* kStoreName = "data";          // name of the record in the key-value store
    static constexpr const char* kSaveKey = "__qv_data_save";  // key of the scheduled write
    static constexpr const char* kIniCoin = "\xb3\xf5\xca\xbc\xbd\xf0\xb1\xd2\xca\xfd";  // 初始金币数
    static constexpr const char* kIniGem = "\xc2\xfa\xd0\xc4\xcf\xfb\xba\xc4\xd7\xea\xca\xaf\xca\xfd";  // 满心消耗钻石数
    static constexpr const char* kIniHeart = "\xc2\xfa\xd0\xc4\xca\xfd";                                // 满心数

    static GameData* getInstance();  // the object; the first call constructs it and loads the record once
    static void save();  // schedules the write of the record for the next frame; returns at once; repeated calls in a frame add nothing
    void reset();  // record defaults: all zero, music/sound 1, coin/gem/heart from the INI, levels 1..224 locked, store ids and prices
    static int productSeries();  // the four-digit store product-series number (build setting HEXPOP_PRODUCT_SERIES)
    static std::string iapProductId(int pack);  // "%04d_%02d" of productSeries() and pack + 1 (pack 0..7)
    void setIapPrice(int pack, const std::string& price);  // copies at most 99 bytes + NUL into iapPrice[pack]; a pack outside 0..7 is ignored
    int tutorialCount() const;        // set entries among tutorialDone[0..4] (the tutorials are completed in order)
    int boosterSlot(int kind) const;  // propSlot[kind] (kind 0..3), the index of the kind in the per-slot arrays; the kind itself when the slot is outside 0..3 (logged), so nothing reads outside them
    GameRecord& record() { return *this; }  // the stored bytes, as one block
    const GameRecord& record() const { return *this; }
    static void purgeInstance();  // drops the object (and a pending write); the next getInstance() loads again. The application's shut-down; tests and tools without one
    static void writePending();  // a write still waiting for its frame is done now (the application's shut-down: no frame comes)

    // Runtime hand-over fields (never stored)
    int32_t score = 0;                   // score of the game that just ended
    int32_t scoreFull = 0;               // score that counts as 100 % for stars
    int32_t shopPage = 0;                // shop page: 0 coin packs, 1 gem packs
    int32_t chapter = 0;                 // chapter shown on the level pages, 0..4
    int32_t lvPick = 0;                  // selected level, absolute, 0-based
    int32_t star = 0;                    // stars reached so far in the current game, 0..3
    int32_t skipLv = -1;                 // locked level the skip dialog would open; -1 none
    int32_t propAsk = 0;                 // tag of the prop the prop dialog offers
    int32_t propOn[4] = {};              // per booster slot: 1 active, 0 inactive, -1 locked
    int32_t propSlot[4] = {};            // slot of each booster kind (add ball, guide line, rainbow, double)
    int32_t propNum[4] = {};             // per booster slot: amount it gives
    int32_t undoNum = 0;                 // undo uses left in the current game
    int32_t colorNum = 0;                // rainbow balls left in the current game
    uint8_t lifeLack = 0;                // hearts dialog opened for lack of hearts (1) or from the button (0)
    uint8_t coinLack = 0;                // lack dialog about coins (1) or gems (0)
    uint8_t askQuit = 0;                 // confirmation dialog: quit-level variant
    uint8_t askLeave = 0;                // confirmation dialog: leave/skip (1) or restart (0)
    uint8_t win = 0;                     // the game that just ended was won
    uint8_t backToLv = 0;                // level pages open on lvPick's page
    uint8_t autoLv3 = 0;                 // level pages open lvPick's level-start panel by themselves
    uint8_t propFree[4] = {1, 1, 1, 1};  // per booster kind: the free offer is still due in this run (GameLv3::kFreeWaits: due, waiting for a level where the kind works)
    uint8_t outOfBalls = 0;              // lost for lack of balls (1) or of time (0)
    uint8_t newLv = 0;                   // the last win opened a new level
    int32_t addBall = 0;                 // extra balls available in the current game
    int32_t addTime = 0;                 // extra seconds granted by the continue offer
    int32_t heartLost = -1;              // -1 none; else the level pages play the heart loss once
    hx::Node* aimNode = nullptr;         // node that turns with the aim; not retained (owned by the play field)
    uint8_t saving = 0;                  // a write is scheduled and not yet done

private:
    GameData();
    ~GameData() override;
    void load();         // qv_dataLoad into the record; anything but 3444 bytes -> reset(); a whole record is clamped
    void clampLoaded();  // holds each loaded field to its range (levels 0..224, stars -1..3, counts >= 0 under a cap, texts ended in their slots), logging each field clamped
    void writeNow();     // the scheduled write: qv_dataSave, flush, clear `saving`
};
