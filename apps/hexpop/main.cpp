// hexpop: the desktop program. Until the game's screens exist it runs the
// engine demo.
//
//   hexpop [--demo engine|widgets] [--size WxH] [--res DIR] [--save-dir DIR]
//   hexpop --headless --script FILE --shots DIR [--demo ...] [--size WxH]
//   hexpop --headless --frames N
//
// --headless draws with the software renderer off-screen at fixed 1/60 s
// steps in a private save directory; a script's steps are documented in
// engine/harness.h. The exit status is non-zero when the script fails.
#include <cstdio>
#include <cstdlib>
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

namespace {

struct Args {
    bool headless = false;
    std::string script, shots, res, saveDir;
    int width = 1280, height = 720;
    int frames = -1;
    std::string demo = "engine";
};

hx::Scene* firstScene(const Args& a) {
    return a.demo == "widgets" ? demo::createWidgetsScene() : demo::createMainScene();
}

bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "hexpop: %s\nusage: hexpop [--demo engine|widgets] [--size WxH] [--res DIR] [--save-dir DIR]\n"
                 "       hexpop --headless (--script FILE --shots DIR | --frames N) [--size WxH]\n",
                 why);
    return 2;
}

std::string exeDir(const char* argv0) {
    const std::string p = argv0;
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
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
        }
        else if (arg == "--size") {
            if (!parseSize(value(), a.width, a.height)) return usage("--size wants WxH, e.g. 1280x720");
        } else return usage(("unknown option " + arg).c_str());
    }
    const std::string res = hx::FileUtils::resolveResourceDir(a.res, exeDir(argv[0]));
    if (!res.empty()) hx::FileUtils::instance().setSearchPaths({res});

    if (a.headless) {
        if (a.script.empty() == (a.frames < 0)) return usage("--headless wants --script FILE or --frames N");
        hx::Harness h({.width = a.width, .height = a.height});
        if (!h.ok()) return 1;
        platform_installDesktopSinks(true);  // after the harness chose its save directory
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
    hx::Director::instance().runWithScene(firstScene(a));
    return host.run();
}
