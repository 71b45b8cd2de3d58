// Rijndael and RijndaelCbc against published vectors, libmcrypt's "rijndael-256" CBC and
// OpenSSL's AES-128-CBC on random keys, IVs and lengths.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/formats/Rijndael.h"

#if defined(SORVANE_HAVE_MCRYPT)
#include <mcrypt.h>
#endif

namespace {

using platform::formats::Rijndael;
using platform::formats::RijndaelCbc;
using Bytes = std::vector<std::uint8_t>;

// Takes two hex digits for each byte. The loop condition needs a full pair, so an odd last digit
// is dropped, and std::stoi throws if a pair does not start with a number.
Bytes Hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Keeps the low eight bits of each draw. The standard fixes the sequence of std::mt19937 for a
// given seed, so the tests see the same data on every run, but an added or removed draw changes
// all the data after it.
Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng() & 0xff);
    return out;
}

// All three fields are hex text. The sizes are not stored: the key size follows from Key and the
// block size from the length of Plain, with Cipher as long as Plain.
struct BlockVector {
    const char* Key;
    const char* Plain;
    const char* Cipher;
};

// FIPS-197 and the designers' cross-size vectors (one plaintext, keys of each length).
const BlockVector kVectors[] = {
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d",
     "b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a"},
    {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d", "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
    {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
    {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
};

// Both engines: the processor's AES instructions (where it has them) and the tables.
TEST(Rijndael, KnownAnswersForEveryBlockAndKeySize) {
    // Fastest may end up on the tables as well, so the tables are also asked for by name; that way
    // they are tested on processors with AES instructions too.
    for (const auto engine : {Rijndael::Engine::Fastest, Rijndael::Engine::Tables}) {
        for (const auto& v : kVectors) {
            SCOPED_TRACE(::testing::Message()
                         << v.Cipher << (engine == Rijndael::Engine::Tables ? " tables" : ""));
            const Bytes key = Hex(v.Key), plain = Hex(v.Plain), expected = Hex(v.Cipher);
            // The block size is the plaintext's own length, which in these vectors is 16, 24 or 32
            // bytes.
            auto cipher = Rijndael::Create(key, plain.size(), engine);
            ASSERT_TRUE(cipher) << cipher.Message();
            // Only a 32-byte block under Fastest may use the instructions. That case is left
            // unchecked because the answer depends on the processor.
            if (engine == Rijndael::Engine::Tables || plain.size() != 32) {
                EXPECT_FALSE(cipher->UsesAesInstructions());
            }
            Bytes out(plain.size());
            cipher->EncryptBlock(plain.data(), out.data());
            EXPECT_EQ(out, expected);
            Bytes back(plain.size());
            // Decrypts what was just produced, not the expected text, so the inverse is checked on
            // its own even when the comparison above has failed.
            cipher->DecryptBlock(out.data(), back.data());
            EXPECT_EQ(back, plain);
        }
    }
}

TEST(Rijndael, RejectsBadKeyAndBlockSizes) {
    // Each call below has one wrong size and one valid one, so a refusal can only come from the
    // wrong one. The contents are zero because only the sizes matter.
    const Bytes key16(16), key20(20);
    EXPECT_FALSE(Rijndael::Create(key20, 32));
    EXPECT_FALSE(Rijndael::Create(key16, 20));
    EXPECT_FALSE(Rijndael::Create(Bytes{}, 16));
}

TEST(RijndaelCbc, ZeroPaddingAndLengths) {
    const Bytes key(32, 7), iv(32, 9);
    struct Case {
        std::size_t In;
        std::size_t Out;
    };
    // The output is the input rounded up to whole 32-byte blocks: 1 gives 32 and 33 gives 64.
    // Input that already fills its blocks gets no extra block, and empty input stays empty.
    const Case cases[] = {{0, 0}, {1, 32}, {32, 32}, {33, 64}, {64, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        // The filler byte is not zero, so the zeros added as padding can be told from the data.
        Bytes plain(c.In, 0x41);
        auto enc = RijndaelCbc::Encrypt(key, iv, plain, 32);
        ASSERT_TRUE(enc);
        ASSERT_EQ(enc->size(), c.Out);
        auto dec = RijndaelCbc::Decrypt(key, iv, *enc, 32);
        ASSERT_TRUE(dec);
        ASSERT_EQ(dec->size(), c.Out);
        Bytes expected = plain;
        // Decrypt gives the padding back with the data. The cipher text does not record the first
        // length, so a caller who needs it must keep it elsewhere.
        expected.resize(c.Out, 0);
        EXPECT_EQ(*dec, expected);
    }
}

TEST(RijndaelCbc, WrongIvGarblesOnlyFirstBlockWrongKeyGarblesAll) {
    std::mt19937 rng(5);
    // 96 bytes are three blocks of 32, enough to tell damage to the first block from damage to all
    // of them. The draws happen in the order written, key, IV and then text.
    const Bytes key = RandomBytes(rng, 32), iv = RandomBytes(rng, 32), plain = RandomBytes(rng, 96);
    auto enc = RijndaelCbc::Encrypt(key, iv, plain, 32);
    ASSERT_TRUE(enc);
    Bytes otherIv = iv;
    // One flipped bit is enough. In CBC decryption the IV is combined only with the first block,
    // while each later block uses the cipher block before it, which has not changed.
    otherIv.at(3) ^= 1;
    auto badIv = RijndaelCbc::Decrypt(key, otherIv, *enc, 32);
    ASSERT_TRUE(badIv);
    EXPECT_NE(Bytes(badIv->begin(), badIv->begin() + 32), Bytes(plain.begin(), plain.begin() + 32));
    EXPECT_EQ(Bytes(badIv->begin() + 32, badIv->end()), Bytes(plain.begin() + 32, plain.end()));
    Bytes otherKey = key;
    otherKey.at(0) ^= 1;
    auto badKey = RijndaelCbc::Decrypt(otherKey, iv, *enc, 32);
    ASSERT_TRUE(badKey);
    // The key takes part in every block, so each of the three is compared on its own; one
    // comparison of the whole text would pass with a single damaged block.
    for (std::size_t b = 0; b < 3; ++b) {
        EXPECT_NE(Bytes(badKey->begin() + 32 * b, badKey->begin() + 32 * (b + 1)),
                  Bytes(plain.begin() + 32 * b, plain.begin() + 32 * (b + 1)));
    }
}

TEST(RijndaelCbc, FailsOnPartialBlockOrWrongIv) {
    // Encrypt pads its 10 bytes, so there the short IV alone must cause the failure. In Decrypt,
    // 33 bytes cannot be whole blocks, and the last call has a valid length with the short IV.
    const Bytes key(32), iv(32), shortIv(16);
    EXPECT_FALSE(RijndaelCbc::Decrypt(key, iv, Bytes(33), 32));
    EXPECT_FALSE(RijndaelCbc::Encrypt(key, shortIv, Bytes(10), 32));
    EXPECT_FALSE(RijndaelCbc::Decrypt(key, shortIv, Bytes(32), 32));
}

TEST(RijndaelCbc, Aes128MatchesOpenSsl) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const Bytes key = RandomBytes(rng, 16), iv = RandomBytes(rng, 16);
        // Lengths run from 0 to 199, so both whole and partial last blocks can occur.
        Bytes plain = RandomBytes(rng, rng() % 200);
        auto ours = RijndaelCbc::Encrypt(key, iv, plain, 16);
        ASSERT_TRUE(ours);

        Bytes padded = plain;
        // OpenSSL is given the zeros that Encrypt adds by itself, so both sides encipher the same
        // blocks.
        padded.resize(ours->size(), 0);
        // Leaves room for one block more than the input.
        Bytes theirs(padded.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_NE(ctx, nullptr);
        int len = 0, total = 0;
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data()), 1);
        // OpenSSL would otherwise add its own padding, a full extra block for input that is
        // already whole. With padding off the input must be whole blocks, which the resize above
        // has ensured.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &len, padded.data(), static_cast<int>(padded.size())),
                  1);
        total = len;
        // Final writes after what Update produced, so total must be set first. With padding off it
        // has no bytes to add, but its length is still counted.
        ASSERT_EQ(EVP_EncryptFinal_ex(ctx, theirs.data() + total, &len), 1);
        total += len;
        EVP_CIPHER_CTX_free(ctx);
        theirs.resize(static_cast<std::size_t>(total));
        EXPECT_EQ(*ours, theirs) << "round " << round;

        // Decrypts OpenSSL's output, so this direction is checked against the library as well.
        auto back = RijndaelCbc::Decrypt(key, iv, theirs, 16);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, padded);
    }
}

