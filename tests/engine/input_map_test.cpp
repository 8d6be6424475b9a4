// InputMap: which keyboard keys and pad buttons are which of the game's keys,
// the repeat of a held direction (the table in input_map.h replayed), keys
// held by several sources, the stick's dead zone and its one direction at a
// time, and letting go when a pad goes or the focus is lost.
#include "engine/input_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hx::InputMap;
using hx::KeyCode;

const char* nameOf(KeyCode k) {
    switch (k) {
        case KeyCode::Back: return "Back";
        case KeyCode::Menu: return "Menu";
        case KeyCode::Enter: return "Enter";
        case KeyCode::Space: return "Space";
        case KeyCode::Left: return "Left";
        case KeyCode::Right: return "Right";
        case KeyCode::Up: return "Up";
        case KeyCode::Down: return "Down";
        case KeyCode::Tab: return "Tab";
        case KeyCode::Swap: return "Swap";
        default: return "Unknown";
    }
}

// An input map whose sink writes "+Left" (pressed) and "-Left" (released).
struct Recorded {
    std::vector<std::string> log;
    InputMap input{[this](KeyCode k, bool down) { log.push_back((down ? "+" : "-") + std::string(nameOf(k))); }};

    std::string taken() {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : " ") + e;
        log.clear();
        return s;
    }
};

TEST(InputMap, KeyboardKeysAreTheGamesKeys) {
    const struct {
        int key, mod;
        KeyCode expected;
    } cases[] = {
        {SDLK_LEFT, 0, KeyCode::Left},
        {SDLK_a, 0, KeyCode::Left},
        {SDLK_RIGHT, 0, KeyCode::Right},
        {SDLK_d, 0, KeyCode::Right},
        {SDLK_UP, 0, KeyCode::Up},
        {SDLK_DOWN, 0, KeyCode::Down},
        {SDLK_SPACE, 0, KeyCode::Space},
        {SDLK_RETURN, 0, KeyCode::Enter},
        {SDLK_KP_ENTER, 0, KeyCode::Enter},
        {SDLK_ESCAPE, 0, KeyCode::Back},
        {SDLK_TAB, 0, KeyCode::Tab},
        {SDLK_TAB, KMOD_LSHIFT, KeyCode::Left},
        {SDLK_s, 0, KeyCode::Swap},
        {SDLK_x, KMOD_RSHIFT, KeyCode::Swap},
        {SDLK_MENU, 0, KeyCode::Menu},
        {SDLK_s, KMOD_LCTRL, KeyCode::Unknown},
        {SDLK_LEFT, KMOD_LALT, KeyCode::Unknown},
        {SDLK_TAB, KMOD_LGUI, KeyCode::Unknown},
        {SDLK_q, 0, KeyCode::Unknown},
        {SDLK_F11, 0, KeyCode::Unknown},
        {SDLK_LEFT, KMOD_NUM, KeyCode::Left},  // Num Lock on changes nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(hx::keyForKeyboard(c.key, c.mod), c.expected) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(InputMap, PadButtonsAreTheGamesKeys) {
    const struct {
        SDL_GameControllerButton button;
        KeyCode expected;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::Swap},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::Swap},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Menu},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
        {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::Unknown},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hx::keyForPadButton(c.button), c.expected) << SDL_GameControllerGetStringForButton(c.button);
}

// The table of input_map.h, step by step.
TEST(InputMap, AHeldDirectionRepeatsUntilItsLastSourceLetsGo) {
    Recorded r;
    const int64_t key = InputMap::keyboard(SDL_SCANCODE_LEFT);
    const int64_t dpad = InputMap::padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const struct {
        double time;
        const char* what;
        const char* sent;
    } steps[] = {
        {0.0, "key down", "+Left"}, {0.1, "tick", ""},       {0.25, "tick", "+Left"}, {0.26, "tick", ""},
        {0.284, "tick", "+Left"},   {0.30, "dpad down", ""}, {0.31, "key up", ""},    {0.32, "tick", "+Left"},
        {0.40, "dpad up", "-Left"}, {1.0, "tick", ""},
    };
    for (const auto& s : steps) {
        const std::string what = s.what;
        if (what == "key down") r.input.press(key, KeyCode::Left, s.time);
        if (what == "key up") r.input.release(key);
        if (what == "dpad down") r.input.press(dpad, KeyCode::Left, s.time);
        if (what == "dpad up") r.input.release(dpad);
        if (what == "tick") r.input.tick(s.time);
        EXPECT_EQ(r.taken(), s.sent) << s.what << " at " << s.time;
    }
}

