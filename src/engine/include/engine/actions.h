// engine/actions.h - the concrete actions: moves, scales, turns, fades, tints,
// jumps, curves, delays, callbacks, and the chains and groups that combine them.
//
// Every action has a static create(...) that returns an autoreleased object
// (null, with a "hxengine: " message, when the arguments cannot make one),
// clone() (a fresh copy that has not run) and, where it makes sense,
// reverse() (the opposite action; null when there is none, e.g. for the To
// actions). Durations are seconds, positions engine points in the target's
// parent space, angles degrees clockwise, opacity and colour 0..255.
//
// Timing at fixed steps (the rule the tests pin): the first step after an
// action starts already counts its dt; an interval action is done on the step
// where its elapsed time reaches its duration within kEndTolerance (1e-4 s),
// and on that step update(1) is called exactly once, so the target ends at
// the exact end value. A 0.5 s action run before frame 1 at 1/60 s steps ends
// on frame 30; so do a Sequence of two 0.25 s actions and Repeat(0.1 s, 5):
// composites keep one clock, so no time is lost between their children.
// A duration of 0 completes on the first step.
//
// Lifetime: an action belongs to one target while it runs. Running an action
// that is still running (on any target, or twice inside one Spawn) is a
// caller error: it is reported on stderr and the two runs share one state.
// A finished action may be run again; run a clone() to use it twice at once.
//
//   node->runAction(hx::Sequence::create({
//       hx::MoveTo::create(0.25f, {100, 0}),
//       hx::DelayTime::create(0.5f),
//       hx::CallFunc::create([] { std::puts("arrived"); }),
//       hx::RemoveSelf::create()}));
//
// Eases are in action_ease.h. Dependencies: action, node, ref, types. Main thread only.
//
// [SECTION] Bases: FiniteTimeAction, ActionInterval, ActionInstant
// [SECTION] Interfaces: ActionTweenDelegate, ProgressTarget
// [SECTION] Composites: Sequence, Spawn, Repeat, RepeatForever, Speed
// [SECTION] Position: MoveBy, MoveTo, JumpBy, JumpTo, BezierBy, BezierTo
// [SECTION] Scale and rotation: ScaleTo, ScaleBy, RotateTo, RotateBy
// [SECTION] Look: FadeTo, FadeIn, FadeOut, TintTo, TintBy
// [SECTION] Time and values: DelayTime, ActionTween, ProgressTo, ProgressFromTo
// [SECTION] Instants: CallFunc, CallFuncN, Show, Hide, ToggleVisibility, RemoveSelf, Place
//
// Index of this file:
//   [SECTION] Bases: FiniteTimeAction, ActionInterval, ActionInstant
//   [SECTION] Interfaces: ActionTweenDelegate, ProgressTarget
//   [SECTION] Composites: Sequence, Spawn, Repeat, RepeatForever, Speed
//   [SECTION] Position: MoveBy, MoveTo, JumpBy, JumpTo, BezierBy, BezierTo
//   [SECTION] Scale and rotation: ScaleTo, ScaleBy, RotateTo, RotateBy
//   [SECTION] Look: FadeTo, FadeIn, FadeOut, TintTo, TintBy
//   [SECTION] Time and values: DelayTime, ActionTween, ProgressTo, ProgressFromTo
//   [SECTION] Instants: CallFunc, CallFuncN, Show, Hide, ToggleVisibility, RemoveSelf, Place
//   [SECTION] Bases
//   [SECTION] Interfaces
//   [SECTION] Composites
//   [SECTION] Position
//   [SECTION] Scale and rotation
//   [SECTION] Look
//   [SECTION] Time and values
//   [SECTION] Instants
#pragma once

#include <cstdint>           // Required for: uint8_t, int16_t
#include <functional>        // Required for: std::function (CallFunc, CallFuncN)
#include <initializer_list>  // Required for: Sequence::create({...}), Spawn::create({...})
#include <string>            // Required for: ActionTween's key
#include <vector>            // Required for: the children of Sequence and Spawn

#include "engine/action.h"  // Required for: Action, the manager's protocol
#include "engine/ref.h"     // Required for: RefPtr (children of composites)
#include "engine/types.h"   // Required for: Vec2, Color3B

namespace hx {

// [SECTION] Bases

// An action with a known duration (seconds; infinite for RepeatForever).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }  // seconds; +inf for endless actions
    void setDuration(float seconds);                                // negative counts as 0; only before the action runs
    void startWithTarget(Node* target) override;                    // warns when the action is already running
    FiniteTimeAction* clone() const override = 0;                   // a fresh copy (autoreleased)
    FiniteTimeAction* reverse() const override { return nullptr; }  // null: no opposite action
    virtual void update(float t) = 0;                               // progress t: 0 start, 1 end (eases: also outside)
    virtual void seekTo(double seconds);                            // the state `seconds` after the start: leaves
                                                                    // update(s / duration), composites place children

protected:
    FiniteTimeAction() = default;
    static double durationOf(const FiniteTimeAction* a) { return a->duration_; }  // a child's unrounded duration
    double duration_ = 0;
};

