// play/bub_tutorial.h - the lessons of the first five levels. Each dims or
// blocks the screen, points a hand at the one control to use, does the
// action itself when the player taps it, and removes itself.
//   BubTutorial   a moving target to shoot at (level 0; the low variant after level 3's guide line)
//   BubTutorial2  a highlighted copy of one bar button (levels 1 to 4)
//   BubColor      a target whose shot lands in the prepared cell (level 4, rainbow ball)
//
//   run->getParent()->addChild(BubTutorial::create(run, false));
//
// Tuning: "321手指偏移" (hand offset), "BubUndo撤销淡化Del",
// "BubUndo撤销淡化Dur". Dependencies: play (BubRun, BubRay, BubMenu),
// qvwidgets, My, GameData. Main thread only.
#pragma once

#include <functional>  // Required for: tutorial::repeatSweeps

#include "engine/scene.h"

class BubRun;
class BubMenu;
class QVMenu;

namespace tutorial {
void handAct(hx::Node* hand);                         // fade in, then pulse and nudge forever
void blinkAct(hx::Node* node, float delay, float t);  // after delay: fade to 64 and back, 999 times
hx::Vec2 handOffset();                                // "321手指偏移" (spaces removed); (0, 0) when broken
QVMenu* blocker();                                    // full-screen "p6-00-01.png" button whose press does nothing
hx::Node* hand(hx::Node* parent, hx::Vec2 on);        // the hand on a control (parent space) + handOffset(), animated
QVMenu* target(hx::Node* layer);                      // the blinking target at the layer's origin, hidden
bool ghostLine(BubRun* run, hx::Node* ghost, hx::Vec2 at);  // aims the real ray at `at` (screen), hides it, copies its dots into ghost; false when it does not aim
void sweepTo(hx::Node* layer, hx::Vec2 first, hx::Vec2 then, float speed);  // moves to first, then to then, at speed points per second
void repeatSweeps(hx::Node* owner, std::function<void()> sweep);  // sweep() 1 s after now, then every 5 s (actions on owner)
}  // namespace tutorial

class BubTutorial : public hx::Layer {
public:
    static BubTutorial* create(BubRun* run, bool low);  // autoreleased; null when init fails
    bool init(BubRun* run, bool low);
    void update(float dt) override;  // the ghost line follows the target
    void callFunc(QVMenu* target);   // "undo.wav", fire, remove

    float a = 0, b = 0, c = 0, d = 0;  // x positions, fractions of the board's width (wall to wall)
    float y = 0;
    float speed = 0;  // points per second
    bool toFirstPair = true;
    hx::Layer* target = nullptr;      // the moving layer holding the target button
    hx::Node* caption = nullptr;      // level 0: "tap the target to shoot" beside its row; none in the low variant
    hx::Vec2 targetPosition() const;  // where the target stands now (screen space)
    QVMenu* targetButton() const { return targetButton_; }

protected:
    BubTutorial() = default;

private:
    void sweep();  // one sweep: to a (or b), then on to c (or d)

    BubRun* run_ = nullptr;
    hx::Layer* ghost_ = nullptr;
    QVMenu* targetButton_ = nullptr;
};

class BubTutorial2 : public hx::Layer {
public:
    static BubTutorial2* create(BubRun* run, BubMenu* bar);  // the lesson of run->level (1 to 4)
    bool init(BubRun* run, BubMenu* bar);
    void update(float dt) override;  // level 1: the copy follows the swap button's scale
    void callFunc(QVMenu* copy);
    hx::Node* copy() const { return copy_; }  // the highlighted copy of the bar button (lesson space = screen space)

protected:
    BubTutorial2() = default;

private:
    void addUndoHint();  // level 2: "p7-02.png1" fades out after the tuned delay

    BubRun* run_ = nullptr;
    BubMenu* bar_ = nullptr;
    hx::Node* copy_ = nullptr;
};

class BubColor : public hx::Layer {
public:
    static BubColor* create(BubRun* run);  // autoreleased; null when init fails
    bool init(BubRun* run);
    void update(float dt) override;                // the ghost line follows the target
    void callFunc(QVMenu* target);                 // "undo.wav", aim at the target, fire, remove
    hx::Vec2 targetPoint() const { return end_; }  // where the target comes to rest (screen); see aimPoint
    hx::Vec2 targetPosition() const;               // where the target stands now (screen space)
    QVMenu* targetButton() const { return targetButton_; }

    hx::Layer* target = nullptr;

protected:
    BubColor() = default;

private:
    hx::Vec2 linePoint() const;  // where the line from the launcher through tutorialCell meets the target row, minus cellW / 4 (screen)
    // linePoint, or the nearest point nudged along its row whose real aim
    // lands in tutorialCell; linePoint when none does. Casts up to 17 rays:
    // run once, when the lesson opens.
    hx::Vec2 aimPoint() const;

    BubRun* run_ = nullptr;
    hx::Layer* ghost_ = nullptr;
    QVMenu* targetButton_ = nullptr;
    hx::Vec2 end_;
};
