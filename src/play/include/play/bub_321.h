// play/bub_321.h - Bub321: the 3-2-1-GO countdown that opens every level. A
// dark veil and a full-screen button that swallows touches while it runs;
// the labels 3, 2, 1 and GO appear one interval apart with "3.wav" ...
// "0.wav"; at 5 intervals end321() runs and the layer removes itself.
//
//   auto* c = Bub321::create([run] { run->afterCountdown(); });
//
// Tuning: "321字体大小", "321字体位置", "321颜色3" .. "321颜色0",
// "321字体放大", "321字体i". Dependencies: qvwidgets, My. Main thread only.
#pragma once

#include <functional>

#include "engine/scene.h"

class Bub321 : public hx::Layer {
public:
    static Bub321* create(std::function<void()> onEnd);  // autoreleased; null when init fails
    bool init(std::function<void()> onEnd);
    void end321();     // runs onEnd (tutorial, timer or descent), then the layer removes itself

    float interval = 0;  // "321字体i"

protected:
    Bub321() = default;

private:
    std::function<void()> onEnd_;
};
