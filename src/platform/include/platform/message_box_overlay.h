// platform/message_box_overlay.h - shows the desktop's pending message boxes
// inside the game, one at a time, without stopping the frame loop.
//
// Each box is a dimmed panel with its title and text over the running scene;
// a tap anywhere closes it (the tap goes no further) and the next box, if
// any, follows. The game schedules the check once at start-up:
//
//   platform_msgBoxOverlayInstall();   // after platform_installDesktopSinks(false)
//
// Dependencies: platform/message_box, engine (scene graph, labels, events).
// Main thread only.
#pragma once

void platform_msgBoxOverlayInstall();   // checks the pending boxes every frame
bool platform_msgBoxOverlayShowing();   // a box is on screen now
