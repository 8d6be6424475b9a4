// qvwidgets/key_focus.h - menus and dialogs from the keyboard (and from a
// gamepad, which the host maps to the same keys): a focus ring moved between
// the buttons a finger could reach, and Enter pressing the focused one.
//
// One process-wide keyboard listener (qv_keyFocusInstall, after qv_init)
// takes Tab, the arrows, Enter and Space. It moves among the buttons of the
// topmost touchable layer of the running scene: walking the scene from the
// node drawn last down, every reachable, enabled, visible menu item whose
// centre is on screen (and inside its scroll parent's view), until the first
// item that covers the whole screen (a touch blocker: a dialog's backdrop, a
// lesson's, the countdown's), which hides everything below it as it does for
// a finger. A node that takes keys of its own (QVKeyReceiver: the play field)
// ends the walk too and is handed the keys the ring does not use.
//
// Keys, per press (releases go to the receiver that took the press):
//   key          ring hidden                  ring shown
//   Tab          ring on the default button   next button in reading order (wraps)
//   arrow        ring on the default button   nearest button in that direction (none: stays)
//   Enter/Space  ring on the default button   the button is pressed as a tap (same callbacks, sound)
// With a receiver below the buttons, only Tab, and Enter while the ring shows,
// stay with the ring; every other key goes to the receiver (the ring hides).
// The default button is the largest one (a screen's main action); ties go to
// reading order (top row first, left to right).
//
// The ring is a child of the scene it shows on, drawn above everything, so
// every screen starts without one; any touch hides it: mouse players never
// see it. Dependencies: engine (event dispatcher, director, menu, renderer),
// qv_menu.h (scroll parents). Main thread only.
//
//   qv_keyFocusInstall();                            // once, at start-up
//   class Field : public hx::Layer, public QVKeyReceiver {
//       bool onKeyQV(hx::KeyCode k, bool pressed) override;  // true: taken
//   };
#pragma once

#include <vector>  // Required for: the buttons of a layer

#include "engine/event_dispatcher.h"  // Required for: hx::KeyCode
#include "engine/menu.h"              // Required for: hx::MenuItem (the buttons)
#include "engine/scene.h"             // Required for: hx::Scene

// [SECTION] A node that takes keys of its own
class QVKeyReceiver {
public:
    virtual ~QVKeyReceiver() = default;
    virtual bool onKeyQV(hx::KeyCode key, bool pressed) = 0;  // true: taken (no later listener sees it)
};

// [SECTION] The topmost touchable layer
struct QVKeyLayer {
    std::vector<hx::MenuItem*> buttons;  // reachable buttons above the first blocker, in reading order
    hx::Node* receiver = nullptr;        // the QVKeyReceiver under them, if no blocker hides it
};
QVKeyLayer qv_keyFocusLayer(hx::Scene* scene);  // what the keys may reach on scene now; empty for null

// [SECTION] The listener and the ring
void qv_keyFocusInstall();    // adds the keyboard listener and the touch watcher; a second call does nothing
void qv_keyFocusUninstall();  // removes both (tests); nothing when not installed
bool qv_keyFocusIsInstalled();
hx::MenuItem* qv_keyFocusGetFocused(hx::Scene* scene);  // the button the ring shows on scene, or null (no ring shown)
void qv_keyFocusHide(hx::Scene* scene);                 // hides scene's ring (it comes back on the next key)
