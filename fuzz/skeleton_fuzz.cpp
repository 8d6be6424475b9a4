// Skeleton documents (JSON) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton_animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hx::SkeletonData::fromJson(std::string(reinterpret_cast<const char*>(data), size), 1.0f);
    return 0;
}
