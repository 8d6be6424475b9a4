// hexpop: the desktop program. Without arguments it is the player's game:
// the application object starts the framework and runs the main menu. It can
// also open a level directly (--level) or one of the engine demos.
//
// The command line: printUsage below (hexpop --help).
//
// --level N opens level N (as the player counts, 1..225) directly, without
// the menus. --seed-add N (headless only) gives a save that has no seed
// offset yet the offset N instead of one from the clock, so a level's board,
// and with it where a scripted shot lands, is the same on every run.
// --renderer (window only; else settings.ini's renderer key, else auto)
// picks the window's renderer: auto takes SDL's software renderer where
// OpenGL is a software rasteriser or nothing is accelerated, else the GPU
// (engine/renderer_choice.h); the log says which and why.
// --headless draws with the software renderer off-screen at fixed 1/60 s
// steps, in --save-dir DIR (kept, so a scripted run can start from a given
// save and leave one behind) or else in a private temporary save directory;
// a script's steps are documented in engine/harness.h, its `expect` names at
// launch_scriptAnswer (launch.h). Resources: --res DIR, else HEXPOP_RES, else
// res/ or ../share/hexpop/ next to the program (its folder as the kernel
// knows it, wherever it was started from), else, for the program in the
// build tree only, the directory this build made them in.
// The exit status is non-zero when the script fails or the game finds no
// resources, and 2 for a bad command line (the reason and the usage on
// stderr); --help and --version print to stdout and exit 0.
//
// Start-up (launch.h): the save directory, the window or the harness, then
// the sinks, the bridge backend (windowed: the browser and the player's
// pictures folder; headless: recorded only), the sound device (window only,
// opened after the first frame) and the application object's launch.
// Escape is the platform's Back key (the host maps it); minimising and
// restoring the window are the background and the foreground. At the end the
// application object shuts the game down (headless: when it goes, before the
// harness), then the log closes.
// The log tells how long the first screen took to show ("start-up: ...",
// qvframework/startup_timing.h).
//
// In the browser (emscripten) there is no command line: the resources are the
// page's packed /res, the save directory its /save (kept in IndexedDB by the
// page), and the game starts windowed at the main menu on the canvas. The page
// calls hexpop_web_pageHidden and hexpop_web_answer (below); stdout, which the
// page puts on the console, gets "hexpop: first frame" and "hexpop: scene
// NAME" (launch_reportScenes). host.run() hands the frames to the page and
// does not return, so the host and the application object live on as
// statics. Nothing shuts down there: a tab closes without warning, so what is
// saved is saved as it happens (the store's commit, the settings), never at
// the end.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "launch.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/host.h"
#include "qvframework/startup_timing.h"  // Required for: qv_startupReportFirstFrame (the start-up line in the log)
#include "state/game_data.h"             // Required for: GAME_LEVELS

namespace {
constexpr const char* kTitle = "Hexpop";  // the window's title
}  // namespace

#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // Required for: EMSCRIPTEN_KEEPALIVE (what the page calls)

#include "platform/web_bridge.h"  // Required for: platform_webBridgeOptions (new tabs, downloads)

namespace {
hx::Host* webHost = nullptr;  // the page's one host, once it is open
}  // namespace

// The page is hidden (1: a tab in the background, a phone held upright) or
// shown again (0): the game's background and foreground.
extern "C" EMSCRIPTEN_KEEPALIVE void hexpop_web_pageHidden(int hidden) {
    if (webHost) webHost->setPageHidden(hidden != 0);
}

// launch_scriptAnswer's answer to NAME, "" for a name it does not know; the
// text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hexpop_web_answer(const char* name) {
    static std::string answer;
    answer = launch_scriptAnswer(name ? name : "").value_or("");
    return answer.c_str();
}

