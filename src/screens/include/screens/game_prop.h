// screens/game_prop.h - GameProp: the prop dialog. The booster bar of the play
// scene pushes it when the player presses undo, rainbow ball or guide line
// without holding one; it sells that one prop for gems.
//
//   GameData::getInstance()->propAsk = bar->undoTag;   // the asked prop's tag
//   qv_scenePush(GameProp::createScene());
//
// The price is drawn once per opening: base + (qv_rand() mod random part),
// both from the tuning lists indexed by the prop's tag; a random part below 1
// counts as 1 (the price is the base). Buttons (children of this layer, by
// tag): 0 the shop on its gem page, 1 close, 2 buy. Buying a prop the player
// already holds does nothing; buying without enough gems opens the lack
// dialog about gems. The dialog stays open after a purchase; the gems label
// is refreshed every time the dialog enters the stage (also when the shop or
// the lack dialog over it closes). Nothing is saved here; the bar takes over
// the new counts when the play scene enters the stage again. Back closes it.
//
// Tuning: "撤销_彩球_折线_消耗钻石数", "撤销_彩球_折线_消耗钻石随机值",
// "BubMenu撤销_彩球_折线_索引", "Prop钻石字体", "Prop消耗字体".
// Dependencies: GameData, My, qvwidgets, qvframework (scene stack, snapshot,
// geometry, back key), GameShop, GameCoinGem. Main thread only.
#pragma once

#include <string>  // Required for: the panel's picture name

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVLabel;
class QVMenu;
class QVSprite;

class GameProp : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kShopTag = 0;  // button tags (children of this layer)
    static constexpr int kCloseTag = 1;
    static constexpr int kBuyTag = 2;

    QV_CREATE_SCENE(GameProp)
    bool init() override;           // builds the dialog for GameData::propAsk and draws the price; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void onEnter() override;        // the engine's enter, then gemLabel shows `gem`
    void callFunc(QVMenu* menu);    // the buttons' handler: by tag 0 shop, 1 close, 2 buy
    bool onBackQV() override;       // Back: closes like the close button; true

    static int drawPrice(int base, int random, unsigned r);  // base + r mod random (unsigned); random below 1 counts as 1

    int propBase[3] = {};           // INI "撤销_彩球_折线_消耗钻石数": base price by prop tag
    int propRand[3] = {};           // INI "撤销_彩球_折线_消耗钻石随机值": random part by prop tag
    int undoTag = 0;                // INI "BubMenu撤销_彩球_折线_索引": the bar's undo tag
    int colorTag = 1;               //   ... rainbow tag
    int guideTag = 2;               //   ... guide-line tag
    int gemPrice = 0;               // the price of this opening
    QVLabel* gemLabel = nullptr;    // shows `gem` (child of this layer)
    QVLabel* priceLabel = nullptr;  // shows gemPrice (child of this layer)

protected:
    GameProp() = default;
    ~GameProp() override = default;

private:
    void addBackground();  // the dimmed snapshot of the scene below, z -1
    void readTuning();     // prices and the bar's tags
    void addButtons();     // shop with the gems label, close, buy with the price label
    void buy();            // tag 2: by propAsk
    bool pay();            // gem >= gemPrice: takes it and refreshes the label; else the lack dialog

    QVSprite* panel_ = nullptr;  // "p7-%02d.png1" of propAsk + 11: the pieces are placed relative to it
    std::string panelPicture_;   // its picture name
};
