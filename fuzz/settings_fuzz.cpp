// settings.ini on arbitrary bytes: the settings it gives never hold a
// heartbeat address the HTTP client would refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const PlatformSettings s = platform_settingsParse(std::string(reinterpret_cast<const char*>(data), size), "settings.ini");
    if (!s.heartbeatUrl.empty() && !platform_settingsIsHttpUrl(s.heartbeatUrl)) std::abort();
    return 0;
}
