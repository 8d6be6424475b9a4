// screens/game_coin_gem.h - GameCoinGem: the lack dialog, pushed when the
// player cannot pay: about coins (GameData::coinLack = 1) or gems (0). It
// shows the matching message and leads to the matching page of the shop.
//
//   GameData::getInstance()->coinLack = 1;          // not enough coins
//   qv_scenePush(GameCoinGem::createScene());
//
// Buttons (by tag): 0 close (a child of this layer; pops the dialog), 1 the
// shop (a child of the dialog layer): shopPage := 1 - coinLack (coins lacking
// -> coin page 0, gems lacking -> gem page 1), and the shop replaces the
// dialog on the scene stack, so the shop's close returns to the screen that
// opened the dialog. Back closes the dialog like its close button.
// Pictures "p12-%02d.png1", every piece placed relative to the panel 1.
//
// Dependencies: GameData, My, GameShop, qvwidgets (menus, sprites),
// qvframework (scene stack, snapshot, geometry, back key). Main thread only.
#pragma once

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;

class GameCoinGem : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kCloseTag = 0;  // close button (child of this layer)
    static constexpr int kShopTag = 1;   // shop button (child of the dialog layer)

    QV_CREATE_SCENE(GameCoinGem)
    bool init() override;           // builds the dialog for GameData::coinLack; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // tag 0: pop; any other: shopPage := 1 - coinLack, the shop replaces this dialog
    bool onBackQV() override;       // Back: as the close button; true

    hx::Node* dialog = nullptr;  // the dialog layer: panel, message, shop button

protected:
    GameCoinGem() = default;
    ~GameCoinGem() override = default;

private:
    void addBackground();  // snapshot of the screen below and a dark veil, z -1
};
