// Shared body of the realtime frame fuzz targets: the bytes after the first are one side's
// stream, cut into frames by a FrameReader in pieces of the sizes the first byte picks, each
// whole body decoded by `decode`. Nothing may crash or over-read; the stream stops at the first
// broken frame, as the receiver drops the connection there. A decoded value must have an event
// code (`codeOf`) within MaxEventCode, and must frame again, decode again, and frame to the same
// bytes the second time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"
#include "platform/realtime/FrameCodec.h"

namespace game::fuzz {

template <class Decode, class CodeOf>
void CheckFrameStream(const std::uint8_t* data, std::size_t size, Decode decode, CodeOf codeOf) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    using namespace platform::realtime;
    if (size == 0) return;
    const std::size_t piece = 1 + data[0] % 64;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    FrameReader reader;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.Append(stream.subspan(at, std::min(piece, stream.size() - at)));
        for (;;) {
            auto body = reader.Next();
            if (!body) {
                SORVANE_FUZZ_CHECK(!body.Message().empty());
                SORVANE_FUZZ_CHECK(!reader.Next().Ok());
                return;
            }
            if (body->empty()) break;
            SORVANE_FUZZ_CHECK(body->size() <= MaxFrameBytes);
            auto decoded = decode(*body);
            if (!decoded) {
                SORVANE_FUZZ_CHECK(!decoded.Message().empty());
                return;
            }
            SORVANE_FUZZ_CHECK(codeOf(*decoded) <= MaxEventCode);
            std::vector<std::uint8_t> once;
            if (!AppendFrame(once, *decoded)) continue;  // a wider form of the same numbers
            auto again = decode(std::span<const std::uint8_t>(once).subspan(FrameHeaderBytes));
            SORVANE_FUZZ_CHECK(again.Ok());
            std::vector<std::uint8_t> twice;
            SORVANE_FUZZ_CHECK(AppendFrame(twice, *again).Ok());
            SORVANE_FUZZ_CHECK(once == twice);
        }
    }
}

}  // namespace game::fuzz
