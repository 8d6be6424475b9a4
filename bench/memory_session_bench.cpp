// Resident memory of whole sessions through the real screens, headless (the
// harness draws with SDL's software renderer, so every texture is a surface
// in this process's memory, as in a window with the software renderer).
//
//   BM_EveryScreen    the main menu, then each screen in turn (shop, help,
//                     hearts, coins and gems, world map, level pages,
//                     level-start panel, a level played, its result) and back
//                     to the main menu. Target: the memory falls back when a
//                     screen's sheets are no longer used
//   BM_TwentyLevels   twenty levels one after the other through the panel,
//                     the automatic player playing each. Targets: peak under
//                     80 MB, flat from level to level
//
// One iteration each, every session in a process of its own (its peak is its
// alone). Counters in MiB: peak (VmHWM); settled (VmRSS back at the main
// menu); after_first_level, after_last_level (VmRSS on the result screen) and
// level_spread (the largest less the smallest of those from the third level
// on); textures (the texture cache's own figure, qv_gateGetMemoryUsage).
// Run: build/bench/hexpop-memory-bench --benchmark_out=bench/results/NAME.json
#include <benchmark/benchmark.h>

#include <sys/wait.h>  // Required for: waitpid (the session's process)
#include <unistd.h>    // Required for: fork, pipe

#include <algorithm>   // Required for: std::minmax_element
#include <cstdio>      // Required for: std::fopen, std::fgets (/proc/self/status, the pipe)
#include <cstdlib>     // Required for: setenv
#include <cstring>     // Required for: std::strncmp
#include <functional>  // Required for: std::function (a session)
#include <map>         // Required for: the counters of a session
#include <memory>      // Required for: std::unique_ptr
#include <string>      // Required for: scene names
#include <vector>      // Required for: the resident size per level

#include "auto_player.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "play/play_routes.h"
#include "qvframework/resource_files.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "screens/app_delegate.h"
#include "screens/game_coin_gem.h"
#include "screens/game_help.h"
#include "screens/game_life.h"
#include "screens/game_lv.h"
#include "screens/game_lv3.h"
#include "screens/game_main.h"
#include "screens/game_shop.h"
#include "screens/screen_nav.h"
#include "state/game_data.h"
#include "touch_support.h"

namespace {

// A field of /proc/self/status ("VmRSS", "VmHWM"), MiB; 0 when unknown.
double statusMiB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kib = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kib = std::atoll(line + n + 1);
    std::fclose(f);
    return static_cast<double>(kib) / 1024;
}

using Counters = std::map<std::string, double>;  // name -> MiB; "error" -> 1 when the session stopped

// Runs `session` in a process of its own, so that its peak is its alone and
// nothing of it is left for the next; its counters come back through a pipe.
Counters inOwnProcess(const std::function<Counters()>& session) {
    int fds[2];
    if (pipe(fds) != 0) return {{"error", 1}};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::FILE* out = fdopen(fds[1], "w");
        for (const auto& [name, value] : session()) std::fprintf(out, "%s %f\n", name.c_str(), value);
        std::fclose(out);
        _exit(0);
    }
    close(fds[1]);
    Counters counters;
    std::FILE* in = fdopen(fds[0], "r");
    char name[64];
    double value = 0;
    while (in && std::fscanf(in, "%63s %lf", name, &value) == 2) counters[name] = value;
    if (in) std::fclose(in);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        counters["error"] = 1;
    return counters;
}

void report(benchmark::State& state, const Counters& counters) {
    if (counters.count("error")) return state.SkipWithError("the session stopped (see its output)");
    for (const auto& [name, value] : counters) state.counters[name] = value;
}

