// screens/game_help.h - GameHelp: the help screen, pushed by the main menu.
// Two pages of pictures ("p14-02.png" above "p14-03.png") and the close
// button stand in one vertical scroll view the size of the visible screen,
// 50 points apart from each other and from the content's edges:
//
//   content top      50
//   page A           its height
//                    50
//   page B           its height
//                    50
//   close button     its height (near the right edge; it breathes)
//   content bottom   50
//
// (the content is 2 x (hM + hB + hA + 100) high, h* the truncated half
// heights). The view starts on the top (page A); the player drags up to see
// page B and the close button. Close or Back pops the screen.
//
//   qv_scenePush(GameHelp::createScene());
//
// Dependencies: My (scroll view, animations, sounds), qvwidgets,
// qvframework (scene stack, geometry, back key). Main thread only.
#pragma once

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;
class QVScrollView;

class GameHelp : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kCloseTag = 0;  // the close button's tag (inside the scroll view's container)
    static constexpr int kGap = 50;      // points between the pieces and the content's edges

    QV_CREATE_SCENE(GameHelp)
    bool init() override;           // builds the whole screen; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // the close button: "button.wav", pop
    bool onBackQV() override;       // Back: closes like the close button; true

    QVScrollView* scrollView = nullptr;  // the vertical view holding both pages and the close button
    QVMenu* closeButton = nullptr;       // in the view's container

protected:
    GameHelp() = default;
    ~GameHelp() override = default;
};
