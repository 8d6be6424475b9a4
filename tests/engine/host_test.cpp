// The window host on SDL's dummy video driver, driven by pushed SDL events:
// mouse points to design points (a high-DPI scale, a resized window), one
// pass of the frame loop, the background and foreground events (once per
// change, a hidden page among them), a touch as one finger, the finger and the
// held keys let go when the focus goes, the keyboard's and a (virtual)
// gamepad's keys, the fullscreen switch, and the window's icon.
#include "engine/host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::sort
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine_test_support.h"
#include "qvcore/log.h"
#include "qvcore/text.h"

namespace {

using hx::KeyCode;

// Each test gets a fresh host and one log. The listeners turn every touch, key and lifecycle event
// they hear into a short word in that log. A test pushes SDL events with push(), which also makes
// the host read them, then compares taken() with a single string, so a missing event, an extra one
// or a wrong order all fail the same check.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director and the dispatcher are singletons, so a scene or a listener left by an
        // earlier test would still be there; both are emptied before the host is built.
        hx::Director::instance().reset();
        hx::EventDispatcher::instance().reset();
        // The frame is exactly half the 1280x720 design, so in most tests a window point is
        // doubled to get a design point. The software renderer keeps the tests independent of a
        // GPU.
        host = std::make_unique<hx::Host>(
            hx::HostConfig{.width = 640, .height = 360, .vsync = false, .renderer = hx::RendererMode::Software});
        ASSERT_TRUE(host->ok()) << "a window on SDL's dummy video driver";
        hx::Director::instance().runWithScene(hx::Scene::create());
        // One frame runs before listen(), so whatever the start-up sends stays out of the log and
        // each test begins with an empty one.
        host->frame(1.0f / 60);
        listen();
    }
    void TearDown() override {
        // The listeners capture this fixture, so the dispatcher is emptied first, while the
        // fixture still exists. The scene goes before the host it ran on, and the pool is drained
        // last so that autoreleased objects do not live on into the next test.
        hx::EventDispatcher::instance().reset();
        hx::Director::instance().reset();
        host.reset();
        hx::AutoreleasePool::current().drain();
    }

    // Every touch, key and lifecycle event into the log.
    void listen() {
        hx::EventDispatcher& ed = hx::EventDispatcher::instance();
        auto* touches = hx::EventListenerTouchOneByOne::create();
        // Returning true claims the touch for this listener; the moved, ended and cancelled
        // entries that the tests expect depend on it.
        touches->onTouchBegan = [this](hx::Touch* t, hx::Event*) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [this](hx::Touch* t, hx::Event*) { note("moved", t); };
        touches->onTouchEnded = [this](hx::Touch* t, hx::Event*) { note("ended", t); };
        touches->onTouchCancelled = [this](hx::Touch* t, hx::Event*) { note("cancelled", t); };
        ed.addEventListenerWithFixedPriority(touches, 1);
        auto* keys = hx::EventListenerKeyboard::create();
        // A key is logged as a sign and its numeric code, the same form that key() builds, so the
        // tests never spell out the numbers.
        keys->onKeyPressed = [this](KeyCode k, hx::Event*) { log.push_back("+" + std::to_string(static_cast<int>(k))); };
        keys->onKeyReleased = [this](KeyCode k, hx::Event*) { log.push_back("-" + std::to_string(static_cast<int>(k))); };
        ed.addEventListenerWithFixedPriority(keys, 1);
        // Lifecycle events share the log with touches and keys, which lets a test check that a
        // finger is cancelled before the game hears "background".
        ed.addCustomEventListener(hx::kEventComeToBackground, [this](hx::EventCustom*) { log.push_back("background"); });
        ed.addCustomEventListener(hx::kEventComeToForeground, [this](hx::EventCustom*) { log.push_back("foreground"); });
    }
    void note(const char* what, const hx::Touch* t) {
        // Coordinates are rounded to whole points because a scale such as 1.8 can give a float
        // just beside 640, and the strings are compared exactly.
        const hx::Vec2 p = t->getLocation();  // design points, y up
        log.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)));
    }
    // Reading empties the log, so each call returns only what was heard since the last one. An
    // empty log gives "", which is how tests assert that nothing was sent.
    std::string taken() {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : " ") + e;
        log.clear();
        return s;
    }
    static std::string key(KeyCode k, bool down = true) {
        return (down ? "+" : "-") + std::to_string(static_cast<int>(k));
    }

    // Pushes the events and lets the host read them.
    void push(std::vector<SDL_Event> events) {
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error, so anything but 1 fails. A failed ASSERT leaves push() only:
        // the calling test is marked as failed but runs on.
        for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // The whole list is queued before the host reads any of it, so the events are handled in
        // order within one pump.
        host->pumpEvents();
    }
    // Only a size event uses w and h, as the new size; the focus, minimise and restore events
    // leave them at zero.
    static SDL_Event window(SDL_WindowEventID what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        // Zeroing the event leaves its mouse id at 0, an ordinary mouse and not SDL_TOUCH_MOUSEID;
        // the touch test overwrites that field.
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the SDL_Event union, so the position
        // has to be written to the one that matches the type. Positions are window points with y
        // down.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event keyboard(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        // The scancode is looked up from the keycode so that both fields name the same key,
        // whichever of them is read.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    std::unique_ptr<hx::Host> host;
    std::vector<std::string> log;
};

