// The interval actions that change one property of their target over time:
// position (moves, jumps, Bezier paths), scale, rotation, opacity, colour,
// tweened values and progress. Every update() is exact at t = 1: the To
// actions land on the value asked for, the By actions on start + amount.
//
// Index of this file:
//   [SECTION] Interpolation helpers
//   [SECTION] Position
//   [SECTION] Scale and rotation
//   [SECTION] Look
//   [SECTION] Time and values
#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: std::fmod, std::lround, std::remainder

#include "engine/actions.h"
#include "engine/node.h"
#include "engine_log.h"

namespace hx {

// [SECTION] Interpolation helpers

namespace {

// a at t = 0, b exactly at t = 1; extrapolates outside 0..1 (for eases).
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// The height above the straight line of `jumps` hops of `height` at progress t.
float jumpArc(float height, int jumps, float t) {
    // The fraction is the progress within the current hop, and 4 * frac * (1 - frac) peaks at 1 in
    // its middle. With 2 jumps, t = 0.25 gives frac 0.5 and the full height. At t = 1 the fraction
    // is 0, so the arc ends on the line. For t below 0, fmod returns a negative fraction and the
    // arc dips below the line.
    const float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4 * frac * (1 - frac);
}

// A cubic Bezier coordinate: a at t = 0, exactly d at t = 1.
float bezier(float a, float b, float c, float d, float t) {
    // At t = 1 this is exactly 0, which removes the first three terms and leaves d without
    // rounding.
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// The start point is passed separately from the path, so one formula serves both relative paths,
// which start at {0, 0}, and absolute ones, which start at the node.
Vec2 bezier(const BezierConfig& p, Vec2 start, float t) {
    return {bezier(start.x, p.control1.x, p.control2.x, p.end.x, t), bezier(start.y, p.control1.y, p.control2.y, p.end.y, t)};
}

// Rounds and clamps before the cast, because an ease that overshoots gives values below 0 or above
// 255 and those would wrap around in a byte. The bounds are long to match the result of lround, as
// std::clamp needs one type.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

uint8_t lerpByte(uint8_t from, uint8_t to, float t) { return toByte(lerp(from, to, t)); }

// Applies a relative move to a node so that moves stack: whatever moved the
// node since the last update shifts the start along.
void moveStacked(Node* target, Vec2& start, Vec2& previous, Vec2 offset) {
    // If the last update left the node at x = 10 and it now stands at 15, something else moved it
    // by 5, and the start shifts by 5 as well. Two relative moves on one node therefore add up.
    start += target->getPosition() - previous;
    const Vec2 p = start + offset;
    target->setPosition(p);
    // Must hold the position just set; otherwise the next update would take this move's own
    // progress for an outside one.
    previous = p;
}

}  // namespace

// [SECTION] Position

// MoveBy / MoveTo

MoveBy::MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta), true); }
MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }
MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same position, so the first update sees only movement made after the
    // start.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) moveStacked(target_, start_, previous_, t == 1.0f ? delta_ : delta_ * t);
}

MoveTo::MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position), true); }
MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so in a Sequence the move begins where the earlier
    // children left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Sets an absolute position, so whatever else moved the node since the last update is
    // overwritten, unlike with MoveBy.
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

// JumpBy / JumpTo

JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : ActionInterval(duration), delta_(delta), height_(height), jumps_(std::max(jumps, 0)) {}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps), true);
}

JumpBy* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }
// Only the way is negated. The height keeps its sign, so the hops still go in the same direction
// on the way back.
JumpBy* JumpBy::reverse() const { return create(getDuration(), -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    const Vec2 line = t == 1.0f ? delta_ : delta_ * t;
    // The arc is added to y only, and it is part of the offset, so the height of the last update
    // doesn't leak into the start.
    moveStacked(target_, start_, previous_, {line.x, line.y + jumpArc(height_, jumps_, t)});
}

// A negative number of jumps becomes 0, which makes the arc flat and the jump a straight move.
JumpTo::JumpTo(float duration, Vec2 position, float height, int jumps)
    : ActionInterval(duration), end_(position), height_(height), jumps_(std::max(jumps, 0)) {}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps), true);
}

