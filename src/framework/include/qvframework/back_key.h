// qvframework/back_key.h - the Back key (Android back button, Escape on the desktop)
//
// One keyboard listener, installed once by qv_init() (or by
// qv_backKeyInstall() in tests), turns a press of the engine's Back key into
// one question to the running screen: the layers that are direct children of
// the running QVScene and implement QVBackHandler are asked in drawing order
// reversed (the topmost first: higher z first, later-added first among equal
// z), and the first whose onBackQV() returns true has handled it; the rest
// are not asked. Hidden layers are skipped. While a transition plays, or
// while the scene stack has a change pending, Back does nothing (the screen
// on its way out must not react).
//
// A screen (or a dialog layer added on top of a screen) that reacts to Back:
//   class GamePause : public hx::Layer, public QVBackHandler {
//     bool onBackQV() override { resume(); return true; }
//   };
// A screen that returns false (or implements nothing) lets Back fall through;
// nothing happens when no layer takes it.
//
// Dependencies: engine (event dispatcher, director), scene_stack. Main thread only.
#pragma once

#include "engine/scene.h"  // Required for: hx::Scene (qv_backKeyDispatch)

// [SECTION] The handler interface of a layer
class QVBackHandler {
public:
    virtual ~QVBackHandler() = default;
    virtual bool onBackQV() = 0;  // true: handled (no lower layer is asked); false: let the layer below answer
};

// [SECTION] The listener
void qv_backKeyInstall();  // adds the process-wide Back listener (fixed priority); a second call does nothing while it is registered
void qv_backKeyUninstall();    // removes it (the framework's shut-down, tests); nothing when not installed
bool qv_backKeyIsInstalled();  // the listener is registered with the dispatcher
bool qv_backKeyDispatch(hx::Scene* scene);  // asks scene's QVBackHandler children, topmost first; true when one handled it; null or a transition: false
