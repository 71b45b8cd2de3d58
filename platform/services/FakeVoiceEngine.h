// FakeVoiceEngine: the voice engine for tests. Every call is recorded in order with its
// arguments (the token only in Joins, never in the call texts); the test raises any event
// through Raise(), as the engine would on the main thread.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/IVoiceEngine.h"

namespace platform::services {

class FakeVoiceEngine final : public IVoiceEngine {
public:
    struct Join {
        Secret Token;
        std::string Channel;
        std::string Info;
        std::uint32_t Uid = 0;
    };

    bool CreateEngine(const std::string& appId) override {
        Calls.push_back("CreateEngine " + appId);
        if (!CanCreate) return false;
        if (!m_hasEngine) ++EnginesCreated;
        m_hasEngine = true;
        return true;
    }
    void DestroyEngine() override {
        Calls.push_back("DestroyEngine");
        m_hasEngine = false;
        m_events = {};
    }
    bool HasEngine() const override { return m_hasEngine; }
    void SetEventHandlers(VoiceEngineEvents events) override {
        Calls.push_back("SetEventHandlers");
        m_events = std::move(events);
    }
    int SetParameters(const std::string& json) override { return Record("SetParameters " + json); }
    int AdjustRecordingSignalVolume(int volume) override {
        return Record(fmt::format("AdjustRecordingSignalVolume {}", volume));
    }
    int AdjustPlaybackSignalVolume(int volume) override {
        return Record(fmt::format("AdjustPlaybackSignalVolume {}", volume));
    }
    int SetLogFilter(VoiceLogFilter filter) override {
        return Record(fmt::format("SetLogFilter {}", static_cast<int>(filter)));
    }
    int SetChannelProfile(VoiceChannelProfile profile) override {
        return Record(fmt::format("SetChannelProfile {}", static_cast<int>(profile)));
    }
    int JoinChannel(const Secret& token, const std::string& channel, const std::string& info,
                    std::uint32_t uid) override {
        Joins.push_back({token, channel, info, uid});
        return Record(fmt::format("JoinChannel {} {} {}", channel, info.empty() ? "-" : info, uid));
    }
    int LeaveChannel() override { return Record("LeaveChannel"); }
    int AudioMixingDuration() const override { return MixingDuration; }
    int AudioMixingPosition() const override { return MixingPosition; }
    std::string Describe(int code) const override { return fmt::format("description of {}", code); }

    // The handlers last set; an event with no handler does nothing.
    const VoiceEngineEvents& Raise() const { return m_events; }
    // How many of the calls so far start with the text.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : Calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    bool CanCreate = true;  // false: CreateEngine fails
    int Result = 0;         // what the setting, join and leave calls return
    int MixingDuration = 0;
    int MixingPosition = 0;
    int EnginesCreated = 0;
    std::vector<std::string> Calls;  // "<operation> <arguments>", in order
    std::vector<Join> Joins;

private:
    int Record(std::string call) {
        Calls.push_back(std::move(call));
        return m_hasEngine ? Result : 7;
    }

    bool m_hasEngine = false;
    VoiceEngineEvents m_events;
};

}  // namespace platform::services
