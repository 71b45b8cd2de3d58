// Md5: MD5 digests (OpenSSL EVP) as lower-case hex, for pack and download checks against
// the digests servers publish. One-shot helpers and an incremental form for large files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::formats {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view bytes);
    // The digest of everything given so far; the object then starts over.
    Digest Final();
    std::string FinalHex();

    static std::string Hex(std::span<const std::uint8_t> bytes);
    static std::string Hex(std::string_view bytes);
    // Reads the file in chunks.
    static Result<std::string> FileHex(const std::filesystem::path& path);
    // Lower-case hex of any bytes.
    static std::string ToHex(std::span<const std::uint8_t> bytes);

private:
    void Restart();
    void* m_ctx = nullptr;  // EVP_MD_CTX
    bool m_ok = false;
};

}  // namespace platform::formats
