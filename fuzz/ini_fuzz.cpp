// The INI parser on arbitrary bytes (message boxes go to a silent sink).
#include <cstddef>
#include <cstdint>
#include <string>

#include "qvcore/ini.h"
#include "qvcore/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        qv_osSetMsgBoxSink([](const std::wstring&, const std::wstring&) {});
        return true;
    }();
    (void)quiet;
    qv_iniParse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ini");
    return 0;
}
