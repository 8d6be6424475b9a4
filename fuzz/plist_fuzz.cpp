// The property-list reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/plist.h"

// Gives the same bytes, zero bytes included, to three independent readers and drops their results,
// so a wrong value goes unnoticed and only a failure inside a reader shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    hx::Plist::fromBytes(text);
    hx::Plist::arrayFromBytes(text);
    hx::Plist::rectFromString(text);
    return 0;
}
