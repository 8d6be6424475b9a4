// platform/message_box.h - the desktop stand-in of the Java side's message box,
// and the start-up call that installs the desktop sinks.
//
// On the phone qv_msgBox asks the Java side to show a box and goes on at once.
// platform_msgBoxInstall() installs the core's message-box sink
// (qv_osSetMsgBoxSink) so that every box is logged ("msgBox(<title>): <text>"
// through the log sink) and then, by mode:
//   - headless (and in tests): recorded for inspection,
//     platform_recordedMessageBoxes();
//   - desktop: queued for the host to show without stopping the frame loop
//     (an in-game overlay), platform_pendingMessageBoxes(); only when blocking
//     boxes are asked for (HEXPOP_BLOCKING_MSGBOX set to anything but "" or
//     "0", or platform_msgBoxSetBlocking) is an SDL message box shown instead,
//     which stops the frame loop until it is closed (queued if it fails).
// Titles and texts are held in UTF-8. Each list holds at most
// PLATFORM_MSGBOX_MAX_HELD boxes; later ones are only logged.
//
// Dependencies: qvcore (sinks, text conversion), SDL2 (blocking boxes), the
// log stand-in (platform/android_log.h). Main thread only.
// Example (the game at start-up, before anything logs):
//   platform_installDesktopSinks(options.headless);
//   qv_msgBox(title, "%s", text);   // later: platform_pendingMessageBoxes().front()
#pragma once

#include <deque>   // Required for: std::deque (pending boxes)
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector (recorded boxes)

struct PlatformMessageBox {
    std::string title;  // UTF-8
    std::string text;   // UTF-8
};

inline constexpr size_t PLATFORM_MSGBOX_MAX_HELD = 100;  // per list; further boxes are only logged

// [SECTION] Start-up
void platform_installDesktopSinks(bool headless);  // log sink into the state directory's "hexpop.log" (FileUtils::statePath; an older one in the save directory moved there first, with its ".1"), then the message-box sink (headless: record, else queue)
void platform_uninstallDesktopSinks();             // both sinks back to the core's stderr ones; closes the log file

// [SECTION] Message-box sink
void platform_msgBoxInstall(bool headless);  // installs the sink; headless records, otherwise queues; the blocking switch is read from HEXPOP_BLOCKING_MSGBOX
void platform_msgBoxUninstall();                 // gives the core back its own stderr sink; the lists are kept
void platform_msgBoxSetBlocking(bool blocking);  // desktop only: show SDL boxes that stop the frame loop (off by default)
bool platform_msgBoxIsBlocking();                // the blocking switch
bool platform_msgBoxBlockingRequested();         // true when HEXPOP_BLOCKING_MSGBOX is set to anything but "" or "0"

// [SECTION] The boxes
std::deque<PlatformMessageBox>& platform_pendingMessageBoxes();  // desktop boxes not yet shown, oldest first; the host pops each one it shows
const std::vector<PlatformMessageBox>& platform_recordedMessageBoxes();  // headless boxes, oldest first; valid until the next box or clear
void platform_clearRecordedMessageBoxes();                               // empties the recorded list
