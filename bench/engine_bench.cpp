// Engine benchmarks: the cost of a frame of the engine itself.
//
//   BM_EmptyFrame       a running scene with nothing to draw, no renderer:
//                       scheduler, actions, main queue, scene changes, pool
//   BM_EmptyFrameClear  the same with the software renderer clearing a
//                       1280x720 frame
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "bench_stage.h"
#include "engine/director.h"
#include "engine/scene.h"

namespace {

void BM_EmptyFrame(benchmark::State& state) {
    hx::Director& d = hx::Director::instance();
    d.reset();
    d.setRenderer(nullptr);
    d.runWithScene(hx::Scene::create());
    d.mainLoop(1 / 60.0f);
    for (auto _ : state) d.mainLoop(1 / 60.0f);
    d.reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameClear(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        BenchStage stage(sdl);
        hx::Director& d = hx::Director::instance();
        d.runWithScene(hx::Scene::create());
        d.mainLoop(1 / 60.0f);
        for (auto _ : state) d.mainLoop(1 / 60.0f);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_EmptyFrameClear)->Unit(benchmark::kMicrosecond);

}  // namespace
