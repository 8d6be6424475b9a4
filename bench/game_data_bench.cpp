// The main-thread cost of saving the game state (GameData, 3444 bytes) through
// director frames, with the key-value store on a real file under $TMPDIR.
//
//   BM_FrameFiveSavesASecond   one iteration = one 1/60 s frame; every 12th
//                              frame changes the record and calls save() three
//                              times (as the heart timer and a screen would),
//                              so the coalesced write runs five times a second.
//                              Target: under 0.5 ms per frame on average.
//   BM_FrameWithAWrite         every frame writes (the worst frame: Base64 of
//                              the record, one store commit and a flush)
//   BM_FrameIdle               the same frame without any save (the baseline)
//
// Run with --benchmark_format=csv for the results folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "state/game_data.h"

namespace {

// A running director, tuning from memory and the store on a fresh file.
class Setup {
public:
    Setup() : dir_(hx::FileUtils::makeTempSaveDir()) {
        const std::string ini =
            std::string(GameData::kIniCoin) + "=500\n" + GameData::kIniGem + "=30\n" + GameData::kIniHeart + "=5\n";
        qv_fileSetBackend(
            {.readResource = [ini](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? ini : std::string(); },
             .writeFile = {}});
        hx::UserDefault::instance().open(dir_ + "store.sqlite");
        hx::Director::instance().reset();
        hx::Director::instance().runWithScene(hx::Scene::create());
        GameData::purgeInstance();
        GameData::getInstance();
    }
    ~Setup() {
        GameData::purgeInstance();
        hx::Director::instance().reset();
        hx::UserDefault::instance().close();
        qv_fileSetBackend({});
        qv_iniClearCache();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

private:
    std::string dir_;
};

void runFrames(benchmark::State& state, int framesPerWrite) {
    Setup setup;
    GameData* gd = GameData::getInstance();
    hx::Director& director = hx::Director::instance();
    long frame = 0;
    for (auto _ : state) {
        if (framesPerWrite > 0 && frame % framesPerWrite == 0) {
            for (int i = 0; i < 3; ++i) {
                gd->heartSec = static_cast<int32_t>(frame + i);
                GameData::save();
            }
        }
        director.mainLoop(1 / 60.f);
        ++frame;
    }
}

void BM_FrameFiveSavesASecond(benchmark::State& state) { runFrames(state, 12); }
void BM_FrameWithAWrite(benchmark::State& state) { runFrames(state, 1); }
void BM_FrameIdle(benchmark::State& state) { runFrames(state, 0); }

BENCHMARK(BM_FrameFiveSavesASecond)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithAWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
