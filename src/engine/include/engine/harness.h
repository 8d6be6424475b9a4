// engine/harness.h - the whole program driven headless, for tests and tools.
//
// A Harness owns a headless Host (software rendering into an off-screen
// frame), a save directory (a private temporary one, removed at the end, or
// one the caller names, made when missing and kept), and steps frames of exactly
// 1/60 s. Touches are scripted at design coordinates (the canvas points the
// game lays out in); queries read the scene stack and the nodes on screen.
//
//   hx::Harness h({.width = 1280, .height = 720});
//   hx::Director::instance().runWithScene(scene);
//   h.step();                      // the scene enters
//   h.tap({640, 360});             // press, one frame, release, one frame
//   h.shot("/tmp/after-tap.png");
//
// Scripts (runScript): one step per line, '#' starts a comment:
//   tap X Y | drag X1 Y1 X2 Y2 FRAMES | hold X Y FRAMES | wait FRAMES |
//   down X Y | move X Y | up X Y (one touch event, then a frame) |
//   key NAME [FRAMES] (press, FRAMES frames (default 1), release, a frame) |
//   shot NAME | expect-scene NAME | expect NAME VALUE
// Key names: back, menu, enter, space, left, right, up, down, tab, swap.
// `shot NAME` writes DIR/NAME.png (NAME: letters, digits, '-', '_', '.').
// `expect NAME VALUE` asks the program's ScriptQuery for NAME and compares
// its answer with VALUE (one word), so a script can check what only the game
// knows ("expect landed 3,5"); a name the query does not answer fails.
//
// Dependencies: host, director, event_dispatcher, file_utils, user_default. Main thread only.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"  // Required for: hx::KeyCode (scripted keys)
#include "engine/host.h"

namespace hx {

class Node;

class Harness {
public:
    static constexpr float kStep = 1.0f / 60;

    explicit Harness(HostConfig config = {}, const std::string& saveDir = "");  // headless whatever config.headless says; saveDir "": a fresh temporary one
    ~Harness();  // ends the director; removes the save directory only when it was the temporary one
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool ok() const {
        return host_.ok() && !saveDir_.empty();
    }  // false: no renderer, or no save directory (never the player's)
    void step(int frames = 1);
    void resize(int w, int h) { host_.resizeFrame(w, h); }  // the frame changes shape, as a resized window (pixels)
    void setDrawing(bool on);  // off: frames run their timers, actions and touches but draw nothing (fast forward); snapshots then read an empty frame
    void touchDown(Vec2 design, int id = 0);  // the touch's events go out between frames
    void touchMove(Vec2 design, int id = 0);
    void touchUp(Vec2 design, int id = 0);
    void tap(Vec2 design);                      // down, a frame, up, a frame
    void drag(Vec2 from, Vec2 to, int frames);  // down, `frames` moves along the line (a frame each), up, a frame
    void hold(Vec2 at, int frames);             // down, `frames` frames, up, a frame
    void key(KeyCode key, int frames = 1);      // pressed, `frames` frames, released, a frame
    static std::optional<KeyCode> keyNamed(const std::string& name);  // a script's key name ("left"), or nullopt
    bool shot(const std::string& path) { return host_.saveSnapshot(path); }
    unsigned frames() const { return frames_; }
    const std::string& saveDir() const { return saveDir_; }
    Host& host() { return host_; }

    std::string runningSceneName() const;             // a transition answers with its incoming scene's name
    std::vector<std::string> sceneStack() const;      // names, bottom first
    Node* findByTag(int tag) const;                   // depth first in the running scene, or null
    Node* findByPath(const std::string& path) const;  // child names joined by '/', from the running scene
    static std::string textOf(const Node* node);      // a label's text, "" for other nodes

private:
    Vec2 toPixel(Vec2 design) const;
    Host host_;
    std::string saveDir_;       // ends in '/'; "" when none could be had
    bool ownsSaveDir_ = false;  // the temporary one, removed at the end
    unsigned frames_ = 0;
};

// The answer to a script's `expect NAME VALUE`: NAME's value now, as text, or
// nullopt for a name the program does not know. The engine knows no game
// state, so the program that runs the script supplies the answers.
using ScriptQuery = std::function<std::optional<std::string>(const std::string& name)>;

// Runs a script; returns 0 when every step worked and every expectation held,
// otherwise 1 (the reason on `err`). Without a query every `expect` fails.
int runScript(Harness& h, std::istream& script, const std::string& shotsDir, std::ostream& err, const ScriptQuery& query = {});

}  // namespace hx
