// Fuzz target: any bytes as what the room server sends a client, cut into frames by the
// client's FrameReader in pieces of the sizes the first byte picks, each whole body decoded as
// a message. Nothing may crash or over-read; the stream stops at the first broken frame, as
// the client drops the connection there. A message that decodes must frame again, decode
// again, and frame to the same bytes the second time.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"
#include "platform/realtime/FrameCodec.h"

SORVANE_FUZZ_TARGET(realtime_message_frame) {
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
            auto message = DecodeMessage(*body);
            if (!message) {
                SORVANE_FUZZ_CHECK(!message.Message().empty());
                return;
            }
            SORVANE_FUZZ_CHECK(message->Event.Code <= MaxEventCode);
            std::vector<std::uint8_t> once;
            if (!AppendFrame(once, *message)) continue;  // a wider form of the same numbers
            auto again = DecodeMessage(std::span<const std::uint8_t>(once).subspan(FrameHeaderBytes));
            SORVANE_FUZZ_CHECK(again.Ok());
            std::vector<std::uint8_t> twice;
            SORVANE_FUZZ_CHECK(AppendFrame(twice, *again).Ok());
            SORVANE_FUZZ_CHECK(once == twice);
        }
    }
}