// Each axis is scaled by output over window: in the 1.5 case 100 * 1200 / 800 = 150 and 40 * 900 /
// 600 = 60. A window of size zero would mean dividing by zero, so there the point must come back
// unchanged, as 10,20.
TEST(HostMapping, WindowPointsBecomeFramePixelsAtAnyScale) {
    const struct {
        const char* what;
        hx::Vec2 point;
        hx::Size window, output;
        hx::Vec2 pixel;
    } cases[] = {
        {"one pixel a point", {320, 180}, {640, 360}, {640, 360}, {320, 180}},
        {"high DPI, two pixels a point", {320, 180}, {640, 360}, {1280, 720}, {640, 360}},
        {"high DPI at 1.5", {100, 40}, {800, 600}, {1200, 900}, {150, 60}},
        {"a corner", {640, 360}, {640, 360}, {1280, 720}, {1280, 720}},
        {"a window with no size yet", {10, 20}, {0, 0}, {1280, 720}, {10, 20}},
    };
    for (const auto& c : cases) {
        const hx::Vec2 p = hx::hostWindowToPixel(c.point, c.window, c.output);
        EXPECT_FLOAT_EQ(p.x, c.pixel.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.pixel.y) << c.what;
    }
}

// The design (1280x720, no border) over the 640x360 frame is at half scale;
// a square 400x400 window shows the design's middle 720x720 points.
TEST_F(HostTest, TheMouseIsTheFingerInDesignPointsBeforeAndAfterAResize) {
    // Points double and y is flipped: 320,180 becomes x = 640 and y = 720 - 360 = 360. The top
    // left corner gives 0,720 and the bottom right gives 1280,0.
    push({mouse(SDL_MOUSEBUTTONDOWN, 320, 180), mouse(SDL_MOUSEMOTION, 0, 0), mouse(SDL_MOUSEBUTTONUP, 640, 360)});
    EXPECT_EQ(taken(), "began 640,360 moved 0,720 ended 1280,0");
    host->resizeFrame(400, 400);
    EXPECT_EQ(host->frameSize(), (hx::Size{400, 400}));
    // Now 400 pixels show 720 points, 1.8 points a pixel, and the visible part starts at x = (1280
    // - 720) / 2 = 280. So 0,200 becomes 280 and 720 - 360 = 360, while 400,400 becomes 280 + 720
    // = 1000 and 0.
    push({window(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 400), mouse(SDL_MOUSEBUTTONDOWN, 0, 200),
          mouse(SDL_MOUSEMOTION, 200, 0), mouse(SDL_MOUSEBUTTONUP, 400, 400)});
    EXPECT_EQ(taken(), "began 280,360 moved 640,720 ended 1000,0");
}

