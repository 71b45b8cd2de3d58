// RealtimeDebugStatusView: the realtime test scene's panel of connection facts: the app id and
// region, the local player, the client state (with retries and the simulated timeout), the
// joined room with its times to live, and the latest error. The scene hands it its client.
#pragma once

#include <string>

#include "groupplay/RealtimeClient.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

// The member names, for the debug views.
const char* RealtimeErrorKindName(RealtimeErrorKind kind);

class RealtimeDebugStatusView : public platform::scene::Behaviour {
    PF_COMPONENT(RealtimeDebugStatusView, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<RealtimeDebugStatusView>& s);

    // Set in the template.
    platform::Ref<platform::ui::Text> connectionInfoText;
    platform::Ref<platform::ui::Text> localPlayerInfoText;
    platform::Ref<platform::ui::Text> clientStateText;
    platform::Ref<platform::ui::Text> joinedRoomInfoText;
    platform::Ref<platform::ui::Text> latestErrorText;

    // The shown client; its owner calls this again whenever it makes another (null: none).
    void Initialize(RealtimeClient* client) { m_client = client; }
    // The five texts from the client, the frame's duration counted while the simulation is on.
    void Refresh(float frameSeconds);
    // Seconds the network simulation has been on without a break.
    float SimulationSeconds() const { return m_simulationSeconds; }

    // The texts, for any values.
    static std::string ConnectionInfo(const std::string& appId, const std::string& region,
                                      const std::string& appVersion);
    static std::string JoinedRoomInfo(const std::string& roomName, int emptyRoomTtlMs, int playerTtlMs);
    static std::string ClientStateInfo(RealtimeClientState state, int retryCount, int maxRetry,
                                       bool simulating, float simulationSeconds);
    static std::string LatestErrorInfo(const RealtimeErrorData& error);

protected:
    void Update() override;

private:
    RealtimeClient* m_client = nullptr;
    float m_simulationSeconds = 0;
};

}  // namespace game
