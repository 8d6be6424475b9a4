// play_bench_world.h - a generated level's play scene in the headless world,
// for the play-field benchmarks.
//
// The harness at 1280x720 (the software renderer into an off-screen frame),
// the built resources with their sprite sheets registered, a fresh saved
// state with a fixed seed offset, and GameRun of the level, stepped until the
// board has scrolled into place, the countdown has gone and the controller
// takes shots. The sheets
// of an earlier world went with its renderer, so every world purges the
// sheet cache before it registers the sheets again.
//
//   PlayBenchWorld w(40);                  // or PlayBenchWorld w; for the resources only
//   if (!w.ok()) state.SkipWithError(w.failure());
//   w.game->ray->touch(at);
//
// A picture or tuning key that is missing shows a message box; the world
// counts them and is not ok() when there was one, so a benchmark never
// measures a scene without its sprites.
#pragma once

#include <cstdlib>  // Required for: setenv (no display, no sound card)
#include <memory>   // Required for: std::unique_ptr (the harness)
#include <string>   // Required for: std::wstring (the message-box sink)

#include "board/qv_rand.h"               // Required for: qv_randSeed
#include "engine/director.h"             // Required for: runWithScene
#include "engine/file_utils.h"           // Required for: the resource search path
#include "engine/harness.h"              // Required for: hx::Harness
#include "play/bub_run.h"                // Required for: BubRun::ready
#include "play/game_run.h"               // Required for: GameRun
#include "play/play_routes.h"            // Required for: play_routes (emptied at the end)
#include "qvcore/files.h"                // Required for: qv_fileSetBackend
#include "qvcore/log.h"                  // Required for: qv_osSetMsgBoxSink
#include "qvframework/resource_files.h"  // Required for: qv_fileInstallEngineBackend
#include "qvframework/scene_stack.h"     // Required for: QVScene, qv_setNewestSceneForMenu
#include "qvframework/sprite_sheet.h"    // Required for: the sheet loader and cache
#include "state/game_data.h"             // Required for: GameData (level, seed offset)

class PlayBenchWorld {
public:
    static constexpr int kSeedAdd = 20261224;  // one installation, as the play tests use
    static constexpr int kMaxFramesToReady = 900;

    explicit PlayBenchWorld(int level = -1) {  // level < 0: the resources only, no play scene
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        harness = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        if (!harness->ok()) return;
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        qv_gatePurgeCachedData();
        qv_gateInstallSheetLoader();
        qv_gateRegisterResourceSheets();
        previousSink_ = qv_osSetMsgBoxSink([this](const std::wstring&, const std::wstring&) { ++boxes_; });
        GameData::purgeInstance();
        GameData::getInstance()->seedAdd = kSeedAdd;
        qv_randSeed(1);
        if (level >= 0) startLevel(level);
    }
    ~PlayBenchWorld() {
        play_routes() = PlayRoutes{};
        qv_setNewestSceneForMenu(nullptr);
        GameData::purgeInstance();
        if (harness) qv_osSetMsgBoxSink(previousSink_);
        harness.reset();
        qv_fileSetBackend({});
    }
    PlayBenchWorld(const PlayBenchWorld&) = delete;
    PlayBenchWorld& operator=(const PlayBenchWorld&) = delete;

    bool ok() const { return failure() == nullptr; }
    const char* failure() const {  // why the world is not fit to measure, or null
        if (!harness->ok()) return "the headless world could not be made";
        if (boxes_ > 0) return "a picture or tuning key is missing (see the log)";
        if (level_ < 0) return nullptr;
        if (!game) return "the play scene could not be made";
        if (!ready()) return "the level never became ready for a shot";
        return nullptr;
    }

    std::unique_ptr<hx::Harness> harness;
    GameRun* game = nullptr;  // the running play scene's layer

private:
    // GameRun of the level, run until its first shot can be aimed and fired.
    void startLevel(int level) {
        level_ = level;
        GameData::getInstance()->lvPick = level;
        QVScene* scene = GameRun::createScene();
        if (!scene) return;
        hx::Director::instance().runWithScene(scene);
        qv_setNewestSceneForMenu(scene);
        for (hx::Node* child : scene->getChildren())
            if (auto* g = dynamic_cast<GameRun*>(child)) game = g;
        for (int i = 0; game && !ready() && i < kMaxFramesToReady; ++i) harness->step(1);
    }
    bool ready() const { return game->run->ready && !game->countdown; }
    int level_ = -1;
    QVMsgBoxSink previousSink_;
    int boxes_ = 0;
};
