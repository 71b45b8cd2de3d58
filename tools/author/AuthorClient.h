// AuthorClient: the sorvane-author tool's side of the authoring link and the announcer. It
// sends one JSON command with the pairing token and a request id of its own and waits, within a
// time limit, for the line that answers that id; commands the game answers with nothing are
// followed by a "Ping", whose answer shows they were taken. It also reads the announcer's
// device name.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "devtools/AuthoringLink.h"
#include "platform/core/Result.h"
#include "platform/core/Secret.h"
#include "platform/formats/Json.h"

namespace author {

struct Endpoint {
    std::string Host = "127.0.0.1";
    std::uint16_t Port = game::AuthoringLink::DefaultPort;
    std::chrono::milliseconds Timeout = std::chrono::seconds(5);
};

// One reply line, read apart.
struct Reply {
    std::string RequestId;
    bool Success = false;
    std::string Result;  // the result text as sent (JSON, or the bare word of "Ping")
    std::string Error;
};

class AuthorClient {
public:
    AuthorClient(Endpoint endpoint, platform::Secret token);
    ~AuthorClient();
    AuthorClient(const AuthorClient&) = delete;
    AuthorClient& operator=(const AuthorClient&) = delete;

    // Sends the command (its "cmd_" and arguments) and waits for its reply. expectsReply
    // false: the command gets none when it works, so a "Ping" follows it and its reply stands
    // for the command's; an error reply of the command itself comes first and is the answer. An error says
    // what failed: connecting, the time limit, an unreadable reply.
    platform::Result<Reply> Call(platform::formats::JsonValue command, bool expectsReply);
    // Loads the manifest's text into the game and starts its chapter from the command. A load
    // the game refuses is the answer: no start follows it.
    platform::Result<Reply> StartManifest(const std::string& manifest, int episode, int chapter, int command);

    // The announcer's device name (the first whole object it sends on connect).
    static platform::Result<std::string> FindDevice(const Endpoint& announcer);

    // A reply line read apart: "requestID", "success", "result" (the text between
    // `"result" : ` and the closing " }", so the bare word Pong is kept) and "error".
    static std::optional<Reply> ParseReply(const std::string& line);

private:
    platform::Status Connect();
    // The reply to the request, or to the ping sent after it (pingId empty: none).
    platform::Result<Reply> WaitFor(const std::string& requestId, const std::string& pingId);
    std::string NextId();

    Endpoint m_endpoint;
    platform::Secret m_token;
    int m_fd = -1;
    std::string m_received;
};

}  // namespace author
