// engine/input_map.h - the keyboard's keys and a gamepad's buttons and stick
// as the game's keys (KeyCode), so scenes never learn which device spoke.
//
// The host feeds every device event in as a press or release of a source (a
// keyboard key, a pad's button, a pad's stick); InputMap sends keyPressed /
// keyReleased through its sink. A key is down while any source holds it: the
// d-pad and the stick both holding Left send one press and, when the last of
// them lets go, one release.
//
// Repeat: a held Left or Right (the aim turning) is pressed again every
// KeyRepeat::every seconds once it has been held KeyRepeat::delay seconds,
// without a release in between; every other key is one press per press.
// The device's own repeat (the keyboard's auto-repeat) is not used, so a key
// and a pad turn the aim at the same pace.
//
//   time      event                       sent
//   0         Left key down               press Left
//   0.25      (tick)                      press Left        (delay)
//   0.284     (tick)                      press Left        (every)
//   0.30      d-pad Left down             -                 (already down)
//   0.31      Left key up                 -                 (the d-pad holds it)
//   0.32      (tick)                      press Left        (still held)
//   0.40      d-pad Left up               release Left
//   -         releaseAll (focus lost)     release of every key still down
//
// The stick: its stronger axis, when beyond kStickPress of its range, holds
// that direction, one at a time: a stick pushed left and a little up turns
// the aim without an Up (which fires). It lets go below kStickRelease.
//
//   hx::InputMap input([](hx::KeyCode k, bool down) { ... });
//   input.press(hx::InputMap::keyboard(scancode), hx::keyForKeyboard(sym, mod), now);
//   input.tick(now);  // every frame
//
// Dependencies: event_dispatcher (KeyCode) and SDL's key and button codes
// (in the .cpp). Main thread only.
#pragma once

#include <cstdint>     // Required for: int64_t (sources)
#include <functional>  // Required for: std::function (the sink)
#include <vector>      // Required for: the held keys

#include "engine/event_dispatcher.h"  // Required for: KeyCode

namespace hx {

// The game's key for an SDL key (SDL_Keycode) with its modifiers (SDL_Keymod);
// Unknown for a key the game does not use, and for any key with Ctrl, Alt or
// the system key held (the desktop's shortcuts). Shift+Tab is Left (a focus
// ring's step back).
KeyCode keyForKeyboard(int sdlKey, int sdlMod);
KeyCode keyForPadButton(int sdlButton);  // SDL_GameControllerButton: A Enter, B Back, X and Y Swap, Start Menu, d-pad the four directions; Unknown otherwise

struct KeyRepeat {
    double delay = 0.25;      // seconds a direction is held before its first repeat
    double every = 1.0 / 30;  // seconds between repeats after that
};

class InputMap {
public:
    using Sink = std::function<void(KeyCode key, bool pressed)>;
    static constexpr int kStickPress = 16000;    // of 32767: beyond this the stick holds its direction
    static constexpr int kStickRelease = 12000;  // below this it lets go (no flicker at the edge)

    explicit InputMap(Sink sink, KeyRepeat repeat = {}) : sink_(std::move(sink)), repeat_(repeat) {}

    static int64_t keyboard(int scancode) { return scancode; }  // the source of a keyboard key
    static int64_t padButton(int pad, int button) {
        return (int64_t{1} << 40) | (int64_t{pad} << 8) | button;
    }  // pad: SDL's joystick instance id
    static int64_t padStick(int pad) { return (int64_t{2} << 40) | (int64_t{pad} << 8); }

    void press(int64_t source, KeyCode key, double now);  // Unknown, or a source already down: nothing; now in seconds
    void release(int64_t source);  // lets go of what the source holds; nothing when it holds nothing
    void stick(int pad, int axis, int value, double now);  // SDL_CONTROLLER_AXIS_LEFTX/LEFTY motion, -32768..32767 (other axes: nothing)
    void releasePad(int pad);                              // a pad went away: its buttons and stick let go
    void releaseAll();                                     // every key down is released (the window lost the focus)
    void tick(double now);                                 // the repeats that are due, at most one per key per call
    bool isDown(KeyCode key) const;

private:
    struct Hold {
        int64_t source;
        KeyCode key;
    };
    struct Repeat {
        KeyCode key;
        double next;  // seconds: when it is pressed again
    };
    struct Stick {
        int pad;
        int x = 0, y = 0;
    };
    std::vector<Hold>::iterator heldBy(int64_t source);  // holds_.end() when the source holds nothing
    void letGo(KeyCode key);                             // the release, once no source holds it
    Stick& stickOf(int pad);
    static KeyCode stickDirection(const Stick& s, KeyCode held);

    Sink sink_;
    KeyRepeat repeat_;
    std::vector<Hold> holds_;
    std::vector<Repeat> repeats_;
    std::vector<Stick> sticks_;
};

}  // namespace hx
