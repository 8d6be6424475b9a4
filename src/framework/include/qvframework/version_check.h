// qvframework/version_check.h - the framework-version check of every screen
//
// Each screen's createScene() first calls qv_checkVersion(3, 406) with the
// version its headers were written against; the library compares it with its
// own version, QV_VERSION_MAJOR.QV_VERSION_MINOR.
//
// For now a mismatch is only written to the log and the caller goes on; the
// start-up module will add the message box and the end of the application.
//
// Dependencies: qvcore (logging). Thread safety: main thread only.
// Example: qv_checkVersion(3, 406);   // silent
//          qv_checkVersion(3, 405);   // logs the two versions
#pragma once

inline constexpr int QV_VERSION_MAJOR = 3;    // the library's framework version, major part
inline constexpr int QV_VERSION_MINOR = 406;  // the library's framework version, minor part

void qv_checkVersion(int major, int minor);  // compares major.minor with the library's version; a mismatch is logged (nothing else yet)
