// A software renderer on an off-screen surface, for tests that draw.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/director.h"
#include "engine/renderer.h"

namespace enginetest {

// Holds the surface, the SDL renderer that draws into it and the engine renderer on top. While it
// lives, the engine renderer is the current one and the one the director uses.
class Canvas {
public:
    Canvas(int w, int h, float designW, float designH) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        hx::Director::instance().getView().setFrameSize(static_cast<float>(w), static_cast<float>(h));
        hx::Director::instance().getView().setDesignResolution(designW, designH, hx::ResolutionPolicy::NoBorder);
        renderer_ = new hx::Renderer(sdl_, &hx::Director::instance().getView());
        hx::Renderer::setCurrent(renderer_);
        hx::Director::instance().setRenderer(renderer_);
    }
    // Takes the renderer away from the director and the current slot first, so neither points at a
    // deleted object, then frees in reverse order of creation.
    ~Canvas() {
        hx::Director::instance().setRenderer(nullptr);
        hx::Renderer::setCurrent(nullptr);
        delete renderer_;
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    hx::Renderer& renderer() { return *renderer_; }
    // RGBA of the frame pixel (x, y), top-left origin.
    SDL_Color pixel(int x, int y) {
        // Reads the whole frame back on each call. In a frame 64 wide, pixel (3, 2) starts at byte
        // (2 * 64 + 3) * 4 = 524. The point must lie inside the frame.
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        renderer_->readPixels(px, w, h);
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    hx::Renderer* renderer_;
};

}  // namespace enginetest
