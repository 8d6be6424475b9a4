// screens/game_pause.h - GamePause: the pause dialog over the play scene,
// pushed by the booster bar's pause button or the Back key while the level
// controller is ready.
//
//   qv_scenePush(GamePause::createScene());
//
// Buttons (by tag; 0..4 in the dialog layer, 5 in this layer):
//   0 quit      askLeave = 1, askQuit = 1: the quit confirmation takes this
//               dialog's place (cancelling it returns straight to the game)
//   1 restart   askLeave = 0, askQuit = 0: the restart confirmation takes its place
//   2, 3 sound  the sound switch (3 is soundMark, visible while sound is off);
//               switching on again starts "run.mp3"
//   4, 5 resume pop, back to the game (5 is the close button)
// Back resumes like the close button. The dialog shows the dimmed snapshot
// of the play scene below it.
//
// Dependencies: GameData, My, qvwidgets, qvframework (scene stack, snapshot,
// geometry, back key), GameExitSkip. Main thread only.
#pragma once

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;

class GamePause : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kQuitTag = 0;  // button tags
    static constexpr int kRestartTag = 1;
    static constexpr int kSoundTag = 2;
    static constexpr int kSoundMarkTag = 3;
    static constexpr int kResumeTag = 4;
    static constexpr int kCloseTag = 5;

    QV_CREATE_SCENE(GamePause)
    bool init() override;           // builds the whole dialog; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // the buttons' handler, by tag (table above)
    bool onBackQV() override;       // Back: resumes like the close button; true

    QVMenu* soundMark = nullptr;  // the sound-off mark button (tag 3), visible while `sound` is off
    hx::Layer* dialog = nullptr;  // the dialog layer: panel, title, buttons 0..4

protected:
    GamePause() = default;
    ~GamePause() override = default;

private:
    void addBackground();              // the dimmed snapshot of the play scene
    void addButtons(hx::Node* panel);  // buttons 0..5
    void confirm(bool quit);           // the quit (or restart) confirmation replaces this dialog
};
