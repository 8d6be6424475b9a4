// The heartbeat's answer on arbitrary bytes: the server's body is read as
// key=value lines and applied (stop key, ad settings, promotions). Whatever
// the body says, every promotion kept must have an http or https address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/settings.h"
#include "qvframework/ad_policy.h"
#include "qvframework/heartbeat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    fuzz::memoryStore();
    const QVHttpFields answer = qv_httpParseAnswer(std::string(reinterpret_cast<const char*>(data), size));
    qv_httpHeartBeatAnswer(true, answer);
    for (const QVManagerInfo& p : qv_adPromotions())
        if (!platform_settingsIsHttpUrl(p.url)) std::abort();
    return 0;
}
