// play/bub_321.h - Bub321: the 3-2-1-GO countdown that opens every level. A
// dark veil and a full-screen button that swallows touches while it runs;
// the labels 3, 2, 1 and GO appear one interval apart with "3.wav" ...
// "0.wav"; at 5 intervals end321() runs and the layer removes itself.
//
//   auto* c = Bub321::create([run] { run->afterCountdown(); });
//   c->interval = 0.8f;        // optional: before it enters the stage
//   playLayer->addChild(c, 100);
//
// Timing (i = interval, from the moment the layer enters the stage): label k
// (3, 2, 1, then 0 = "GO") shows at (4 - k) * i, grows and fades over
// i - 0.05 s and is gone at (5 - k) * i; end321() runs at 5 * i. The
// countdown is built when the layer first enters, so `interval` may be
// changed between create() and addChild().
//
// Tuning: "321字体大小", "321字体位置", "321颜色3" .. "321颜色0",
// "321字体放大", "321字体i". Dependencies: qvwidgets, My. Main thread only.
#pragma once

#include <functional>

#include "engine/scene.h"

class Bub321 : public hx::Layer {
public:
    static constexpr int kLabelTag = 3210;  // label k (0 = "GO") is the child tagged kLabelTag + k while it exists

    static Bub321* create(std::function<void()> onEnd);  // autoreleased; null when init fails
    bool init(std::function<void()> onEnd);
    void onEnter() override;  // first entry: starts the labels and the end timer
    void end321();            // runs onEnd (tutorial, timer or descent), then the layer removes itself; once only

    float interval = 0;  // "321字体i", seconds per label (above 0.05)

protected:
    Bub321() = default;

private:
    void startLabel(int k);  // label k with its timing, sound and removal

    std::function<void()> onEnd_;
    bool started_ = false;
    bool ended_ = false;
};
