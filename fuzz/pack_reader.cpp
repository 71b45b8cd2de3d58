// Fuzz target: any bytes as a resource pack, read as the providers read it. Nothing may
// crash or read outside the bytes; a pack that reads gives data consistent with its header.
#include <cstdint>
#include <span>

#include "data/PackReader.h"
#include "data/ResourceProvider.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(pack_reader) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);

    game::PackReader reader;
    if (!reader.Open(bytes)) {
        SORVANE_FUZZ_CHECK(!reader.Error().empty());
        SORVANE_FUZZ_CHECK(!reader.IsOpen());
        return;
    }
    const game::PackHeader* header = reader.GetHeader();
    if (!header) {
        SORVANE_FUZZ_CHECK(!reader.Error().empty());
        return;
    }
    const std::size_t chunks = header->chunks.size();
    const std::uint32_t dataSize = header->dataSize;
    auto unpacked = reader.ReadData();
    if (unpacked && chunks >= 2) SORVANE_FUZZ_CHECK(unpacked->size() == dataSize);
    if (!unpacked) SORVANE_FUZZ_CHECK(!reader.Error().empty());

    // The providers' path: a pack's data or the bytes as they are.
    auto viaProvider = game::ResourceProvider::Unpack(game::ResourceBytes(bytes.begin(), bytes.end()), "fuzz");
    SORVANE_FUZZ_CHECK(viaProvider.has_value() == unpacked.has_value());
}
