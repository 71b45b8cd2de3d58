/*
 * Each frame the panel reads the client it was given and rebuilds its five texts, writing only
 * those that changed. The static functions format plain values, while Refresh gathers those values
 * and keeps the one running figure, the seconds of simulation. The client is a raw pointer that
 * this view does not own, so Initialize must be called again before the next frame once that
 * client is replaced.
 */
#include "devtools/RealtimeDebugStatusView.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"

namespace game {

namespace {

void Show(const platform::Ref<platform::ui::Text>& text, const std::string& content) {
    if (text && text->Content() != content) text->SetContent(content);
}

}  // namespace

const char* RealtimeErrorKindName(RealtimeErrorKind kind) {
    switch (kind) {
        case RealtimeErrorKind::None: return "None";
        case RealtimeErrorKind::Disconnected: return "Disconnected";
        case RealtimeErrorKind::RetryFailed: return "RetryFailed";
        case RealtimeErrorKind::CreateRoomFailed: return "CreateRoomFailed";
        case RealtimeErrorKind::JoinRoomFailed: return "JoinRoomFailed";
        case RealtimeErrorKind::JoinRoomFailedByRetry: return "JoinRoomFailedByRetry";
    }
    // Reached only by a number outside the enumerators, for instance one cast from an integer.
    return "?";
}

void RealtimeDebugStatusView::Describe(platform::scene::Schema<RealtimeDebugStatusView>& s) {
    s.Ref("connectionInfoText", &RealtimeDebugStatusView::connectionInfoText);
    s.Ref("localPlayerInfoText", &RealtimeDebugStatusView::localPlayerInfoText);
    s.Ref("clientStateText", &RealtimeDebugStatusView::clientStateText);
    s.Ref("joinedRoomInfoText", &RealtimeDebugStatusView::joinedRoomInfoText);
    s.Ref("latestErrorText", &RealtimeDebugStatusView::latestErrorText);
}

// For "my-app", "jp" and "1.0" the result is "my-app@JP<v1.0>"; an empty region leaves nothing
// between the @ and the <.
std::string RealtimeDebugStatusView::ConnectionInfo(const std::string& appId, const std::string& region,
                                                    const std::string& appVersion) {
    std::string upper = region;
    // std::toupper is undefined for most negative values, and a plain char may be signed, so the
    // lambda takes an unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return appId + "@" + upper + "<v" + appVersion + ">";
}

std::string RealtimeDebugStatusView::JoinedRoomInfo(const std::string& roomName, int emptyRoomTtlMs,
                                                    int playerTtlMs) {
    if (roomName.empty()) return "(Not in the room)";
    // Integer division drops the part of a second: 1500 ms shows as 1s and 999 ms as 0s.
    return fmt::format("{} (R_TTL={}s, P_TTL={}s)", roomName, emptyRoomTtlMs / 1000, playerTtlMs / 1000);
}

std::string RealtimeDebugStatusView::ClientStateInfo(RealtimeClientState state, int retryCount, int maxRetry,
                                                     bool simulating, float simulationSeconds) {
    std::string text = RealtimeClientStateName(state);
    // Both suffixes can appear together, the retry first: " (retry: 1/3) (simulate timeout:
    // 2.50s)" after the state name.
    if (retryCount > 0) text += fmt::format(" (retry: {}/{})", retryCount, maxRetry);
    if (simulating) text += fmt::format(" (simulate timeout: {:.2f}s)", simulationSeconds);
    return text;
}

std::string RealtimeDebugStatusView::LatestErrorInfo(const RealtimeErrorData& error) {
    if (error.Error == RealtimeErrorKind::None) return "(no error)";
    // With an empty message and code 7, a failed join reads "JoinRoomFailed: <no message> (7)".
    return fmt::format("{}: {} ({})", RealtimeErrorKindName(error.Error),
                       error.Message.empty() ? std::string("<no message>") : error.Message, error.Code);
}

void RealtimeDebugStatusView::Update() { Refresh(platform::loop::Time::DeltaTime()); }

void RealtimeDebugStatusView::Refresh(float frameSeconds) {
    // Without a client the texts keep what they last showed and the seconds stand still.
    if (!m_client) return;
    const bool simulating = m_client->IsSimulationEnabled();
    // One frame with the simulation off returns the count to zero: 2.5 s on, a frame off and 0.1 s
    // on gives 0.1, not 2.6.
    m_simulationSeconds = simulating ? m_simulationSeconds + frameSeconds : 0.0f;

    Show(connectionInfoText, ConnectionInfo(m_client->AppId(), m_client->Region(), m_client->AppVersion()));
    const platform::realtime::IServiceClient* service = m_client->ServiceClient();
    Show(localPlayerInfoText,
         (service ? service->NickName() : std::string()) + " (" + m_client->GetUserId() + ")");
    // The service's room carries no times to live: every room here is made with the client's.
    const platform::realtime::RoomInfo* room = m_client->GetCurrentRoom();
    Show(joinedRoomInfoText, JoinedRoomInfo(room ? room->Name : std::string(), RealtimeClient::EmptyRoomTtlMs,
                                            RealtimeClient::PlayerTtlMs));
    Show(clientStateText, ClientStateInfo(m_client->State(), m_client->RetryCount(), m_client->MaxRetry(),
                                          simulating, m_simulationSeconds));
    Show(latestErrorText, LatestErrorInfo(m_client->LatestErrorData()));
}

}  // namespace game
