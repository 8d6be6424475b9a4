// The saved record's loader on arbitrary bytes: they are the stored text of
// the record (normally Base64 of 3444 bytes) as the key-value store hands it
// over; loading must give a record or the defaults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/user_default.h"
#include "fuzz_support.h"
#include "state/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    fuzz::memoryStore();
    hx::UserDefault::instance().setStringForKey(GameData::kStoreName, std::string(reinterpret_cast<const char*>(data), size));
    GameData::purgeInstance();
    (void)GameData::getInstance();  // loads the record
    return 0;
}
