#include "engine/host.h"

#include <SDL.h>

#include <algorithm>  // Required for: std::find (the open pads)
#include <chrono>     // Required for: the pacer's sleeps
#include <cstdio>
#include <thread>  // Required for: std::this_thread::sleep_for
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"  // Required for: the caches purged with the renderer
#include "engine_log.h"
#include "renderer_probe.h"  // Required for: the facts auto chooses by
#include "frame_log.h"       // Required for: hx::countPresentedFrame (HEXPOP_FRAME_LOG)

// The browser's differences, all here: the page's animation frames drive
// runFrame (the director's end stops them), WebGL is the renderer, no probe
// runs and F11 stays the browser's.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // Required for: emscripten_set_main_loop_arg

namespace hx {
namespace {
constexpr bool kBrowser = true;

void browserFrame(void* host) {
    static_cast<Host*>(host)->runFrame();
    if (Director::instance().isEnded()) emscripten_cancel_main_loop();
}

// 0 frames a second: the browser's requestAnimationFrame paces; 1: the
// caller's stack is left as it is and the call does not return.
void runInBrowser(Host& host) { emscripten_set_main_loop_arg(browserFrame, &host, 0, 1); }
}  // namespace
}  // namespace hx
#else
namespace hx {
namespace {
constexpr bool kBrowser = false;
void runInBrowser(Host&) {}
}  // namespace
}  // namespace hx
#endif

namespace hx {

namespace {

constexpr int kVsyncSample = 120;  // presents counted for the one vsync line of the log

// The game's keys go where every other input goes: the event dispatcher.
void sendKey(KeyCode key, bool pressed) {
    EventDispatcher& events = EventDispatcher::instance();
    if (pressed) events.keyPressed(key);
    else events.keyReleased(key);
}

double secondsNow() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

// SDL's software renderer on the window surface, written by the CPU straight
// to the window (never through a GL texture, which would bring the GL driver
// back). Nearest sampling: linear costs a third of the frame there.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window, Uint32 vsync) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE | vsync);
    }
    return nullptr;
}

// The window's renderer as chooseRenderer decides, the software one when the
// accelerated one cannot be made; the choice and its reason logged once.
SDL_Renderer* createWindowRenderer(SDL_Window* window, const HostConfig& config, const RendererFacts& facts) {
    RendererChoice choice = kBrowser && config.renderer == RendererMode::Auto
                                ? RendererChoice{false, "a browser page draws with WebGL"}
                                : chooseRenderer(config.renderer, facts);
    const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* sdl = nullptr;
    if (!choice.software) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // smooth scaled and turned sprites on the GPU
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!sdl) choice = {true, choice.reason + ", but no accelerated renderer could be made: " + SDL_GetError()};
    }
    if (!sdl) sdl = createSoftwareRenderer(window, vsync);
    SDL_RendererInfo info{};
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) {
        const std::string gl = choice.software ? "" : currentGlRenderer();
        engineLog("renderer: %s (SDL's %s%s%s, vsync %s), because %s", choice.software ? "software" : "gpu", info.name,
                  gl.empty() ? "" : " on ", gl.c_str(),
                  !vsync                                     ? "not asked"
                  : (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "granted"
                                                             : "refused",
                  choice.reason.c_str());
    }
    return sdl;
}

}  // namespace

Host::Host(const HostConfig& config) : config_(config), input_(sendKey) {
    const bool probing = !kBrowser && !config.headless && config.renderer == RendererMode::Auto;
    RendererProbe probe = probing ? startRendererProbe() : RendererProbe{};  // before this process's video starts
    const Uint32 systems = config.headless ? SDL_INIT_TIMER : SDL_INIT_VIDEO | SDL_INIT_TIMER;
    const bool started = SDL_InitSubSystem(systems) == 0;
    if (started && !config.headless)
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    const RendererFacts facts = probing ? finishRendererProbe(probe) : RendererFacts{};
    if (!started) {
        engineLog("SDL cannot start: %s", SDL_GetError());
        return;
    }
    if (config.headless) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // exact for tests, and fast
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    } else if (window_) {
        sdl_ = createWindowRenderer(window_, config, facts);
    }
    if (!sdl_) {
        engineLog("no renderer: %s", SDL_GetError());
        return;
    }
    Director& d = Director::instance();
    int w = config.width, h = config.height;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    d.getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    d.getView().setDesignResolution(config.design.width, config.design.height, ResolutionPolicy::NoBorder);
    renderer_ = new Renderer(sdl_, &d.getView());
    Renderer::setCurrent(renderer_);
    d.setRenderer(renderer_);
    if (window_) startPads();
}