// Minimising usually takes the focus too, and restoring gives it back: the
// game hears one "background" and one "foreground" either way. Each case
// starts in the foreground.
TEST_F(HostTest, BackgroundAndForegroundAreSentOncePerChange) {
    using W = SDL_WindowEventID;
    // Being minimised and lacking the focus are separate reasons for the background, and either is
    // enough. "background" is due when the first one appears and "foreground" when the last one
    // goes, which is why a window restored without its focus stays in the background.
    const struct {
        const char* what;
        std::vector<W> events;
        const char* heard;
        bool inBackground;
    } cases[] = {
        {"minimised, then restored",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         "background foreground",
         false},
        {"focus back before the restore",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED},
         "background foreground",
         false},
        {"another window took the focus", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, "background foreground", false},
        {"minimised without a focus event", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "background foreground", false},
        {"unminimised by maximising", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, "background foreground", false},
        {"restored but not focused yet", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "background", true},
        {"focus lost twice", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_EXPOSED}, "background", true},
        {"focus gained in the foreground", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN}, "", false},
    };
    for (const auto& c : cases) {
        std::vector<SDL_Event> events;
        for (const W id : c.events) events.push_back(window(id));
        push(events);
        EXPECT_EQ(taken(), c.heard) << c.what;
        EXPECT_EQ(host->isInBackground(), c.inBackground) << c.what;
        // Clears both reasons so that the next case starts in the foreground. Cases that end in
        // the background send one more "foreground" here, which the bare taken() throws away.
        push({window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
        taken();
    }
}

// The page's hidden state is a third reason for the background, beside the
// window's own two: the game hears one change however they overlap.
TEST_F(HostTest, AHiddenPageIsTheBackgroundTogetherWithTheWindowsOwnStates) {
    // A finger is put down first so that hiding the page has something to cancel; 100,100 is
    // 200,520 in design points.
    push({mouse(SDL_MOUSEBUTTONDOWN, 100, 100)});
    host->setPageHidden(true);
    EXPECT_EQ(taken(), "began 200,520 cancelled 200,520 background") << "the finger goes as for a lost focus";
    // The minimised state becomes a second reason, and hiding an already hidden page adds nothing.
    // Showing the page then removes only its own reason, so no event may be sent.
    push({window(SDL_WINDOWEVENT_MINIMIZED)});
    host->setPageHidden(true);
    host->setPageHidden(false);
    EXPECT_EQ(taken(), "") << "still minimised";
    EXPECT_TRUE(host->isInBackground());
    // The focus is lost before the restore, so some reason for the background holds at every step.
    // In the other order the window would be free of reasons for a moment and a "foreground" would
    // slip out.
    push({window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_RESTORED)});
    host->setPageHidden(true);
    push({window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(taken(), "") << "the page is still hidden";
    host->setPageHidden(false);
    EXPECT_EQ(taken(), "foreground");
    EXPECT_FALSE(host->isInBackground());
}

// SDL turns a touch screen's first finger into mouse events of its own mouse
// (SDL_TOUCH_MOUSEID) as well as sending finger events: the host takes the
// mouse, so a touch is one finger and a second finger adds nothing.
TEST_F(HostTest, ATouchIsOneFingerThroughSDLsTouchMouse) {
    // SDL gives finger positions as fractions of the window from 0 to 1, not in window points as
    // for the mouse.
    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    const auto touchMouse = [](Uint32 type, int x, int y) {
        SDL_Event e = mouse(type, x, y);
        if (type == SDL_MOUSEMOTION) e.motion.which = SDL_TOUCH_MOUSEID;
        else e.button.which = SDL_TOUCH_MOUSEID;
        return e;
    };
    // The events are interleaved as for a real touch. The motion ahead of the press logs nothing,
    // since no finger is down yet, and finger 8 has no mouse events to go with it. If the host
    // also read finger events, extra entries would show up in the log.
    push({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), touchMouse(SDL_MOUSEMOTION, 320, 180), touchMouse(SDL_MOUSEBUTTONDOWN, 320, 180),
          finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 7, 0.0f, 0.0f), touchMouse(SDL_MOUSEMOTION, 0, 0),
          finger(SDL_FINGERUP, 8, 0.1f, 0.1f), finger(SDL_FINGERUP, 7, 1.0f, 1.0f), touchMouse(SDL_MOUSEBUTTONUP, 640, 360)});
    EXPECT_EQ(taken(), "began 640,360 moved 0,720 ended 1280,0");
}

