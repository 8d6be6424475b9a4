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
    static constexpr int kBoosters = 3;
    enum Booster { kGuide = 0, kRainbow = 1, kUndo = 2 };  // slot order of the booster buttons

    static BubMenu* create(BubRun* run);  // autoreleased; null when init fails
    bool init(BubRun* run);
    void onEnter() override;      // ad request, setOffs(), guideLong from the guide line's propOn
    void callFunc(QVMenu* menu);  // a button was pressed
    void callUndo();
    void callColor();
    void callBroken();  // guide line
    void callShare();
    void setOffs();                                     // badges and the rainbow count
    void setTutorial();                                 // marks the tutorial reached as done
    QVMenu* button(int tag) const;                      // the bar's button with that tag, or null
    bool offers(Booster b) const { return shown_[b]; }  // the level put this booster on the bar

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
    void addFixedButtons();                 // swap, more apps, share, pause
    void readTags();                        // undoTag, colorTag, guideTag (0, 1, 2 when the tuning is broken)
    void addBoosterButtons();               // hidden booster buttons and badges
    void offerBoosters();                   // what the level offers; shown buttons fill the slots in order
    void placeBooster(int i, hx::Vec2 at);  // button, badge (and rainbow count) to a point
    void askProp(int tag);                  // propAsk = tag, the prop dialog
    void endBudget();                       // share countdown switch: no balls left, or 0.9 s on the clock

    BubRun* run_ = nullptr;             // not retained: a sibling on the play scene
    QVMenu* boosters_[kBoosters] = {};  // in slot order
    hx::Node* badges_[kBoosters] = {};
    bool shown_[kBoosters] = {};  // the level offers the booster (its button may have left since)
};
