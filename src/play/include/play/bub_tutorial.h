// play/bub_tutorial.h - the lessons of the first five levels. Each dims or
// blocks the screen, points a hand at the one control to use, does the
// action itself when the player taps it, and removes itself.
//   BubTutorial   a moving target to shoot at (level 0; the low variant after level 3's guide line)
//   BubTutorial2  a highlighted copy of one bar button (levels 1 to 4)
//   BubColor      a target on the line to the prepared cell (level 4, rainbow ball)
//
//   run->getParent()->addChild(BubTutorial::create(run, false));
//
// Tuning: "321手指偏移" (hand offset), "BubUndo撤销淡化Del",
// "BubUndo撤销淡化Dur". Dependencies: play (BubRun, BubRay, BubMenu),
// qvwidgets, My, GameData. Main thread only.
#pragma once

#include "engine/scene.h"

class BubRun;
class BubMenu;
class QVMenu;

namespace tutorial {
void handAct(hx::Node* hand);                          // fade in, then pulse and nudge forever
void blinkAct(hx::Node* node, float delay, float t);   // after delay: fade to 64 and back, 999 times
hx::Vec2 handOffset();                                 // "321手指偏移"
}  // namespace tutorial

class BubTutorial : public hx::Layer {
public:
    static BubTutorial* create(BubRun* run, bool low);  // autoreleased; null when init fails
    bool init(BubRun* run, bool low);
    void update(float dt) override;  // the ghost line follows the target
    void callFunc(QVMenu* target);   // "undo.wav", fire, remove

    float a = 0, b = 0, c = 0, d = 0;  // x positions, fractions of the screen width
    float y = 0;
    float speed = 0;
    bool toFirstPair = true;
    hx::Layer* target = nullptr;      // the moving layer holding the target button

protected:
    BubTutorial() = default;

private:
    BubRun* run_ = nullptr;
    hx::Layer* ghost_ = nullptr;
};

class BubTutorial2 : public hx::Layer {
public:
    static BubTutorial2* create(BubRun* run, BubMenu* bar);  // the lesson of run->level (1 to 4)
    bool init(BubRun* run, BubMenu* bar);
    void update(float dt) override;  // level 1: the copy follows the swap button's scale
    void callFunc(QVMenu* copy);

protected:
    BubTutorial2() = default;

private:
    BubRun* run_ = nullptr;
    BubMenu* bar_ = nullptr;
    hx::Node* copy_ = nullptr;
};

class BubColor : public hx::Layer {
public:
    static BubColor* create(BubRun* run);  // autoreleased; null when init fails
    bool init(BubRun* run);
    void update(float dt) override;  // the ghost line follows the target
    void callFunc(QVMenu* target);   // "undo.wav", aim at the target, fire, remove
    hx::Vec2 targetPoint() const;    // where the line from the launcher through tutorialCell meets the target row

    hx::Layer* target = nullptr;

protected:
    BubColor() = default;

private:
    BubRun* run_ = nullptr;
    hx::Layer* ghost_ = nullptr;
};
