// ResourceProvider: the base of the resource providers and the static facade through which
// scripts, canvases, images, sounds and curves are read by name from the current provider.
// Providers run what they find through PackReader (Unpack): a pack gives its data, any other
// file is used as it is. The scene modules, the canvas and the resource caches call LoadText
// and LoadBytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct PackHeader;

using ResourceBytes = std::vector<std::uint8_t>;

class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;

    // The bytes of a resource, or none when it is missing. The base has none.
    virtual std::optional<ResourceBytes> LoadResourceBytes(std::string_view name);

    // The current provider's bytes; none without a provider or for an empty name.
    static std::optional<ResourceBytes> LoadBytes(std::string_view name);
    // The bytes decoded by their byte-order mark (DecodeText); an empty text for zero bytes.
    static std::optional<std::string> LoadText(std::string_view name);

    // FE FF: UTF-16 big-endian after the mark; EF BB BF: UTF-8 after the mark; anything
    // else (FF FE included) UTF-8 from the first byte. Invalid sequences become U+FFFD.
    static std::string DecodeText(std::span<const std::uint8_t> bytes);

    // The current provider (null at start); setting one replaces the previous.
    static ResourceProvider* provider();
    static void SetProvider(std::unique_ptr<ResourceProvider> next);

    // A pack's unpacked data, or the bytes as they are when they are not a pack; none when
    // they are a pack whose data cannot be read (logged with the resource name). With
    // `header`, a pack's header is copied there (an empty header for other bytes).
    static std::optional<ResourceBytes> Unpack(ResourceBytes bytes, std::string_view name,
                                               PackHeader* header = nullptr);
    // The same for a file, without reading it twice: a pack's chunks are read straight into
    // its data, any other file is read whole. None when the file cannot be read, or is a pack
    // whose data cannot be read (logged with the resource name). With `header`, a pack's
    // header is copied there (an empty header for other files).
    static std::optional<ResourceBytes> LoadFile(const std::filesystem::path& path, std::string_view name,
                                                 PackHeader* header = nullptr);

    // True when the name is a '/'-separated relative path whose every part passes
    // FileUtil::SafeComponent (letters, digits, '.', '_' and '-', never "." or ".."), the rule
    // for every name that becomes a path or an entry lookup. Empty, absolute, backslashed and
    // doubled-slash names fail.
    static bool IsSafeName(std::string_view name);
};

}  // namespace game
