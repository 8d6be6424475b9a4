// screens/game_main.h - GameMain: the main menu, the first screen of a launch.
//
// On screen: the background, the ground strip on the bottom edge, the title
// with its three animated ornaments (two that pop now and then, a glow that
// breathes), a swinging piece under it, eight buttons and the small
// privacy-policy button near the top. Buttons, "p1-%02d.png1" with tag + 3,
// tags (added to the layer with z 0):
//   0 play      level-start panel of lvPick (replaces the menu)
//   1 map       world map (replaces the menu)
//   2 shop      shop on its current page (pushed)
//   3 more      more games
//   4 share     share the screen
//   5 sound     sound button: flips sound and music, restarts the theme when on
//   6 sound-off mark over the sound button, visible while sound is off; same as 5
//   7 help      help screen (pushed)
// Play and map first set lvPick := runLv when no level was picked in this run
// (lvPick < 1), so a fresh start continues at the level last started.
// The main theme "main.mp3" starts unless some music already plays.
//
// Back on the main menu does nothing (the platform keeps the application).
//
//   hx::Director::instance().runWithScene(GameMain::createScene());
//   qv_sceneReplace(GameMain::createScene(), true);   // from the world map
//
// Dependencies: GameData, My, GameLv3, GameLv, GameShop, GameHelp, qvwidgets
// (sprites, menus, privacy button), qvframework (scene stack, geometry,
// platform bridge). Main thread only.
#pragma once

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE

class QVMenu;
namespace hx {
class Node;
}

class GameMain : public hx::Layer, public QVBackHandler {
public:
    static constexpr int kButtons = 8;  // tags 0..7
    static constexpr int kPlayTag = 0;
    static constexpr int kMapTag = 1;
    static constexpr int kShopTag = 2;
    static constexpr int kMoreTag = 3;
    static constexpr int kShareTag = 4;
    static constexpr int kSoundTag = 5;
    static constexpr int kSoundOffTag = 6;
    static constexpr int kHelpTag = 7;
    static constexpr float kPrivacyX = 0.5f;  // the privacy button, fractions of the visible screen
    static constexpr float kPrivacyY = 0.954f;

    QV_CREATE_SCENE(GameMain)
    bool init() override;           // builds the whole menu and starts the theme; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void callFunc(QVMenu* menu);    // the buttons' handler, by tag (see the file comment)
    bool onBackQV() override;       // Back on the main menu: nothing; false
    // The menu's animations are slow (the swing moves under a point a frame,
    // the glow under two steps of opacity): they draw 30 times a second,
    // which looks the same and halves the cost; touches draw at once.
    static constexpr float kAnimationDrawInterval = 1.0f / 30;
    void onEnter() override;  // the layer's, then the scene's animation draw interval

    hx::Node* soundOff = nullptr;  // the sound-off mark (tag 6), a child of this layer
    hx::Node* ground = nullptr;    // the ground strip: on the visible bottom edge, across the screen

protected:
    GameMain() = default;
    ~GameMain() override = default;

private:
    void addOrnaments();                               // title, its ornaments and the swinging piece
    void addButtons();                                 // the eight buttons with their entry animations
    void animateBigButton(hx::Node* button, int tag);  // tags 0..2: pop in, then pop now and then
    void animateSmallButton(hx::Node* button);         // tags 3..7: bounce up into place, then squash and stretch
    void toggleSound();                                // tags 5 and 6: flip sound and music, show the mark, save, theme
    static void pickLevel();                           // lvPick := runLv while no level was picked in this run
};
