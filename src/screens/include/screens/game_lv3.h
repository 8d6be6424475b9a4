// screens/game_lv3.h - GameLv3: the level-start panel shown before level
// GameData::lvPick starts.
//
// It shows the level number and its best stars and offers the four boosters
// for coins, kinds 0..3 in this order: add balls, guide line, rainbow balls,
// double score. Their amounts and prices are drawn at random within tuned
// ranges every time the panel is built. A kind is locked ("A") until enough
// levels are open, available ("B"), or selected ("C"); the state lives only in
// which of the kind's three looks is visible. A kind is given free once per
// run when the open level count equals its unlock count (from the sixth level
// on), with a sliding unlock banner. Paid coins are taken at once and
// refunded by deselecting or closing.
//
// Start (tag 1) needs a heart but takes none (hearts are lost by failing,
// quitting, restarting or skipping): without one the hearts dialog opens;
// with one a heart flies from the heart bar to the start button, then the
// selected boosters are switched on (propOn) and the play scene takes the
// panel's place. Close (tag 0, and the Back key) refunds the paid boosters
// and goes back to the level pages on lvPick's page.
//
//   GameData::getInstance()->lvPick = 7;
//   qv_sceneReplace(GameLv3::createScene(), true);
//
// Tuning: the "加球_折线_彩球_双倍_..." tables, "Lv3..." keys, the unlock banner
// and Bezier keys (see game_lv3.cpp). Dependencies: GameData, My, GameBuy,
// GameLife, GameCoinGem, GameLv2, GameRun, qvwidgets, qvframework. Main thread
// only.
#pragma once

#include <cstdint>  // Required for: uint8_t (opacity)
#include <string>   // Required for: booster states and picture names

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "engine/types.h"             // Required for: hx::Vec2
#include "qvframework/back_key.h"     // Required for: QVBackHandler (the back key)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE
#include "screens/level_start.h"      // Required for: LevelBoosters (the drawn offer)

class GameBuy;
class QVLabel;
class QVMenu;
namespace hx {
class Node;
}

class GameLv3 : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kKinds = 4;     // add balls, guide line, rainbow balls, double
    static constexpr int kCloseTag = 0;  // callCut tags
    static constexpr int kStartTag = 1;
    static constexpr int kHintTag = 2;
    static constexpr int kBoosterTag = 0;     // booster buttons: tag = kind (in the panel layer)
    static constexpr int kFreeFromLevel = 5;  // the free gift is given only when lvPick is above 4 (level 6 on)
    static constexpr uint8_t kFreeWaits = 2;  // propFree: the gift came due where the kind does nothing; given on the next level where it works
    static constexpr int kModeUnknown = -1;        // playMode before the first level played has chosen the seed
    static constexpr int kLastFixedModeLevel = 6;  // levels 0..6 have their mode whatever the seed

    static bool worksInMode(int kind, int mode);  // the kind has an effect in that play mode (add balls: ball count only; unknown: all)

    QV_CREATE_SCENE(GameLv3)
    bool init() override;           // builds the panel (see the file comment); true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    bool onBackQV() override;       // the back key: as the close button; true

    void setState(int kind, const std::string& state);  // shows look "A", "B" or "C" of the kind (anything else: A)
    std::string getState(int kind) const;               // "B" when look B shows, else "C" when C shows, else "A"
    void menuTouch(bool on);                            // start and booster buttons take touches or not
    void callFunc(QVMenu* menu);                        // a booster button (tag = kind)
    void callCut(QVMenu* menu);                         // close (0), start (1), lock hint (2)
    void goRun();                                       // selected boosters on, the play scene in the panel's place
    void goLv2();                                       // the level pages in the panel's place
    void callRemoveMenu(hx::Node* sender);              // the faded lock hint: removed, hint armed again
    void callRemoveLayerColor(hx::Node* sender);        // the banner's veil (with the banner) removed, touch on again

    // State (read by tests)
    int propPrice[kKinds] = {};       // coin price of each kind, drawn at init
    bool hintArmed = false;           // a tap on a locked booster may show the lock hint
    bool freeHere[kKinds] = {};       // the kind is offered free in this panel
    bool worksHere[kKinds] = {};      // the kind has an effect in this level's mode; greyed and not sold when not
    int playMode = kModeUnknown;      // the level's mode: 0 time, 1 ball count, 2 moving
    int bannerKind = -1;              // kind whose unlock banner runs; -1 none (or the generic one)
    int openLevels = 0;               // levels with lvStar >= 0, all 225 counted
    hx::Vec2 heartStart;              // layout position of "p2-18-p.png1"
    hx::Vec2 heartEnd;                // start button + "Lv3心终点偏移"
    hx::Node* flyingHeart = nullptr;  // "p4-00.png1", hidden until start
    hx::Node* looks[kKinds][3] = {};  // per kind: locked (A), available (B), selected (C)
    QVMenu* startButton = nullptr;
    QVMenu* closeButton = nullptr;
    QVMenu* hintButton = nullptr;  // the lock hint while it shows (tag 2, like booster kind 2)
    hx::Node* reason = nullptr;    // the line that says why a greyed booster is not sold, while it shows
    QVMenu* boosterButtons[kKinds] = {};
    QVLabel* priceLabels[kKinds] = {};
    QVLabel* amountLabels[kKinds] = {};
    hx::Node* amountPills[kKinds] = {};  // "p4-16.png1", the dark pill under an amount label, shown with it
    QVLabel* levelLabel = nullptr;
    GameBuy* heartBar = nullptr;
    hx::Node* panelLayer = nullptr;  // holds the panel and its pieces; pops in as a whole
    hx::Node* panel = nullptr;       // "p4-01.png1"
    float hintDelay = 0;             // "Lv3淡化锁延迟", seconds
    float hintFade = 0;              // "Lv3淡化锁持续", seconds

protected:
    GameLv3() = default;
    ~GameLv3() override = default;

private:
    using Tables = LevelBoosters;       // the drawn offer: prices and locks (propSlot, propNum, propOn written)
    void addBackground();               // backgrounds, panel layer, heart bar, panel, stars
    void addButtons();                  // level label, close and start
    void addBoosters(const Tables& t);  // looks, labels and hit areas of the four kinds
    void offerFree(const Tables& t);    // the one free gift
    void runBanner();                   // the sliding unlock banner over a veil
    void showHint();                    // the lock hint that fades out
    void showReason();                  // the fading line on a greyed booster (only add balls can be greyed)
    int levelMode() const;              // lvPick's play mode, or kModeUnknown
    void tapBooster(int kind);          // the booster's state change and its coins
    void close();                       // refund, then shrink and go back
    void start();                       // the heart check, then the flight
    void flyHeart();                    // the heart's two Bezier curves and its trail
    int levelPicked() const;            // lvPick, or 0 when it is no level
    hx::Node* placeOnPanel(hx::Node* piece, const std::string& picture) const;  // moves the piece to its layout distance from the panel; returns it
    void setPrice(int kind, const std::string& text);  // the price label's text, centred on the kind's price spot
    static void setMenuOpacity(QVMenu* menu, uint8_t opacity);  // the menu's pictures at that opacity (fades reach them)

    hx::Vec2 priceSpots[kKinds];  // where each price label's centre stands (panel layer)
    bool leaving_ = false;        // close or start is under way: both are ignored from then on
};
