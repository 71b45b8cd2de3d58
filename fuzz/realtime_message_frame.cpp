// Fuzz target: any bytes as what the room server sends a client, cut into frames by the
// client's FrameReader and each whole body decoded as a message (fuzz/realtime_frames.h). The
// stream stops at the first broken frame, as the client drops the connection there.
#include "fuzz/FuzzTarget.h"
#include "fuzz/realtime_frames.h"
#include "platform/realtime/FrameCodec.h"

SORVANE_FUZZ_TARGET(realtime_message_frame) {
    using namespace platform::realtime;
    game::fuzz::CheckFrameStream(data, size, &DecodeMessage,
                                 [](const ServerMessage& m) { return m.Event.Code; });
}
