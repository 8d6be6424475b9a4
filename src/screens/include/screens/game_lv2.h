// screens/game_lv2.h - GameLv2: the level pages of one chapter, nine
// swipeable pages of five level buttons (45 levels).
//
// Each button shows the level number (level + 1) and its best stars, or a
// rocking lock for a locked level. Tapping an open level selects it (lvPick)
// and opens the level-start panel; tapping a locked level, once the five
// tutorials are done, offers the skip dialog for it (skipLv). Only the shown
// page holds buttons; a page is rebuilt on every arrival (didScrollToPage).
//
// The pages also play what the screen before them handed over through
// GameData, each once: the opening of a level just won (newLv) or skipped to
// (skipLv), the heart breaking after a lost game (heartLost), the automatic
// reopening of lvPick's level-start panel (autoLv3). Which page shows: with
// backToLv or autoLv3 set, lvPick's (or the skipped-to level's); otherwise
// the page of the chapter's last open level, and backToLv is set.
// Back (button or key) saves and goes to the world map.
//
//   GameData::getInstance()->chapter = 1;
//   qv_sceneReplace(GameLv2::createScene(), true);
//
// Tuning: "Lv2按钮偏移", "Lv2太阳偏移", "页码字体位置", "页码字体",
// "Lv2按钮字体", "L2按钮缩放延迟Rand", "Lv2按钮弹出间隔", "Lv2按钮弹出程度",
// "Lv3心偏移", "自动进入关卡延迟", and the lock keys of GameLv.
// Dependencies: GameData, My, GameLv (lock rocking, the way back), GameLv3,
// GameBuy, GameExitSkip, qvwidgets (page view, menus, labels),
// qvframework (scene stack, geometry, back key). Main thread only.
#pragma once

#include <cstdint>  // Required for: int32_t (the stars array)
#include <string>   // Required for: the name of the scene left

#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "engine/types.h"             // Required for: hx::Vec2
#include "qvframework/back_key.h"     // Required for: QVBackHandler (the back key)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE
#include "qvwidgets/page_view.h"      // Required for: QVPageViewDelegate
#include "state/my.h"                 // Required for: My::IFnt (the font styles)

class QVLabel;
class QVMenu;
class GameBuy;
namespace hx {
class Node;
}

class GameLv2 : public hx::Layer, public QVPageViewDelegate, public QVBackHandler {
public:
    static constexpr int kPages = 9;                            // pages per chapter
    static constexpr int kColumns = 5;                          // level buttons per page, tag = column
    static constexpr int kBannerTag = 5;                        // the chapter banner on the shown page
    static constexpr int kMarkerTag = 6;                        // lvPick's blinking marker on the shown page
    static constexpr int kBackTag = 100;                        // the back button (inside the heart bar)
    static constexpr int kHeartBarTag = 101;                    // the heart bar (child of the layer)
    static constexpr int kPageViewTag = 102;                    // the page view (child of the layer)
    static constexpr int kHeartHalfTag = 103;                   // the two heart halves (children of the layer)
    static constexpr int kNumberTag = 10;                       // inside a unit: the level number
    static constexpr int kLockTag = 11;                         // inside a unit: the lock of a locked level
    static constexpr int kBadgeTag = 12;                        // inside a unit: the star badge of an open level
    static constexpr const char* kAutoKey = "GameLv2.autoLv3";  // the scheduled automatic level entry

    QV_CREATE_SCENE(GameLv2)
    bool init() override;                                          // chooses chapter and page, builds the screen; true
    virtual QVScene* getQVScene();                                 // the scene holding this layer, or null
    void didScrollToPage(QVPageView* view, int page) override;     // builds the shown page
    void shouldScrollToPage(QVPageView* view, int page) override;  // nothing
    hx::Node* layerUnit(int page, int col);  // the unit node of one level button (autoreleased, hidden)
    void callFunc(QVMenu* menu);             // a level button: tag = column on the current page
    void callCut(QVMenu* menu);              // back: "button.wav", save, the world map
    void callLv3(float dt);                  // the automatic entry: lvPick's level-start panel
    bool onBackQV() override;                // the back key: as callCut; true (handled)

    static int lvToLv2(int level);                           // the page of a level: (level mod 45) / 5
    static int lvToLv2(int chapter, const int32_t* values);  // the page of chapter's last open level (values: all 225 lvStar)
    static int tutorialCount();                              // set entries among tutorialDone[0..4]
    static std::string lockOffsRaw(const std::string& raw);  // full-width digits and signs made ASCII (GBK bytes)
    static hx::Vec2 lockOffset();                            // "Lv锁offs" read tolerating full-width characters

    // State (read by tests)
    int32_t lvState[45] = {};  // the chapter's lvStar entries, copied at init
    int openLv = -1;           // level whose opening the next page build shows; -1 none
    int firstPage = 0;         // the page chosen at init
    std::string sceneLeft;     // name of the scene running when the pages were built
    QVPageView* pageView = nullptr;
    QVLabel* pageLabel = nullptr;  // "%d/%d"
    GameBuy* heartBar = nullptr;
    hx::Vec2 heartPoint;  // where the heart breaks (layout of "p2-18.png1" + offset)

    // Tuning (read at init)
    hx::Vec2 buttonOffset;          // "Lv2按钮偏移"
    hx::Vec2 bannerOffset;          // "Lv2太阳偏移"
    hx::Vec2 pagePos;               // "页码字体位置", visible-screen fractions
    My::IFnt pageFont;              // "页码字体"
    My::IFnt buttonFont;            // "Lv2按钮字体"
    float buttonDelay[2] = {0, 0};  // "L2按钮缩放延迟Rand", seconds
    float popInterval = 0;          // "Lv2按钮弹出间隔", seconds
    int popStrength = 10;           // "Lv2按钮弹出程度"
    hx::Vec2 heartOffset;           // "Lv3心偏移"
    float autoDelay = 0;            // "自动进入关卡延迟", seconds

protected:
    GameLv2() = default;
    ~GameLv2() override = default;

private:
    int choosePage();  // chapter, page and openLv from the hand-over fields
    void readTuning();
    void addPageView();                                       // nine pages, each an empty layer with tag = index
    void addHeartBar();                                       // the heart bar, the back button, the heart point
    void heartBreak();                                        // the two halves falling apart; minusHeart
    void addMarker(hx::Node* page, hx::Node* unit, int col);  // lvPick's blinking marker (and the new-level burst)
};
