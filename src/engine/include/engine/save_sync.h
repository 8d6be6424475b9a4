// engine/save_sync.h - a save was written: the page may keep it.
//
// In the browser the save folder is a file system in memory that the page
// copies into IndexedDB; saveWritten() asks it to (Module.hexpopSync(), when
// the page defines one; the page merges calls that come while a copy runs).
// Natively the write is on disk already and it does nothing. Every writer of
// the save folder calls it once a write is complete, so a tab closed right
// after it keeps it: the key-value store after each commit and checkpoint
// (the game's record, the device identifier, the ad settings and rating
// marks all live there).
//
// Dependencies: none (the page, in the browser). Main thread.
//   hx::saveWritten();
#pragma once

namespace hx {

void saveWritten();  // asks the page to copy the save folder to lasting storage; a no-op natively

}  // namespace hx