// Without SDL's game controller part the game runs on, with the keyboard and
// the mouse only.
void Host::startPads() {
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsStarted_) engineLog("gamepads cannot be used: %s", SDL_GetError());
}

void Host::closePads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted_ = false;
}

Host::~Host() {
    // The cached textures live in this renderer and go with it.
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    Director& d = Director::instance();
    if (d.getRenderer() == renderer_) d.setRenderer(nullptr);
    if (Renderer::current() == renderer_) Renderer::setCurrent(nullptr);
    delete renderer_;
    closePads();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(config_.headless ? SDL_INIT_TIMER : SDL_INIT_VIDEO | SDL_INIT_TIMER);
}

Size Host::frameSize() const { return Director::instance().getView().frameSize(); }

void Host::requestQuit() {
    quit_ = true;
    Director::instance().end();
}

Vec2 hostWindowToPixel(Vec2 point, Size window, Size output) {
    if (window.width <= 0 || window.height <= 0) return point;
    return {point.x * output.width / window.width, point.y * output.height / window.height};
}

Vec2 Host::mousePixel(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return hostWindowToPixel({static_cast<float>(x), static_cast<float>(y)}, {static_cast<float>(ww), static_cast<float>(wh)},
                             {static_cast<float>(ow), static_cast<float>(oh)});
}

void Host::resize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    View& view = Director::instance().getView();
    if (w > 0 && h > 0 && (view.frameSize() != Size{static_cast<float>(w), static_cast<float>(h)}))
        view.setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

void Host::resizeFrame(int w, int h) {
    if (w <= 0 || h <= 0 || !sdl_) return;
    if (!window_) {
        Director::instance().getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
        return;
    }
    SDL_SetWindowSize(window_, w, h);
    resize();
}

// Leaving fullscreen gives the window its windowed size back explicitly:
// without a window manager the window never changed, so no size event
// would tell the renderer.
void Host::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    resize();
}

