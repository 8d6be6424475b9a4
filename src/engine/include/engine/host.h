// engine/host.h - the program around the frame loop: window or off-screen.
//
// A window host opens a resizable SDL window (default 1280x720) with the
// renderer that config.renderer and the machine choose (renderer_choice.h:
// the accelerated one on a real GPU, SDL's software renderer on the window
// surface where OpenGL is a software rasteriser), logs that choice and why
// once, turns the mouse into the one finger, F11 into fullscreen, the
// keyboard and any gamepad into the game's keys (input_map.h: Escape is the
// platform's back key), and ends cleanly: closing the window ends the
// director, whose end hooks run. Gamepads are opened as they are plugged in
// (those present at start too) and closed when they go.
//
// Background: the window is in the background while it is minimised, has
// lost the keyboard focus, or its page is hidden (setPageHidden). Going there
// cancels the finger and lets go of every key held, then sends "background"
// (kEventComeToBackground); coming back sends "foreground". Each is sent once
// per change: a minimise that also takes the focus away is one "background",
// and a restore comes to the foreground only once the window has the focus
// again.
//
// The loop's body is runFrame(): the events, one frame with the measured time
// since the last frame began, and the pacer's note of how the present went.
// Natively run() calls it and then sleeps as the pacer says (frame_pacer.h),
// vsync or not: frames start on a schedule of the director's animation
// interval (at least one refresh of the window's display). In the browser
// run() hands runFrame to the page's animation frames
// (emscripten_set_main_loop_arg), which pace it at the display's rate, and
// never returns to its caller: the page lives on in its event loop, so what
// the frames use must outlive the call (static or on the heap). The director's
// end there stops the animation frames; the page keeps the last picture.
//
// In the browser the canvas is the window: it follows the page's size (SDL
// resizes it with the browser's window and sends SIZE_CHANGED), F11 is left
// to the browser, and the accelerated renderer (WebGL) is the one choice: no
// probe runs. A touch is one finger there as well: SDL makes mouse events of
// the first finger down (SDL_TOUCH_MOUSEID), the host takes those, and leaves
// SDL's finger events alone. setPageHidden is the page's third background
// state, beside minimised and unfocused (a tab behind another, a phone held
// upright under the "turn your phone" picture).
//
// A headless host draws with the software renderer into an off-screen
// surface of the chosen frame size; nothing is shown, no events are read.
//
// A resized window (or a fullscreen switch, which resizes it) gives the view
// its new frame size; the view then tells the framework, which moves the
// running scene's pinned pieces. resizeFrame does the same from code (tests:
// a headless frame changes shape in the middle of a run).
//
//   hx::Host host({.width = 1280, .height = 720});
//   hx::Director::instance().runWithScene(scene);
//   return host.run();
//
// Dependencies: director, renderer, view, event_dispatcher, input_map, image, frame_pacer, renderer_choice, SDL2.
// Main thread only; one host at a time.
#pragma once

#include <functional>  // Required for: std::function (frame hooks)
#include <string>
#include <vector>

#include "engine/frame_pacer.h"      // Required for: FramePacer (runFrame's pacing state)
#include "engine/input_map.h"        // Required for: InputMap (keys and gamepads)
#include "engine/renderer_choice.h"  // Required for: RendererMode (the configuration)
#include "engine/types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct _SDL_GameController;
union SDL_Event;

namespace hx {

class Renderer;

// A mouse position in window coordinates (points, as SDL reports them) as a
// pixel of the frame the renderer draws (output pixels): they differ on a
// high-DPI screen, where one point is several pixels.
Vec2 hostWindowToPixel(Vec2 point, Size window, Size output);

struct HostConfig {
    int width = 1280;  // frame size, pixels
    int height = 720;
    bool headless = false;  // software rendering off-screen
    bool vsync = true;      // window only: ask the renderer for vsync (the loop is paced by the clock either way)
    RendererMode renderer = RendererMode::Auto;  // window only; headless always draws in software
    std::string title = "Hexpop";
    Size design{1280, 720};  // design resolution, no-border policy
};

class Host {
public:
    explicit Host(const HostConfig& config);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool ok() const { return renderer_ != nullptr; }  // false: SDL could not start (message on stderr)
    bool isHeadless() const { return config_.headless; }
    void pumpEvents();                            // window: reads SDL events and dispatches them
    void frame(float dt);                         // the frame hooks, one director frame, then shows it
    void addFrameHook(std::function<void()> fn);  // runs at the start of every frame of this host, before the director's step; unlike a scheduler callback it survives a replaced scheduler
    void runFrame();  // one pass of the frame loop: events, frame(dt) with dt the seconds since the last runFrame began (0 for the first), the pacer's note of the present; run() calls it, never waits itself
    int run();  // frames until the director has ended; returns the exit status; in the browser it does not return (see above)
    bool saveSnapshot(const std::string& path);  // the last frame as PNG (or JPEG by extension)
    Renderer& renderer() { return *renderer_; }
    Size frameSize() const;
    void resizeFrame(int w, int h);  // pixels: the window is resized; headless, the view takes the new frame and the surface keeps its size (pictures show the part that fits)
    void requestQuit();              // ends the director at the next frame
    bool setIcon(const std::string& file);  // window only: the window's icon from a PNG (found through FileUtils); false, with a log line, when it is missing or broken (the desktop's default stays)
    bool isInBackground() const { return background_; }  // minimised, without the focus or on a hidden page (see above)
    void setPageHidden(bool hidden);  // the browser page is hidden (true) or shown again: background and foreground as for the window

private:
    void resize();                     // the view takes the renderer's output size
    void present();                    // shows the frame, timing the present for the pacer
    void notePresent(bool vsyncHeld);  // counts the presents that waited for the display; logs the count of the first kVsyncSample once
    int displayRefreshHz() const;  // the refresh rate of the window's display; 0 = not known (headless, or not reported)
    void toggleFullscreen();
    Vec2 mousePixel(int x, int y) const;  // window coordinates (points) to frame pixels
    void onKey(const SDL_Event& e);
    void onWindow(const SDL_Event& e);
    void onPad(const SDL_Event& e);  // plugged in, pulled out, buttons and the left stick
    void updateBackground();         // sends background or foreground when the window's state changed
    void startPads();
    void openPad(int device);  // SDL's device index
    void closePads();
    HostConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Renderer* renderer_ = nullptr;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before fullscreen
    bool mouseDown_ = false;
    bool minimised_ = false, unfocused_ = false, pageHidden_ = false, background_ = false;
    bool padsStarted_ = false;                // SDL's game controller part runs
    std::vector<_SDL_GameController*> pads_;  // open gamepads
    InputMap input_;
    bool quit_ = false;
    FramePacer pacer_;
    double lastFrameStart_ = -1;           // seconds on secondsNow's clock; < 0: no frame ran yet
    double presentSeconds_ = -1;           // this frame's present took; < 0: nothing presented yet this frame
    int presents_ = 0, presentsHeld_ = 0;  // of the first kVsyncSample presents, those that waited for the display
    std::vector<std::function<void()>> frameHooks_;
};

}  // namespace hx
