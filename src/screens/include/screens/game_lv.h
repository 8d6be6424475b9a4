// screens/game_lv.h - GameLv: the world map, a tall scrollable picture with
// one sun per chapter (five chapters of 45 levels).
//
// A chapter is reachable when it is chapter 0 or the open run (levels open
// without a gap from level 0) reaches its first level. A reachable chapter's
// sun breathes and opens its level pages; an unreachable one shows instead a
// second sun (the overlay, whose taps do nothing), eight drifting cloud puffs
// and a rocking lock. The first visit after a chapter became reachable plays
// its unlocking once: the lock jumps off the screen, the puffs swell and
// fade, and sunOpen[c] is set (stored with the next save).
//
// The map art depends on progress: "p2-%02d.png" with openRun / 45 + 2 (at
// most 6); every map piece is placed at its layout distance from it. The
// scroll content is 1000 points wide, or as wide as a wider screen, with the
// art on its bottom edge in the middle. Back (button or key) goes to the
// main menu.
//
//   qv_sceneReplace(GameLv::createScene(), true);
//
// Tuning: "太阳缩放延迟Rand", "太阳缩放程度", "lv锁初始角度", "lv锁摇摆持续",
// "lv锁锚点", "lv锁延迟Rand", "lv锁摇摆范围", "Lv锁offs".
// Dependencies: GameData, My, GameBuy (the heart bar), GameMain, GameLv2,
// qvwidgets (menus, sprites, scroll view), qvframework (scene stack,
// geometry, back key). Main thread only.
#pragma once

#include <string>  // Required for: the map picture name

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "engine/types.h"             // Required for: hx::Vec2
#include "qvframework/back_key.h"     // Required for: QVBackHandler (the back key)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;
class QVScrollView;
namespace hx {
class Node;
}

class GameLv : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kChapters = 5;         // suns 0..4, tag = chapter
    static constexpr int kPuffs = 8;            // cloud puffs over a locked sun
    static constexpr int kBackTag = 100;        // the back button (inside the heart bar)
    static constexpr int kHeartBarTag = 101;    // the heart bar (child of the layer)
    static constexpr int kLockTag = 200;        // lock of chapter c: tag kLockTag + c (in the content)
    static constexpr int kPuffTag = 300;        // puffs of chapter c: tag kPuffTag + c (in the content)
    static constexpr float kInnerWidth = 1000;  // scroll content (the map art's width; wider on a wider screen), points
    static constexpr float kInnerHeight = 1500;

    QV_CREATE_SCENE(GameLv)
    bool init() override;           // builds the map (see the file comment); true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void sunLock(int chapter);      // one chapter's sun, and its overlay, puffs and lock or its unlocking
    void callFunc(QVMenu* menu);    // a sun or an overlay: tag = chapter; unreachable: nothing
    void callCut(QVMenu* menu);     // back: "button.wav", the main menu
    bool onBackQV() override;       // the back key: as callCut; true (handled)

    static int openRunOf(const int32_t* lvStar);      // first level L with lvStar[L] < 0, or 225
    static bool reachable(int chapter, int openRun);  // chapter 0, or openRun >= 45 x chapter
    static void lockAct(hx::Node* lock);  // a lock's anchor, start angle and endless rocking, from the lock keys (map and level pages)

    // State (read by tests)
    int openRun = 0;                     // the open run at init
    std::string mapName;                 // the map art's picture name (at most 49 characters)
    hx::Node* mapSprite = nullptr;       // the map art (in the content)
    QVScrollView* scrollView = nullptr;  // the map's scroll view
    hx::Node* content = nullptr;         // the empty node the size of the content, at its centre

    // Tuning (read at init)
    float sunDelay[2] = {0, 0};  // "太阳缩放延迟Rand": seconds before a sun breathes
    int sunScale = 10;           // "太阳缩放程度": breathing amount
    hx::Vec2 lockOffs;           // "Lv锁offs": the lock's offset from its layout place

protected:
    GameLv() = default;
    ~GameLv() override = default;

private:
    void addBackgrounds();            // "p2-01.png", "p2-01-01.png"
    void addScroll();                 // the scroll view and its content node
    void addHeartBar();               // the heart bar and the back button inside it
    void addMap();                    // the map art on the content's bottom edge, in its middle
    void fitScreen();                 // a new window shape: view and content sizes, the map kept in the middle
    void scrollToSun(hx::Node* sun);  // centres the view on the sun, kept inside the offset range
    void unlocking(hx::Node* lock, hx::Node* const puffs[]);     // the one-time unlocking animation
    hx::Node* placed(hx::Node* piece, const std::string& name);  // piece at name's layout distance from the map art
};
