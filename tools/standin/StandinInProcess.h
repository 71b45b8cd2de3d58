// StandinInProcess: the stand-in server's answers as a FakeTransport handler, so that game tests
// run their server flows in process and on frames. Each request is served as the HTTP server
// serves it (recorded, scripted, answered by the object store or the handlers), with no socket:
// scripted delays and stalls only pace a socket and are left out; a scripted drop fails the
// transfer as a closed connection does.
#pragma once

#include "platform/net/FakeTransport.h"
#include "tools/standin/StandinServer.h"

namespace standin {

// The server must outlive the handler; it need not listen (StandinServer::ServeInProcess).
platform::net::FakeTransport::Handler InProcessHandler(StandinServer& server);

}  // namespace standin
