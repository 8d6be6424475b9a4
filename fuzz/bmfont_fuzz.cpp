// The BMFont text parser and its layout on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bmfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto font = hx::BMFont::parse(text, "fuzz/font.fnt")) font->layout("12:34 +5 (6)", {});
    return 0;
}