// A body enciphered as it arrives, in pieces of any length (empty, one byte, a block, pieces
// that end inside a block), by either engine, is the body enciphered whole; the whole form is
// checked against OpenSSL and libmcrypt here.
TEST(RijndaelCbcEncipher, PiecesGiveTheWholeBodysCipher) {
    using platform::formats::RijndaelCbcEncipher;
    std::mt19937 rng(17);
    const std::size_t blockSizes[] = {16, 24, 32};
    const std::size_t maxPieces[] = {1, 2, 31, 33, 700};
    for (const std::size_t block : blockSizes) {
        for (const std::size_t maxPiece : maxPieces) {
            // The odd piece limits 1, 31 and 33 run on the tables, the even ones 2 and 700 on
            // Fastest, so both engines meet short and long pieces.
            const auto engine = maxPiece % 2 ? Rijndael::Engine::Tables : Rijndael::Engine::Fastest;
            SCOPED_TRACE(::testing::Message() << "block " << block << " pieces up to " << maxPiece);
            const Bytes key = RandomBytes(rng, 32), iv = RandomBytes(rng, block);
            // The length is between 2000 and 2063 bytes, so the amount left for Finish varies from
            // one combination to the next.
            const Bytes plain = RandomBytes(rng, 2000 + rng() % 64);
            auto cipher = RijndaelCbcEncipher::Create(key, iv, block, engine);
            ASSERT_TRUE(cipher) << cipher.Message();
            Bytes pieces;
            for (std::size_t at = 0; at < plain.size();) {
                // A draw of zero gives an empty Update and leaves the position where it was; the
                // loop then draws again. The minimum keeps the last piece inside the text.
                const std::size_t n = std::min<std::size_t>(rng() % (maxPiece + 1), plain.size() - at);
                cipher->Update(std::span<const std::uint8_t>(plain).subspan(at, n), pieces);
                // Update appends whole blocks only. Bytes that do not fill a block wait inside the
                // cipher for the next piece or for Finish.
                EXPECT_EQ(pieces.size() % block, 0u);
                at += n;
            }
            // Must come after the last Update: it pads the bytes still held and adds their block.
            // Without it the result would lack the end of the text whenever that does not fill a
            // block.
            cipher->Finish(pieces);
            auto whole = RijndaelCbc::Encrypt(key, iv, plain, block);
            ASSERT_TRUE(whole);
            EXPECT_EQ(pieces, *whole);
        }
    }
    EXPECT_FALSE(RijndaelCbcEncipher::Create(Bytes(32), Bytes(16), 32)) << "an IV of another block size";
}

