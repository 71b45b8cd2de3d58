/*
 * Reads resources by name through one process-wide provider, decodes their bytes into text and
 * unwraps packs. LoadText goes through LoadBytes, which asks the current provider, and decodes
 * what comes back. Unpack works on bytes in memory and LoadFile on a file; both try to open a pack
 * first, hand an opened one to ReadOpenedPack and otherwise return the plain bytes. An opened pack
 * that fails to read does not fall back, so broken pack data is not passed on as a plain resource.
 */
#include "data/ResourceProvider.h"

#include <string>
#include <utility>

#include "base/FileUtil.h"
#include "data/PackReader.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/formats/Zlib.h"
#include "platform/log/Log.h"

namespace game {

namespace {

// Owns the current provider. The pointer from provider() is borrowed and dies when SetProvider or
// the registered reset lets this one go.
std::unique_ptr<ResourceProvider> g_provider;
PF_STATIC_RESET(ResourceProviderCurrent, [] { g_provider.reset(); });

// The data of a pack the reader has opened, and its header when asked for; none (logged with
// the resource name) when the data cannot be read.
std::optional<ResourceBytes> ReadOpenedPack(PackReader& reader, std::string_view name, PackHeader* header) {
    auto data = reader.ReadData();
    if (!data) {
        platform::log::Log::Error("resource {}: unreadable pack: {}", name,
                                  reader.Error().empty() ? std::string("it holds no chunks") : reader.Error());
        return std::nullopt;
    }
    // Copied only after the data has been read, so on a failure the caller keeps the empty header
    // that Unpack or LoadFile set at the start.
    if (header) *header = *reader.GetHeader();
    return data;
}

}  // namespace

std::optional<ResourceBytes> ResourceProvider::LoadResourceBytes(std::string_view) { return std::nullopt; }

std::optional<ResourceBytes> ResourceProvider::LoadBytes(std::string_view name) {
    if (!g_provider || name.empty()) return std::nullopt;
    return g_provider->LoadResourceBytes(name);
}

std::optional<std::string> ResourceProvider::LoadText(std::string_view name) {
    auto bytes = LoadBytes(name);
    if (!bytes) return std::nullopt;
    return DecodeText(*bytes);
}

std::string ResourceProvider::DecodeText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        std::u16string units;
        units.reserve((bytes.size() - 2) / 2);
        std::size_t i = 2;
        // Takes the high byte first and stops before a lone last byte: FE FF 00 41 00 gives the
        // unit 0x0041 and leaves i at 4 of 5 bytes, so U+FFFD is added below.
        for (; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
        std::string text = platform::Text::ToUtf8(units);
        if (i < bytes.size()) text += "\xEF\xBF\xBD";  // an odd trailing byte
        return text;
    }
    std::size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    const auto rest = bytes.subspan(skip);
    return platform::Text::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
}

ResourceProvider* ResourceProvider::provider() { return g_provider.get(); }

void ResourceProvider::SetProvider(std::unique_ptr<ResourceProvider> next) { g_provider = std::move(next); }

std::optional<ResourceBytes> ResourceProvider::Unpack(ResourceBytes bytes, std::string_view name,
                                                      PackHeader* header) {
    if (header) *header = PackHeader{};
    PackReader reader;
    if (!reader.Open(std::span<const std::uint8_t>(bytes))) return bytes;
    return ReadOpenedPack(reader, name, header);
}

std::optional<ResourceBytes> ResourceProvider::LoadFile(const std::filesystem::path& path, std::string_view name,
                                                        PackHeader* header) {
    if (header) *header = PackHeader{};
    auto stream = PackStream::FromFile(path);
    if (!stream) return std::nullopt;
    PackReader reader;
    if (reader.Open(std::move(*stream))) return ReadOpenedPack(reader, name, header);
    // Not a pack (the reader has let the file go): the whole file as it is.
    auto plain = PackStream::FromFile(path);
    if (!plain) return std::nullopt;
    // A plain file is held by no more than a pack's data could be.
    if ((*plain)->Size() > platform::formats::Zlib::OutputLimit()) {
        platform::log::Log::Error("resource {}: {} bytes, more than the {} a resource may hold", name,
                                  (*plain)->Size(), platform::formats::Zlib::OutputLimit());
        return std::nullopt;
    }
    ResourceBytes bytes(static_cast<std::size_t>((*plain)->Size()));
    if (auto s = (*plain)->Read(bytes); !s) {
        platform::log::Log::Error("resource {}: {}", name, s.Message());
        return std::nullopt;
    }
    return bytes;
}

bool ResourceProvider::IsSafeName(std::string_view name) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const auto part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        // Empty parts are refused here: "/a" begins with one, "a//b" has one in the middle, and
        // "a/" ends with one, because substr at the very end gives an empty view.
        if (!FileUtil::SafeComponent(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace game
