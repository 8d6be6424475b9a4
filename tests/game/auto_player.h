// An automatic player for the headless harness. It plays the running level
// the way a finger would: when the controller accepts a shot it tries a fan
// of aim points above the launcher through the real aiming ray, resolves
// each landing cell on a copy of the board model (the process-wide generator
// is saved and restored around it, so the level's own sequence of draws is
// untouched), and taps the aim point of the shot that removes most bubbles.
// The lessons of the first levels are followed by tapping their target.
//
//   hx::Harness h;
//   ... run GameRun's scene ...
//   AutoPlayer player(h);
//   AutoPlayer::Outcome o = player.playLevel();
//
// Main thread only; drives the harness frame by frame.
#pragma once

#include "engine/types.h"

namespace hx {
class Harness;
class Node;
}  // namespace hx
class GameRun;

class AutoPlayer {
public:
    enum class Outcome { Won, Lost, Offer, Timeout };

    explicit AutoPlayer(hx::Harness& harness) : h_(harness) {}

    Outcome playLevel(float maxSeconds = 900);  // until the result screen or the continue offer
    int shots() const { return shots_; }
    void setAimOnly(bool on) {
        aimOnly_ = on;
    }  // fire where the ray lands without looking for pops (to lose on purpose)

private:
    GameRun* playScene() const;       // the running play scene's layer, or null
    bool followLesson(GameRun* run);  // taps a lesson's target; true when it tapped
    bool takeShot(GameRun* run);      // aims and fires; false when nothing could be aimed
    hx::Node* lessonTarget(hx::Node* lesson) const;

    hx::Harness& h_;
    int shots_ = 0;
    bool aimOnly_ = false;
};

const char* toString(AutoPlayer::Outcome o);