TEST_F(HostTest, LosingTheFocusCancelsTheFingerWhereItIsAndLetsGoOfTheKeys) {
    // The finger moves after the press so that the two points differ: a cancel at 200,520 would
    // mean that the press point was used, not the last one.
    push({mouse(SDL_MOUSEBUTTONDOWN, 100, 100), mouse(SDL_MOUSEMOTION, 320, 180), keyboard(SDL_KEYDOWN, SDLK_LEFT)});
    EXPECT_EQ(taken(), "began 200,520 moved 640,360 " + key(KeyCode::Left));
    // The button and key releases arrive after the focus is gone. Both were already let go by the
    // host, so these must not log a second end or a second key release.
    push({window(SDL_WINDOWEVENT_FOCUS_LOST), mouse(SDL_MOUSEBUTTONUP, 0, 0), keyboard(SDL_KEYUP, SDLK_LEFT)});
    EXPECT_EQ(taken(), "cancelled 640,360 " + key(KeyCode::Left, false) + " background")
        << "the finger ends at its last point, the key is let go once, before the game hears of the background";
    EXPECT_EQ(hx::EventDispatcher::instance().getActiveTouchCount(), 0u);
    // With no finger down the motion to 10,10 is ignored; only the press at 0,0 shows, as 0,720.
    push({window(SDL_WINDOWEVENT_FOCUS_GAINED), mouse(SDL_MOUSEMOTION, 10, 10), mouse(SDL_MOUSEBUTTONDOWN, 0, 0)});
    EXPECT_EQ(taken(), "foreground began 0,720") << "the old finger is gone; a new press is a new touch";
}

TEST_F(HostTest, KeysReachTheGameOncePerPressAndTheAimRepeatsByTheClock) {
    // Tab is released without the Shift modifier, yet the game must get the release of Left. The
    // release therefore has to follow what the press sent, not the modifiers at that moment, or
    // Left would stay held.
    push({keyboard(SDL_KEYDOWN, SDLK_SPACE), keyboard(SDL_KEYDOWN, SDLK_SPACE, 0, true), keyboard(SDL_KEYUP, SDLK_SPACE),
          keyboard(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT), keyboard(SDL_KEYUP, SDLK_TAB), keyboard(SDL_KEYDOWN, SDLK_ESCAPE),
          keyboard(SDL_KEYUP, SDLK_ESCAPE), keyboard(SDL_KEYDOWN, SDLK_q), keyboard(SDL_KEYUP, SDLK_q)});
    EXPECT_EQ(taken(), key(KeyCode::Space) + " " + key(KeyCode::Space, false) + " " + key(KeyCode::Left) + " " +
                           key(KeyCode::Left, false) + " " + key(KeyCode::Back) + " " + key(KeyCode::Back, false))
        << "the keyboard's own repeat is dropped; Shift+Tab steps back; an unused key sends nothing";
    push({keyboard(SDL_KEYDOWN, SDLK_RIGHT)});
    // No repeat events are pushed here, so any further press comes from the host's own clock while
    // it is pumped about every 5 ms. The unsigned subtraction stays right even if the tick counter
    // wraps.
    for (const Uint32 held = SDL_GetTicks(); SDL_GetTicks() - held < 400;) {
        SDL_Delay(5);
        host->pumpEvents();
    }
    push({keyboard(SDL_KEYUP, SDLK_RIGHT)});
    const std::string heard = taken(), press = key(KeyCode::Right) + " ";
    // rfind with position 0 matches only at the start of the string. Two presses are the least
    // required, because the exact number of repeats depends on timing.
    EXPECT_EQ(heard.rfind(press + press, 0), 0u) << "held 0.4 s: pressed, then repeated: " << heard;
    EXPECT_TRUE(heard.ends_with(key(KeyCode::Right, false))) << heard;
}

// One pass of the loop reads the events and steps the game by the time since
// the last pass began, whatever the pacing; the first pass steps by nothing.
TEST_F(HostTest, EachPassOfTheLoopReadsTheEventsAndStepsByTheMeasuredTime) {
    const hx::Director& d = hx::Director::instance();
    // The frame() call in SetUp does not count as a pass of the loop, so this first runFrame()
    // still has nothing to measure from and steps by 0.
    host->runFrame();
    EXPECT_EQ(d.getDeltaTime(), 0.0f) << "no pass before the first";
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    // The clock starts after the first pass returns, while the step counts from when that pass
    // began. The extra 0.001 s in the upper bound covers that difference.
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Delay(40);
    host->runFrame();
    const double waited = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    EXPECT_GE(d.getDeltaTime(), 0.04f);
    EXPECT_LE(d.getDeltaTime(), waited + 0.001) << "the time since the last pass began, not a fixed step";
    EXPECT_EQ(taken(), "began 640,360") << "the pass read the pushed touch";
}