JumpTo* JumpTo::clone() const { return create(getDuration(), end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    // Sets the end itself, so no rounding of the arc can reach the final position.
    if (t == 1.0f) {
        target_->setPosition(end_);
        return;
    }
    const Vec2 p = lerp(start_, end_, t);
    target_->setPosition({p.x, p.y + jumpArc(height_, jumps_, t)});
}

// BezierBy / BezierTo

BezierBy::BezierBy(float duration, const BezierConfig& path) : ActionInterval(duration), path_(path) {}
BezierBy* BezierBy::create(float duration, const BezierConfig& path) {
    return autoreleased(new BezierBy(duration, path), true);
}
BezierBy* BezierBy::clone() const { return create(getDuration(), path_); }

// Each point is taken relative to the old end, where the reversed path begins. With control1 (2,
// 5), control2 (8, 5) and end (10, 0), the result has control1 (-2, 5), control2 (-8, 5) and end
// (-10, 0).
BezierBy* BezierBy::reverse() const {
    // The same curve seen from its end: end -> control2 -> control1 -> start.
    return create(getDuration(),
                  {.control1 = path_.control2 - path_.end, .control2 = path_.control1 - path_.end, .end = -path_.end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    // The path starts at {0, 0}, so its control points and end are offsets from the node's start,
    // and it stacks with other relative moves.
    if (target_) moveStacked(target_, start_, previous_, bezier(path_, {0, 0}, t));
}

BezierTo::BezierTo(float duration, const BezierConfig& path) : ActionInterval(duration), path_(path) {}
BezierTo* BezierTo::create(float duration, const BezierConfig& path) {
    return autoreleased(new BezierTo(duration, path), true);
}
BezierTo* BezierTo::clone() const { return create(getDuration(), path_); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    // Here the control points and the end are positions in the same space as the node's own; only
    // the start is taken from the node.
    if (target_) target_->setPosition(bezier(path_, start_, t));
}

// [SECTION] Scale and rotation

// ScaleTo / ScaleBy

ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY), true);
}
ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The axes are kept apart, so a node with unequal scales reaches both ends at the same time.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy::ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), factorX_(fx), factorY_(fy) {}
ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY), true);
}
ScaleBy* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

// Undoes the scaling by the inverse factors, for example 4 by 0.25. A factor of 0 loses the
// original scale and would divide by zero, so it gives null and a message.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) {
        engineLog("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    return create(getDuration(), 1 / factorX_, 1 / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read again at every start, so repeated runs compound: a factor of 2 run twice scales by 4.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!target_) return;
    // The factor applies to the scale found at the start, and progress between the two is linear:
    // from 2 with factor 3, t = 0.5 gives 4 and t = 1 gives 6.
    target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
}

// RotateTo / RotateBy

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees), true);
}
RotateTo* RotateTo::clone() const { return create(getDuration(), end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the plain difference is -340, and the remainder turns it into 20, so the node
    // turns 20 degrees forward.
    diff_ = std::remainder(end_ - start_, 360.0f);  // in -180..180: the shorter way round
}

void RotateTo::update(float t) {
    // On the way the angle may leave the usual range, as 350 + 20 = 370 would. The last update
    // sets the requested 10, which is the same direction.
    if (target_) target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees), true);
}
RotateBy* RotateBy::clone() const { return create(getDuration(), angle_); }
RotateBy* RotateBy::reverse() const { return create(getDuration(), -angle_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced to the shorter way, so 720 makes two full turns and leaves the
    // rotation 720 higher.
    if (target_) target_->setRotation(start_ + (t == 1.0f ? angle_ : angle_ * t));
}

// [SECTION] Look

// FadeTo / FadeIn / FadeOut

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity), true); }
FadeTo* FadeTo::clone() const { return create(getDuration(), to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Rounded to the nearest byte and clamped, so an overshooting ease holds at 0 or 255 instead
    // of wrapping.
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration), true); }
FadeIn* FadeIn::clone() const { return create(getDuration()); }
// The counterpart is a fade of the other kind with the same duration; the opacity the node had
// before the fade is not recorded in it.
FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration), true); }
FadeOut* FadeOut::clone() const { return create(getDuration()); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

// TintTo / TintBy

TintTo::TintTo(float duration, Color3B color) : ActionInterval(duration), to_(color) {}
TintTo* TintTo::create(float duration, Color3B color) { return autoreleased(new TintTo(duration, color), true); }
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, Color3B{r, g, b}); }
TintTo* TintTo::clone() const { return create(getDuration(), to_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // The three channels are interpolated and rounded separately, each reaching its own end
    // exactly at t = 1.
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
    : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return autoreleased(new TintBy(duration, dr, dg, db), true);
}
TintBy* TintBy::clone() const { return create(getDuration(), dr_, dg_, db_); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back to the parameter type.
    return create(getDuration(), static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Computed from the starting colour each time, so clamping in one update doesn't affect the
    // next. A channel at 200 with a change of 100 stops at 255; a reverse run from there ends at
    // 155, not at 200.
    auto channel = [t](uint8_t from, int16_t d) { return toByte(static_cast<float>(from) + static_cast<float>(d) * t); };
    target_->setColor({channel(from_.r, dr_), channel(from_.g, dg_), channel(from_.b, db_)});
}

// [SECTION] Time and values

// DelayTime, ActionTween

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration), true); }
DelayTime* DelayTime::clone() const { return create(getDuration()); }

