// qvframework/startup_timing.h - how long start-up takes, as the player sees it
//
// qv_startupReportFirstFrame(host) logs one line when the host has shown the
// first frame of a scene, at the start of the frame after it (so the first
// one has been presented, or drawn off-screen headless):
//   start-up: GameMain on screen 0.231 s after the process started
// The time counts from the kernel's start of the process, so it includes
// loading the program and its libraries. bench/startup.sh reads the line.
//
//   hx::Host host(config);
//   qv_startupReportFirstFrame(host);
//
// Dependencies: engine (director, host, scenes, transitions), qvcore (log).
// Main thread only.
#pragma once

#include <string>  // Required for: std::string

namespace hx {
class Host;
}

double qv_processSeconds();  // wall seconds since the process started (Linux: /proc/self/stat, 1/100 s steps; a browser page: since its navigation); since the first call where that cannot be read
std::string qv_startupFirstFrameLine(const std::string& scene, double seconds);  // "start-up: SCENE on screen S.SSS s after the process started\n"
void qv_startupReportFirstFrame(hx::Host& host);  // logs that line once, for the first scene the host shows (a transition's incoming scene)
