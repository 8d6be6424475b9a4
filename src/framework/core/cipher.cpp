// The resource cipher: signature test and the byte-wise keyed transform.

#include "qvcore/cipher.h"

#include <cstring>  // Required for: std::memcmp, std::memcpy

#include "cipher_key.h"  // Required for: QV_CIPHER_KEY_BYTES (generated from HEXPOP_CIPHER_KEY)

namespace {

// A byte literal above 0xFF fails here as a narrowing conversion.
constexpr std::array<unsigned char, 8> kKey = {QV_CIPHER_KEY_BYTES};
// Declared without a size so that the compiler counts the listed bytes. kKey alone would not show
// a short list: a std::array fills the missing elements with zeros.
constexpr unsigned char kKeyCheck[] = {QV_CIPHER_KEY_BYTES};
static_assert(sizeof kKeyCheck == 8, "HEXPOP_CIPHER_KEY must list exactly 8 bytes");

// Its own inverse, modulo 256. If the key byte were 200, the byte 100 would give 255 - 100 - 200 =
// -45, stored as 211, and 211 would give -156, stored as 100 again. The key byte is chosen by the
// position, so a buffer must be handled from the same starting point both ways.
unsigned char transform(unsigned char b, int index) {
    return static_cast<unsigned char>(255 - b - kKey[static_cast<size_t>(index) % 8]);
}

const unsigned char* asBytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

const std::array<unsigned char, 8>& qv_cipherKey() { return kKey; }

bool qv_cipherIsEncrypted(const unsigned char* bytes, int length) {
    // The length is tested first so that memcmp never reads past a short buffer. A signature with
    // nothing after it counts as encrypted.
    return bytes != nullptr && length >= QV_CIPHER_SIGNATURE_SIZE &&
           std::memcmp(bytes, QV_CIPHER_SIGNATURE, QV_CIPHER_SIGNATURE_SIZE) == 0;
}

bool qv_cipherIsEncrypted(const std::vector<unsigned char>& bytes) {
    return qv_cipherIsEncrypted(bytes.data(), static_cast<int>(bytes.size()));
}

bool qv_cipherIsEncrypted(const std::string& bytes) {
    return qv_cipherIsEncrypted(asBytes(bytes), static_cast<int>(bytes.size()));
}

// Works in place and neither adds nor checks the signature; a zero or negative length changes
// nothing.
void qv_cipherEncrypt(unsigned char* bytes, int length) {
    if (bytes == nullptr) return;
    for (int i = 0; i < length; ++i) bytes[i] = transform(bytes[i], i);
}

// The same pass again, since the transform undoes itself.
void qv_cipherDecrypt(unsigned char* bytes, int length) { qv_cipherEncrypt(bytes, length); }

// Null or empty input still gives a result, the bare signature. Input that is already signed is
// not recognised and gets a second layer.
std::vector<unsigned char> qv_cipherEncryptC(const unsigned char* bytes, int length) {
    const int payload = (bytes == nullptr || length <= 0) ? 0 : length;
    std::vector<unsigned char> out(static_cast<size_t>(QV_CIPHER_SIGNATURE_SIZE + payload));
    std::memcpy(out.data(), QV_CIPHER_SIGNATURE, QV_CIPHER_SIGNATURE_SIZE);
    if (payload > 0) std::memcpy(out.data() + QV_CIPHER_SIGNATURE_SIZE, bytes, static_cast<size_t>(payload));
    // Starts after the signature, so position 0 of the key belongs to the first payload byte, as
    // in qv_cipherDecryptC.
    qv_cipherEncrypt(out.data() + QV_CIPHER_SIGNATURE_SIZE, payload);
    return out;
}

std::vector<unsigned char> qv_cipherDecryptC(const unsigned char* bytes, int length) {
    // Unsigned input gives an empty result, and so does a signed empty payload;
    // qv_cipherIsEncrypted tells the two apart.
    if (!qv_cipherIsEncrypted(bytes, length)) return {};
    std::vector<unsigned char> out(bytes + QV_CIPHER_SIGNATURE_SIZE, bytes + length);
    qv_cipherDecrypt(out.data(), static_cast<int>(out.size()));
    return out;
}

std::vector<unsigned char> qv_cipherEncryptV(const std::vector<unsigned char>& plain) {
    return qv_cipherEncryptC(plain.data(), static_cast<int>(plain.size()));
}

std::vector<unsigned char> qv_cipherDecryptV(const std::vector<unsigned char>& encoded) {
    return qv_cipherDecryptC(encoded.data(), static_cast<int>(encoded.size()));
}

std::string qv_cipherEncryptD(const std::string& plain) {
    const std::vector<unsigned char> out = qv_cipherEncryptC(asBytes(plain), static_cast<int>(plain.size()));
    // Built from the whole range and not from a C string, so zero bytes in the result are kept.
    return std::string(out.begin(), out.end());
}

std::string qv_cipherDecryptD(const std::string& encoded) {
    const std::vector<unsigned char> out = qv_cipherDecryptC(asBytes(encoded), static_cast<int>(encoded.size()));
    return std::string(out.begin(), out.end());
}

std::string qv_cipherEncryptS(const std::string& plain) { return qv_cipherEncryptD(plain); }

std::string qv_cipherDecryptS(const std::string& encoded) { return qv_cipherDecryptD(encoded); }
