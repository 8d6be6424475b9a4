// platform/web_bridge.h - the desktop bridge's options in the browser.
//
// The browser's copy of the game runs the desktop bridge (dialogs, facts,
// the sandbox store) with these options, windowed:
//   - addresses, once the bridge found them http or https, open in a new tab
//     (window.open with "noopener,noreferrer": the page gets no handle on it);
//   - a shared screenshot is saved in memory (WEB_SHARE_DIR, never synced
//     with the saves) and offered to the player as the download
//     WEB_SHARE_DOWNLOAD (a Blob of the file's bytes, an <a download> click);
//     the share's message says so.
// Built only for the browser (web_bridge_web.cpp).
//
// Dependencies: the desktop bridge; the page's window and document. Main thread.
//   launch_startWindowed(app, host, platform_webBridgeOptions());
#pragma once

#include "platform/desktop_bridge.h"  // Required for: DesktopBridgeOptions

inline constexpr char WEB_SHARE_DIR[] = "/tmp/shared";                 // the shareable folder, in memory
inline constexpr char WEB_SHARE_DOWNLOAD[] = "hexpop-screenshot.jpg";  // the name the download is offered under

DesktopBridgeOptions platform_webBridgeOptions();  // windowed, new tabs, shares as downloads