// An action that runs over time. step() advances the elapsed time; update(t)
// gets t = elapsed / duration, and exactly 1 on the last step.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double kEndTolerance = 1e-4;  // seconds: an action this close to its end is done

    void startWithTarget(Node* target) override;    // resets the elapsed time
    void step(float dt) override;                   // elapsed += dt; on the last step seekTo(duration) once
    bool isDone() const override { return done_; }  // true after the step that reached the end
    float getElapsed() const { return static_cast<float>(elapsed_); }  // seconds since the start, first step included
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    explicit ActionInterval(float duration);
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once: done after its first step. Subclasses do
// their work in update(); the base makes sure it runs once per start, also
// when a composite seeks it again.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;  // arms the action again
    void step(float dt) override;                 // runs the action; done afterwards
    bool isDone() const override { return done_; }
    void seekTo(double seconds) override;  // runs update(1) on the first call after the start only
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return clone(); }  // an instant has no direction (Show and Hide swap)

protected:
    ActionInstant() = default;
    bool done_ = false;
    bool fired_ = false;
};

// [SECTION] Interfaces

// A node that ActionTween can drive: receives the tweened value of a named property.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// A node with a fill percentage (the progress bar): driven by ProgressTo and ProgressFromTo.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percent) = 0;  // 0..100
    virtual float getPercentage() const = 0;
};

// [SECTION] Composites

// Actions one after another. Each child starts when the one before it ends,
// on the same step, and the time left over in that step carries on. The
// duration is the sum. A child that never ends (RepeatForever) holds the rest.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);  // null if empty; skips nulls
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);     // as above
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);  // null if either is
    bool init(const std::vector<FiniteTimeAction*>& actions);                    // false when no action is left
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);  // false when either is null
    size_t getActionCount() const { return actions_.size(); }
    FiniteTimeAction* getAction(size_t i) const { return actions_[i].get(); }  // i < getActionCount()
    Sequence* clone() const override;                                          // clones of every child
    Sequence* reverse() const override;           // reversed children, last first; null if one has no reverse
    void startWithTarget(Node* target) override;  // starts the first child
    void stop() override;                         // stops the running child
    void update(float t) override;                // seekTo(t * duration) (for eases)
    void seekTo(double seconds) override;         // finishes the children that end by then; never goes back

protected:
    Sequence() : ActionInterval(0) {}

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;   // start time of each child, seconds
    size_t current_ = 0;           // the child that runs
    bool currentRunning_ = false;  // started and not yet stopped
};

// Actions at the same time. The duration is the longest child's; the shorter
// ones finish (update(1), stop) on the step where they reach their end.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);  // null if empty; skips nulls
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);  // null if either is
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    size_t getActionCount() const { return actions_.size(); }
    FiniteTimeAction* getAction(size_t i) const { return actions_[i].get(); }
    Spawn* clone() const override;
    Spawn* reverse() const override;              // every child reversed, same order; null if one has no reverse
    void startWithTarget(Node* target) override;  // starts every child
    void stop() override;                         // stops the children still running
    void update(float t) override;
    void seekTo(double seconds) override;

protected:
    Spawn() : ActionInterval(0) {}

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> running_;
};

// An action n times in a row; each run starts on the step where the last one
// ended, with the time left over. Duration n * the inner duration. n = 0 does nothing.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);  // null for a null action
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }
    Repeat* clone() const override;
    Repeat* reverse() const override;  // the reversed inner action, n times; null without one
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void seekTo(double seconds) override;

protected:
    Repeat(FiniteTimeAction* action, unsigned times);

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;  // runs finished since the start
    bool innerRunning_ = false;
};

// An action over and over, never done (stop it, or remove its target).
// An inner action of no duration (a CallFunc) runs once per step.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);  // null for a null action
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;  // repeats the reversed inner action; null without one
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { (void)t; }  // no progress to speak of: an ease around it does nothing
    void seekTo(double seconds) override;

protected:
    explicit RepeatForever(FiniteTimeAction* action);

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned long long completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an interval action faster or slower: its steps get dt * speed. The
// speed may change while it runs (find it by tag). Not a FiniteTimeAction:
// it runs on a node, not inside a Sequence or Spawn.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);  // null for a null action; speed < 0 counts as 0
    void setSpeed(float speed);                                 // from the next step on; < 0 counts as 0
    float getSpeed() const { return speed_; }
    ActionInterval* getInnerAction() const { return inner_.get(); }
    Speed* clone() const override;
    Speed* reverse() const override;  // the reversed inner action, same speed; null without one
    void startWithTarget(Node* target) override;
    void step(float dt) override;  // the inner action's step(dt * speed)
    void stop() override;
    bool isDone() const override { return inner_->isDone(); }

