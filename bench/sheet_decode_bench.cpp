// Decoding the built sprite-sheet pages and loose pictures: what a screen
// pays for each page it loads before the texture is made (hx::Image from
// the PNG bytes, the game's decoder). One benchmark per PNG of the built
// resources' list (qvfiles.dat), named after it; counter: the page's
// millions of pixels. The main menu loads menus.png and menus-1.png.
// A page decoded alone (--benchmark_filter=menus.png) also pays for fresh
// memory on every decode, as a screen's first load does; in a whole run the
// allocator keeps the memory of the earlier pages and the later ones do not.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/file_utils.h"
#include "engine/image.h"
#include "qvcore/files.h"
#include "qvframework/resource_files.h"

namespace {

void decode(benchmark::State& state, const std::string& png) {
    double pixels = 0;
    for (auto _ : state) {
        hx::Image image;
        if (!image.loadFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size())) {
            state.SkipWithError("the page does not decode");
            return;
        }
        pixels = static_cast<double>(image.width()) * image.height();
        benchmark::DoNotOptimize(image.pixels());
    }
    state.counters["Mpx"] = pixels / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
    qv_fileInstallEngineBackend();
    qv_fileEnumResource([](const std::string& name) {
        if (qv_fileIsSuffix(name, ".png"))
            benchmark::RegisterBenchmark(("BM_Decode/" + name).c_str(), decode, qv_fileGetResourceData(name))->Unit(benchmark::kMillisecond);
        return false;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
