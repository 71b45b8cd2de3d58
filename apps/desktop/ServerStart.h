// ServerStart: how the program starts a chapter until the login and title screens exist. It
// makes the managers the game keeps for the whole run, gets the login token, logs in with the
// start-up login and, once the push token request has answered, the full login (constants,
// languages, the shop list, the advert switches and the video bonus come from the server),
// gets the drama's record from the API server, confirms the solo room (the player's identity),
// and starts the save slot's chapter through
// GameManager::RequestGameStart, the road a player's device takes: the server's episode start and
// saves, the game scene, the manifest and the chapter's missing packs from the object store, the
// runner at the saved command. PlayChapter then shows, advances and prints the chapter as with
// --play. Quitting at a message line keeps the position in the slot's save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/CommandThreadV1.h"
#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"

namespace desktop {

class ServerStart : public platform::scene::Behaviour {
    PF_COMPONENT(ServerStart, platform::scene::Behaviour)
public:
    // The demo drama the stand-in server lists, its first episode and the first save slot.
    static constexpr std::int32_t DemoDramaId = 1;
    static constexpr std::int32_t DemoEpisodeId = 1;
    static constexpr std::int32_t Slot = 1;
    // How long, in seconds of game time, a start may take before an auto run gives up.
    static constexpr float AutoStartTimeoutSeconds = 60.0f;

    // Builds the managers and sends the token request; the rest follows frame by frame. Needs
    // the API server's address (ApiManager::BaseAddress).
    static platform::Result<ServerStart*> Launch(platform::boot::Engine& engine, bool autoPlay);

    // Writes the running chapter's position to its save when the runner waits for the player
    // (at a message line); false when no chapter waits. The program calls it when it stops.
    static bool KeepPosition();

    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Fail(const std::string& why);
    // The start-up login, then the full login once the push token request has answered.
    void StartupLogin();
    void FullLogin();
    void RequestDrama();
    // The solo room confirmation ("010008") gives the player's identity for the chapter end.
    void ConfirmRoom();
    void StartChapter();
    // An auto run: an error dialog open before the chapter plays ends the start at once with
    // its text and the last problem logged, as nobody is there to answer it.
    bool FailOnErrorDialog();
    void StopListening();

    platform::boot::Engine* m_engine = nullptr;
    bool m_auto = false;
    bool m_failed = false;
    bool m_requested = false;
    bool m_played = false;  // a chapter has been followed
    float m_waited = 0;
    std::string m_lastProblem;  // the last warning or error logged during the start
    std::optional<platform::Signal<const std::string&, const std::string&, platform::log::LogType>::Id>
        m_logListener;
    platform::Ref<game::CommandThreadV1> m_attached;  // the runner PlayChapter follows
};

}  // namespace desktop
