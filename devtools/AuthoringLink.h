// AuthoringLink: the authoring tool's way to the command bridge. A TCP listener (one tool at a
// time, 127.0.0.1 unless told another address) takes whole JSON objects, checks each one's
// "token" member against the pairing token, removes it and hands the rest to the main thread,
// where the handler (the bridge's InstantMessage in the program) answers; the answer goes back
// as one line. Off unless its owner starts it; stopped and joined by Stop or its destructor.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devtools/JsonObjectSplitter.h"
#include "devtools/OneClientListener.h"
#include "platform/core/Result.h"
#include "platform/core/Secret.h"

namespace game {

class AuthoringLink {
public:
    static constexpr std::uint16_t DefaultPort = 8053;
    // Messages handed to the main thread and not yet answered; past this a message is dropped
    // (logged), so a flood cannot grow the main thread's queue without end.
    static constexpr int MaxPendingMessages = 256;

    struct Options {
        std::string Address = "127.0.0.1";
        std::uint16_t Port = DefaultPort;  // 0: chosen by the system
        platform::Secret Token;
        std::size_t MaxMessageBytes = JsonObjectSplitter::DefaultMaxObjectBytes;
    };
    // Main thread: one message (without its token); the reply text, or none for no reply.
    using Handler = std::function<std::optional<std::string>(const std::string& message)>;

    explicit AuthoringLink(Handler handler);
    ~AuthoringLink();
    AuthoringLink(const AuthoringLink&) = delete;
    AuthoringLink& operator=(const AuthoringLink&) = delete;

    // Listens; the port. Refused (logged, nothing started) without a token, for an address
    // that is not one, a port in use, or a link that is started already (its token stays).
    platform::Result<std::uint16_t> Start(Options options);
    void Stop();
    bool Running() const;
    std::uint16_t Port() const;
    // Messages handed to the main thread and not yet run there.
    int PendingMessages() const;

    // The message without its "token" member when that member is the token; none for a text
    // that is no JSON object or a missing or wrong token (each logged once, the peer's text
    // cut and cleaned).
    static std::optional<std::string> Admit(const std::string& object, const platform::Secret& token);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace game
