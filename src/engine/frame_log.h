// The frames a window presents, counted for measuring (bench/peers.sh).
// With HEXPOP_FRAME_LOG=FILE in the environment every present counts, and at
// the first present a second or more after the last line a line
//
//   UNIX_SECONDS FRAMES SPAN_SECONDS
//
// is appended to FILE: FRAMES presented in the SPAN seconds up to that time.
// A still screen that presents nothing writes nothing; the next present's
// line then covers the whole pause. Without the variable a present costs one
// test of a pointer. Internal to the engine library; main thread only.
#pragma once

#include <chrono>   // Required for: the span's clock and the line's time
#include <cstdio>   // Required for: std::FILE, std::fprintf
#include <cstdlib>  // Required for: std::getenv

namespace hx {

inline void countPresentedFrame() {
    using Clock = std::chrono::steady_clock;
    static std::FILE* const out = [] {
        const char* path = std::getenv("HEXPOP_FRAME_LOG");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!out) return;
    static Clock::time_point spanStart = Clock::now();
    static long frames = 0;
    ++frames;
    const Clock::time_point now = Clock::now();
    const double span = std::chrono::duration<double>(now - spanStart).count();
    if (span < 1) return;
    const auto epoch = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(out, "%.3f %ld %.3f\n", std::chrono::duration<double>(epoch).count(), frames, span);
    std::fflush(out);
    frames = 0;
    spanStart = now;
}

}  // namespace hx
