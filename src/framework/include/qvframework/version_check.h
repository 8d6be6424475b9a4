// qvframework/version_check.h - the framework-version check of every screen
//
// Each screen's createScene() first calls qv_checkVersion(3, 406) with the
// version its headers were written against; the library compares it with its
// own version, QV_VERSION_MAJOR.QV_VERSION_MINOR.
//
// A mismatch shows the message box "头文件和库文件不匹配" with both versions,
// is logged, and asks the engine to end the application; the call itself
// returns and the caller goes on until the engine stops at its next frame.
// (How the application ends can be replaced for tests:
// qv_startupSetEndApplication in startup.h.)
//
// Dependencies: qvcore (logging, message boxes), startup. Thread safety: main thread only.
// Example: qv_checkVersion(3, 406);   // silent
//          qv_checkVersion(3, 405);   // box "...；库 = v3.406, 头文件 = v3.405", then the end
#pragma once

inline constexpr int QV_VERSION_MAJOR = 3;    // the library's framework version, major part
inline constexpr int QV_VERSION_MINOR = 406;  // the library's framework version, minor part

void qv_checkVersion(int major, int minor);  // compares major.minor with the library's version; a mismatch: message box, log line, end of the application
