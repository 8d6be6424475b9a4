// screens/game_exit_skip.h - GameExitSkip: the confirmation dialog, in three
// variants chosen by GameData's askLeave and askQuit when it is built:
//
//   variant   askLeave askQuit  opened by                     confirm (tag)  cancel (tag)
//   skip      1        0        level pages, skipLv = level   yes (2)        no (3)
//   quit      1        1        pause dialog                  quit (1)       none
//   restart   0        0        pause dialog                  yes (2)        no (3)
//
//   GameData* gd = GameData::getInstance();
//   gd->askLeave = 1; gd->askQuit = 0; gd->skipLv = 17;
//   qv_scenePush(GameExitSkip::createScene());
//
// Every variant has the close button (tag 0, in this layer). Close, cancel
// and Back set skipLv = -1 and pop. Confirming costs "跳关消耗心数" hearts:
// without them the hearts dialog opens for lack of hearts and nothing else
// changes; with them the level pages take the place of the whole stack
// (opened on lvPick's page, or on the skipped level now open without stars,
// or - restart - with the level-start panel opening by itself), the heart
// loss is shown there, and the hearts are taken and saved.
//
// Dependencies: GameData, My, screen_nav (the level pages), GameLife,
// qvwidgets, qvframework (scene stack, snapshot, geometry, back key).
// Main thread only.
#pragma once

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;

class GameExitSkip : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kCloseTag = 0;  // button tags
    static constexpr int kQuitTag = 1;   // confirm of the quit variant
    static constexpr int kYesTag = 2;    // confirm of the skip and restart variants
    static constexpr int kNoTag = 3;     // cancel of the skip and restart variants

    QV_CREATE_SCENE(GameExitSkip)
    bool init() override;           // builds the variant of askLeave/askQuit; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // the buttons' handler: 0, 3 cancel; 1, 2 confirm
    bool onBackQV() override;       // Back: cancels like the close button; true

    int heartCost = 0;            // INI "跳关消耗心数": hearts a confirmation costs
    hx::Layer* dialog = nullptr;  // the dialog layer: panel, title, confirm and cancel

protected:
    GameExitSkip() = default;
    ~GameExitSkip() override = default;

private:
    void addBackground();  // the dimmed snapshot of the screen below
    void addButton(hx::Node* parent, hx::Node* panel, int picture, int tag, float delay);  // "p13-%02d.png1" relative to the panel
    void cancel();                                                                         // skipLv = -1, pop
    void confirm(int tag);  // pays the hearts and goes to the level pages, or the hearts dialog
};
