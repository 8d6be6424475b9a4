// Aiming benchmarks: one BubRay::touch(point), the simulation that runs on
// every touch-move of the play field, on the real layout (the built
// resources in the harness's headless world). Target: well under a frame
// (16 ms) in Release.
//
//   BM_AimStraightToTop   a board of one full row, every bubble exposed; the
//                         ball flies the whole height straight up
//   BM_AimBounceToTop     the same board, a 45-degree aim with one wall bounce
//   BM_AimFlattest        the flattest aim the lines allow (the touch on the
//                         bottom line at the screen's edge): the longest
//                         flight, scraping the walls all the way up
//   BM_AimGeneratedLevel  a generated level's full board, exposed bubbles from
//                         the board rules, a straight aim that stops under it
//
// Each iteration is one whole aim (world steps, snap, dots). Counters: the
// path's points and the dots of the aim.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "play/bub2d.h"
#include "play/bub_ray.h"
#include "qvframework/resource_files.h"
#include "qvframework/sprite_sheet.h"
#include "state/game_data.h"

namespace {

enum class Board { OneRow, Level };

// The headless world with the resources, a board view and its ray.
struct AimWorld {
    std::unique_ptr<hx::Harness> harness;
    std::unique_ptr<Bub2d> view;
    BubRay* ray = nullptr;

    explicit AimWorld(Board kind) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        harness = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        harness->setDrawing(false);
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        qv_gateInstallSheetLoader();
        qv_gateRegisterResourceSheets();
        GameData::getInstance();
        hx::Scene* scene = hx::Scene::create();
        hx::Director::instance().runWithScene(scene);
        view = std::make_unique<Bub2d>();
        if (kind == Board::Level) {
            view->initBase(40);
            view->fresh1st();
        } else {
            view->board.fill(BubBase::kEmpty);
            view->rowNum = 1;
            for (int q = 0; q < BubBase::kCols; ++q) view->board[q] = static_cast<uint8_t>(q % 5);
        }
        view->init2d();
        if (kind == Board::Level) {
            view->linesCand(view->newH());
        } else {
            view->rayMark.fill(0);
            for (int q = 0; q < BubBase::kCols; ++q) view->rayMark[q] = 1;
        }
        scene->addChild(view->viewLayer.get());
        scene->addChild(view->bubbleLayer.get());
        ray = BubRay::create(view.get());
        scene->addChild(ray);
        harness->step(1);
    }
    ~AimWorld() {
        view.reset();
        GameData::purgeInstance();
        harness.reset();
    }
    bool ok() const { return harness->ok() && ray; }
};

void runAim(benchmark::State& state, Board kind, hx::Vec2 (*target)(const Bub2d&)) {
    AimWorld w(kind);
    if (!w.ok()) {
        state.SkipWithError("the headless world or the ray could not be made");
        return;
    }
    const hx::Vec2 at = target(*w.view);
    bool aimed = false;
    for (auto _ : state) {
        aimed = w.ray->touch(at);
        benchmark::DoNotOptimize(aimed);
    }
    if (!aimed) state.SkipWithError("the aim found no cell");
    state.counters["path_points"] = w.ray->pathNum;
    state.counters["dots"] = w.ray->dotNum;
}

hx::Vec2 straightUp(const Bub2d& v) { return {v.sendXY.x, v.topLineY - 1}; }
hx::Vec2 diagonal(const Bub2d& v) { return v.sendXY + hx::Vec2(200, 200); }
hx::Vec2 flattest(const Bub2d& v) { return {v.sendXY.x + 600, v.bottomLineY}; }

void BM_AimStraightToTop(benchmark::State& state) { runAim(state, Board::OneRow, straightUp); }
void BM_AimBounceToTop(benchmark::State& state) { runAim(state, Board::OneRow, diagonal); }
void BM_AimFlattest(benchmark::State& state) { runAim(state, Board::OneRow, flattest); }
void BM_AimGeneratedLevel(benchmark::State& state) { runAim(state, Board::Level, straightUp); }

BENCHMARK(BM_AimStraightToTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimBounceToTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimFlattest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimGeneratedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
