// The desktop sandbox store's file on arbitrary bytes: a file it accepts is
// written back by formatConfig as one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sandbox_store.h"

namespace {

bool same(const SandboxStore::Settings& a, const SandboxStore::Settings& b) {
    if (a.purchase != b.purchase || a.offline != b.offline || a.products.size() != b.products.size()) return false;
    for (size_t i = 0; i < a.products.size(); ++i)
        if (a.products[i].id != b.products[i].id || a.products[i].price != b.products[i].price) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SandboxStore::Settings read, again;
    std::string fault;
    if (!SandboxStore::parseConfig(std::string(reinterpret_cast<const char*>(data), size), read, fault)) return 0;
    if (!SandboxStore::parseConfig(SandboxStore::formatConfig(read), again, fault) || !same(read, again)) std::abort();
    return 0;
}
