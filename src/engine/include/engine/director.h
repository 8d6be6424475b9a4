// engine/director.h - the frame loop, the scene stack and the shared services.
//
// One frame, mainLoop(dt):
//   1. the scheduler's update(dt): per-frame callbacks, then the action
//      manager (system priority, first of all), then the interval timers
//   2. the work other threads posted to the main queue
//   3. a pending scene change: the outgoing scene exits (and is cleaned up
//      when the change asked for it), the next one enters
//   4. the running scene is drawn (when a renderer is set and something
//      may look different, below)
//   5. the autorelease pool is drained
// Touch and other input events are dispatched by the host between frames.
//
// Drawing only what changed: a frame draws when something may look different
// since the last one drew: a node moved, turned, was resized, recoloured,
// shown, hidden, added, removed or reordered, a sprite, label, texture or
// progress changed, a particle system had particles, input arrived, the scene
// changed, the view took a new shape, or the renderer changed. The setters
// raise the flag (setNeedsDraw), so an action or a timer that changes
// nothing costs no drawing; a scene may draw what its actions change less
// often (Scene::setAnimationDrawInterval), while input and the rest draw at
// once (setNeedsDrawNow). Otherwise the frame runs its timers and actions
// and draws nothing: a window shows the last picture, which is still right,
// so a dialog or a paused level over a still scene costs next to nothing.
// On a software renderer a frame that draws draws only the pixels that differ
// from the frame before (renderer.h), so a turning glow redraws its own
// square, not the whole level. setDamageCheck(true) (or HEXPOP_CHECK_DAMAGE=1
// in the environment) draws every such frame whole as well and compares the
// two: a frame that differs is logged and counted.
//
// Scene changes (push, pop, replace, pop to a level) are only recorded; they
// apply at step 3 of the next frame, so until then the running scene is the
// old one. Popping the last scene ends the application: isEnded() turns true
// after the end hooks ran.
//
// The director lives until the process ends (it is never destroyed, so the
// statics that are destroyed at exit may still reach its scheduler). What it
// and the other engine services hold is released by shutdown(), which the
// application calls once before the window goes (a headless harness, as it goes):
//   1. the scenes leave as at the end (end hooks first), unless they already did
//   2. every schedule, event listener, sprite frame and cached texture goes
//   3. the audio output closes, then the key-value store
// Afterwards it is a fresh director, as after reset().
//
//   auto& d = hx::Director::instance();
//   d.runWithScene(scene);
//   while (!d.isEnded()) { host.pollEvents(); d.mainLoop(1.0f / 60); host.present(); }
//
// Dependencies: node, scene, scheduler, action, view, renderer; for shutdown() the
// event dispatcher, the caches, audio and the key-value store. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/action.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/types.h"
#include "engine/view.h"

namespace hx {

class Renderer;
class Scene;

class Director {
public:
    static Director& instance();

    // [SECTION] Services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    void setScheduler(Scheduler* s);  // the action manager moves to the new one
    ActionManager* getActionManager() const { return actionManager_.get(); }
    View& getView() { return view_; }
    Renderer* getRenderer() const { return renderer_; }
    void setRenderer(Renderer* r) {
        renderer_ = r;
        setNeedsDrawNow();
    }  // null: frames are run but not drawn
    Size getWinSize() const { return view_.designResolution(); }
    Size getVisibleSize() const { return view_.visibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.visibleOrigin(); }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setClearColor(Color4B c) {
        clear_ = c;
        setNeedsDrawNow();
    }
    Color4B getClearColor() const { return clear_; }

    // [SECTION] Scenes
    void runWithScene(Scene* s);  // the first scene
    void pushScene(Scene* s);
    void replaceScene(Scene* s);
    void popScene();  // the last one ends the application
    void popToRootScene() { popToSceneStackLevel(1); }
    void popToSceneStackLevel(int level);  // keeps scenes 0 .. level-1; level <= 0 ends the application
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }  // the scene that runs from the next frame on, or null
    // Null drops the recorded change, so that a caller can run it another way
    // (a transition to the same scene); a scene not on the stack is refused.
    void setNextScene(Scene* s);
    bool isSendCleanupToScene() const { return sendCleanup_; }  // the outgoing scene is cleaned up at the change
    void setSendCleanupToScene(bool cleanup) { sendCleanup_ = cleanup; }
    const std::vector<Scene*>& getSceneStack() const { return stack_; }  // bottom first

    // [SECTION] Frames
    bool mainLoop(float dt);  // true when the frame was drawn (a window then presents it)
    unsigned getTotalFrames() const { return frames_; }
    unsigned getDrawnFrames() const { return drawnFrames_; }  // of getTotalFrames(), those that drew
    struct DamageCheck {
        unsigned partFrames = 0, differing = 0;  // frames drawn in part (or not at all); of those, not as drawn whole
        Rect lastDamage;                         // the pixels the last of them drew (top-left origin; empty: none)
    };
    void setDamageCheck(bool on) { damageCheck_ = on; }
    const DamageCheck& getDamageCheck() const { return checked_; }
    void setNeedsDraw() { needsDraw_ = true; }                // a later frame draws; see the overview
    void setNeedsDrawNow() { needsDraw_ = drawNow_ = true; }  // the next frame draws, whatever the scene's interval
    bool needsDraw() const { return needsDraw_; }
    float getDeltaTime() const { return dt_; }
    void end();     // ends at the start of the next frame
    void endNow();  // ends at once: end hooks, then the scenes exit and are cleaned up; nothing when ended
    bool isEnded() const { return ended_; }
    void addEndHook(std::function<void()> fn) { endHooks_.push_back(std::move(fn)); }
    void reset();     // back to a fresh director (tests and the harness); keeps the view and the renderer
    void shutdown();  // the engine's ordered shut-down (above); reset() plus the services' contents

private:
    Director();
    void applyNextScene();
    bool drawFrame();          // step 4; true when it drew
    void drawRunning();        // the running scene, only where it changed when the renderer can
    void checkAgainstWhole();  // the frame just drawn in part against the same frame drawn whole
    void purge();

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    View view_;
    Renderer* renderer_ = nullptr;
    std::vector<Scene*> stack_;  // retained
    Scene* running_ = nullptr;   // retained
    Scene* next_ = nullptr;      // not retained (it is on the stack)
    bool sendCleanup_ = false;
    bool ending_ = false, ended_ = false;
    double interval_ = 1.0 / 60;
    unsigned frames_ = 0, drawnFrames_ = 0;
    bool needsDraw_ = true, drawNow_ = true;
    float sinceDraw_ = 0;  // seconds of frames since the last one that drew
    Size drawnFrame_;      // the view's frame size and viewport when the last frame drew
    Rect drawnViewport_;
    float dt_ = 0;
    Color4B clear_{0, 0, 0, 255};
    std::vector<std::function<void()>> endHooks_;
    bool damageCheck_ = false;
    DamageCheck checked_;
};

}  // namespace hx
