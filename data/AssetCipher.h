// AssetCipher: Rijndael in CBC mode with zero padding over byte arrays, keyed by texts. The
// download manager enciphers a drama manifest before caching it; the manifest loader
// deciphers it. Key and IV texts are secrets of a kind: nothing here logs them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace game {

enum class AssetCipherMode : std::int32_t {
    AES_128 = 0,  // 128-bit key and block
    AES_256 = 1,  // 256-bit key and 256-bit block: Rijndael, not AES
};

class AssetCipher {
public:
    // The texts are used as their UTF-8 bytes: 32 and 32 bytes for AES_256, 16 and 16 for
    // AES_128; other lengths fail. The result is a whole number of blocks.
    static platform::Result<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> bytes,
                                                               std::string_view ivText,
                                                               std::string_view keyText,
                                                               AssetCipherMode mode);
    // Exactly as long as the input, the zero padding kept; fails unless the input is a whole
    // number of blocks.
    static platform::Result<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> bytes,
                                                               std::string_view ivText,
                                                               std::string_view keyText,
                                                               AssetCipherMode mode);
    // Whether the texts fit the mode, as Encrypt and Decrypt check them; the error names sizes only.
    static platform::Status CheckTexts(std::string_view ivText, std::string_view keyText,
                                       AssetCipherMode mode);
    // The IV text of the whole system, a build setting (SORVANE_ASSET_CIPHER_IV).
    static std::string GetKey();
};

}  // namespace game