int main() {
    hx::FileUtils::instance().setSearchPaths({"/res"});
    static hx::Host host(launch_windowConfig({.title = kTitle}, std::nullopt));
    if (!host.ok()) return 1;
    webHost = &host;
    qv_startupReportFirstFrame(host);
    launch_reportScenes(host, stdout);
    static LaunchApp app({});
    launch_startWindowed(app, host, platform_webBridgeOptions());
    return host.run();
}
#else
namespace {

constexpr int kMaxSide = 8192;              // --size: pixels per side
constexpr int kMaxFrames = 1'000'000;       // --frames: about 4.6 hours of game time
constexpr int kMaxSeedAdd = 2'147'483'647;  // --seed-add: any positive offset the record can hold

struct Args {
    bool headless = false;
    std::string script, shots, res, saveDir;
    int width = 1280, height = 720;
    int frames = -1;
    LaunchChoice launch;                       // the main menu, a level or a demo
    std::optional<hx::RendererMode> renderer;  // --renderer; none: settings.ini's
};

// A whole decimal number from lo to hi, the whole text consumed: no sign,
// blank, trailing text or overflow.
bool parseWhole(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [stop, ec] = std::from_chars(s.data(), end, v);
    if (s.empty() || s[0] == '-' || ec != std::errc() || stop != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "WxH", each side 1..kMaxSide pixels.
bool parseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    return x != std::string::npos && parseWhole(std::string_view(s).substr(0, x), 1, kMaxSide, w) &&
           parseWhole(std::string_view(s).substr(x + 1), 1, kMaxSide, h);
}

// The usage of every flag, which --help prints and a bad command line gets
// after its reason; the manual page (dist/hexpop.6) lists the same flags.
void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: hexpop [--level N | --demo engine|widgets] [--size WxH] [--renderer auto|gpu|software] [--res DIR]\n"
                 "              [--save-dir DIR]\n"
                 "       hexpop --headless (--script FILE [--shots DIR] | --frames N) [--level N | --demo engine|widgets]\n"
                 "              [--size WxH] [--res DIR] [--save-dir DIR] [--seed-add N]\n"
                 "       hexpop --help | --version\n"
                 "  --level N       opens level N (1..%d) directly; without it the game starts at the main menu\n"
                 "  --demo NAME     shows the engine's or the widgets' demo instead of the game\n"
                 "  --size WxH      the window's (headless: the picture's) size in pixels, sides 1..%d (default 1280x720)\n"
                 "  --renderer M    the window's renderer: auto (software where OpenGL has no GPU), gpu or software\n"
                 "  --res DIR       the game's resources (else $HEXPOP_RES, else res/ or ../share/hexpop/ beside the program)\n"
                 "  --save-dir DIR  keeps the progress, the settings and the log in DIR (else ~/.local/share/hexpop/,\n"
                 "                  ~/.config/hexpop/ and ~/.local/state/hexpop/, or where $XDG_DATA_HOME, $XDG_CONFIG_HOME\n"
                 "                  and $XDG_STATE_HOME say)\n"
                 "  --headless      no window or sound: draws off screen at fixed 1/60 s steps, for scripts\n"
                 "  --script FILE   (headless) plays the script; the run fails when one of its expectations does not hold\n"
                 "  --shots DIR     (headless) where the script's pictures go (default: the current folder)\n"
                 "  --frames N      (headless) runs N frames (0..%d) without a script\n"
                 "  --seed-add N    (headless) a save without a seed offset gets N (1..%d), so its boards repeat\n"
                 "  --help          prints this usage and exits\n"
                 "  --version       prints the version and exits\n",
                 GAME_LEVELS, kMaxSide, kMaxFrames, kMaxSeedAdd);
}

int usage(const char* why) {
    std::fprintf(stderr, "hexpop: %s\n", why);
    printUsage(stderr);
    return 2;
}

