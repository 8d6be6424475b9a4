// Aiming benchmarks: one BubRay::touch(point), the simulation that runs when
// the finger moves over the play field, on the real layout and sprites (the
// built resources in the harness's headless world). Targets: the flattest
// aim under 1.5 ms, every aim over a generated level's board under 1 ms.
//
//   BM_AimStraightToTop   a board of one full row, every bubble exposed; the
//                         ball flies the whole height straight up
//   BM_AimBounceToTop     the same board, a 45-degree aim with one wall bounce
//   BM_AimFlattest        the same board, the flattest aim the lines allow
//                         (the touch on the bottom line at the screen's edge):
//                         the longest flight, scraping the walls all the way up
//   BM_AimLevel/L/A       the play scene of generated level L after its
//                         countdown (board scrolled into place, exposed
//                         bubbles from the board rules), aim A of kAims: from
//                         the flattest to the left, through straight up, to
//                         the flattest to the right
//
// Each iteration is one whole aim (world steps, snap, dots) in a new
// direction: the ray keeps the last aim when the direction did not change,
// so the iterations alternate between the touch point and the point one
// point to its right. Counters: the path's points and the dots of the aim.
#include <benchmark/benchmark.h>

#include <memory>  // Required for: std::unique_ptr (the board view)

#include "engine/director.h"  // Required for: runWithScene
#include "engine/scene.h"     // Required for: hx::Scene
#include "play/bub2d.h"       // Required for: Bub2d (the one-row board)
#include "play/bub_ray.h"     // Required for: BubRay
#include "play_bench_world.h"

namespace {

// A one-row board view and its ray, in the headless world with the resources.
struct OneRowWorld {
    PlayBenchWorld world;
    std::unique_ptr<Bub2d> view;
    BubRay* ray = nullptr;

    OneRowWorld() {
        if (!world.harness->ok()) return;
        world.harness->setDrawing(false);
        hx::Scene* scene = hx::Scene::create();
        hx::Director::instance().runWithScene(scene);
        view = std::make_unique<Bub2d>();
        view->board.fill(BubBase::kEmpty);
        view->rowNum = 1;
        for (int q = 0; q < BubBase::kCols; ++q) view->board[q] = static_cast<uint8_t>(q % 5);
        view->init2d();
        view->rayMark.fill(0);
        for (int q = 0; q < BubBase::kCols; ++q) view->rayMark[q] = 1;
        scene->addChild(view->viewLayer.get());
        scene->addChild(view->bubbleLayer.get());
        ray = BubRay::create(view.get());
        scene->addChild(ray);
        world.harness->step(1);
    }
    ~OneRowWorld() { view.reset(); }
};

// Aims at `at` and at the point one to its right in turn.
void runAims(benchmark::State& state, BubRay& ray, hx::Vec2 at) {
    const hx::Vec2 beside = at + hx::Vec2(1, 0);
    bool aimed = false;
    int i = 0;
    for (auto _ : state) {
        aimed = ray.touch(i++ % 2 == 0 ? at : beside);
        benchmark::DoNotOptimize(aimed);
    }
    ray.touch(at);
    if (!aimed) state.SkipWithError("the aim found no cell");
    state.counters["path_points"] = ray.pathNum;
    state.counters["dots"] = ray.dotNum;
}

void runOneRow(benchmark::State& state, hx::Vec2 (*target)(const Bub2d&)) {
    OneRowWorld w;
    if (!w.world.ok() || !w.ray) {
        state.SkipWithError(w.world.ok() ? "the ray could not be made" : w.world.failure());
        return;
    }
    runAims(state, *w.ray, target(*w.view));
}

hx::Vec2 straightUp(const Bub2d& v) { return {v.sendXY.x, v.topLineY - 1}; }
hx::Vec2 diagonal(const Bub2d& v) { return v.sendXY + hx::Vec2(200, 200); }
hx::Vec2 flattest(const Bub2d& v) { return {v.sendXY.x + 600, v.bottomLineY}; }

void BM_AimStraightToTop(benchmark::State& state) { runOneRow(state, straightUp); }
void BM_AimBounceToTop(benchmark::State& state) { runOneRow(state, diagonal); }
void BM_AimFlattest(benchmark::State& state) { runOneRow(state, flattest); }

BENCHMARK(BM_AimStraightToTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimBounceToTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimFlattest)->Unit(benchmark::kMicrosecond);

// Where the finger is, from the launcher: the flattest aims run along the
// bottom line to the screen's edge, the others 300 points up.
constexpr float kFlat = -1;  // dy: on the bottom line
struct AimAt {
    float dx, dy;
};
constexpr AimAt kAims[] = {{-600, kFlat}, {-400, kFlat}, {-300, 120}, {-300, 300}, {-120, 300},  {-30, 300},
                           {0, 300},      {40, 300},     {150, 300},  {300, 200},  {400, kFlat}, {600, kFlat}};

void BM_AimLevel(benchmark::State& state) {
    PlayBenchWorld w(static_cast<int>(state.range(0)));
    if (!w.ok()) {
        state.SkipWithError(w.failure());
        return;
    }
    w.harness->setDrawing(false);
    const BubRun& run = *w.game->run;
    const AimAt a = kAims[state.range(1)];
    const hx::Vec2 at = run.sendXY + hx::Vec2(a.dx, a.dy == kFlat ? run.bottomLineY - run.sendXY.y : a.dy);
    runAims(state, *w.game->ray, at);
}

BENCHMARK(BM_AimLevel)->ArgsProduct({{6, 40, 100}, benchmark::CreateDenseRange(0, std::size(kAims) - 1, 1)})->Unit(benchmark::kMicrosecond);

}  // namespace
