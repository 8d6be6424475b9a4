// hexpop's start-up: what the window and the headless harness each install
// before the application object launches.
#include "launch.h"

#include <algorithm>  // Required for: std::max (level 1's stars)
#include <cstdio>     // Required for: std::sscanf (a cell's row and column), the scene report
#include <memory>     // Required for: std::make_unique (the bridge backend)

#include "demo_scene.h"                    // Required for: demo::createMainScene
#include "widgets_demo.h"                  // Required for: demo::createWidgetsScene
#include "engine/audio_engine.h"           // Required for: hx::AudioEngine (the sound device)
#include "engine/director.h"               // Required for: hx::Director (frame interval, first scene)
#include "engine/event_dispatcher.h"       // Required for: the background and foreground events
#include "engine/harness.h"                // Required for: hx::Harness
#include "engine/scene.h"                  // Required for: hx::Scene
#include "engine/transition.h"             // Required for: hx::TransitionScene (the scene coming in)
#include "play/bub_run.h"                  // Required for: BubRun (shots, the board, the last landing)
#include "play/game_run.h"                 // Required for: GameRun (the level's scene)
#include "platform/message_box.h"          // Required for: platform_installDesktopSinks
#include "platform/message_box_overlay.h"  // Required for: platform_msgBoxOverlayInstall
#include "platform/settings.h"             // Required for: platform_settings (the renderer)
#include "qvframework/bridge.h"            // Required for: qv_bridgeInstall
#include "qvframework/startup.h"           // Required for: qv_init
#include "screens/level_start.h"           // Required for: screens_levelScene (a level opened directly)
#include "screens/screen_nav.h"            // Required for: screens_installPlayRoutes
#include "state/game_data.h"               // Required for: GameData (the seed offset of --seed-add)

namespace {

// The application's background and foreground handlers, ahead of the
// framework's own listeners of the same events.
void listenToLifecycle(AppDelegate& app) {
    constexpr int kBeforeFramework = -1;
    auto& events = hx::EventDispatcher::instance();
    events.addEventListenerWithFixedPriority(
        hx::EventListenerCustom::create(hx::kEventComeToBackground,
                                        [&app](hx::EventCustom*) { app.applicationDidEnterBackground(); }),
        kBeforeFramework);
    events.addEventListenerWithFixedPriority(
        hx::EventListenerCustom::create(hx::kEventComeToForeground,
                                        [&app](hx::EventCustom*) { app.applicationWillEnterForeground(); }),
        kBeforeFramework);
}

// The sound device opens once the first frame is on screen (opening it can
// take a tenth of a second); what the first screen started playing meanwhile
// goes on there. Silent, with a message, when there is no sound device.
void openSoundAfterFirstFrame(hx::Host& host) {
    host.addFrameHook([frames = 0]() mutable {
        if (frames < 2 && ++frames == 2) hx::AudioEngine::instance().openDevice();
    });
}

// The scene on screen: a transition's incoming one; null before the first.
hx::Scene* shownScene() {
    hx::Scene* scene = hx::Director::instance().getRunningScene();
    if (auto* t = dynamic_cast<hx::TransitionScene*>(scene)) return t->getInScene();
    return scene;
}

// The turn controller of the level on screen, or null.
const BubRun* runningLevel() {
    hx::Scene* scene = shownScene();
    if (!scene) return nullptr;
    for (hx::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<GameRun*>(child)) return game->run;
    return nullptr;
}

std::string rowAndColumn(int cell) {
    return std::to_string(cell / BubBase::kCols) + "," + std::to_string(cell % BubBase::kCols);
}

// The cell that "R,C" names, or -1 for words that are not a cell of the board.
int cellNamed(const std::string& text) {
    int row = -1, column = -1, used = 0;
    if (std::sscanf(text.c_str(), "%d,%d%n", &row, &column, &used) != 2 || used != static_cast<int>(text.size()))
        return -1;
    if (row < 0 || row >= BubBase::kMaxRows || column < 0 || column >= BubBase::kCols) return -1;
    return row * BubBase::kCols + column;
}

// "open N stars1 S coins C" from the saved record (see launch_scriptAnswer):
// a won level opens the next, and a lost one still pays its coins.
std::string progress() {
    const GameData& gd = *GameData::getInstance();
    int open = 1;
    for (int lv = 0; lv < GAME_LEVELS; ++lv)
        if (gd.lvStar[lv] >= 0) open = lv + 1;
    return "open " + std::to_string(open) + " stars1 " + std::to_string(std::max(gd.lvStar[0], 0)) + " coins " +
           std::to_string(gd.coin);
}

}  // namespace

