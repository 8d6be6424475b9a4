// Board benchmarks: the level start of every level, and one shot on a full
// board. Run: ./dev.sh bench (add --benchmark_format=json for tools; the CSV
// reporter refuses benchmarks whose counters differ).
//
// The level start uses the shipped tuning (the member defaults of BubTuning,
// which assets/tuning/qv.ini repeats) and one seed offset. Besides the total
// per iteration, the counters report the median and the slowest level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "board/bub_base.h"
#include "board_fixture.h"

namespace {

constexpr int kLevels = 225;

void startLevel(BubBase& b, int level) {
    b.startLevel(level);
    b.fresh1st();
    b.setUnknow(b.tune.unknowUnlock < level, false);
}

void BM_LevelStartAll(benchmark::State& state) {
    const int seedAdd = static_cast<int>(state.range(0));
    auto b = std::make_unique<BubBase>();
    b->seedAdd = seedAdd;
    b->openLevels = 20;
    std::vector<double> ms(kLevels);
    double median = 0, slowest = 0;
    for (auto _ : state) {
        for (int level = 0; level < kLevels; ++level) {
            const auto t0 = std::chrono::steady_clock::now();
            b->tune = BubTuning{};
            startLevel(*b, level);
            benchmark::DoNotOptimize(b->board.data());
            ms[level] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        median = sorted[kLevels / 2];
        slowest = std::max(slowest, sorted.back());
    }
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_LevelStartAll)->Arg(777)->Arg(12345)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One shot resolution, as the turn controller runs it, on a 14-row full board.
void BM_ShotFullBoard(benchmark::State& state) {
    auto base = std::make_unique<BubBase>();
    fixture::setUp(*base, fixture::loadRows(HEXPOP_FIXTURES_DIR "/full_board.txt"), 5, {2, 3, 0, 0});
    base->unknowOn = true;
    auto b = std::make_unique<BubBase>();
    int popped = 0;
    for (auto _ : state) {
        *b = *base;
        popped = b->runSend(154);
        b->record(0, 0);
        b->recordUnknow(b->unknowColor);
        b->freshYX();
        const int h = b->newH();
        b->isOK();
        b->runLine(h, b->boomLeft, 10);
        benchmark::DoNotOptimize(b->board.data());
    }
    state.counters["popped"] = popped;
}
BENCHMARK(BM_ShotFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
