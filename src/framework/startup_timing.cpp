// Start-up timing: the first frame on screen, measured from the process's start.
#include "qvframework/startup_timing.h"

#include <time.h>    // Required for: clock_gettime (CLOCK_BOOTTIME)
#include <unistd.h>  // Required for: sysconf (_SC_CLK_TCK)

#include <chrono>   // Required for: std::chrono::steady_clock (the fallback)
#include <cstdio>   // Required for: std::snprintf
#include <fstream>  // Required for: /proc/self/stat
#include <sstream>  // Required for: std::istringstream

#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // Required for: emscripten_get_now (the page's clock)
#endif

#include "engine/director.h"    // Required for: hx::Director (the running scene)
#include "engine/host.h"        // Required for: hx::Host (its frame hook)
#include "engine/transition.h"  // Required for: hx::TransitionScene (the scene coming in)
#include "qvcore/log.h"         // Required for: __QVLOG2

namespace {

// The process's start in seconds since boot: field 22 of /proc/self/stat, in
// clock ticks; -1 when it cannot be read.
double startSinceBoot() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');  // the command name may hold blanks and brackets
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int field3to21 = 3; field3to21 < 22; ++field3to21) fields >> field;
    unsigned long long ticks = 0;
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || perSecond <= 0) return -1;
    return static_cast<double>(ticks) / static_cast<double>(perSecond);
}

double sinceBoot() {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// A browser page's program starts with the page: its clock counts from the
// navigation (performance.now), which the first frame's time is measured from.
double qv_processSeconds() {
#ifdef __EMSCRIPTEN__
    return emscripten_get_now() / 1000;
#endif
    static const double start = startSinceBoot();
    static const auto firstCall = std::chrono::steady_clock::now();
    const double now = sinceBoot();
    if (start >= 0 && now >= start) return now - start;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstCall).count();
}

std::string qv_startupFirstFrameLine(const std::string& scene, double seconds) {
    char line[160];
    std::snprintf(line, sizeof line, "start-up: %s on screen %.3f s after the process started\n", scene.c_str(), seconds);
    return line;
}

void qv_startupReportFirstFrame(hx::Host& host) {
    host.addFrameHook([reported = false]() mutable {
        // A running scene at the start of a frame was entered, and drawn, in an earlier one.
        hx::Scene* scene = hx::Director::instance().getRunningScene();
        if (reported || !scene) return;
        if (auto* t = dynamic_cast<hx::TransitionScene*>(scene); t && t->getInScene()) scene = t->getInScene();
        reported = true;
        __QVLOG2("%s", qv_startupFirstFrameLine(scene->getName(), qv_processSeconds()).c_str());
    });
}
