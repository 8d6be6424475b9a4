// qvcore/cipher.h - the resource cipher (the encoded form of resources)
//
// An encoded resource is the 4 ASCII bytes "qvq!" followed by the payload, each
// payload byte i transformed as stored = (255 - plain - key[i mod 8]) mod 256.
// The transform is its own inverse, so Encrypt and Decrypt are the same
// operation. A byte string is encoded exactly when it is at least 4 bytes long
// and begins with the signature; "qvq!" alone decodes to an empty payload.
//
// Configuration: the 8-byte key is the build setting HEXPOP_CIPHER_KEY (CMake
// cache variable), compiled into qvcore only (cipher.cpp); the asset builder
// gets the same key by linking qvcore. It is a compile-time constant, so it is
// ready before the first call.
//
// Dependencies: C++ standard library only. Thread safety: reentrant.
// Example: qv_cipherDecryptD(qv_cipherEncryptD("a=1")) == "a=1".
#pragma once

#include <array>   // Required for: std::array (the key)
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

inline constexpr char QV_CIPHER_SIGNATURE[] = "qvq!";  // the 4 signature bytes (plus the terminating zero)
inline constexpr int QV_CIPHER_SIGNATURE_SIZE = 4;

const std::array<unsigned char, 8>& qv_cipherKey();  // the build's 8 key bytes

// Signature test
bool qv_cipherIsEncrypted(const unsigned char* bytes, int length);  // length >= 4 and the first 4 bytes are "qvq!"; false for a null pointer
bool qv_cipherIsEncrypted(const std::vector<unsigned char>& bytes);  // the same for a byte vector
bool qv_cipherIsEncrypted(const std::string& bytes);                 // the same for a byte string

// In-place transform (index 0 is the first byte passed, no signature involved)
void qv_cipherEncrypt(unsigned char* bytes, int length);  // transforms the bytes in place; nothing for a null pointer or length <= 0
void qv_cipherDecrypt(unsigned char* bytes, int length);  // the same transform (it is its own inverse)

// Copies: encoding adds the signature (4 bytes longer), decoding removes it.
// The D forms take and give the framework's byte buffer (a string of bytes, as
// qv_fileGetResourceData returns); the S forms are the same under older names.
std::string qv_cipherEncryptD(const std::string& plain);  // signature + transformed copy; the input is encoded even if it already is
std::string qv_cipherDecryptD(const std::string& encoded);  // the payload transformed back; empty when the input is not encoded
std::vector<unsigned char> qv_cipherEncryptC(const unsigned char* bytes, int length);  // signature + transformed copy; the input is encoded even if it already is
std::vector<unsigned char> qv_cipherDecryptC(const unsigned char* bytes, int length);  // the payload transformed back; empty when the input is not encoded
std::vector<unsigned char> qv_cipherEncryptV(const std::vector<unsigned char>& plain);  // qv_cipherEncryptC of a vector
std::vector<unsigned char> qv_cipherDecryptV(const std::vector<unsigned char>& encoded);  // qv_cipherDecryptC of a vector
std::string qv_cipherEncryptS(const std::string& plain);    // qv_cipherEncryptD under its older name
std::string qv_cipherDecryptS(const std::string& encoded);  // qv_cipherDecryptD under its older name
