// play/bub_fnt.h - BubFnt: the ball counter next to the launcher (ball-count
// mode only): balls left, the extra balls "(n)" of GameData::addBall, a red
// flashing warning when few balls are left, and the count-down of the balls
// left while a win's bonus balls fly. Both labels stand at the layout spot
// of the launcher base "p5-07.png1" plus their font's offset.
//
//   BubFnt* fnt = BubFnt::create(run->sendNum, run->mode == 1);
//   fnt->fntMinus(); fnt->fntBub(); fnt->setTick();   // one ball fired
//
// Tuning: "BubFnt剩余球提示" (warning threshold), "BubFnt候选fnt" and
// "BubFnt候选fnt2" (font styles). Dependencies: qvwidgets, My, GameData.
// Main thread only.
#pragma once

#include "engine/scene.h"  // Required for: hx::Layer (the base)
#include "engine/types.h"  // Required for: hx::Color3B (the fonts' colours)

class QVLabel;

class BubFnt : public hx::Layer {
public:
    static BubFnt* create(int balls, bool countMode);  // autoreleased; null when init fails
    bool init(int balls, bool countMode);              // visible only in ball-count mode
    void onEnter() override;                           // setTick(), then fntBub()

    void fntMinus();   // one ball used: the level's own first, then the extra balls
    void fntAdd();     // one ball back (undo)
    void fntBub();     // refreshes both labels; "(n)" only when addBall >= 1
    void setTick();    // warning on/off; the win count-down (ball-count mode only)
    int left() const;  // ballsLeft + addBall

    int ballsLeft = 0;
    uint8_t countMode = 0;
    int hintAt = 0;
    uint8_t blinking = 0;
    uint8_t winDown = 0;  // set by the controller at a win, with winTime
    float winTime = 0;
    int flashCount = 0;

    QVLabel* ballsLabel = nullptr;
    QVLabel* extraLabel = nullptr;
    hx::Color3B ballsColor{255, 255, 255};  // font colour of "BubFnt候选fnt"
    hx::Color3B extraColor{255, 255, 255};  // font colour of "BubFnt候选fnt2"

private:
    void flash();       // one step of the warning (every 0.5 s while blinking)
    void fontColors();  // both labels in their font colours; the balls label red when none is left
    void winStep();     // the win count-down takes one ball

protected:
    BubFnt() = default;
};
