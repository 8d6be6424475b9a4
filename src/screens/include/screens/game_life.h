// screens/game_life.h - GameLife: the hearts dialog, pushed over the screen
// that opens it (the heart bar's hearts button, or the level-start panel and
// the in-game dialogs when hearts are lacking, GameData::lifeLack = 1).
//
// Shows the heart count, the countdown to the next heart "mm:ss" and the
// price of a full refill in gems, over a dimmed snapshot of the screen below.
// The dialog ticks the heart clock every 0.2 s while it is shown (each tick
// saves). Buttons (by tag): 0 close (pops the dialog; the Back key does the
// same), 1 refill: nothing when hearts are full; without enough gems the
// lack dialog opens on gems (coinLack = 0); otherwise hearts := "满心数" and
// the gems are taken (stored with the next tick's save).
//
// Build it while the screen below is still running: the snapshot is taken in
// init.
//
//   GameData::getInstance()->lifeLack = 0;
//   qv_scenePush(GameLife::createScene());
//
// Tuning: "满心数", "满心消耗钻石数", "加心需要秒数", "Life心fnt", "Life计时fnt",
// "Life填满fnt". Dependencies: GameData, GameBuy (the clock), GameCoinGem (the
// lack dialog), My, qvwidgets, qvframework (scene stack, snapshot, back key).
// Main thread only.
#pragma once

#include <string>  // Required for: picture names

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler (the back key)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVLabel;
class QVMenu;
namespace hx {
class Node;
}

class GameLife : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kCloseTag = 0;  // button tags (in the dialog layer)
    static constexpr int kRefillTag = 1;
    static constexpr const char* kTimerKey = "GameLife.timer";

    QV_CREATE_SCENE(GameLife)
    bool init() override;           // builds the dialog; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void timer(float dt);           // the 0.2 s tick: clock, hearts label, "mm:ss"
    void callFunc(QVMenu* menu);    // tag 0 close, tag 1 refill
    bool onBackQV() override;       // the back key: as the close button; true

    // State (read by tests)
    int maxHearts = 0;    // "满心数"
    int refillGems = 0;   // "满心消耗钻石数"
    int secPerHeart = 1;  // "加心需要秒数"
    int secLeft = 0;      // seconds to the next heart at the last tick
    QVLabel* heartLabel = nullptr;
    QVLabel* timerLabel = nullptr;
    QVLabel* priceLabel = nullptr;
    hx::Node* dialog = nullptr;  // the layer that pops in, holding every piece

protected:
    GameLife() = default;
    ~GameLife() override = default;

private:
    void addBackground();                                                     // the snapshot below, darkened
    hx::Node* addPicture(const std::string& name);                            // a picture placed relative to the panel
    void addButton(int number, int tag);                                      // "p11-%02d.png1" relative to the panel
    QVLabel* addLabel(const char* styleKey, const char* spot, bool centred);  // a label in a font style at its spot + the style's offset
    void refill();                                                            // the refill button's work

    hx::Node* panel_ = nullptr;  // "p11-01.png1": every piece is placed relative to it
    bool closing_ = false;       // popped: further taps and keys are ignored
};
