// play/bub_time.h - BubTime: the time bar of time mode. The budget
// (units x "BubTime时间e" seconds) drains; a red warning flashes in the last
// "BubTime红时间" seconds; an empty bar opens the continue offer once per
// emptying (never after the board was cleared); an accepted offer refills
// the bar by "BubTime失败加t" units when the layer enters the stage again.
//
//   BubTime* t = BubTime::create(run->sendNum, score);
//   view->timerLayer->addChild(t);
//   t->timeBegin();                        // at the end of the countdown
//   t->stopSec = bonus; t->timeStopped = 1; // a win: the bar runs out in stopSec
//
// Dependencies: qvwidgets, My, GameData, play/bub_score (scoreShown),
// play/game_bubble_time. Main thread only.
#pragma once

#include "engine/scene.h"

namespace hx {
class ProgressTimer;
class Sprite;
}
class BubScore;

class BubTime : public hx::Layer {
public:
    static BubTime* create(int units, BubScore* score);  // autoreleased; null when init fails
    bool init(int units, BubScore* score);
    void onEnter() override;         // after an accepted offer: refill by addUnits
    void timeBegin();                // the bar runs from 100 % to 0 over totalSec; the check starts
    void timeTick(float dt);         // the per-frame check
    void closeRed();                 // warning off
    float percent() const;           // the bar's current percentage
    int unitsLeft() const;           // trunc(timeUnits * percent / 100): bonus balls of a win

    int timeUnits = 0;
    float unitSec = 0;
    float redSec = 0;
    int addUnits = 0;
    float totalSec = 0;
    uint8_t offerShown = 0;
    uint8_t timeStopped = 0;
    float stopSec = 0;
    uint8_t redOn = 0;
    uint8_t timeWon = 0;
    int redCount = 0;

    hx::ProgressTimer* bar = nullptr;
    hx::Sprite* redSprite = nullptr;

protected:
    BubTime() = default;

private:
    BubScore* score_ = nullptr;  // not retained: a sibling on the play scene
    bool started_ = false;
};
