// IVoiceEngine: the platform's voice-chat engine. The process has at most one engine: the first
// CreateEngine makes it for an app id, later calls keep the same one until DestroyEngine. The
// engine joins one channel at a time with a token from the game's server; its events reach the
// handlers set with SetEventHandlers, on the main thread. Tokens are secrets: no log line shows
// them. DesktopVoiceEngine joins nothing; FakeVoiceEngine records calls for tests and raises any
// event. Reached through Services::Voice().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Secret.h"

namespace platform::services {

enum class VoiceLogFilter { Off, Debug, Info, Warning, Error, Critical };
enum class VoiceChannelProfile { Communication, LiveBroadcasting, Game };

// The figures of a call so far (the call-statistics event; also given when the channel is left).
struct VoiceCallStats {
    int DurationSeconds = 0;
    std::int64_t TxBytes = 0;
    std::int64_t RxBytes = 0;
    int TxKBitRate = 0;
    int RxKBitRate = 0;
    int TxAudioKBitRate = 0;
    int RxAudioKBitRate = 0;
    int UserCount = 0;
};

// One speaker of a volume indication: its voice user id (0: this device) and volume (0-255).
struct VoiceSpeaker {
    std::uint32_t Uid = 0;
    int Volume = 0;
};

// The engine's events. Any may be empty.
struct VoiceEngineEvents {
    std::function<void(const std::string& channel, std::uint32_t uid, int elapsedMs)> JoinSuccess;
    std::function<void(const VoiceCallStats& stats)> Left;
    std::function<void(std::uint32_t uid, int elapsedMs)> RemoteJoined;
    std::function<void(std::uint32_t uid, int reason)> RemoteOffline;
    std::function<void(std::uint32_t uid, bool muted)> RemoteMuted;
    // The loudest speakers, their count as the engine gives it, and the mixed total volume.
    std::function<void(const std::vector<VoiceSpeaker>& speakers, int speakerCount, int totalVolume)>
        VolumeIndication;
    std::function<void(int code, const std::string& message)> Warning;
    std::function<void(int code, const std::string& message)> Error;
    std::function<void(const VoiceCallStats& stats)> CallStats;
    std::function<void(int route)> AudioRouteChanged;
    // The channel's token is about to expire: the app asks for a new one and joins again.
    std::function<void()> TokenRenewalRequested;
    std::function<void()> ConnectionInterrupted;
    std::function<void()> ConnectionLost;
};

class IVoiceEngine {
public:
    virtual ~IVoiceEngine() = default;

    // Makes the process's engine for the app id, or keeps the one that exists (whatever its app
    // id). False when no engine could be made.
    virtual bool CreateEngine(const std::string& appId) = 0;
    // Destroys the engine; the handlers are dropped and the channel, if any, is left.
    virtual void DestroyEngine() = 0;
    virtual bool HasEngine() const = 0;

    // Replaces every handler.
    virtual void SetEventHandlers(VoiceEngineEvents events) = 0;
    // Engine settings as a JSON text. 0 on success, else the engine's error code.
    virtual int SetParameters(const std::string& json) = 0;
    // 0-400; 100 keeps the signal as it is.
    virtual int AdjustRecordingSignalVolume(int volume) = 0;
    virtual int AdjustPlaybackSignalVolume(int volume) = 0;
    virtual int SetLogFilter(VoiceLogFilter filter) = 0;
    virtual int SetChannelProfile(VoiceChannelProfile profile) = 0;
    // Joins the channel as the numeric voice user id; info is extra text for the channel's
    // other users (may be empty). The outcome arrives as the JoinSuccess or Error event.
    virtual int JoinChannel(const Secret& token, const std::string& channel, const std::string& info,
                            std::uint32_t uid) = 0;
    virtual int LeaveChannel() = 0;

    // The duration and the current position of the audio mixing file, in milliseconds.
    virtual int AudioMixingDuration() const = 0;
    virtual int AudioMixingPosition() const = 0;
    // The engine's text for a warning or error code.
    virtual std::string Describe(int code) const = 0;
};

}  // namespace platform::services
