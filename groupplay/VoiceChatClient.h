// VoiceChatClient: the game's thin layer over the voice engine of the platform's services. It
// obtains a channel token from the API server and joins or leaves one voice channel, always named
// like the realtime room, so the two players of a room meet in the same channel. The group
// scenario manager owns it, calls Update once per frame and releases the engine at application
// quit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::services {
class IVoiceEngine;
}

namespace game {

class VoiceChatClient {
public:
    // A failed token request is asked again on a later frame, after 1, 2, 4 ... seconds, never
    // more than this apart.
    static constexpr double MaxRetryDelay = 10.0;

    VoiceChatClient();
    ~VoiceChatClient();
    VoiceChatClient(const VoiceChatClient&) = delete;
    VoiceChatClient& operator=(const VoiceChatClient&) = delete;

    // Asks for the microphone permission when it was not granted (without waiting for the
    // answer), takes the engine for the app id, attaches the event handlers and sets the log
    // filter and the channel profile.
    void Initialize(const std::string& appId);
    // Asks the server for the channel's token, then joins with it; nothing for an empty name.
    // An answer without a token counts as a failed request; nothing is joined without one.
    void JoinChannel(const std::string& channelName);
    // Leaves the channel when a join was issued since the last leave; else nothing. Either way
    // a token request still under way or waiting to be asked again is dropped.
    void LeaveChannel();
    // Destroys the engine when one was taken.
    void Release();
    // The frame step: asks again for a token whose request failed, once its wait is over and
    // while the group room is still the channel's.
    void Update();

    // A join has been issued since the last leave (set when the join goes out, not when the
    // engine confirms it).
    bool IsJoined() const { return m_isJoined; }
    // The last name given to JoinChannel.
    const std::string& ChannelName() const { return m_channelName; }
    // A token request is under way or waiting to be asked again.
    bool IsRequestingToken() const { return m_request != 0; }

private:
    void RequestToken();
    void OnTokenAnswer(std::uint64_t request, const std::optional<std::string>& token);
    void OnTokenFailed(std::uint64_t request);
    void AttachEventHandlers();

    platform::services::IVoiceEngine* m_engine = nullptr;  // the services' engine, once taken
    // The answers of the API server hold it weakly: an answer after the client is gone is dropped.
    std::shared_ptr<VoiceChatClient*> m_self;
    std::uint64_t m_request = 0;      // the token request that counts; 0: none wanted
    std::uint64_t m_lastRequest = 0;  // the number of the last request made
    bool m_awaitingAnswer = false;    // m_request went out and is not answered yet
    int m_failures = 0;               // failed requests in a row for the channel
    double m_retryAt = 0;             // unscaled time from which the request is asked again
    int m_failedFrame = 0;            // the frame of the last failure; the retry waits for a later one
    bool m_isJoined = false;
    std::string m_channelName;
};

}  // namespace game
