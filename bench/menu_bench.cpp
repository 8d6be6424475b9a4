// A frame of the main menu at 1280x720 with the software renderer: the real
// screen on the built resources in the harness's headless world, its
// entrance over, its endless animations running (the swinging piece, the
// glow, the buttons' pops and squashes).
//
//   BM_MainMenuFrameSoftware          one frame that draws (update, draw)
//                                     into a surface of a window's format
//                                     (XRGB8888, as under X11)
//   BM_MainMenuFrameSoftwareHeadless  the same into the headless host's
//                                     RGBA32 surface
//
// Counters: the median and 95th percentile frame in milliseconds, and how
// many of 60 frames the menu itself asks to draw (frames_drawn_per_60).
//
// Target: the animated menu under 10 % of a core at 60 frames a second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"
#include "qvframework/resource_files.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "screens/game_main.h"
#include "state/game_data.h"

namespace {

// The headless world with the resources and the main menu settled, drawn by
// the software renderer into a surface of `format`: a window's (XRGB8888
// under X11) or the headless host's own (RGBA32).
struct MenuWorld {
    std::unique_ptr<hx::Harness> harness;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<hx::Renderer> renderer;

    explicit MenuWorld(Uint32 format) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        harness = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, format);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) return;
        renderer = std::make_unique<hx::Renderer>(sdl, &hx::Director::instance().getView(), format);
        hx::Renderer::setCurrent(renderer.get());  // the sheets' textures are made on it
        hx::Director::instance().setRenderer(renderer.get());
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        qv_gateInstallSheetLoader();
        qv_gateRegisterResourceSheets();
        GameData::getInstance();
        hx::Director::instance().runWithScene(GameMain::createScene());
        harness->step(300);  // the buttons pop in, every endless animation has begun
    }
    ~MenuWorld() {
        GameData::purgeInstance();
        hx::Director::instance().reset();
        qv_gatePurgeCachedData();
        hx::TextureCache::instance().removeAllTextures();  // before the renderer that made them goes
        hx::Director::instance().setRenderer(&harness->host().renderer());
        hx::Renderer::setCurrent(&harness->host().renderer());
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        harness.reset();
    }
    bool ok() const { return renderer && harness->ok() && harness->runningSceneName() == "GameMain"; }
};

void runMenuFrames(benchmark::State& state, Uint32 format) {
    MenuWorld w(format);
    if (!w.ok()) {
        state.SkipWithError("the headless world or the main menu could not be made");
        return;
    }
    hx::Director& d = hx::Director::instance();
    const unsigned drawnBefore = d.getDrawnFrames();
    w.harness->step(60);
    state.counters["frames_drawn_per_60"] = d.getDrawnFrames() - drawnBefore;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        d.setNeedsDrawNow();
        w.harness->step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
}
void BM_MainMenuFrameSoftware(benchmark::State& state) { runMenuFrames(state, SDL_PIXELFORMAT_RGB888); }
void BM_MainMenuFrameSoftwareHeadless(benchmark::State& state) { runMenuFrames(state, SDL_PIXELFORMAT_RGBA32); }
BENCHMARK(BM_MainMenuFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_MainMenuFrameSoftwareHeadless)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
