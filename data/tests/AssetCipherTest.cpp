// The asset cipher: lengths and zero padding, what a wrong IV or key does, a known answer,
// and the IV build setting's shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AssetCipher.h"

namespace {

using game::AssetCipher;
using game::AssetCipherMode;
using Bytes = std::vector<std::uint8_t>;

// 32 characters, used as raw bytes, which is the key length AES_256 takes here.
const std::string kKey = "0123456789abcdefghijklmnopqrstuv";

// Takes two digits per byte; a last single digit is dropped.
Bytes Hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string AsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Sizes round up to whole 32-byte blocks: 33 gives 64, while 32 and 0 stay as they are, so no
// extra padding block is added. Decrypt returns the padded length, which means the caller must
// know the real one.
TEST(AssetCipher, LengthsAndPadding) {
    // GetKey supplies the text used as the IV here, in spite of its name.
    const std::string iv = AssetCipher::GetKey();
    struct Case {
        std::size_t In, Out;
    };
    for (const Case c : {Case{33, 64}, Case{32, 32}, Case{1, 32}, Case{0, 0}}) {
        SCOPED_TRACE(c.In);
        Bytes plain(c.In);
        // Starting at 1 keeps every plain byte in these sizes above zero, so the zero padding can
        // be told from the data.
        for (std::size_t i = 0; i < c.In; ++i) plain[i] = static_cast<std::uint8_t>(i + 1);
        auto enc = AssetCipher::Encrypt(plain, iv, kKey, AssetCipherMode::AES_256);
        ASSERT_TRUE(enc) << enc.Message();
        EXPECT_EQ(enc->size(), c.Out);
        auto dec = AssetCipher::Decrypt(*enc, iv, kKey, AssetCipherMode::AES_256);
        ASSERT_TRUE(dec);
        Bytes expected = plain;
        expected.resize(c.Out, 0);
        EXPECT_EQ(*dec, expected);
    }
}

// The IV enters only the first block, while the key is used for each one. The 96 bytes are exactly
// three blocks, so no padding blurs the comparison.
TEST(AssetCipher, WrongIvGarblesFirstBlockWrongKeyAll) {
    const std::string iv = AssetCipher::GetKey();
    Bytes plain(96);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
    auto enc = AssetCipher::Encrypt(plain, iv, kKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(enc);
    std::string otherIv = iv;
    // Picks a character that differs from the present one whatever the IV setting is.
    otherIv[0] = otherIv[0] == 'A' ? 'B' : 'A';
    auto badIv = AssetCipher::Decrypt(*enc, otherIv, kKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(badIv);
    EXPECT_NE(Bytes(badIv->begin(), badIv->begin() + 32), Bytes(plain.begin(), plain.begin() + 32));
    EXPECT_EQ(Bytes(badIv->begin() + 32, badIv->end()), Bytes(plain.begin() + 32, plain.end()));
    std::string otherKey = kKey;
    otherKey[5] = 'X';
    auto badKey = AssetCipher::Decrypt(*enc, iv, otherKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(badKey);
    // Compared block by block, because a single comparison of the whole would pass if just one
    // block had changed.
    for (int b = 0; b < 3; ++b) {
        EXPECT_NE(Bytes(badKey->begin() + 32 * b, badKey->begin() + 32 * (b + 1)),
                  Bytes(plain.begin() + 32 * b, plain.begin() + 32 * (b + 1)));
    }
}

// Fixed answers catch a change made alike in encryption and decryption, which a round trip would
// not notice.
TEST(AssetCipher, KnownAnswerWith256BitBlock) {
    // One block with a zero IV is the plain block cipher.
    const std::string key = AsText(Hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe"));
    const Bytes plain = Hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    auto enc = AssetCipher::Encrypt(plain, std::string(32, '\0'), key, AssetCipherMode::AES_256);
    ASSERT_TRUE(enc);
    EXPECT_EQ(*enc, Hex("a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"));
    // AES_128 works with a 16-byte key, IV and block, so one block goes in and one comes out.
    auto aes =
        AssetCipher::Encrypt(Hex("00112233445566778899aabbccddeeff"), std::string(16, '\0'),
                             AsText(Hex("000102030405060708090a0b0c0d0e0f")), AssetCipherMode::AES_128);
    ASSERT_TRUE(aes);
    EXPECT_EQ(*aes, Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

// Bad input comes back as a failed result. Its message may end up in a log, so neither the key nor
// the IV text may appear in it.
TEST(AssetCipher, BadTextsAndLengthsFailWithoutNamingTheKey) {
    const std::string iv = AssetCipher::GetKey();
    auto shortKey = AssetCipher::Encrypt(Bytes(4), iv, "secretkey", AssetCipherMode::AES_256);
    ASSERT_FALSE(shortKey);
    EXPECT_EQ(shortKey.Message().find("secretkey"), std::string::npos);
    EXPECT_EQ(shortKey.Message().find(iv), std::string::npos);
    EXPECT_FALSE(
        AssetCipher::Encrypt(Bytes(4), iv, kKey, AssetCipherMode::AES_128));  // 32-byte texts for 128
    // 33 bytes are one more than a whole block, and Decrypt refuses them instead of padding.
    EXPECT_FALSE(AssetCipher::Decrypt(Bytes(33), iv, kKey, AssetCipherMode::AES_256));
}

TEST(AssetCipher, IvSettingHasItsForm) {
    const std::string iv = AssetCipher::GetKey();
    EXPECT_EQ(iv.size(), 32u);
    for (std::size_t i = 0; i < iv.size(); ++i) {
        // Dashes at 8, 17 and 26 split the 32 characters into groups of 8, 8, 8 and 5. Lower-case
        // letters fail the check below.
        const bool dash = i == 8 || i == 17 || i == 26;
        const char c = iv[i];
        EXPECT_TRUE(dash ? c == '-' : ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) << i;
    }
}

}  // namespace
