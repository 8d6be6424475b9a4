// A frame of the main menu at 1280x720 with the software renderer: the real
// screen on the built resources in the harness's headless world, its
// entrance over, its endless animations running (the swinging piece, the
// glow, the buttons' pops and squashes).
//
//   BM_MainMenuFrameSoftware  one frame that draws (update, draw into the
//                             off-screen surface). Counters: the median and
//                             95th percentile frame in milliseconds, and how
//                             many of 60 frames the menu itself asks to draw
//                             (frames_drawn_per_60)
//
// Target: the animated menu under 10 % of a core at 60 frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "qvframework/resource_files.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "screens/game_main.h"
#include "state/game_data.h"

namespace {

// The headless world with the resources and the main menu settled.
struct MenuWorld {
    std::unique_ptr<hx::Harness> harness;

    MenuWorld() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        harness = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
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
        harness.reset();
        qv_gatePurgeCachedData();
    }
    bool ok() const { return harness->ok() && harness->runningSceneName() == "GameMain"; }
};

void BM_MainMenuFrameSoftware(benchmark::State& state) {
    MenuWorld w;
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
        d.setNeedsDraw();
        w.harness->step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
}
BENCHMARK(BM_MainMenuFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
