#include "engine/host.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"  // Required for: the caches purged with the renderer
#include "engine_log.h"

namespace hx {

Host::Host(const HostConfig& config) : config_(config) {
    const Uint32 systems = config.headless ? SDL_INIT_TIMER : SDL_INIT_VIDEO | SDL_INIT_TIMER;
    if (SDL_InitSubSystem(systems) != 0) {
        engineLog("SDL cannot start: %s", SDL_GetError());
        return;
    }
    // Smooth scaled and turned sprites on the GPU; the software renderer keeps
    // nearest sampling, which is several times faster there and exact for tests.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, config.headless ? "nearest" : "linear");
    if (config.headless) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    } else {
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdl_ = window_ ? SDL_CreateRenderer(window_, -1, flags) : nullptr;
        if (window_ && !sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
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
}

Host::~Host() {
    // The cached textures live in this renderer and go with it.
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    Director& d = Director::instance();
    if (d.getRenderer() == renderer_) d.setRenderer(nullptr);
    if (Renderer::current() == renderer_) Renderer::setCurrent(nullptr);
    delete renderer_;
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

Vec2 Host::mousePixel(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    return {static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww),
            static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh)};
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
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) events.keyPressed(KeyCode::Back);
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE) events.keyReleased(KeyCode::Back);
                break;
            case SDL_WINDOWEVENT:
                Director::instance().setNeedsDrawNow();  // shown, exposed, resized: the picture may be gone
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    events.dispatchCustomEvent(kEventComeToBackground, nullptr);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    events.dispatchCustomEvent(kEventComeToForeground, nullptr);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    mouseDown_ = false;
                    events.touchCancelled(0, {0, 0});
                }
                break;
            default: break;
        }
    }
    // Some window systems resize the drawable without a size event (a
    // fullscreen switch without a window manager): read it every frame.
    resize();
}

void Host::addFrameHook(std::function<void()> fn) { frameHooks_.push_back(std::move(fn)); }

// A frame that drew nothing presents nothing: the window keeps showing the
// last picture, which is still right. With vsync no present waits for the
// display then, so such a frame waits out the interval itself.
void Host::frame(float dt) {
    const Uint64 start = SDL_GetPerformanceCounter();
    for (const auto& hook : frameHooks_) hook();
    Director& d = Director::instance();
    if (d.mainLoop(dt)) {
        if (window_ && sdl_) SDL_RenderPresent(sdl_);
        return;
    }
    if (!window_ || !config_.vsync) return;  // paced by run()
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
    const double wait = d.getAnimationInterval() - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

int Host::run() {
    if (!ok()) return 1;
    Director& d = Director::instance();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!d.isEnded()) {
        pumpEvents();
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        frame(dt);
        if (!config_.vsync || config_.headless) {  // pace to the frame interval
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            const double wait = d.getAnimationInterval() - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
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
