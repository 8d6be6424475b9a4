// hexpop: the desktop program. Without arguments it is the player's game:
// the application object starts the framework and runs the main menu. It can
// also open a level directly (--level) or one of the engine demos.
//
//   hexpop [--level N | --demo engine|widgets] [--size WxH] [--res DIR] [--save-dir DIR]
//   hexpop --headless (--script FILE --shots DIR | --frames N) [--level N | --demo ...] [--size WxH]
//
// --level N opens level N (as the player counts, 1..225) directly, without
// the menus. --headless draws with the software renderer off-screen at
// fixed 1/60 s steps in a private save directory; a script's steps are
// documented in engine/harness.h. Resources: --res DIR, else HEXPOP_RES,
// else res/ next to the program, else the directory this build made them in.
// The exit status is non-zero when the script fails or the game finds no
// resources, and 2 for a bad command line.
//
// Start-up, before any scene: the log and message-box sinks (they need the
// save directory), the sound device (window only), then the application
// object's launch (framework start-up, routes, sound switches, frame
// interval, heart clock) with the main menu, or the same start-up with the
// level or demo as the first scene. Escape is the platform's Back key (the
// host maps it); minimising and restoring the window are the background and
// the foreground. At the end the application object shuts the game down
// (headless: when it goes, before the harness), then the log closes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "demo_scene.h"
#include "widgets_demo.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "platform/message_box.h"
#include "platform/message_box_overlay.h"
#include "play/game_run.h"
#include "qvframework/startup.h"
#include "screens/app_delegate.h"
#include "screens/game_data.h"
#include "screens/screen_nav.h"

namespace {

constexpr const char* kTitle = "Hexpop";  // the window's title

struct Args {
    bool headless = false;
    std::string script, shots, res, saveDir;
    int width = 1280, height = 720;
    int frames = -1;
    std::string demo;  // "" the game, else "engine" or "widgets"
    int level = 0;     // 0: the main menu; else the level as the player counts (1..225)
};

// A launch that skips the main menu: the application's start-up with the
// level or the demo as the first scene.
class DirectLaunch : public AppDelegate {
public:
    explicit DirectLaunch(const Args& a) : args_(a) {}
    bool applicationDidFinishLaunching() override {
        if (args_.demo.empty() && args_.level == 0) return AppDelegate::applicationDidFinishLaunching();
        qv_init();
        screens_installPlayRoutes();
        installSoundSwitches();
        hx::Director::instance().setAnimationInterval(1.0 / 60);
        hx::Director::instance().runWithScene(startScene());
        return true;
    }

private:
    hx::Scene* startScene() const {
        if (args_.demo == "widgets") return demo::createWidgetsScene();
        if (args_.demo == "engine") return demo::createMainScene();
        GameData::getInstance()->lvPick = args_.level - 1;
        return GameRun::createScene();  // copies lvPick into runLv
    }
    Args args_;
};

// The application's background and foreground handlers, ahead of the
// framework's own listeners of the same events.
void listenToLifecycle(AppDelegate& app) {
    constexpr int kBeforeFramework = -1;
    auto& events = hx::EventDispatcher::instance();
    events.addEventListenerWithFixedPriority(
        hx::EventListenerCustom::create(hx::kEventComeToBackground, [&app](hx::EventCustom*) { app.applicationDidEnterBackground(); }),
        kBeforeFramework);
    events.addEventListenerWithFixedPriority(
        hx::EventListenerCustom::create(hx::kEventComeToForeground, [&app](hx::EventCustom*) { app.applicationWillEnterForeground(); }),
        kBeforeFramework);
}

bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// A whole decimal number 1..225; anything else (sign, trailing text, range) is refused.
bool parseLevel(const std::string& s, int& level) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    level = std::atoi(s.c_str());
    return level >= 1 && level <= GAME_LEVELS;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "hexpop: %s\n"
                 "usage: hexpop [--level N | --demo engine|widgets] [--size WxH] [--res DIR] [--save-dir DIR]\n"
                 "       hexpop --headless (--script FILE --shots DIR | --frames N) [--level N | --demo ...] [--size WxH]\n"
                 "  --level N  opens level N (1..%d); without it the game starts at the main menu\n",
                 why, GAME_LEVELS);
    return 2;
}