TEST(InputMap, OnlyTheAimRepeatsAndAStallSendsOneRepeat) {
    Recorded r;
    r.input.press(InputMap::keyboard(SDL_SCANCODE_SPACE), KeyCode::Space, 0);
    r.input.press(InputMap::keyboard(SDL_SCANCODE_UP), KeyCode::Up, 0);
    r.input.press(InputMap::keyboard(SDL_SCANCODE_RIGHT), KeyCode::Right, 0);
    EXPECT_EQ(r.taken(), "+Space +Up +Right");
    r.input.tick(5.0);  // a frame five seconds late
    EXPECT_EQ(r.taken(), "+Right") << "one repeat, of Right only";
    r.input.tick(5.01);
    EXPECT_EQ(r.taken(), "");
    r.input.tick(5.04);
    EXPECT_EQ(r.taken(), "+Right");
    r.input.press(InputMap::keyboard(SDL_SCANCODE_RIGHT), KeyCode::Right, 5.05);
    EXPECT_EQ(r.taken(), "") << "a source already down is not pressed again";
    r.input.release(InputMap::keyboard(SDL_SCANCODE_Q));
    r.input.press(InputMap::keyboard(SDL_SCANCODE_Q), KeyCode::Unknown, 5.1);
    EXPECT_EQ(r.taken(), "") << "a key the game does not use sends nothing";
}

// The key released is the one the source pressed, whatever the modifiers
// are by then (Shift+Tab pressed, Shift let go first).
TEST(InputMap, AReleaseLetsGoOfWhatItsSourcePressed) {
    Recorded r;
    const int64_t tab = InputMap::keyboard(SDL_SCANCODE_TAB);
    r.input.press(tab, hx::keyForKeyboard(SDLK_TAB, KMOD_LSHIFT), 0);
    r.input.release(tab);
    EXPECT_EQ(r.taken(), "+Left -Left");
}

TEST(InputMap, TheStickHoldsOneDirectionBeyondItsDeadZone) {
    Recorded r;
    constexpr int kPad = 3;
    const struct {
        int axis, value;
        const char* sent;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -8000, ""},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, "+Left"},
        {SDL_CONTROLLER_AXIS_LEFTX, -14000, ""},           // between release and press: still held
        {SDL_CONTROLLER_AXIS_LEFTY, -13000, ""},           // up a little: Left is still the stronger
        {SDL_CONTROLLER_AXIS_LEFTX, -10000, "-Left"},      // up is now stronger but under the press mark
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, "+Up"},        // pushed up
        {SDL_CONTROLLER_AXIS_LEFTX, 31000, "-Up +Right"},  // swung right: one direction at a time
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, ""},          // the right stick is not used
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "-Right +Up"},      // back to up
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "-Up"},
    };
    for (const auto& s : steps) {
        r.input.stick(kPad, s.axis, s.value, 0);
        EXPECT_EQ(r.taken(), s.sent) << "axis " << s.axis << " at " << s.value;
    }
}

TEST(InputMap, APadThatGoesAndALostFocusLetGoOfTheirKeys) {
    Recorded r;
    r.input.press(InputMap::padButton(1, SDL_CONTROLLER_BUTTON_A), KeyCode::Enter, 0);
    r.input.stick(1, SDL_CONTROLLER_AXIS_LEFTX, 32767, 0);
    r.input.press(InputMap::padButton(2, SDL_CONTROLLER_BUTTON_X), KeyCode::Swap, 0);
    r.input.press(InputMap::keyboard(SDL_SCANCODE_SPACE), KeyCode::Space, 0);
    EXPECT_EQ(r.taken(), "+Enter +Right +Swap +Space");
    r.input.releasePad(1);
    EXPECT_EQ(r.taken(), "-Right -Enter") << "pad 2 and the keyboard keep theirs";
    EXPECT_TRUE(r.input.isDown(KeyCode::Swap));
    r.input.stick(1, SDL_CONTROLLER_AXIS_LEFTY, 20000, 0);
    EXPECT_EQ(r.taken(), "+Down") << "a pad that comes back starts from a centred stick";
    r.input.releaseAll();
    EXPECT_EQ(r.taken(), "-Down -Space -Swap");
    r.input.tick(10);
    EXPECT_EQ(r.taken(), "") << "nothing repeats once let go";
}

}  // namespace