ActionTween::ActionTween(float duration, const std::string& key, float from, float to)
    : ActionInterval(duration), key_(key), from_(from), to_(to) {}

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return autoreleased(new ActionTween(duration, key, from, to), true);
}

ActionTween* ActionTween::clone() const { return create(getDuration(), key_, from_, to_); }
// Both ends are given by the caller and not read from the target, so swapping them is a full
// reverse.
ActionTween* ActionTween::reverse() const { return create(getDuration(), key_, to_, from_); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The cast is repeated at every start because the action may run on another target. When it
    // gives null, the action still takes its full time but changes nothing.
    delegate_ = dynamic_cast<ActionTweenDelegate*>(target);
    if (!delegate_)
        engineLog("ActionTween '%s': the target is not an ActionTweenDelegate; nothing to tween", key_.c_str());
}

void ActionTween::update(float t) {
    // target_ is tested as well because stopping clears it while delegate_ keeps its old pointer.
    if (delegate_ && target_) delegate_->updateTweenAction(lerp(from_, to_, t), key_);
}

// ProgressTo / ProgressFromTo

namespace {

// Finds the progress interface of a node through a run-time cast. It returns null, with a message
// naming the caller, when the node doesn't have it, so callers must test the result.
ProgressTarget* progressTargetOf(Node* target, const char* who) {
    auto* p = dynamic_cast<ProgressTarget*>(target);
    if (!p) engineLog("%s: the target has no percentage; nothing to do", who);
    return p;
}

}  // namespace

ProgressTo::ProgressTo(float duration, float percent) : ActionInterval(duration), to_(percent) {}
ProgressTo* ProgressTo::create(float duration, float percent) {
    return autoreleased(new ProgressTo(duration, percent), true);
}
ProgressTo* ProgressTo::clone() const { return create(getDuration(), to_); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    progress_ = progressTargetOf(target, "ProgressTo");
    // The 0 is only a filler: without a progress target, update() does nothing.
    from_ = progress_ ? progress_->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    // Both pointers are needed: progress_ is null for an unsuitable target, and target_ is null
    // once the action has stopped.
    if (progress_ && target_) progress_->setPercentage(lerp(from_, to_, t));
}

ProgressFromTo::ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return autoreleased(new ProgressFromTo(duration, fromPercent, toPercent), true);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }
// Possible because the starting percentage is a parameter here, whereas ProgressTo learns it only
// when it starts.
ProgressFromTo* ProgressFromTo::reverse() const { return create(getDuration(), to_, from_); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The current percentage is not read, so the first update moves the target to the given range
    // wherever it stood before.
    progress_ = progressTargetOf(target, "ProgressFromTo");
}

void ProgressFromTo::update(float t) {
    if (progress_ && target_) progress_->setPercentage(lerp(from_, to_, t));
}

}  // namespace hx
