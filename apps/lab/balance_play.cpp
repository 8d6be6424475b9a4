#include "balance_play.h"

#include <cstdio>   // Required for: std::fprintf (a message box)
#include <ctime>    // Required for: std::clock (a play's cost)
#include <set>      // Required for: the message boxes told
#include <fstream>  // Required for: reading the tuning file

#include "board/qv_rand.h"               // Required for: qv_randSeed
#include "engine/director.h"             // Required for: the running scene
#include "engine/file_utils.h"           // Required for: the resource search path
#include "engine/scene.h"                // Required for: hx::Scene
#include "engine/harness.h"              // Required for: hx::Harness
#include "play/bub_run.h"                // Required for: BubRun (mode, budget, full score)
#include "play/bub_time.h"               // Required for: BubTime (the clock)
#include "play/game_run.h"               // Required for: GameRun
#include "qvcore/files.h"                // Required for: qv_fileSetBackend (back to the disk at the end)
#include "qvcore/log.h"                  // Required for: qv_osSetMsgBoxSink
#include "qvcore/text.h"                 // Required for: qv_wcharToUtf8 (a message box)
#include "qvframework/ad_policy.h"       // Required for: QV_AD_INFO (no interstitials)
#include "qvframework/resource_files.h"  // Required for: qv_fileInstallEngineBackend
#include "qvframework/scene_stack.h"     // Required for: qv_sceneReplace, qv_scenePopToRoot
#include "qvframework/sprite_sheet.h"    // Required for: the sheets
#include "screens/level_start.h"         // Required for: screens_levelScene
#include "screens/screen_nav.h"          // Required for: screens_installPlayRoutes
#include "state/game_data.h"             // Required for: GameData (the fresh save)

namespace {

// The game's own file access, except that "qv.ini" is the designer's file.
// Whether every byte from 0x80 up belongs to a well-formed UTF-8 sequence.
bool isUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const size_t used = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : qv_utf8Decode(text, i, code);
        if (used == 0) return false;
        i += used;
    }
    return true;
}

// The designer's source (assets/tuning/qv.ini, UTF-8) is turned into GBK as
// the asset builder does; a GBK or encoded file is served as it is.
void serveTuningFile(const std::string& iniFile) {
    std::ifstream in(iniFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("qvq!", 0) != 0 && isUtf8(bytes)) bytes = qv_utf8ToGbk(bytes);
    qv_fileInstallEngineBackend([bytes] { return bytes; });
}

GameRun* playScene() {
    hx::Scene* scene = hx::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (hx::Node* child : scene->getChildren())
        if (auto* run = dynamic_cast<GameRun*>(child)) return run;
    return nullptr;
}

}  // namespace

BalanceWorld::BalanceWorld(const std::string& resDir, const std::string& iniFile)
    : harness_(std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720})) {
    if (!harness_->ok()) return;
    std::string dir = resDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    hx::FileUtils::instance().setSearchPaths({dir});
    if (iniFile.empty()) qv_fileInstallEngineBackend();
    else serveTuningFile(iniFile);
    qv_gateInstallSheetLoader();
    qv_gateRegisterResourceSheets();
    // Nobody reads a worker's log (the result screen's snapshot of a frame never
    // drawn says so once a play); a message box (a broken tuning or picture)
    // is told once on stderr.
    qv_osSetLogSink([](const std::wstring&) {});
    qv_osSetMsgBoxSink([seen = std::set<std::wstring>()](const std::wstring& title, const std::wstring& text) mutable {
        if (seen.insert(title + L"\n" + text).second)
            std::fprintf(stderr, "hexpop-lab: balance: message: %s: %s\n", qv_wcharToUtf8(title).c_str(),
                         qv_wcharToUtf8(text).c_str());
    });
    screens_installPlayRoutes();
    // No interstitial interrupts a play: the first would come five minutes
    // into a worker's life and one every 40 s after, each reseeding the game's
    // generator from the clock, so late plays would not repeat.
    QV_AD_INFO::getInstance()->serverAd = false;
    harness_->setDrawing(false);  // the bots read the scene, never the pixels
}

BalanceWorld::~BalanceWorld() {
    qv_scenePopToRoot();
    GameData::purgeInstance();
    harness_.reset();
    qv_fileSetBackend({});
}

bool BalanceWorld::ok() const { return harness_->ok(); }

void BalanceWorld::freshStart(const PlayTask& task, unsigned gameSeed) {
    const bool first = hx::Director::instance().getRunningScene() == nullptr;
    if (!first) {  // the last play's screens go before its save does
        qv_scenePopToRoot();
        QVScene* idle = QVScene::create();
        idle->setSceneName("BalanceIdle");
        qv_sceneReplace(idle, false);
        harness_->step();
    }
    GameData::purgeInstance();
    GameData* gd = GameData::getInstance();
    gd->reset();
    for (int lv = 0; lv < GAME_LEVELS; ++lv) gd->lvStar[lv] = 0;
    gd->heart = 99;
    gd->gem = 1000000;
    gd->music = gd->sound = 0;
    gd->seedAdd = task.seedAdd;
    qv_randSeed(gameSeed);
    QVScene* scene = screens_levelScene(task.level);
    if (first) {
        hx::Director::instance().runWithScene(scene);
        qv_setNewestSceneForMenu(scene);
    } else {
        qv_sceneReplace(scene, false);
    }
    harness_->step();
}

PlayResult BalanceWorld::play(const PlayTask& task, const PlayerModel& model, unsigned botSeed) {
    const std::clock_t started = std::clock();
    freshStart(task, botSeed ^ 0x5eedu);
    PlayResult r;
    r.level = task.level;
    r.model = model.name;
    const GameRun* scene = playScene();
    if (!scene || !scene->run) return r;
    const BubRun& run = *scene->run;
    r.mode = run.mode;
    r.budget = run.sendNum;
    r.scoreFull = run.scoreFull;
    if (run.timer) r.timeTotal = run.timer->totalSec;
    BalanceBot bot(*harness_, model, botSeed);
    const BalanceBot::Outcome outcome = bot.playLevel();
    const GameData& gd = *GameData::getInstance();
    r.won = outcome == BalanceBot::Outcome::Won;
    r.timedOut = outcome == BalanceBot::Outcome::Timeout;
    r.shots = bot.shots() - bot.undos();
    r.stars = r.won ? gd.star : 0;
    r.score = gd.score;
    r.timeLeft = r.won ? bot.timeLeftSec() : 0;
    r.swaps = bot.swaps();
    r.undos = bot.undos();
    r.cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    return r;
}
