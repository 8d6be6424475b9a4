/*
 * Turns keyboard, pad button and stick events into key-down and key-up calls on sink_, merging
 * sources that stand for the same key. press and release keep one hold per source in holds_, and
 * the sink hears of a key only when its first hold arrives, when it repeats and when its last hold
 * goes. Stick motion ends in the same press and release. tick must run on the same clock as press.
 */
#include "engine/input_map.h"

#include <SDL.h>

#include <algorithm>  // Required for: std::any_of, std::find_if, std::remove_if
#include <cstdlib>    // Required for: std::abs

namespace hx {

namespace {

// The pad a source belongs to; -1 for the keyboard's keys.
int64_t padOf(int64_t source) { return source >> 40 == 0 ? -1 : (source >> 8) & 0xffffffff; }

bool repeats(KeyCode key) { return key == KeyCode::Left || key == KeyCode::Right; }

// How far the stick leans towards `key` (negative: away from it).
int leaning(int x, int y, KeyCode key) {
    // SDL's y grows downwards, so Up negates it. With x = -300, Left gives 300 and Right gives
    // -300.
    switch (key) {
        case KeyCode::Left: return -x;
        case KeyCode::Right: return x;
        case KeyCode::Up: return -y;
        case KeyCode::Down: return y;
        default: return 0;
    }
}

}  // namespace

KeyCode keyForKeyboard(int sdlKey, int sdlMod) {
    // Shift is not in this mask, because Shift+Tab is read below as Left.
    if (sdlMod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return KeyCode::Unknown;
    switch (sdlKey) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_MENU: return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT:
        case SDLK_a: return KeyCode::Left;
        case SDLK_RIGHT:
        case SDLK_d: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_TAB: return (sdlMod & KMOD_SHIFT) ? KeyCode::Left : KeyCode::Tab;
        case SDLK_s:
        case SDLK_x: return KeyCode::Swap;
        default: return KeyCode::Unknown;
    }
}

KeyCode keyForPadButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::Enter;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::Back;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_Y: return KeyCode::Swap;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::Menu;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::Down;
        default: return KeyCode::Unknown;
    }
}

bool InputMap::isDown(KeyCode key) const {
    return std::any_of(holds_.begin(), holds_.end(), [key](const Hold& h) { return h.key == key; });
}

std::vector<InputMap::Hold>::iterator InputMap::heldBy(int64_t source) {
    return std::find_if(holds_.begin(), holds_.end(), [source](const Hold& h) { return h.source == source; });
}

void InputMap::press(int64_t source, KeyCode key, double now) {
    // A source that already holds a key is ignored, so repeated key-down events neither add holds
    // nor reach the sink.
    if (key == KeyCode::Unknown || heldBy(source) != holds_.end()) return;
    const bool first = !isDown(key);
    holds_.push_back({source, key});
    if (!first) return;
    if (repeats(key)) repeats_.push_back({key, now + repeat_.delay});
    sink_(key, true);
}

void InputMap::release(int64_t source) {
    const auto it = heldBy(source);
    if (it == holds_.end()) return;
    // Copied out because the erase invalidates the iterator. With Left held by two sources, the
    // first release only drops its hold and the second calls letGo.
    const KeyCode key = it->key;
    holds_.erase(it);
    if (!isDown(key)) letGo(key);
}

void InputMap::letGo(KeyCode key) {
    repeats_.erase(std::remove_if(repeats_.begin(), repeats_.end(), [key](const Repeat& r) { return r.key == key; }),
                   repeats_.end());
    sink_(key, false);
}

void InputMap::releasePad(int pad) {
    // Walks backwards, since release erases entry i and shifts only those behind it, which were
    // visited already.
    for (size_t i = holds_.size(); i-- > 0;)
        if (padOf(holds_[i].source) == pad) release(holds_[i].source);
    sticks_.erase(std::remove_if(sticks_.begin(), sticks_.end(), [pad](const Stick& s) { return s.pad == pad; }),
                  sticks_.end());
}

void InputMap::releaseAll() {
    while (!holds_.empty()) release(holds_.back().source);
}

// A stall (a slow frame) sends one repeat, not the whole backlog, so the aim
// never jumps.
void InputMap::tick(double now) {
    for (Repeat& r : repeats_) {
        if (now < r.next) continue;
        // Keeps the rhythm when less than one period late: with next 1.0 and every 0.1, now 1.05
        // gives 1.1, but now 1.5 gives 1.6.
        r.next = r.next + repeat_.every > now ? r.next + repeat_.every : now + repeat_.every;
        sink_(r.key, true);
    }
}

InputMap::Stick& InputMap::stickOf(int pad) {
    for (Stick& s : sticks_)
        if (s.pad == pad) return s;
    sticks_.push_back({pad});
    return sticks_.back();
}

KeyCode InputMap::stickDirection(const Stick& s, KeyCode held) {
    const bool across = std::abs(s.x) >= std::abs(s.y);
    const KeyCode strongest = across ? (s.x < 0 ? KeyCode::Left : KeyCode::Right) : (s.y < 0 ? KeyCode::Up : KeyCode::Down);
    // A new direction has to pass kStickPress. Failing that, the held one stays while its own lean
    // exceeds kStickRelease, even if the other axis is stronger.
    if (leaning(s.x, s.y, strongest) > kStickPress) return strongest;
    return leaning(s.x, s.y, held) > kStickRelease ? held : KeyCode::Unknown;
}

void InputMap::stick(int pad, int axis, int value, double now) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Stick& s = stickOf(pad);
    (axis == SDL_CONTROLLER_AXIS_LEFTX ? s.x : s.y) = value;
    const int64_t source = padStick(pad);
    const auto it = heldBy(source);
    const KeyCode held = it == holds_.end() ? KeyCode::Unknown : it->key;
    const KeyCode wanted = stickDirection(s, held);
    if (wanted == held) return;
    // Release comes first because press refuses a source that still holds a key. Either call does
    // nothing when its side is Unknown, as when the stick returns to the centre.
    release(source);
    press(source, wanted, now);
}

}  // namespace hx
