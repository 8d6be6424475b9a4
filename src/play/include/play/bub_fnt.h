// play/bub_fnt.h - BubFnt: the ball counter next to the launcher (ball-count
// mode only): balls left, the extra balls "(n)" of GameData::addBall, a red
// flashing warning when few balls are left, and the count-down of the balls
// left while a win's bonus balls fly.
//
//   BubFnt* fnt = BubFnt::create(run->sendNum, run->mode == 1);
//   fnt->fntMinus(); fnt->fntBub(); fnt->setTick();   // one ball fired
//
// Tuning: "BubFnt剩余球提示" (warning threshold), "BubFnt候选fnt" and
// "BubFnt候选fnt2" (font specs). Dependencies: qvwidgets, My, GameData.
// Main thread only.
#pragma once

#include "engine/scene.h"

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
    uint8_t winDown = 0;     // set by the controller at a win, with winTime
    float winTime = 0;
    int flashCount = 0;

    QVLabel* ballsLabel = nullptr;
    QVLabel* extraLabel = nullptr;

protected:
    BubFnt() = default;
};