void Host::pumpEvents() {
    if (!window_) return;
    EventDispatcher& events = EventDispatcher::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: requestQuit(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    events.touchBegan(0, mousePixel(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) events.touchMoved(0, mousePixel(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    events.touchEnded(0, mousePixel(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: onKey(e); break;
            case SDL_WINDOWEVENT: onWindow(e); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: onPad(e); break;
            default: break;
        }
    }
    input_.tick(secondsNow());
    // Some window systems resize the drawable without a size event (a
    // fullscreen switch without a window manager): read it every frame.
    resize();
}

// The keyboard's own auto-repeat is left out: the input map repeats what
// repeats, at one pace for every device.
void Host::onKey(const SDL_Event& e) {
    if (e.key.repeat) return;
    const int64_t source = InputMap::keyboard(e.key.keysym.scancode);
    if (e.type == SDL_KEYUP) {
        input_.release(source);
        return;
    }
    if (e.key.keysym.sym == SDLK_F11) {
        if (!kBrowser) toggleFullscreen();
    } else input_.press(source, keyForKeyboard(e.key.keysym.sym, e.key.keysym.mod), secondsNow());
}

void Host::onWindow(const SDL_Event& e) {
    Director::instance().setNeedsDrawNow();  // shown, exposed, resized: the picture may be gone
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        default: return;
    }
    updateBackground();
}

void Host::setPageHidden(bool hidden) {
    pageHidden_ = hidden;
    Director::instance().setNeedsDrawNow();  // as for the window's own events: the picture may be gone
    updateBackground();
}

void Host::updateBackground() {
    const bool background = minimised_ || unfocused_ || pageHidden_;
    if (background == background_) return;
    background_ = background;
    EventDispatcher& events = EventDispatcher::instance();
    if (!background) {
        events.dispatchCustomEvent(kEventComeToForeground, nullptr);
        return;
    }
    mouseDown_ = false;
    events.cancelAllTouches();  // at the finger's last point
    input_.releaseAll();
    events.dispatchCustomEvent(kEventComeToBackground, nullptr);
}

// SDL may announce a pad twice (once at start, once as it is found): it is
// opened once.
void Host::openPad(int device) {
    SDL_GameController* pad = SDL_GameControllerOpen(device);
    if (!pad) {
        engineLog("gamepad %d cannot be opened: %s", device, SDL_GetError());
        return;
    }
    if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
        SDL_GameControllerClose(pad);  // SDL counts the opens
        return;
    }
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    engineLog("gamepad: %s", name ? name : "(no name)");
}

void Host::onPad(const SDL_Event& e) {
    const double now = secondsNow();
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            input_.releasePad(e.cdevice.which);
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input_.press(InputMap::padButton(e.cbutton.which, e.cbutton.button), keyForPadButton(e.cbutton.button), now);
            break;
        case SDL_CONTROLLERBUTTONUP: input_.release(InputMap::padButton(e.cbutton.which, e.cbutton.button)); break;
        case SDL_CONTROLLERAXISMOTION: input_.stick(e.caxis.which, e.caxis.axis, e.caxis.value, now); break;
        default: break;
    }
}

bool Host::setIcon(const std::string& file) {
    if (!window_) return false;
    Image image;
    SDL_Surface* icon = image.loadFromFile(file)
                            ? SDL_CreateRGBSurfaceWithFormatFrom(image.mutablePixels(), image.width(), image.height(),
                                                                 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32)
                            : nullptr;
    if (!icon) {
        engineLog("the window has no icon of its own: %s cannot be read", file.c_str());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
    return true;
}

void Host::addFrameHook(std::function<void()> fn) { frameHooks_.push_back(std::move(fn)); }

// A frame that drew nothing presents nothing: the window keeps showing the
// last picture, which is still right; run() paces it like any other.
void Host::frame(float dt) {
    for (const auto& hook : frameHooks_) hook();
    if (Director::instance().mainLoop(dt) && window_ && sdl_) present();
}

void Host::present() {
    const double start = secondsNow();
    SDL_RenderPresent(sdl_);
    presentSeconds_ = secondsNow() - start;
    countPresentedFrame();
}

void Host::notePresent(bool vsyncHeld) {
    if (presents_ >= kVsyncSample) return;
    presentsHeld_ += vsyncHeld ? 1 : 0;
    if (++presents_ == kVsyncSample)
        engineLog("vsync: %d of the first %d presents waited for the display; the clock paces the frames either way",
                  presentsHeld_, kVsyncSample);
}

int Host::displayRefreshHz() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

// dt is the measured time between frame starts, so the game runs at the same
// speed however the frames are paced. In the browser the presents never wait
// for the display (the page's frames do), so there is no vsync to report.
void Host::runFrame() {
    const double began = secondsNow();
    pacer_.begin(began, frameInterval(Director::instance().getAnimationInterval(), displayRefreshHz()));
    presentSeconds_ = -1;
    pumpEvents();
    frame(lastFrameStart_ < 0 ? 0.0f : static_cast<float>(began - lastFrameStart_));
    lastFrameStart_ = began;
    if (presentSeconds_ < 0) return;
    pacer_.presented(presentSeconds_);
    if (!kBrowser) notePresent(pacer_.vsyncHeld());
}

// One frame per slot of the pacer.
int Host::run() {
    if (!ok()) return 1;
    if (kBrowser) {
        runInBrowser(*this);
        return 0;
    }
    Director& d = Director::instance();
    while (!d.isEnded()) {
        runFrame();
        for (double w; (w = pacer_.waitAt(secondsNow())) > 0;)
            std::this_thread::sleep_for(std::chrono::duration<double>(w));
    }
    return 0;
}

bool Host::saveSnapshot(const std::string& path) {
    if (!renderer_) return false;
    Director& d = Director::instance();
    // A presented frame cannot be read back, and a change a scene's animation
    // draw interval held back is not drawn yet: draw it again.
    if (d.getRunningScene() && (window_ || d.needsDraw())) {
        renderer_->beginFrame({0, 0, 0, 255});
        d.getRunningScene()->visit(*renderer_, AffineTransform::identity(), false);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_->readPixels(rgba, w, h)) return false;
    Image image;
    return image.loadFromRGBA(rgba.data(), w, h) && image.saveToFile(path, false);
}

}  // namespace hx
