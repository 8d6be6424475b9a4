// launch.h - hexpop's start-up around the application object, shared by the
// desktop program and the whole-program tests.
//
// Windowed (launch_startWindowed, once the window host is open): the desktop
// sinks (the log in the state directory, message boxes queued for the
// overlay), the message-box overlay, the windowed bridge backend (pages in
// the player's browser, shared screenshots in the player's pictures folder),
// the sound device (opened once the first frame is on screen), the
// application's background and foreground handlers, then the launch.
// Headless (launch_startHeadless, on a harness): the recording sinks and the
// recording bridge backend (nothing is opened), then the launch and its first
// frame. A headless script's `expect` steps are answered by
// launch_scriptAnswer.
//
//   LaunchApp app({.level = 7});
//   hx::Host host(launch_windowConfig({.width = 1280, .height = 720}, std::nullopt));
//   launch_startWindowed(app, host, {.headless = false});
//   const int status = host.run();
//   launch_finishWindowed(app);
//
// Dependencies: the application object (screens), the platform's desktop
// sinks, overlay and bridge backend, the engine's host and harness. Main
// thread only.
#pragma once

#include <cstdio>    // Required for: std::FILE (the scene report)
#include <optional>  // Required for: the script's answers
#include <string>    // Required for: std::string (the demo's name)

#include "engine/host.h"              // Required for: hx::HostConfig (the window's)
#include "platform/desktop_bridge.h"  // Required for: DesktopBridgeOptions
#include "screens/app_delegate.h"     // Required for: AppDelegate (the base)

namespace hx {
class Harness;
class Scene;
}  // namespace hx

struct LaunchChoice {
    std::string demo{};  // "" the game, else "engine" or "widgets"
    int level = 0;       // 0: the main menu; else the level as the player counts (1..225)
    int seedAdd = 0;     // 0: the save's seed offset, or one from the clock; else the offset a save without one gets
};

// The application object of the program: the main menu, or a level opened
// directly through the whole launch (heartbeat, foreground ad, heart clock)
// and the booster draw the level-start panel makes, with nothing bought; a
// demo starts only the framework, with the demo as the first scene.
class LaunchApp : public AppDelegate {
public:
    explicit LaunchApp(LaunchChoice choice) : choice_(std::move(choice)) {}
    bool applicationDidFinishLaunching() override;

protected:
    QVScene* firstScene() override;  // the main menu or the level's play scene

private:
    hx::Scene* demoScene() const;
    LaunchChoice choice_;
};

hx::HostConfig launch_windowConfig(hx::HostConfig config, std::optional<hx::RendererMode> asked);  // before the window opens: the desktop sinks (so the host's renderer line reaches the log file; launch_startWindowed installs them again, the file kept), then config with the renderer asked for on the command line, else settings.ini's
void launch_startWindowed(AppDelegate& app, hx::Host& host, DesktopBridgeOptions bridge);  // host: the open window; bridge: the windowed backend's options (headless = false); the launch runs before it returns
void launch_finishWindowed(AppDelegate& app);  // after the frame loop: the application's shut-down while the window and the sound device are still there, then the log closes
void launch_startHeadless(AppDelegate& app, hx::Harness& harness);  // the recording backend, the launch, one frame

// For a test that watches the program from outside (the browser page's): a
// line "hexpop: first frame" once the first frame has been drawn, and
// "hexpop: scene NAME" each time another screen is in and takes touches (the
// running scene's name, once its transition is over), each written to `to`
// and flushed, at the start of the host's next frame.
void launch_reportScenes(hx::Host& host, std::FILE* to);

// The game as a headless script's `expect NAME VALUE` sees it (an
// hx::ScriptQuery), and the browser page's test through hexpop_web_answer:
//   scene     the running screen's name (a transition's incoming one); "" before the first
//   progress  "open N stars1 S": the highest level open (as the player
//             counts, 1..225) and level 1's best stars (0..3)
// and the running level:
//   mode      "time", "count" (ball count) or "moving"
//   shots     shots fired in the level so far
//   landed    "R,C", row and column of the cell where the last shot's ball
//             landed (as the shot was resolved); "none" before the first
//   cell:R,C  that board cell now: "empty", or its byte (0..6 colours,
//             7 rainbow, 8 bomb, 9 question mark)
// which answer "no level" while no level is running; nullopt for any other
// name or for a cell off the board.
std::optional<std::string> launch_scriptAnswer(const std::string& name);
