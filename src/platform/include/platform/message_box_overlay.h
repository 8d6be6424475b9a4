// platform/message_box_overlay.h - shows the desktop's pending message boxes
// inside the game, one at a time, without stopping the frame loop.
//
// Each box is a dimmed panel with its title and text over the running scene;
// a tap anywhere closes it (the tap goes no further) and the next box, if
// any, follows. The game installs the check once at start-up, on the host's
// frames rather than on the engine's scheduler, which the framework's
// start-up replaces (a callback on the old one would never run again):
//
//   platform_msgBoxOverlayInstall(host);   // after platform_installDesktopSinks(false)
//
// Dependencies: platform/message_box, engine (host, scene graph, labels,
// events). Main thread only.
#pragma once

namespace hx {
class Host;
}

void platform_msgBoxOverlayInstall(hx::Host& host);  // checks the pending boxes at the start of every frame of host
bool platform_msgBoxOverlayShowing();                // a box is on screen now