TEST_F(HostTest, F11SwitchesFullscreenAndBackToTheWindowsSize) {
    int displayW = 0, displayH = 0;
    SDL_DisplayMode mode;
    // Fullscreen takes the size of the desktop, which depends on the video driver, so the expected
    // size is asked for and not written down.
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    displayW = mode.w;
    displayH = mode.h;
    // The key is released as well, so the next F11 is a new press and not one still held.
    push({keyboard(SDL_KEYDOWN, SDLK_F11), keyboard(SDL_KEYUP, SDLK_F11)});
    EXPECT_EQ(host->frameSize(), (hx::Size{static_cast<float>(displayW), static_cast<float>(displayH)}));
    EXPECT_EQ(taken(), "") << "F11 is the host's own key";
    push({keyboard(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_EQ(host->frameSize(), (hx::Size{640, 360}));
}

// A virtual pad stands in for a real one: SDL maps a virtual game controller's
// buttons and axes in SDL's own order, as a known pad's would be. The dummy
// driver's window never has the focus, without which SDL holds pads back.
TEST_F(HostTest, AGamepadPlugsInPlaysAndLetsGoWhenPulledOut) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    host->pumpEvents();  // plugged in: opened
    // SDL finds a joystick by instance ID only once it is open, so a pointer here proves that the
    // host opened the pad while pumping. The test only borrows it and does not close it.
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr) << "the host opened the pad";
    // The host pumps after each change. A virtual button holds just its latest state, so a press
    // and a release set between two pumps would never be seen.
    const auto set = [&](int button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
        host->pumpEvents();
    };
    set(SDL_CONTROLLER_BUTTON_A, true);
    set(SDL_CONTROLLER_BUTTON_A, false);
    set(SDL_CONTROLLER_BUTTON_B, true);
    set(SDL_CONTROLLER_BUTTON_B, false);
    set(SDL_CONTROLLER_BUTTON_Y, true);
    set(SDL_CONTROLLER_BUTTON_START, true);
    // A and B are pressed and released, while Y and Start stay down on purpose: they are part of
    // what the pad must let go of when it is detached.
    EXPECT_EQ(taken(), key(KeyCode::Enter) + " " + key(KeyCode::Enter, false) + " " + key(KeyCode::Back) + " " +
                           key(KeyCode::Back, false) + " " + key(KeyCode::Swap) + " " + key(KeyCode::Menu));
    // Axes run from -32768 to 32767, so -30000 is about 92 percent to the left, a clear push and
    // not a slight drift.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    host->pumpEvents();
    EXPECT_EQ(taken(), key(KeyCode::Left)) << "the stick turns the aim";
    SDL_JoystickDetachVirtual(device);
    host->pumpEvents();
    // The order of the releases is not part of the test, so the log is sorted. The expected order
    // is that of the entries as text, so changing the KeyCode numbers can change it.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(taken(), key(KeyCode::Swap, false) + " " + key(KeyCode::Menu, false) + " " + key(KeyCode::Left, false))
        << "a pad pulled out lets go of what it held, once each";
    // Hints are global to SDL; null clears this one so that later tests do not inherit it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

TEST_F(HostTest, TheWindowTakesItsIconAndAMissingOrBrokenOneIsOnlyALogLine) {
    enginetest::TempDir dir;
    std::vector<uint8_t> rgba(64 * 64 * 4, 200);
    hx::Image icon;
    ASSERT_TRUE(icon.loadFromRGBA(rgba.data(), 64, 64));
    ASSERT_TRUE(icon.saveToFile(dir.path() + "icon.png", false));
    // The file exists and starts like a PNG, so it fails in decoding and not in opening. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before
    // setIcon() reads them.
    std::ofstream(dir.path() + "broken.png") << "\x89PNG not really";
    std::string lines;
    // The sink writes into a local string, so the previous sink is put back before that string
    // goes out of scope.
    const QVLogSink previous = qv_osSetLogSink([&](const std::wstring& line) { lines += qv_wcharToUtf8(line); });
    EXPECT_TRUE(host->setIcon(dir.path() + "icon.png"));
    EXPECT_FALSE(host->setIcon(dir.path() + "missing.png"));
    EXPECT_FALSE(host->setIcon(dir.path() + "broken.png"));
    qv_osSetLogSink(previous);
    EXPECT_NE(lines.find("the window has no icon of its own: " + dir.path() + "missing.png cannot be read"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find(dir.path() + "broken.png cannot be read"), std::string::npos) << lines;
    EXPECT_TRUE(host->ok()) << "the window goes on without it";
}

}  // namespace
