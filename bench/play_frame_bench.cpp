// Play-frame benchmarks: one frame of a generated level's play scene at
// 1280x720 on the headless software renderer (the renderer a window without
// a GPU uses), with the built resources. Target: under 4 ms, so that 60
// frames a second cost under a quarter of a core.
//
//   BM_PlayFrameIdle/L     level L after the countdown, no finger: the dots,
//                          the launcher ball's glow and the swap button run
//   BM_PlayFrameAiming/L   the same with the finger moving every frame, so
//                          each frame also aims (the dotted line follows)
//   BM_PlayFrameIdleWhole/L  idle, every frame drawn whole: what the idle
//                          frame costs without drawing only what changed (the
//                          launcher ball's glow turns forever, so every frame draws)
//
// One iteration is one director frame (timers, actions, touches, drawing).
// The counters give the median and the 95th percentile frame in
// milliseconds, the draw calls of the last frame, and the share of the frame
// the last frame drew (1: whole).
#include <benchmark/benchmark.h>

#include <algorithm>  // Required for: std::sort
#include <chrono>     // Required for: steady_clock (per-frame times)
#include <vector>     // Required for: the frame times

#include "engine/renderer.h"  // Required for: draw calls of the frame
#include "play/bub_ray.h"     // Required for: the aimed line (the finger's sweep)
#include "play_bench_world.h"

namespace {

void runFrames(benchmark::State& state, bool aiming, bool whole = false) {
    PlayBenchWorld w(static_cast<int>(state.range(0)));
    if (!w.ok()) {
        state.SkipWithError(w.failure());
        return;
    }
    hx::Harness& h = *w.harness;
    h.host().renderer().setLimitToChanges(!whole);
    const hx::Vec2 launcher = w.game->run->sendXY;
    if (aiming) h.touchDown(launcher + hx::Vec2(0, 200));
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // The finger sweeps from left to right over the board and back.
        const float dx = static_cast<float>((i++ % 120) - 60) * 6;
        if (aiming) h.touchMove(launcher + hx::Vec2(dx, 200));
        const auto t0 = std::chrono::steady_clock::now();
        h.step(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    hx::Renderer& r = h.host().renderer();
    state.counters["draw_calls"] = r.drawCalls();
    const hx::Rect part = r.damage();
    state.counters["drawn_share"] = part.size.width > 0 ? part.size.width * part.size.height / (1280.0 * 720.0) : 1.0;
}

void BM_PlayFrameIdle(benchmark::State& state) { runFrames(state, false); }
void BM_PlayFrameAiming(benchmark::State& state) { runFrames(state, true); }
void BM_PlayFrameIdleWhole(benchmark::State& state) { runFrames(state, false, true); }

// Level 6 (time mode, a full board), 40 (ball count), 100 (a later chapter).
BENCHMARK(BM_PlayFrameIdle)->Arg(6)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PlayFrameAiming)->Arg(6)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PlayFrameIdleWhole)->Arg(6)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