protected:
    Speed(ActionInterval* action, float speed);

private:
    RefPtr<ActionInterval> inner_;
    float speed_ = 1;
};

// [SECTION] Position

// Moves by delta. Relative: a By move adds to whatever else changes the
// position meanwhile (another move, a setPosition), so moves stack.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;  // MoveBy(-delta)
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta);
    Vec2 delta_, start_, previous_;
};

// Moves to a position; ends exactly on it (whatever else moved the node meanwhile).
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, Vec2 position);
    Vec2 end_, start_;
};

// Jumps by delta in `jumps` hops of `height` points (negative: hops downwards);
// stacks like MoveBy. jumps < 0 counts as 0 (a straight move).
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;  // JumpBy(-delta), same height and jumps
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps);
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

// Jumps to a position; ends exactly on it.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpTo(float duration, Vec2 position, float height, int jumps);
    Vec2 end_, start_;
    float height_;
    int jumps_;
};

// A cubic Bezier path from the start through two control points to the end.
struct BezierConfig {
    Vec2 control1;  // points: from the start (BezierBy), absolute (BezierTo)
    Vec2 control2;
    Vec2 end;
};

// Follows a path relative to the start; stacks like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& path);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;  // the same curve walked back to the start
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy(float duration, const BezierConfig& path);
    BezierConfig path_;
    Vec2 start_, previous_;
};

// Follows a path of absolute points; ends exactly on path.end.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& path);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo(float duration, const BezierConfig& path);
    BezierConfig path_;
    Vec2 start_;
};

// [SECTION] Scale and rotation

// Scales to (sx, sy); ends exactly on them.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);  // uniform
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy);
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale by (fx, fy) over the duration.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // ScaleBy(1/fx, 1/fy); null when a factor is 0
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleBy(float duration, float fx, float fy);
    float factorX_, factorY_, startX_ = 1, startY_ = 1;
};

// Turns to an angle the shorter way round (at most 180 degrees) and ends
// exactly on the angle given (10 -> 350 turns through 0 to -10, then reads 350).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees);
    float end_, start_ = 0, diff_ = 0;
};

// Turns by an angle (degrees, clockwise; any size, 720 is two turns).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;  // RotateBy(-degrees)
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees);
    float angle_, start_ = 0;
};

// [SECTION] Look

// Fades the node's opacity to a value (rounded to whole steps, kept in 0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity);
    uint8_t to_, from_ = 255;
};

// Fades to 255 from the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to 0 from the opacity at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Tints the node's colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo(float duration, Color3B color);
    Color3B to_, from_;
};

// Changes each colour channel by a signed amount; the result is kept in 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;  // the negated amounts
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);
    int16_t dr_, dg_, db_;
    Color3B from_;
};

// [SECTION] Time and values

// Waits. Used in sequences.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }
    void update(float t) override { (void)t; }

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Tweens a named float property of a target that is an ActionTweenDelegate
// from one value to another (ends exactly on `to`). Another target does nothing (with a message).
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    ActionTween* clone() const override;
    ActionTween* reverse() const override;  // from and to swapped
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ActionTween(float duration, const std::string& key, float from, float to);
    std::string key_;
    float from_, to_;
    ActionTweenDelegate* delegate_ = nullptr;
};

// Moves a ProgressTarget's percentage to a value, from where it is at the
// start. Another target does nothing (with a message).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo(float duration, float percent);
    float to_, from_ = 0;
    ProgressTarget* progress_ = nullptr;
};

// Moves a ProgressTarget's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;  // from and to swapped
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float from, float to);
    float from_, to_;
    ProgressTarget* progress_ = nullptr;
};

// [SECTION] Instants

// Calls a function once. The function may stop actions, remove nodes and run
// new actions (those start on the next frame).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);  // an empty function does nothing
    CallFunc* clone() const override;                   // shares a copy of the function
    void update(float t) override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Calls a function with the target once.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);  // an empty function does nothing
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();  // makes the target visible
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
    void update(float t) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();  // makes the target invisible
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
    void update(float t) override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();  // flips the target's visibility
    ToggleVisibility* clone() const override;
    void update(float t) override;

protected:
    ToggleVisibility() = default;
};

// Removes the target from its parent (with cleanup by default: its actions,
// this one included, stop). Safe while the action manager is stepping: the
// manager keeps the node alive until the end of the step.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    Place* clone() const override;
    void update(float t) override;

protected:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

}  // namespace hx
