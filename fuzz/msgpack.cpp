// Fuzz target: any bytes as a MessagePack reply. Nothing may crash or over-read; a value that
// reads must pack to bytes that read back and pack to the same bytes again. The document reader
// must accept and refuse the same bytes with the same error, read the same value and find every
// key of the root map as the Value does.
#include <cstdint>
#include <span>

#include "fuzz/FuzzTarget.h"
#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(msgpack) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    using platform::formats::MsgPack;
    using platform::formats::MsgPackDocument;
    const std::span<const std::uint8_t> bytes(data, size);
    auto value = MsgPack::Unpack(bytes);
    SORVANE_FUZZ_CHECK(value.Ok() || !value.Message().empty());
    auto doc = MsgPackDocument::Read(bytes);
    SORVANE_FUZZ_CHECK(doc.Ok() == value.Ok());
    if (!value) {
        SORVANE_FUZZ_CHECK(doc.Err().Code == value.Err().Code && doc.Message() == value.Message());
        return;
    }
    const auto once = MsgPack::Pack(*value);
    SORVANE_FUZZ_CHECK(!once.empty());
    SORVANE_FUZZ_CHECK(MsgPack::Pack(doc->Root().ToValue()) == once);
    const auto root = doc->Root();
    SORVANE_FUZZ_CHECK(root.Size() == value->Size());
    if (const platform::ValueMap* map = value->GetMap()) {
        for (const auto& [key, entry] : *map) {
            const auto found = root.Find(key);
            SORVANE_FUZZ_CHECK(found && found->Kind() == entry.Kind() && found->Size() == entry.Size());
        }
    }
    auto again = MsgPack::Unpack(once);
    SORVANE_FUZZ_CHECK(again.Ok());
    SORVANE_FUZZ_CHECK(MsgPack::Pack(*again) == once);
}
