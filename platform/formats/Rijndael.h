// Rijndael: a small table-driven block cipher with 128-, 192- and 256-bit blocks and keys
// (AES is the 128-bit-block member), RijndaelCbc, its CBC mode with zero padding, and
// RijndaelCbcEncipher, the same over a body that arrives in pieces. The asset cipher of the game
// and the downloads that keep files enciphered use it; nothing here keeps a secret.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"

namespace platform::formats {

class Rijndael {
public:
    // How a 256-bit block is enciphered: with the processor's AES instructions where it has
    // them, else (and with Tables always) by table look-ups. Both give the same bytes;
    // deciphering and the other block sizes always use the tables.
    enum class Engine { Fastest, Tables };

    // Key and block lengths in bytes: 16, 24 or 32 each; anything else fails.
    static Result<Rijndael> Create(std::span<const std::uint8_t> key, std::size_t blockBytes,
                                   Engine engine = Engine::Fastest);
    // Whether this cipher enciphers with the processor's AES instructions.
    bool UsesAesInstructions() const { return m_aesInstructions; }

    std::size_t BlockBytes() const { return static_cast<std::size_t>(m_nb) * 4; }
    int Rounds() const { return m_rounds; }

    // One block of BlockBytes() bytes; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    friend class RijndaelCbcEncipher;
    friend struct RijndaelCbc;

    // One block as BlockBytes() / 4 column words (little-endian loads of the block), in place.
    void EncryptWords(std::uint32_t* state) const;
    void DecryptWords(std::uint32_t* state) const;
    // CBC over whole blocks: each block is XORed with `chain` (column words), enciphered,
    // written and kept in `chain`.
    void EncryptCbcBlocks(std::uint32_t* chain, const std::uint8_t* in, std::uint8_t* out,
                          std::size_t blocks) const;

    static constexpr int MaxWords = 8 * 15;  // 8 columns, at most 14 rounds + 1

    Rijndael() = default;

    int m_nb = 4;  // columns of the state
    bool m_aesInstructions = false;
    int m_rounds = 10;
    std::array<std::uint32_t, MaxWords> m_encKeys{};
    std::array<std::uint32_t, MaxWords> m_decKeys{};  // equivalent inverse cipher, rounds reversed
};

// RijndaelCbc's encryption of a body that arrives in pieces: each Update enciphers the whole
// blocks it completes and Finish pads the rest with zero bytes, so the pieces together give
// exactly RijndaelCbc::Encrypt of the whole body. A download enciphers its file with it as the
// bytes arrive.
class RijndaelCbcEncipher {
public:
    // As RijndaelCbc::Encrypt: the key and block sizes of Rijndael, an IV of one block.
    static Result<RijndaelCbcEncipher> Create(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> iv, std::size_t blockBytes,
                                              Rijndael::Engine engine = Rijndael::Engine::Fastest);

    // Appends the enciphered whole blocks to out; less than a block waits for the next call.
    void Update(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);
    // Appends the waiting bytes padded to a block (nothing when none wait); the next Update
    // starts a new block on the same chain.
    void Finish(std::vector<std::uint8_t>& out);

private:
    explicit RijndaelCbcEncipher(const Rijndael& cipher) : m_cipher(cipher) {}

    Rijndael m_cipher;
    std::array<std::uint32_t, 8> m_chain{};  // the last cipher block, the IV at first
    std::array<std::uint8_t, 32> m_waiting{};
    std::size_t m_waitingBytes = 0;
};

struct RijndaelCbc {
    // Pads with zero bytes up to a whole number of blocks (no padding when already whole).
    // The IV must be exactly one block long.
    static Result<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> iv,
                                                     std::span<const std::uint8_t> data,
                                                     std::size_t blockBytes);
    // Returns exactly data.size() bytes, padding included; fails unless the length is a whole
    // number of blocks.
    static Result<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> iv,
                                                     std::span<const std::uint8_t> data,
                                                     std::size_t blockBytes);
};

}  // namespace platform::formats
