// Byte blocks as Base64 texts in the engine's key-value store.

#include "qvframework/persist.h"

#include <cstring>  // Required for: std::memcpy
#include <string>   // Required for: std::string

#include "engine/user_default.h"  // Required for: hx::UserDefault
#include "qvcore/encoding.h"      // Required for: qv_netBase64Encode, qv_base64_decode
#include "qvcore/log.h"           // Required for: __QVLOG, qv_msgBoxUTF8

namespace {

// Tells the player, once per store file, that what they do now is not being
// saved (the store keeps it in memory for this run only).
void reportUnsaved(const hx::UserDefault& store) {
    static std::string reported;
    if (store.saveProblem().empty() || reported == store.path()) return;
    reported = store.path();
    qv_msgBoxUTF8("Progress cannot be saved",
                  "The save file %s cannot be written (%s). You can play on, but what you win from now on is lost when "
                  "the game ends. Make the save folder writable, or free some disk space, and start the game again.",
                  store.path().c_str(), store.saveProblem().c_str());
}

}  // namespace

void qv_dataSave(const char* name, const void* data, int length) {
    if (name == nullptr) {
        __QVLOG(__FILE__, __LINE__)("qv_dataSave: no name given, nothing stored");
        return;
    }
    const std::string text = data != nullptr && length > 0 ? qv_netBase64Encode(data, length) : std::string();
    hx::UserDefault& store = hx::UserDefault::instance();
    store.setStringForKey(name, text);
    reportUnsaved(store);
}

int qv_dataLoad(const char* name, void* buffer, int capacity) {
    auto* out = static_cast<char*>(buffer);
    if (name == nullptr || out == nullptr) return 0;
    hx::UserDefault& store = hx::UserDefault::instance();
    // A text longer than the Base64 of capacity bytes can only decode to more
    // than fits: refused by its size, before it is read or decoded.
    const long long longest = capacity > 0 ? 4LL * ((capacity + 2LL) / 3) : 0;
    if (store.valueSize(name) > longest) return 0;
    const std::string text = store.getStringForKey(name);
    reportUnsaved(store);
    if (text.empty()) {
        if (capacity > 0) out[0] = '\0';  // no room to mark anything in an empty buffer
        return 0;
    }
    std::string block(static_cast<size_t>(qv_base64_decode_len(text.c_str())), '\0');
    const int length = qv_base64_decode(block.data(), text.c_str());
    if (length > capacity) return 0;
    std::memcpy(out, block.data(), static_cast<size_t>(length));
    if (length < capacity) out[length] = '\0';
    return length;
}
