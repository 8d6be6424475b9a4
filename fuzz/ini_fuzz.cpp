// The INI parser on arbitrary bytes (message boxes go to a silent sink).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "qvcore/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    qv_iniParse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ini");
    return 0;
}