std::string exeDir(const char* argv0) {
    const std::string p = argv0;
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// --res, HEXPOP_RES, next to the program, else the resources of this build; "" when none is a directory.
std::string resourceDir(const Args& a, const char* argv0) {
    const std::string found = hx::FileUtils::resolveResourceDir(a.res, exeDir(argv0));
    if (!found.empty()) return found;
#ifdef HEXPOP_BUILD_RES_DIR
    if (std::error_code e; std::filesystem::is_directory(HEXPOP_BUILD_RES_DIR, e)) return HEXPOP_BUILD_RES_DIR;
#endif
    return {};
}

// Parses the command line into `a`; returns -1 when it is fine, else the exit status.
int parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--headless") a.headless = true;
        else if (arg == "--script") a.script = value();
        else if (arg == "--shots") a.shots = value();
        else if (arg == "--res") a.res = value();
        else if (arg == "--save-dir") a.saveDir = value();
        else if (arg == "--frames") a.frames = std::atoi(value().c_str());
        else if (arg == "--demo") {
            a.demo = value();
            if (a.demo != "engine" && a.demo != "widgets") return usage("--demo wants engine or widgets");
        } else if (arg == "--level") {
            const std::string n = value();
            if (!parseLevel(n, a.level)) return usage(("--level wants a level number from 1 to 225, not '" + n + "'").c_str());
        } else if (arg == "--size") {
            if (!parseSize(value(), a.width, a.height)) return usage("--size wants WxH, e.g. 1280x720");
        } else return usage(("unknown option " + arg).c_str());
    }
    if (a.level > 0 && !a.demo.empty()) return usage("--level and --demo exclude each other");
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (const int status = parseArgs(argc, argv, a); status >= 0) return status;
    const std::string res = resourceDir(a, argv[0]);
    if (!res.empty()) hx::FileUtils::instance().setSearchPaths({res});
    else if (a.demo.empty()) {
        std::fprintf(stderr, "hexpop: the game's resources were not found: give --res DIR or set HEXPOP_RES\n");
        return 1;
    }

    if (a.headless) {
        if (a.script.empty() == (a.frames < 0)) return usage("--headless wants --script FILE or --frames N");
        hx::Harness h({.width = a.width, .height = a.height, .title = kTitle});
        if (!h.ok()) return 1;
        platform_installDesktopSinks(true);  // after the harness chose its save directory
        DirectLaunch app(a);
        app.applicationDidFinishLaunching();
        h.step();
        if (a.frames >= 0) {
            h.step(a.frames);
            return 0;
        }
        std::ifstream script(a.script);
        if (!script) return usage(("cannot read " + a.script).c_str());
        const std::string shots = a.shots.empty() ? std::string(".") : a.shots;
        hx::FileUtils::createDirectory(shots);
        return hx::runScript(h, script, shots, std::cerr);
    }

    if (!a.saveDir.empty()) hx::FileUtils::instance().setWritablePath(a.saveDir);
    platform_installDesktopSinks(false);
    hx::Host host({.width = a.width, .height = a.height, .title = kTitle});
    if (!host.ok()) return 1;
    platform_msgBoxOverlayInstall();
    hx::AudioEngine::instance().init();  // silent, with a message, when there is no sound device
    DirectLaunch app(a);
    listenToLifecycle(app);
    app.applicationDidFinishLaunching();
    const int status = host.run();
    app.applicationWillTerminate();  // while the window and the sound device are still there
    platform_uninstallDesktopSinks();  // the log goes last
    return status;
}
