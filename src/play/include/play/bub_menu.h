// play/bub_menu.h - BubMenu: the play scene's button bar. Swap, more apps,
// share and pause, and the in-game boosters undo, rainbow ball and guide
// line with the badges that say a booster has to be bought, and the count of
// rainbow balls. Each time the bar enters the stage (the level starts, or a
// dialog over it closes) it asks for an ad, refreshes its badges and takes
// the guide line's state over into the ray.
//
//   BubMenu* bar = BubMenu::create(run);
//
// Tuning: "BubMenu撤销_彩球_折线_索引" (tags of undo, rainbow, guide line),
// "BubMenu道具字体偏移", "BubMenu撤销解锁n", "BubMenu分享成功",
// "BubMenu分享失败", "BubMenu分享倒计时". Dependencies: play (BubRun, BubRay,
// tutorials), qvwidgets, My, GameData, play_routes. Main thread only.
#pragma once

#include "engine/scene.h"

class BubRun;
class QVLabel;
class QVMenu;

class BubMenu : public hx::Layer {
public:
    static constexpr int kSwapTag = 5, kMoreTag = 6, kShareTag = 7, kPauseTag = 8;

    static BubMenu* create(BubRun* run);  // autoreleased; null when init fails
    bool init(BubRun* run);
    void onEnter() override;              // ad request, setOffs(), guideLong from the guide line's propOn
    void callFunc(QVMenu* menu);          // a button was pressed
    void callUndo();
    void callColor();
    void callBroken();                    // guide line
    void callShare();
    void setOffs();                       // badges and the rainbow count
    void setTutorial();                   // marks the tutorial reached as done
    QVMenu* button(int tag) const;        // the bar's button with that tag, or null

    int undoTag = 0, colorTag = 0, guideTag = 0;
    hx::Vec2 slots[3];
    float slotStep = 0;
    uint8_t guidePending = 0;
    hx::Layer* buttonLayer = nullptr;
    hx::Layer* badgeLayer = nullptr;
    QVLabel* colorLabel = nullptr;

protected:
    BubMenu() = default;

private:
    BubRun* run_ = nullptr;  // not retained: a sibling on the play scene
};
