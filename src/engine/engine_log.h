// The engine's messages: one line each, "hxengine: <text>", handed to the
// core's log sink (qvcore/log.h), so that they reach stderr and the game's log
// file together with the framework's lines, and tests can capture them there.
// Texts are UTF-8, printf-style, without a line end. Internal to the engine
// library. Main thread only, like the sink.
#pragma once

#include "qvcore/log.h"  // Required for: QV_PRINTF_FORMAT

namespace hx {

void engineLog(const char* format, ...) QV_PRINTF_FORMAT(1, 2);  // at most 4095 characters of text

}  // namespace hx