// The game launched in the headless harness on the built resources, at its main menu.
class Session {
public:
    Session() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        harness_ = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        GameData::purgeInstance();
        GameData::getInstance()->seedAdd = 20261224;  // the same boards in every run
        app_ = std::make_unique<AppDelegate>();
        ok_ = app_->applicationDidFinishLaunching() && waitFor("GameMain", 2);
        step(150);  // the buttons pop in
    }
    ~Session() {
        app_.reset();
        play_routes() = PlayRoutes{};
        qv_setNewestSceneForMenu(nullptr);
        GameData::purgeInstance();
        harness_.reset();
    }
    bool ok() const { return ok_; }
    hx::Harness& harness() { return *harness_; }
    void step(int frames) { harness_->step(frames); }
    std::string running() { return harness_->runningSceneName(); }

    bool waitFor(const std::string& name, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (running() == name && !hx::Director::instance().getNextScene()) return true;
            harness_->step();
        }
        return running() == name;
    }
    // A screen pushed over the running one, shown for two seconds, popped.
    bool visit(QVScene* screen, const char* name) {
        qv_scenePush(screen);
        const bool shown = waitFor(name, 2);
        step(120);
        qv_scenePop();
        step(60);
        return shown;
    }
    // From the level-start panel: start, play it out, let the result screen settle.
    bool playFromPanel() {
        auto* panel = dynamic_cast<GameLv3*>(hx::Director::instance().getRunningScene()->getChildren().front());
        for (int i = 0; i < 8 && running() != "GameRun"; ++i) {
            if (!panel || !panel->startButton) return false;
            harness_->tap(playtest::buttonCentre(panel->startButton));
            waitFor("GameRun", 1);
        }
        if (running() != "GameRun") return false;
        AutoPlayer player(*harness_);
        player.playLevel();
        waitFor("GameWinFail", 5);
        step(240);
        return true;
    }
    // The next level's panel, through the level pages (as "next" does on the result screen).
    bool openPanel(int level) {
        GameData* gd = GameData::getInstance();
        for (int i = 0; i <= level; ++i) gd->lvStar[i] = std::max(gd->lvStar[i], 0);  // open, whatever the last result
        gd->lvPick = level;
        gd->autoLv3 = 1;
        screens_goLevelPages();
        const bool open = waitFor("GameLv3", 8);
        step(90);
        return open;
    }

private:
    std::unique_ptr<hx::Harness> harness_;
    std::unique_ptr<AppDelegate> app_;
    bool ok_ = false;
};

Counters everyScreen() {
    Session s;
    if (!s.ok()) return {{"error", 1}};
    s.harness().setDrawing(true);
    bool ok = s.visit(GameShop::createScene(), "GameShop") && s.visit(GameHelp::createScene(), "GameHelp") &&
              s.visit(GameLife::createScene(), "GameLife") && s.visit(GameCoinGem::createScene(), "GameCoinGem");
    screens_goWorldMap();
    ok = ok && s.waitFor("GameLv", 2);
    s.step(120);
    ok = ok && s.openPanel(0);
    s.harness().setDrawing(false);  // the level: time runs, nothing is drawn
    ok = ok && s.playFromPanel();
    s.harness().setDrawing(true);
    qv_scenePopToRoot();  // as every way to a screen goes
    qv_sceneReplace(GameMain::createScene(), true);
    ok = ok && s.waitFor("GameMain", 2);
    s.step(150);
    if (!ok) return {{"error", 1}};
    return {{"peak_MiB", statusMiB("VmHWM")}, {"settled_MiB", statusMiB("VmRSS")}, {"textures_MiB", qv_gateGetMemoryUsage()}};
}

void BM_EveryScreen(benchmark::State& state) {
    for (auto _ : state) report(state, inOwnProcess(everyScreen));
}
BENCHMARK(BM_EveryScreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

Counters twentyLevels() {
    constexpr int kLevels = 20;
    Session s;
    if (!s.ok()) return {{"error", 1}};
    s.harness().setDrawing(false);  // whole levels: time runs, nothing is drawn
    std::vector<double> resident;
    for (int level = 0; level < kLevels; ++level) {
        if (!s.openPanel(level) || !s.playFromPanel()) return {{"error", 1}};
        resident.push_back(statusMiB("VmRSS"));
    }
    const auto [low, high] = std::minmax_element(resident.begin() + 2, resident.end());
    return {{"peak_MiB", statusMiB("VmHWM")},
            {"after_first_level_MiB", resident.front()},
            {"after_last_level_MiB", resident.back()},
            {"level_spread_MiB", *high - *low},
            {"textures_MiB", qv_gateGetMemoryUsage()}};
}

void BM_TwentyLevels(benchmark::State& state) {
    for (auto _ : state) report(state, inOwnProcess(twentyLevels));
}
BENCHMARK(BM_TwentyLevels)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
