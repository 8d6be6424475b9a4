// screens/game_win_fail.h - GameWinFail: the result screen that closes every
// game, pushed over the play scene (or put in the continue offer's place).
//
// Everything is settled while the screen is built, before any button can be
// pressed: from GameData's `win`, `score`, `scoreFull`, `star` and `runLv` a
// win raises the level's best stars and score, opens the next level and pays
// coins by stars (interpolated by the score inside the star band); a fail
// takes hearts (they may go below 0), pays the tuned fail amount (added as
// it is, so a negative amount lowers the coins) and arms the level pages'
// heart-loss animation. The record is saved once, at the next frame.
// On screen: the play field's snapshot darkened, the panel, the level
// number, and the score, best score and coin change counting up over about
// 180 frames; on a win the earned stars fill from the bottom like vessels of
// water and burst. Buttons (by tag): 0 back to the level pages, 1 replay or
// retry, 2 (win only) the next level, or the world map after a chapter's
// last level; each empties the stack to the root and replaces it.
//
//   GameData* gd = GameData::getInstance();
//   gd->win = 1; gd->score = 1800; gd->star = 2;
//   qv_scenePush(GameWinFail::createScene());
//
// Dependencies: GameData, My, screen_nav, qvwidgets (sprites, labels, menus,
// particles, sound player), qvframework (scene stack, snapshot, geometry),
// engine (progress timer, actions). Main thread only.
#pragma once

#include <string>  // Required for: picture names

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVLabel;
class QVMenu;

class GameWinFail : public hx::Layer {
public:
    static constexpr int kStarPercent[4] = {0, 33, 66, 100};  // star k is reached at kStarPercent[k] % of scoreFull
    static constexpr int kCountFrames = 180;                  // a counter steps by target / 180 + 1 per frame
    static constexpr const char* kCountKey = "GameWinFail.count";  // key of the per-frame counter callback

    QV_CREATE_SCENE(GameWinFail)
    bool init() override;           // builds and settles the whole screen; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // the buttons' handler: by tag 0 back, 1 replay, 2 next
    void countUp(float dt);         // the per-frame counter callback; unschedules itself when all are done

    static int winPayment(int stars, int score, int scoreFull, const int winCoin[4]);  // coins of a win with `stars` (clamped to 0..3)

    // Settlement (read by tests)
    int scoreEnd = 0;     // the game's score: target of the score counter
    int bestEnd = 0;      // best score shown: max(score, the level's best before this game)
    int coinGain = 0;     // coins this screen added: target of the coin counter
    int failCoin = 0;     // INI "失败扣金币", coins added on a fail
    int failHeart = 0;    // INI "失败扣心", hearts taken on a fail (read on a fail only)
    int winCoin[4] = {};  // INI "成功加金币", coins for 0..3 stars
    bool opened = false;  // this win opened the next level

    // Counters (start at 0)
    int scoreShown = 0;
    int bestShown = 0;
    int coinShown = 0;
    bool scoreDone = false;
    bool bestDone = false;
    bool coinDone = false;

    // Labels (children of this layer; bestLabel only on a win)
    QVLabel* levelLabel = nullptr;
    QVLabel* scoreLabel = nullptr;
    QVLabel* bestLabel = nullptr;
    QVLabel* coinLabel = nullptr;
    QVLabel* heartLabel = nullptr;  // fail only: "-<failHeart>"

protected:
    GameWinFail() = default;
    ~GameWinFail() override = default;

private:
    void addBackground();                           // the play field's snapshot and a dark veil, z -1
    void addTitle(bool win);                        // the title: stretched in with bursts (win) or faded in (fail)
    hx::Node* addPicture(const std::string& name);  // a layout picture placed relative to the panel, z 0
    void addButton(int picture, int tag);           // "p9-%02d.png1" placed relative to the panel
    QVLabel* addLabel(const char* styleKey, const char* spot, bool centred, const char* offsetKey);  // a label in a font style at its spot + the offset read from offsetKey
    void settleFail();         // labels, retry button, hearts, heartLost, coinGain
    void settleWin();          // labels, stars, payment, buttons, lvStar, the next level
    void addStars(int stars);  // the water-filled stars and their bursts

    hx::Node* panel_ = nullptr;      // "p9-01.png1": every piece is placed relative to it
    hx::Node* starFrame_ = nullptr;  // "p9-05.png1": the star fills are placed relative to it
};
