/*
 * Checks that the key and IV texts have the length the mode demands, then hands the work to
 * RijndaelCbc. One number from BlockBytes serves as key length, IV length and block size alike. No
 * state is kept between calls, and a size error is returned before any input byte is processed.
 */
#include "data/AssetCipher.h"

#include <fmt/format.h>

#include "data/AssetCipherSettings.h"
#include "platform/formats/Rijndael.h"

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Borrows the text without copying it, so the text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Sizes only: the texts themselves never reach an error message.
platform::Status CheckSizes(std::string_view iv, std::string_view key, std::size_t want) {
    if (key.size() != want || iv.size() != want) {
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   fmt::format("asset cipher needs a {}-byte key and IV, got {} and {} bytes",
                                               want, key.size(), iv.size()));
    }
    return {};
}

// Any value other than AES_128 falls to 32.
std::size_t BlockBytes(AssetCipherMode mode) {
    return mode == AssetCipherMode::AES_128 ? 16 : 32;
}

}  // namespace

platform::Result<Bytes> AssetCipher::Encrypt(std::span<const std::uint8_t> bytes, std::string_view ivText,
                                             std::string_view keyText, AssetCipherMode mode) {
    const std::size_t size = BlockBytes(mode);
    if (auto st = CheckSizes(ivText, keyText, size); !st) return st.Err();
    // With AES_256, 40 input bytes become 64: two 32-byte blocks, the last 24 bytes being zeros
    // before enciphering.
    return platform::formats::RijndaelCbc::Encrypt(AsBytes(keyText), AsBytes(ivText), bytes, size);
}

platform::Result<Bytes> AssetCipher::Decrypt(std::span<const std::uint8_t> bytes, std::string_view ivText,
                                             std::string_view keyText, AssetCipherMode mode) {
    const std::size_t size = BlockBytes(mode);
    if (auto st = CheckSizes(ivText, keyText, size); !st) return st.Err();
    return platform::formats::RijndaelCbc::Decrypt(AsBytes(keyText), AsBytes(ivText), bytes, size);
}

platform::Status AssetCipher::CheckTexts(std::string_view ivText, std::string_view keyText,
                                         AssetCipherMode mode) {
    return CheckSizes(ivText, keyText, BlockBytes(mode));
}

// Goes in as ivText, not keyText; its length is not checked until one of the calls above receives
// it.
std::string AssetCipher::GetKey() {
    return asset_cipher_settings::kIvText;
}

}  // namespace game
