// Widget benchmarks: the cost of the game's most frequent node factory.
//
//   BM_SpriteFromPng1   QVSprite::create of a ".png1" picture whose sheet is
//                       already compiled: sheet check, frame lookup, sprite
//                       set-up and the move to its layout place (target
//                       under 5 us). Sprites are freed in batches outside
//                       the timing.
//
// The sheet (a 64x64 picture and a format-2 plist with one frame) is
// written to a temporary directory, which is removed at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/texture_cache.h"
#include "qvframework/geometry.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_sprite.h"

namespace {

constexpr const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>b.png</key><dict>
      <key>frame</key><string>{{0,0},{32,16}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{4,2},{32,16}}</string>
      <key>sourceSize</key><string>{40,20}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>
)";

// Writes ui.plist and ui.png into dir; false when either cannot be written.
bool writeSheet(const std::string& dir) {
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    hx::Image img;
    if (!img.loadFromRGBA(rgba.data(), 64, 64) || !img.saveToFile(dir + "ui.png", false)) return false;
    std::ofstream(dir + "ui.plist") << kPlist;
    return std::filesystem::exists(dir + "ui.plist");
}

void BM_SpriteFromPng1(benchmark::State& state) {
    const std::string dir = hx::FileUtils::makeTempSaveDir();
    hx::Director::instance().getView().setFrameSize(1280, 720);
    qv_gateSetDesignSize1280x720_960();
    const std::vector<std::string> saved = hx::FileUtils::instance().searchPaths();
    hx::FileUtils::instance().setSearchPaths({dir});
    if (dir.empty() || !writeSheet(dir) || !qv_gateCompilePlist("ui.plist") ||
        !hx::SpriteFrameCache::instance().getSpriteFrameByName("b.png1")) {
        state.SkipWithError("the sheet could not be written or compiled");
    } else {
        unsigned made = 0;
        for (auto _ : state) {
            QVSprite* s = QVSprite::create("b.png1");
            benchmark::DoNotOptimize(s);
            if (++made % 4096 == 0) {
                state.PauseTiming();
                hx::AutoreleasePool::current().drain();
                state.ResumeTiming();
            }
        }
    }
    hx::AutoreleasePool::current().drain();
    hx::FileUtils::instance().setSearchPaths(saved);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SpriteFromPng1)->Unit(benchmark::kMicrosecond);

}  // namespace
