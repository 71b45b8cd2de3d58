// Rijndael: a small table-driven block cipher with 128-, 192- and 256-bit blocks and keys
// (AES is the 128-bit-block member), and RijndaelCbc, its CBC mode with zero padding.
// The asset cipher of the game enciphers manifests with it; nothing here keeps a secret.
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
    // Key and block lengths in bytes: 16, 24 or 32 each; anything else fails.
    static Result<Rijndael> Create(std::span<const std::uint8_t> key, std::size_t blockBytes);

    std::size_t BlockBytes() const { return static_cast<std::size_t>(m_nb) * 4; }
    int Rounds() const { return m_rounds; }

    // One block of BlockBytes() bytes; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    static constexpr int MaxWords = 8 * 15;  // 8 columns, at most 14 rounds + 1

    Rijndael() = default;

    int m_nb = 4;  // columns of the state
    int m_rounds = 10;
    std::array<int, 4> m_shift{};  // left shift of each row
    std::array<std::uint32_t, MaxWords> m_encKeys{};
    std::array<std::uint32_t, MaxWords> m_decKeys{};  // equivalent inverse cipher, rounds reversed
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
