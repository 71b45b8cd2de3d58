// OneClientListener: a TCP listener on a thread of its own that serves one connection at a
// time (a second peer waits in the backlog until the first leaves) and cuts what the peer sends
// into whole JSON objects (JsonObjectSplitter). The authoring link and the announcer are built
// on it; they get the objects on the listener thread and hand them to the main thread.
//
// It binds 127.0.0.1 unless told another address, may take only peers on an allow list, drops a
// peer whose stream breaks (an object past the cap, bytes outside an object) with the cause
// logged, and is stopped and joined by Stop or its destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/JsonObjectSplitter.h"
#include "platform/core/Result.h"

namespace game {

class OneClientListener {
public:
    struct Options {
        // For the log lines ("authoring link", "announcer").
        std::string Name = "listener";
        std::string Address = "127.0.0.1";
        std::uint16_t Port = 0;  // 0: chosen by the system
        // Peer addresses let in; empty: every peer that reaches the bound address.
        std::vector<std::string> AllowedPeers;
        std::size_t MaxObjectBytes = JsonObjectSplitter::DefaultMaxObjectBytes;
    };
    // Both run on the listener thread. A connection is a number that is never reused.
    struct Callbacks {
        std::function<void(std::uint64_t connection)> OnConnect;
        std::function<void(std::uint64_t connection, std::string object)> OnObject;
    };

    OneClientListener();
    ~OneClientListener();
    OneClientListener(const OneClientListener&) = delete;
    OneClientListener& operator=(const OneClientListener&) = delete;

    // Binds, listens and starts the thread; the port. Fails (nothing started) for an address
    // that is not one, a port in use, or a second Start.
    platform::Result<std::uint16_t> Start(Options options, Callbacks callbacks);
    // Closes the connection and the listener and joins the thread; also from the destructor.
    // Main thread (the owner's), never from a callback.
    void Stop();
    bool Running() const;
    std::uint16_t Port() const;

    // Any thread: writes the bytes to the connection, in the order given; dropped when that
    // connection has gone.
    void Send(std::uint64_t connection, std::string bytes);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace game
