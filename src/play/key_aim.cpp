// KeyAim and KeyTurn: the play keys turned into the touch a finger would make.
#include "play/key_aim.h"

#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: atan2f, sinf, cosf

#include "engine/director.h"  // Required for: the view (canvas point -> frame pixel)
#include "play/bub_ray.h"     // Required for: BubRay::lastAim (where a turn starts)
#include "play/bub_run.h"     // Required for: BubRun::sendXY (the launcher)

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSlack = 1e-4f;  // seconds: sums of 1/60 s land a hair off the repeat times

int side(int direction) { return direction < 0 ? 0 : 1; }

}  // namespace

// [SECTION] KeyTurn

float KeyTurn::press(int direction) {
    if (held_[side(direction)]) return 0;  // the system's own repeat of a key already down
    held_[side(direction)] = true;
    direction_ = direction < 0 ? -1 : 1;
    heldFor_ = 0;
    nextRepeat_ = kFirstRepeat;
    return static_cast<float>(direction_) * kStep;
}

void KeyTurn::release(int direction) {
    held_[side(direction)] = false;
    if (direction_ == 0 || side(direction_) != side(direction)) return;  // not the key that turns
    const int other = -direction_;
    direction_ = held_[side(other)] ? other : 0;
    heldFor_ = 0;
    nextRepeat_ = kFirstRepeat;
}

float KeyTurn::advance(float seconds) {
    if (direction_ == 0) return 0;
    heldFor_ += seconds;
    float turned = 0;
    while (heldFor_ + kSlack >= nextRepeat_) {
        turned += nextRepeat_ + kSlack >= kFastAfter ? kFastStep : kStep;
        nextRepeat_ += kRepeat;
    }
    return static_cast<float>(direction_) * turned;
}

// [SECTION] KeyAim

KeyAim::KeyAim(BubRun* run, BubRay* ray, std::function<bool(hx::Vec2&)> swapAt)
    : run_(run), ray_(ray), swapAt_(std::move(swapAt)) {}

float KeyAim::degreesOf(hx::Vec2 from, hx::Vec2 at) {
    const float dx = at.x - from.x, dy = at.y - from.y;
    return dy > 0 ? atan2f(dx, dy) * 180 / kPi : 0;
}

hx::Vec2 KeyAim::aimPoint() const {
    const float a = degrees_ * kPi / 180;
    return {run_->sendXY.x + kReach * sinf(a), run_->sendXY.y + kReach * cosf(a)};
}

bool KeyAim::key(hx::KeyCode key, bool pressed) {
    using K = hx::KeyCode;
    if (key == K::Left || key == K::Right) {
        const int direction = key == K::Left ? -1 : 1;
        if (pressed) {
            turn(turn_.press(direction));
        } else {
            turn_.release(direction);
            if (!turn_.isTurning()) cancelTouch();
        }
        return true;
    }
    if (key != K::Up && key != K::Space && key != K::Enter && key != K::Swap) return false;
    const unsigned bit = 1u << static_cast<unsigned>(key);
    if (!pressed) {
        pressed_ &= ~bit;
        return true;
    }
    if (pressed_ & bit) return true;  // still down: acts once
    pressed_ |= bit;
    if (key == K::Swap) swap();
    else fire();
    return true;
}

void KeyAim::update(float dt) {
    const float by = turn_.advance(dt);
    if (by != 0) turn(by);
}

void KeyAim::stop() {
    cancelTouch();
    turn_ = KeyTurn{};
    pressed_ = 0;
}

void KeyAim::startFromLastAim() {
    degrees_ = std::clamp(degreesOf(run_->sendXY, ray_->lastAim), -kMaxDegrees, kMaxDegrees);
}

void KeyAim::turn(float by) {
    if (by == 0) return;
    const bool start = !down_;
    if (start) startFromLastAim();
    degrees_ = std::clamp(degrees_ + by, -kMaxDegrees, kMaxDegrees);
    down_ = true;
    touch(start ? &hx::EventDispatcher::touchBegan : &hx::EventDispatcher::touchMoved, aimPoint());
}

void KeyAim::fire() {
    if (!down_) {
        startFromLastAim();
        touch(&hx::EventDispatcher::touchBegan, aimPoint());
    }
    down_ = false;
    touch(&hx::EventDispatcher::touchEnded, aimPoint());
}

void KeyAim::swap() {
    cancelTouch();
    hx::Vec2 at;
    if (!swapAt_ || !swapAt_(at)) return;
    touch(&hx::EventDispatcher::touchBegan, at);
    touch(&hx::EventDispatcher::touchEnded, at);
}

void KeyAim::cancelTouch() {
    if (!down_) return;
    down_ = false;
    touch(&hx::EventDispatcher::touchCancelled, aimPoint());
}

void KeyAim::touch(void (hx::EventDispatcher::*event)(int, hx::Vec2), hx::Vec2 at) {
    (hx::EventDispatcher::instance().*event)(kTouchId, hx::Director::instance().getView().designToPixel(at));
}