bool LaunchApp::applicationDidFinishLaunching() {
    if (choice_.demo.empty()) return AppDelegate::applicationDidFinishLaunching();
    qv_init();
    screens_installPlayRoutes();
    installSoundSwitches();
    hx::Director::instance().setAnimationInterval(1.0 / 60);
    hx::Director::instance().runWithScene(demoScene());
    return true;
}

QVScene* LaunchApp::firstScene() {
    GameData* gd = GameData::getInstance();
    if (choice_.seedAdd != 0 && gd->seedAdd == 0) gd->seedAdd = choice_.seedAdd;  // saved with the level's first save
    return choice_.level > 0 ? screens_levelScene(choice_.level - 1) : AppDelegate::firstScene();
}

hx::Scene* LaunchApp::demoScene() const {
    return choice_.demo == "widgets" ? demo::createWidgetsScene() : demo::createMainScene();
}

hx::HostConfig launch_windowConfig(hx::HostConfig config, std::optional<hx::RendererMode> asked) {
    platform_installDesktopSinks(false);
    config.renderer = asked.value_or(platform_settings().renderer);
    return config;
}

void launch_startWindowed(AppDelegate& app, hx::Host& host, DesktopBridgeOptions bridge) {
    platform_installDesktopSinks(false);
    platform_msgBoxOverlayInstall(host);
    host.setIcon("icon.png");  // the asset builder's emblem, among the resources
    qv_bridgeInstall(std::make_unique<DesktopBridge>(std::move(bridge)));
    openSoundAfterFirstFrame(host);
    listenToLifecycle(app);
    app.applicationDidFinishLaunching();
}

void launch_finishWindowed(AppDelegate& app) {
    app.applicationWillTerminate();
    platform_uninstallDesktopSinks();  // the log goes last
}

void launch_startHeadless(AppDelegate& app, hx::Harness& harness) {
    platform_installDesktopSinks(true);  // after the harness chose its save directory
    qv_bridgeInstall(std::make_unique<DesktopBridge>(DesktopBridgeOptions{.headless = true}));
    app.applicationDidFinishLaunching();
    harness.step();
}

// A running scene at the start of a frame was drawn in an earlier one.
void launch_reportScenes(hx::Host& host, std::FILE* to) {
    host.addFrameHook([to, drawn = false, reported = std::string()]() mutable {
        hx::Scene* scene = hx::Director::instance().getRunningScene();
        const auto say = [to](const std::string& line) {
            std::fprintf(to, "hexpop: %s\n", line.c_str());
            std::fflush(to);
        };
        if (scene && !drawn) say("first frame");
        drawn = drawn || scene;
        if (!scene || dynamic_cast<hx::TransitionScene*>(scene) || scene->getName() == reported) return;
        reported = scene->getName();
        say("scene " + reported);
    });
}

std::optional<std::string> launch_scriptAnswer(const std::string& name) {
    if (name == "scene") return shownScene() ? shownScene()->getName() : "";
    if (name == "progress") return progress();
    const bool isCell = name.rfind("cell:", 0) == 0;
    const int cell = isCell ? cellNamed(name.substr(5)) : -1;
    if (name != "mode" && name != "shots" && name != "landed" && cell < 0) return std::nullopt;
    const BubRun* run = runningLevel();
    if (!run) return "no level";
    if (name == "mode") return run->mode == 0 ? "time" : run->mode == 1 ? "count" : "moving";
    if (name == "shots") return std::to_string(run->shots);
    if (name == "landed") return run->shots > 0 ? rowAndColumn(run->sendPos) : "none";
    const uint8_t byte = run->board[cell];
    return BubBase::isEmpty(byte) ? "empty" : std::to_string(byte);
}