#if defined(SORVANE_HAVE_MCRYPT)
// Works in place on its own copy of the data and returns that copy. It adds no padding, so the
// caller must pass whole 32-byte blocks. The 256 in the algorithm's name is the block size in
// bits; the key may be 16, 24 or 32 bytes.
Bytes McryptCbc256(const Bytes& key, const Bytes& iv, Bytes data, bool encrypt) {
    MCRYPT td =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    if (td == MCRYPT_FAILED) {
        ADD_FAILURE() << "libmcrypt has no rijndael-256";
        return {};
    }
    // libmcrypt takes pointers to non-const memory, so it gets copies and the caller's key and IV
    // stay as they are for the next call.
    Bytes k = key, v = iv;
    EXPECT_GE(mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), v.data()), 0);
    // An empty text is possible in the random rounds; it then passes through without a call to the
    // cipher.
    if (!data.empty()) {
        const int rc = encrypt ? mcrypt_generic(td, data.data(), static_cast<int>(data.size()))
                               : mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(rc, 0);
    }
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    return data;
}

TEST(RijndaelCbc, Block256MatchesLibmcrypt) {
    std::mt19937 rng(3);
    const std::size_t keySizes[] = {16, 24, 32};
    for (int round = 0; round < 60; ++round) {
        // The remainder cycles through the three key sizes, which gives each of them 20 of the 60
        // rounds.
        const std::size_t keySize = keySizes[round % 3];
        const Bytes key = RandomBytes(rng, keySize), iv = RandomBytes(rng, 32);
        Bytes plain = RandomBytes(rng, rng() % 300);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " key " << keySize << " length " << plain.size());
        auto ours = RijndaelCbc::Encrypt(key, iv, plain, 32);
        ASSERT_TRUE(ours);
        Bytes padded = plain;
        padded.resize(ours->size(), 0);
        EXPECT_EQ(*ours, McryptCbc256(key, iv, padded, true));

        auto back = RijndaelCbc::Decrypt(key, iv, *ours, 32);
        ASSERT_TRUE(back);
        // The first check compares the two libraries on decryption, and the next one compares the
        // result with the padded text, so an error common to both would still show.
        EXPECT_EQ(*back, McryptCbc256(key, iv, *ours, false));
        EXPECT_EQ(*back, padded);
    }
}
#else
// Has the same name as the real comparison, so a build without libmcrypt reports the test as
// skipped and does not silently lack it.
TEST(RijndaelCbc, Block256MatchesLibmcrypt) {
    GTEST_SKIP() << "libmcrypt-dev is not installed (scripts/setup.sh installs it); the reference "
                    "comparison did not run";
}
#endif

}  // namespace
