// play/key_aim.h - KeyAim: the play field from the keyboard, and from a
// gamepad, whose stick and buttons the host maps to the same keys. The keys
// become the touch a finger would make, under a touch id of their own, so
// the ray, the turn controller and the lessons see an ordinary touch:
//
//   key                        touch
//   Left/Right pressed         began at the aim point (none yet down)
//   ... held, every repeat     moved to the new aim point
//   last turn key released     cancelled: the aim stays, nothing fires
//   Up/Space/Enter pressed     ended at the aim point (began first when none is down): the shot
//   Swap pressed               (a turning touch cancelled,) began and ended on the swap button
//
// The aim point lies kReach points from the launcher, at the aim angle from
// straight up (negative: to the left); a turn starts from the last aim,
// whoever made it (straight up before any). The angle is clamped to what a
// finger above the launcher gives (up to the horizontal) less the last few
// degrees (kMaxDegrees), where a shot only scrapes along the walls.
//
// Repeat (KeyTurn, per held key): one step at the press, then after
// kFirstRepeat s one step every kRepeat s; after kFastAfter s of holding the
// steps are kFastStep degrees.
//
// Dependencies: engine (event dispatcher, director's view), play/bub_ray
// (the last aim), play/bub_run (the launcher). Main thread only.
#pragma once

#include <functional>  // Required for: the swap button's place

#include "engine/event_dispatcher.h"  // Required for: hx::KeyCode
#include "engine/types.h"             // Required for: hx::Vec2

class BubRay;
class BubRun;

// How a held turn key turns the aim, in degrees, frame by frame.
class KeyTurn {
public:
    static constexpr float kStep = 1;             // degrees at the press and per repeat
    static constexpr float kFastStep = 2;         // degrees per repeat once held long
    static constexpr float kFirstRepeat = 0.25f;  // seconds before the first repeat
    static constexpr float kRepeat = 0.05f;       // seconds between repeats
    static constexpr float kFastAfter = 1;        // seconds of holding before the fast steps

    float press(int direction);    // -1 left, +1 right; returns the degrees to turn now (signed)
    void release(int direction);   // the other direction, when still held, takes over
    float advance(float seconds);  // degrees to turn for this much more holding (signed); 0 when nothing is held
    bool isTurning() const { return direction_ != 0; }

private:
    bool held_[2] = {false, false};  // left, right
    int direction_ = 0;
    float heldFor_ = 0, nextRepeat_ = 0;
};

class KeyAim {
public:
    static constexpr int kTouchId = 1 << 20;  // no mouse or finger uses it
    static constexpr float kReach = 240;      // points from the launcher to the aim point
    static constexpr float kMaxDegrees = 85;  // either side of straight up

    // run, ray: the level's (not retained: they live as long as the scene);
    // swapAt(point) gives the swap button's centre on the canvas, false when there is none.
    KeyAim(BubRun* run, BubRay* ray, std::function<bool(hx::Vec2&)> swapAt);

    bool key(hx::KeyCode key, bool pressed);  // true: a play key (taken)
    void update(float dt);                    // every frame: held keys repeat
    void stop();                              // the scene leaves: a turning touch is cancelled, nothing is held

    hx::Vec2 aimPoint() const;                           // the canvas point at the aim angle from the launcher
    static float degreesOf(hx::Vec2 from, hx::Vec2 at);  // the angle of a touch at `at`; 0 when not above `from`

private:
    void startFromLastAim();  // the aim angle from the ray's last aim, clamped
    void turn(float by);      // starts or moves the touch
    void fire();
    void swap();
    void cancelTouch();  // a turning touch is let go without a shot
    void touch(void (hx::EventDispatcher::*event)(int, hx::Vec2), hx::Vec2 at);

    BubRun* run_;
    BubRay* ray_;
    std::function<bool(hx::Vec2&)> swapAt_;
    KeyTurn turn_;
    float degrees_ = 0;
    bool down_ = false;     // the key touch is down (a turn key is held)
    unsigned pressed_ = 0;  // fire and swap keys down, one bit per key: a key held down acts once
};
