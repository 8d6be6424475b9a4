// Shared pieces of the engine tests: a software renderer on an off-screen
// surface for tests that draw, a scene that logs its life cycle, and the
// shared temporary directory under the engine tests' name.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "test_files.h"

namespace enginetest {

// For a test that runs no frame: what it handed to the autorelease pool is
// released when the test ends, as at the end of a frame (first in the test).
struct PoolDrain {
    PoolDrain() = default;
    PoolDrain(const PoolDrain&) = delete;
    PoolDrain& operator=(const PoolDrain&) = delete;
    ~PoolDrain() { hx::AutoreleasePool::current().drain(); }
};

using testsupport::TempDir;

// A named scene that writes "enter NAME", "exit NAME" and "cleanup NAME" to a log.
struct LoggingScene : hx::Scene {
    static LoggingScene* make(const std::string& name, std::vector<std::string>* log) {
        auto* s = new LoggingScene();
        s->init();
        s->setName(name);
        s->log_ = log;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        log_->push_back("enter " + getName());
        hx::Scene::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        hx::Scene::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + getName());
        hx::Scene::cleanup();
    }
    std::vector<std::string>* log_ = nullptr;
};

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
