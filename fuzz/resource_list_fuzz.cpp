// The compressed resource list on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qvcore/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    qv_fileUnpackResourceList(std::string(reinterpret_cast<const char*>(data), size), text);
    return 0;
}
