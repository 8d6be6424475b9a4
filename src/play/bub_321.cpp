// Bub321: the level's opening countdown. Everything is timed by actions that
// start when the layer first enters the stage: one sequence per label and one
// on the layer itself for the end.
#include "play/bub_321.h"

#include <string>  // Required for: INI keys, label texts

#include "engine/actions.h"        // Required for: DelayTime, CallFunc, ScaleTo, FadeOut, RemoveSelf
#include "qvcore/ini.h"            // Required for: qv_iniInt, qv_iniFloat
#include "qvcore/log.h"            // Required for: __QVLOG (a broken interval)
#include "qvframework/geometry.h"  // Required for: qv_vsAt (the label position)
#include "qvwidgets/qv_label.h"    // Required for: QVLabel
#include "qvwidgets/qv_menu.h"     // Required for: the full-screen touch blocker
#include "state/my.h"              // Required for: My::fnt, My::irgb, My::ixy, My::mp3

namespace {

const char* const kSizeKey = "321\xd7\xd6\xcc\xe5\xb4\xf3\xd0\xa1";   // 321字体大小
const char* const kPlaceKey = "321\xd7\xd6\xcc\xe5\xce\xbb\xd6\xc3";  // 321字体位置
const char* const kGrowKey = "321\xd7\xd6\xcc\xe5\xb7\xc5\xb4\xf3";   // 321字体放大
const char* const kIntervalKey =
    "321\xd7\xd6\xcc\xe5"
    "i";                                              // 321字体i
const char* const kColorKey = "321\xd1\xd5\xc9\xab";  // 321颜色 (+ the digit)

constexpr float kFadeShort = 0.05f;        // each label grows over interval - this
constexpr float kFallbackInterval = 0.7f;  // used when the tuned interval cannot time the labels
constexpr uint8_t kVeilOpacity = 100;

}  // namespace

Bub321* Bub321::create(std::function<void()> onEnd) {
    auto* layer = new Bub321();
    return hx::autoreleased(layer, layer->init(std::move(onEnd)));
}

bool Bub321::init(std::function<void()> onEnd) {
    if (!hx::Layer::init()) return false;
    onEnd_ = std::move(onEnd);
    interval = qv_iniFloat(kIntervalKey);
    addChild(hx::LayerColor::create({0, 0, 0, kVeilOpacity}), 0);
    // The blocker takes every touch on the screen and does nothing with it.
    QVMenu* blocker = QVMenu::createWithImage("p6-00-01.png");
    blocker->setEffectEnable(false);
    blocker->setMenuCallback([](QVMenu*) {});
    addChild(blocker, 1);
    return true;
}

void Bub321::onEnter() {
    hx::Layer::onEnter();
    if (started_) return;
    started_ = true;
    if (!(interval > kFadeShort)) {
        __QVLOG(__FILE__, __LINE__)("Bub321: countdown interval %f is not above %.2f s, using %.1f s",
                                    static_cast<double>(interval), static_cast<double>(kFadeShort),
                                    static_cast<double>(kFallbackInterval));
        interval = kFallbackInterval;
    }
    for (int k = 3; k >= 0; --k) startLabel(k);
    runAction(hx::Sequence::create({hx::DelayTime::create(5 * interval), hx::CallFunc::create([this] { end321(); })}));
}

void Bub321::startLabel(int k) {
    const std::string text = k == 0 ? std::string("GO") : std::to_string(k);
    float fx = 0, fy = 0;
    My::ixy(fx, fy, kPlaceKey);
    QVLabel* label = My::fnt(text, qv_iniInt(kSizeKey), qv_vsAt(fx, fy), My::irgb(kColorKey + std::to_string(k)));
    // My::fnt scales the bitmap font to the tuned size: that is the label's scale 1.
    const float base = label->getScale();
    label->setScale(0);
    addChild(label, 2, kLabelTag + k);
    const float grow = interval - kFadeShort;
    label->runAction(hx::Sequence::create({
        hx::DelayTime::create(static_cast<float>(4 - k) * interval),
        hx::CallFunc::create([label, base, k] {
            label->setScale(base);
            My::mp3(std::to_string(k) + ".wav", false);
        }),
        hx::Spawn::create({hx::ScaleTo::create(grow, base * qv_iniFloat(kGrowKey)), hx::FadeOut::create(grow)}),
        hx::DelayTime::create(kFadeShort),
        hx::RemoveSelf::create(),
    }));
}

void Bub321::end321() {
    if (ended_) return;
    ended_ = true;
    const std::function<void()> onEnd = onEnd_;  // a copy: the callback may remove this layer
    hx::RefPtr<Bub321> keep(this);
    if (onEnd) onEnd();
    removeFromParent();
}
