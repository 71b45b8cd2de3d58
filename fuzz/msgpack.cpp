// Fuzz target: any bytes as a MessagePack reply. Nothing may crash or over-read; a value that
// reads must pack to bytes that read back and pack to the same bytes again.
#include <cstdint>
#include <span>

#include "fuzz/FuzzTarget.h"
#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(msgpack) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    using platform::formats::MsgPack;
    auto value = MsgPack::Unpack(std::span<const std::uint8_t>(data, size));
    SORVANE_FUZZ_CHECK(value.Ok() || !value.Message().empty());
    if (!value) return;
    const auto once = MsgPack::Pack(*value);
    SORVANE_FUZZ_CHECK(!once.empty());
    auto again = MsgPack::Unpack(once);
    SORVANE_FUZZ_CHECK(again.Ok());
    SORVANE_FUZZ_CHECK(MsgPack::Pack(*again) == once);
}
