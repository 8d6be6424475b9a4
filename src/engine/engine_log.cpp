#include "engine_log.h"

#include <cstdarg>  // Required for: va_list
#include <string>   // Required for: std::string

namespace hx {

void engineLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = qv_vformat(format, args);
    va_end(args);
    __QVUTF8LOG2("hxengine: %s\n", text.c_str());
}

}  // namespace hx
