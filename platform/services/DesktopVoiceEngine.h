// DesktopVoiceEngine: a desktop has no voice chat: the engine joins no channel and carries no
// sound. It logs each call (never the token) and reports a join as successful one frame later,
// through the main-thread dispatcher, so the game runs its voice-chat steps as on a phone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/IVoiceEngine.h"

namespace platform::services {

class DesktopVoiceEngine final : public IVoiceEngine {
public:
    DesktopVoiceEngine();
    ~DesktopVoiceEngine() override;
    DesktopVoiceEngine(const DesktopVoiceEngine&) = delete;
    DesktopVoiceEngine& operator=(const DesktopVoiceEngine&) = delete;

    bool CreateEngine(const std::string& appId) override;
    void DestroyEngine() override;
    bool HasEngine() const override;
    void SetEventHandlers(VoiceEngineEvents events) override;
    int SetParameters(const std::string& json) override;
    int AdjustRecordingSignalVolume(int volume) override;
    int AdjustPlaybackSignalVolume(int volume) override;
    int SetLogFilter(VoiceLogFilter filter) override;
    int SetChannelProfile(VoiceChannelProfile profile) override;
    int JoinChannel(const Secret& token, const std::string& channel, const std::string& info,
                    std::uint32_t uid) override;
    int LeaveChannel() override;
    int AudioMixingDuration() const override { return 0; }
    int AudioMixingPosition() const override { return 0; }
    std::string Describe(int code) const override;

    // The channel joined (empty when none).
    const std::string& Channel() const;

    // The engine's error codes for a call made without an engine or with bad arguments.
    static constexpr int NotInitialized = 7;
    static constexpr int InvalidArgument = 2;

private:
    struct State;
    // Shared with the posted join report, which finds it gone when the engine was destroyed.
    std::shared_ptr<State> m_state;
};

}  // namespace platform::services
