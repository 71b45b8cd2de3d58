// VoiceChatClient: the game's thin layer over the voice engine of the platform's services. It
// obtains a channel token from the API server and joins or leaves one voice channel, always named
// like the realtime room, so the two players of a room meet in the same channel. The group
// scenario manager owns it; the engine is released at application quit.
#pragma once

#include <string>

namespace game {

class VoiceChatClient {
public:
    VoiceChatClient();
    ~VoiceChatClient();
    VoiceChatClient(const VoiceChatClient&) = delete;
    VoiceChatClient& operator=(const VoiceChatClient&) = delete;

    // Asks for the microphone permission when it was not granted (without waiting for the
    // answer), takes the engine for the app id, attaches the event handlers and sets the log
    // filter and the channel profile.
    void Initialize(const std::string& appId);
    // Asks the server for the channel's token, then joins with it; nothing for an empty name.
    void JoinChannel(const std::string& channelName);
    // Leaves the channel when a join was issued since the last leave; else nothing.
    void LeaveChannel();
    // Destroys the engine when one was taken.
    void Release();

    // A join has been issued since the last leave (set when the join goes out, not when the
    // engine confirms it).
    bool IsJoined() const { return m_isJoined; }
    // The last name given to JoinChannel.
    const std::string& ChannelName() const { return m_channelName; }

private:
    struct State;
    State* m_state = nullptr;  // engine handle, pending token request, retry schedule
    bool m_isJoined = false;
    std::string m_channelName;
};

}  // namespace game
