// bench_stage.h - the director at 1280x720 drawing through one SDL renderer,
// for the frame benchmarks.
//
// While a BenchStage lives, the director draws with a renderer on `sdl`.
// When it goes, the director is reset and lets go of the renderer first, then
// the renderer's textures let go of their SDL handles; so destroy `sdl` only
// after the stage.
//
//   SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
//   {
//       BenchStage stage(sdl);
//       hx::Director::instance().runWithScene(hx::Scene::create());
//       for (auto _ : state) hx::Director::instance().mainLoop(1 / 60.0f);
//   }
//   SDL_DestroyRenderer(sdl);
#pragma once

#include "engine/director.h"  // Required for: hx::Director and its view
#include "engine/renderer.h"  // Required for: hx::Renderer

class BenchStage {
public:
    explicit BenchStage(SDL_Renderer* sdl) : renderer_(sdl, resetView()) {
        hx::Renderer::setCurrent(&renderer_);
        hx::Director::instance().setRenderer(&renderer_);
    }
    ~BenchStage() {
        hx::Director& d = hx::Director::instance();
        d.reset();
        d.setRenderer(nullptr);
        hx::Renderer::setCurrent(nullptr);
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

private:
    // A fresh director whose view is the 1280x720 design, before the renderer is made on it.
    static hx::View* resetView() {
        hx::Director& d = hx::Director::instance();
        d.reset();
        d.getView().setFrameSize(1280, 720);
        d.getView().setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
        return &d.getView();
    }

    hx::Renderer renderer_;
};
