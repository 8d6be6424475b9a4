// The resource cipher: signature test, transform, encoded copies.

#include <gtest/gtest.h>

#include "qvcore/cipher.h"

namespace {

std::vector<unsigned char> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Cipher, KeyIsTheBuildSetting) {
    // The build setting expands to the list of key bytes that fills the array, so the test follows
    // whatever key the build was given.
    const std::array<unsigned char, 8> expected = {HEXPOP_TEST_CIPHER_KEY};
    EXPECT_EQ(qv_cipherKey(), expected);
}

TEST(Cipher, SignatureTest) {
    // The test looks at the first four bytes, is case-sensitive and accepts a signature with no
    // payload behind it.
    const struct {
        std::string bytes;
        bool encoded;
    } cases[] = {
        {"", false},     {"qvq", false},  {"qvq!", true},   {"qvq!abc", true},
        {"qvqx", false}, {"Qvq!", false}, {" qvq!", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv_cipherIsEncrypted(c.bytes), c.encoded) << '"' << c.bytes << '"';
        EXPECT_EQ(qv_cipherIsEncrypted(bytesOf(c.bytes)), c.encoded) << '"' << c.bytes << '"';
    }
    // A null pointer is refused even though the length given would be enough for the signature.
    EXPECT_FALSE(qv_cipherIsEncrypted(nullptr, 4));
    EXPECT_FALSE(qv_cipherIsEncrypted(reinterpret_cast<const unsigned char*>("qvq!"), 3)) << "the length decides";
}

TEST(Cipher, TransformFollowsTheKeyAndIsItsOwnInverse) {
    const auto& key = qv_cipherKey();
    // The buffer covers every byte value, since multiplying by the odd number 7 runs through all
    // 256, and it repeats the 8-byte key 96 times.
    std::vector<unsigned char> data(256 * 3);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> coded = data;
    qv_cipherEncrypt(coded.data(), static_cast<int>(coded.size()));
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(coded[i], static_cast<unsigned char>((255 - data[i] - key[i % 8]) & 0xFF)) << "index " << i;
    // Applying the formula twice cancels out: data 7 with key byte 1 gives 255 - 7 - 1 = 247, and
    // 255 - 247 - 1 is 7 again.
    qv_cipherDecrypt(coded.data(), static_cast<int>(coded.size()));
    EXPECT_EQ(coded, data);
    qv_cipherEncrypt(nullptr, 10);  // no crash
}

TEST(Cipher, EncodedCopies) {
    const std::string plain = "a=1\r\n[s]\nk=\xB2\xE2";
    const std::string coded = qv_cipherEncryptS(plain);
    // The copies put the 4-byte signature in front; the payload keeps its length.
    ASSERT_EQ(coded.size(), plain.size() + 4);
    EXPECT_EQ(coded.substr(0, 4), "qvq!");
    EXPECT_EQ(qv_cipherDecryptS(coded), plain);
    EXPECT_EQ(qv_cipherDecryptV(qv_cipherEncryptV(bytesOf(plain))), bytesOf(plain));
    EXPECT_EQ(qv_cipherEncryptV(bytesOf(plain)), bytesOf(coded));
}

TEST(Cipher, BufferCopies) {
    // The explicit length 6 keeps the zero byte and the 0xFF after it, which a plain C string
    // would cut off.
    const std::string x("k=\xB2\xE2\0\xFF", 6);
    EXPECT_EQ(qv_cipherDecryptD(qv_cipherEncryptD(x)), x);
    EXPECT_EQ(qv_cipherEncryptD(x), qv_cipherEncryptS(x));
    EXPECT_EQ(qv_cipherDecryptD("plain bytes"), "") << "plain input decodes to an empty buffer";
    EXPECT_EQ(qv_cipherDecryptD("qvq"), "");
    const auto c = qv_cipherEncryptC(reinterpret_cast<const unsigned char*>(x.data()), static_cast<int>(x.size()));
    EXPECT_EQ(std::string(c.begin(), c.end()), qv_cipherEncryptD(x)) << "all forms agree";
}

TEST(Cipher, EdgeCopies) {
    EXPECT_EQ(qv_cipherEncryptS(""), "qvq!");
    // Plain input decodes to the same empty result, so a caller has to test for the signature
    // first to tell the two apart.
    EXPECT_EQ(qv_cipherDecryptS("qvq!"), "") << "the 4-byte encoded string holds an empty payload";
    EXPECT_TRUE(qv_cipherDecryptV(bytesOf("a=1")).empty()) << "plain input decodes to nothing";
    EXPECT_TRUE(qv_cipherDecryptC(nullptr, 8).empty());
    const std::string twice = qv_cipherEncryptS(qv_cipherEncryptS("x"));
    // Each pass adds its own signature: 4 + 4 + 1 bytes.
    EXPECT_EQ(twice.size(), 9u) << "an encoded input is encoded again";
    EXPECT_EQ(qv_cipherDecryptS(qv_cipherDecryptS(twice)), "x");
}

}  // namespace
