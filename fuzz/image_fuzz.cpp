// PNG and JPEG decoding on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hx::Image image;
    image.loadFromMemory(data, size);
    return 0;
}
