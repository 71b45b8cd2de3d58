// Fuzz target: any bytes as what a client sends the room server, cut into frames by the
// server's FrameReader and each whole body decoded as a request (fuzz/realtime_frames.h). The
// stream stops at the first broken frame, as the server closes the connection there.
#include "fuzz/FuzzTarget.h"
#include "fuzz/realtime_frames.h"
#include "platform/realtime/FrameCodec.h"

SORVANE_FUZZ_TARGET(realtime_request_frame) {
    using namespace platform::realtime;
    game::fuzz::CheckFrameStream(data, size, &DecodeRequest, [](const ClientRequest& r) { return r.Code; });
}
