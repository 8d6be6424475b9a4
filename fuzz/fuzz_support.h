// What the fuzz targets share: the log and message boxes go nowhere (a
// parser's complaints are expected, and printing them would be the slowest
// part of a run), and the key-value store lives in memory, so no run writes
// into the directory it was started in.
#pragma once

#include <string>

#include "engine/user_default.h"
#include "qvcore/log.h"

namespace fuzz {

inline void quiet() {
    static const bool done = [] {
        qv_osSetLogSink([](const std::wstring&) {});
        qv_osSetMsgBoxSink([](const std::wstring&, const std::wstring&) {});
        return true;
    }();
    (void)done;
}

inline void memoryStore() {
    static const bool done = hx::UserDefault::instance().open(":memory:") || true;
    (void)done;
}

}  // namespace fuzz
