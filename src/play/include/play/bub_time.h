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
//   t->runOut(0.9f);                       // the time ends soon, the offer as usual
//
// The bar is a progress action on `bar` (percent 100 = full, 0 = empty); the
// per-frame check (scheduled callback, key kTickKey) only reads it. Between
// create() and timeBegin() the tuning fields may be changed; timeBegin()
// works out totalSec from timeUnits x unitSec again. While a scene covers the
// play scene (the offer, the pause dialog) the bar and the check are paused
// with it.
//
// Dependencies: qvwidgets, My, GameData, play/bub_score (scoreShown),
// play/game_bubble_time. Main thread only.
#pragma once

#include "engine/scene.h"

namespace hx {
class ProgressTimer;
class Sprite;
}  // namespace hx
class BubScore;

class BubTime : public hx::Layer {
public:
    static constexpr int kBarActionTag = 7301;                 // the running progress action on `bar`
    static constexpr const char* kTickKey = "BubTime.tick";    // the per-frame check
    static constexpr const char* kFlashKey = "BubTime.flash";  // the 0.5 s warning flash
    static constexpr float kFlashSec = 0.5f;

    static BubTime* create(int units, BubScore* score);  // autoreleased; null when init fails
    bool init(int units, BubScore* score);               // score may be null (the offer then hands on score 0)
    void onEnter() override;                             // after an accepted offer: refill by addUnits
    void timeBegin();                                    // the bar runs from 100 % to 0 over totalSec; the check starts
    // Leaves at most secondsLeft on the clock and lets it run out from there;
    // unlike timeStopped the check goes on, so the empty bar opens the offer.
    void runOut(float secondsLeft);
    void timeTick(float dt);  // the per-frame check
    void closeRed();          // warning off
    float percent() const;    // the bar's current percentage
    int unitsLeft() const;    // trunc(timeUnits * percent / 100): bonus balls of a win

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
    int redCount = 0;  // flashes since the warning started: even shows the red sprite

    hx::ProgressTimer* bar = nullptr;
    hx::Sprite* redSprite = nullptr;

protected:
    BubTime() = default;

private:
    void runBar(float seconds, float from);  // replaces the bar's action: from `from` percent to 0
    void openOffer();                        // the empty bar: hand the score over and push the offer
    void flash();                            // one warning step

    BubScore* score_ = nullptr;  // not retained: a sibling on the play scene
    bool started_ = false;
};
