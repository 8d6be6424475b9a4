// hexpop: the desktop program. It starts the player's game on the newest
// open level (the highest level with lvStar >= 0; there is no main menu
// yet), or the level given with --level, or one of the engine demos.
//
//   hexpop [--level N | --demo engine|widgets] [--size WxH] [--res DIR] [--save-dir DIR]
//   hexpop --headless (--script FILE --shots DIR | --frames N) [--level N | --demo ...] [--size WxH]
//
// --level N opens level N (as the player counts, 1..225) directly, without
// the level pages. --headless draws with the software renderer off-screen at
// fixed 1/60 s steps in a private save directory; a script's steps are
// documented in engine/harness.h. Resources: --res DIR, else HEXPOP_RES,
// else res/ next to the program, else the directory this build made them in.
// The exit status is non-zero when the script fails or the game finds no
// resources, and 2 for a bad command line.
//
// Start-up, before any scene: the framework's files on the engine, the
// sprite-sheet loader and every sheet of the resource list, the log and
// message-box sinks, the play field's routes into the screens, the saved
// state, and the sound player's switches (the saved `sound` and `music`).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "demo_scene.h"
#include "widgets_demo.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "platform/message_box.h"
#include "platform/message_box_overlay.h"
#include "play/game_run.h"
#include "qvframework/resource_files.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/sound_player.h"
#include "screens/game_data.h"
#include "screens/screen_nav.h"

namespace {

struct Args {
    bool headless = false;
    std::string script, shots, res, saveDir;
    int width = 1280, height = 720;
    int frames = -1;
    std::string demo;  // "" the game, else "engine" or "widgets"
    int level = 0;     // 0: the newest open level; else the level as the player counts (1..225)
};

// The highest level that is open (lvStar >= 0), 0-based; 0 when none is.
int newestOpenLevel(const GameData& gd) {
    for (int lv = GAME_LEVELS - 1; lv > 0; --lv)
        if (gd.lvStar[lv] >= 0) return lv;
    return 0;
}

hx::Scene* firstScene(const Args& a) {
    if (a.demo == "widgets") return demo::createWidgetsScene();
    if (a.demo == "engine") return demo::createMainScene();
    GameData* gd = GameData::getInstance();
    gd->lvPick = a.level > 0 ? a.level - 1 : newestOpenLevel(*gd);
    return GameRun::createScene();  // copies lvPick into runLv
}

// The framework's start-up steps, once the resource directory, the save
// directory and the sinks are in place.
void startGame() {
    qv_fileInstallEngineBackend();
    qv_gateInstallSheetLoader();
    qv_gateRegisterResourceSheets();
    screens_installPlayRoutes();
    GameData::getInstance();
    QVPlayer::getInstance()->setSoundEnableFunc([] { return GameData::getInstance()->sound != 0; });
    QVPlayer::getInstance()->setMusicEnableFunc([] { return GameData::getInstance()->music != 0; });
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
                 "  --level N  opens level N (1..%d); without it the game starts on the newest open level\n",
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
        hx::Harness h({.width = a.width, .height = a.height});
        if (!h.ok()) return 1;
        platform_installDesktopSinks(true);  // after the harness chose its save directory
        startGame();
        hx::Director::instance().runWithScene(firstScene(a));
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
    hx::Host host({.width = a.width, .height = a.height});
    if (!host.ok()) return 1;
    platform_msgBoxOverlayInstall();
    startGame();
    hx::Director::instance().runWithScene(firstScene(a));
    return host.run();
}
