// The network message codec on arbitrary bytes: qv_netDecode must answer with
// data or an error text, never crash; whatever it accepts must encode and
// decode again to the same data. The bytes are also sealed as an inner text,
// so that the checks behind the hash get explored, and they go through the
// INI escaping (which must round-trip) and the form decoding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvcore/encoding.h"
#include "qvframework/net_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int length = static_cast<int>(size);

    const std::string decoded = qv_netDecode(input.data(), length);
    if (decoded.rfind("00qv_netDecode ERROR=", 0) != 0) {
        const std::string again = qv_netEncode(decoded.data(), static_cast<int>(decoded.size()));
        if (qv_netDecode(again.data(), static_cast<int>(again.size())) != decoded) std::abort();
    }

    // The bytes as an inner text behind a valid hash: reaches the field,
    // length and zlib checks that random wire texts never get past.
    const std::string sealed = qv_netSealText(input);
    (void)qv_netDecode(sealed.data(), static_cast<int>(sealed.size()));
    // ... and with a right first CRC in front, so that the announced length,
    // the zlib stream and the data's CRC are the fuzzer's.
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", qv_crc32(input.data(), length));
    const std::string checked = qv_netSealText(crc + input);
    const std::string got = qv_netDecode(checked.data(), static_cast<int>(checked.size()));
    if (size >= 20 && got == "00qv_netDecode ERROR=DECODE 5")
        std::abort();  // the fields are hex or not; the CRC is right

    const std::string wire = qv_netEncode(input.data(), length);
    if (qv_netDecode(wire.data(), static_cast<int>(wire.size())) != input) std::abort();

    if (qv_netIniDecode(qv_netIniEncode(input)) != input) std::abort();
    (void)qv_netIniDecode(input);
    (void)qv_netIniNeedEncode(input, true);
    (void)qv_netUrlDecode(input.data(), length);
    return 0;
}