// The folder of the running program, from the kernel (so a program started by
// name through PATH finds it too); argv[0]'s folder only where /proc is
// missing; "" when neither names one.
std::string programDir(const char* argv0) {
    std::error_code e;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
    if (!e && self.has_parent_path()) return self.parent_path().string();
    const std::string p = argv0 ? argv0 : "";
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The resources this build made, for the program where the build left it: a
// copy elsewhere (installed) never reads the build tree's.
std::string buildResourceDir([[maybe_unused]] const std::string& dir) {
#if defined(HEXPOP_BUILD_RES_DIR) && defined(HEXPOP_BUILD_PROGRAM_DIR)
    std::error_code e;
    if (std::filesystem::equivalent(dir, HEXPOP_BUILD_PROGRAM_DIR, e) && std::filesystem::is_directory(HEXPOP_BUILD_RES_DIR, e))
        return HEXPOP_BUILD_RES_DIR;
#endif
    return {};
}

// --res, HEXPOP_RES, next to the program, else (a program in its build tree)
// the resources of this build; "" when none is a directory.
std::string resourceDir(const Args& a, const char* argv0) {
    const std::string dir = programDir(argv0);
    const std::string found = hx::FileUtils::resolveResourceDir(a.res, dir);
    return found.empty() && !dir.empty() ? buildResourceDir(dir) : found;
}

// Parses the command line into `a`; returns -1 when it is fine, else the exit status.
int parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help") {
            printUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("hexpop %s\n", HEXPOP_VERSION);
            return 0;
        }
        if (arg == "--headless") a.headless = true;
        else if (arg == "--script") a.script = value();
        else if (arg == "--shots") a.shots = value();
        else if (arg == "--res") a.res = value();
        else if (arg == "--save-dir") a.saveDir = value();
        else if (arg == "--frames") {
            const std::string n = value();
            if (!parseWhole(n, 0, kMaxFrames, a.frames))
                return usage(
                    ("--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + n + "'").c_str());
        } else if (arg == "--demo") {
            a.launch.demo = value();
            if (a.launch.demo != "engine" && a.launch.demo != "widgets") return usage("--demo wants engine or widgets");
        } else if (arg == "--level") {
            const std::string n = value();
            if (!parseWhole(n, 1, GAME_LEVELS, a.launch.level))
                return usage(("--level wants a level number from 1 to 225, not '" + n + "'").c_str());
        } else if (arg == "--seed-add") {
            const std::string n = value();
            if (!parseWhole(n, 1, kMaxSeedAdd, a.launch.seedAdd))
                return usage(
                    ("--seed-add wants a whole number from 1 to " + std::to_string(kMaxSeedAdd) + ", not '" + n + "'").c_str());
        } else if (arg == "--renderer") {
            const std::string mode = value();
            if (!hx::parseRendererMode(mode, a.renderer.emplace()))
                return usage(("--renderer wants auto, gpu or software, not '" + mode + "'").c_str());
        } else if (arg == "--size") {
            const std::string size = value();
            if (!parseSize(size, a.width, a.height))
                return usage(("--size wants WxH with sides from 1 to 8192, e.g. 1280x720, not '" + size + "'").c_str());
        } else return usage(("unknown option " + arg).c_str());
    }
    if (a.launch.level > 0 && !a.launch.demo.empty()) return usage("--level and --demo exclude each other");
    if (a.renderer && a.headless) return usage("--renderer is for the window (headless always draws in software)");
    if (a.launch.seedAdd > 0 && !a.headless)
        return usage("--seed-add is for --headless runs (it would change the player's boards)");
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (const int status = parseArgs(argc, argv, a); status >= 0) return status;
    const std::string res = resourceDir(a, argv[0]);
    if (!res.empty()) hx::FileUtils::instance().setSearchPaths({res});
    else if (a.launch.demo.empty()) {
        std::fprintf(stderr, "hexpop: the game's resources were not found: give --res DIR or set HEXPOP_RES\n");
        return 1;
    }

    if (a.headless) {
        if (a.script.empty() == (a.frames < 0)) return usage("--headless wants --script FILE or --frames N");
        hx::Harness h({.width = a.width, .height = a.height, .title = kTitle}, a.saveDir);
        if (!h.ok()) return 1;
        qv_startupReportFirstFrame(h.host());
        LaunchApp app(a.launch);
        launch_startHeadless(app, h);
        if (a.frames >= 0) {
            h.step(a.frames);
            return 0;
        }
        std::error_code ec;
        if (std::filesystem::is_directory(a.script, ec))
            return usage(("--script names a directory: " + a.script).c_str());
        std::ifstream script(a.script);
        if (!script) return usage(("cannot read " + a.script).c_str());
        const std::string shots = a.shots.empty() ? std::string(".") : a.shots;
        hx::FileUtils::createDirectory(shots);
        return hx::runScript(h, script, shots, std::cerr, launch_scriptAnswer);
    }

    if (!a.saveDir.empty() && !hx::FileUtils::instance().setWritablePath(a.saveDir)) {
        std::fprintf(stderr, "hexpop: cannot use the save directory %s\n", a.saveDir.c_str());
        return 1;
    }
    hx::Host host(launch_windowConfig({.width = a.width, .height = a.height, .title = kTitle}, a.renderer));
    if (!host.ok()) return 1;
    qv_startupReportFirstFrame(host);
    LaunchApp app(a.launch);
    launch_startWindowed(app, host, {.headless = false});
    const int status = host.run();
    launch_finishWindowed(app);
    return status;
}
#endif
