// ServerStart: the program's start as a player's device starts, through the API server. It
// boots the global scene (the long-lived managers), whose scene manager loads the login scene;
// the login screen there signs in, logs in and leads, through the first-run questionnaire and
// the name page of a new player, into the solo chapter at its saved line. ServerStart follows
// that road: once a chapter's runner plays, PlayChapter shows, advances and prints it as with
// --play. An auto run answers the login's pages (LoginAuto) and ends at once on an error dialog
// it cannot answer, or when no chapter comes in time. Quitting at a message line keeps the
// position in the slot's save.
#pragma once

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
    // How long, in seconds of game time, a start may take before an auto run gives up.
    static constexpr float AutoStartTimeoutSeconds = 60.0f;

    // Boots the global scene and follows the login road from there. Needs the API server's
    // address (ApiManager::BaseAddress). With answerPlayMode (and without autoPlay, which answers
    // every login page) the play-mode page alone is answered.
    static platform::Result<ServerStart*> Launch(platform::boot::Engine& engine, bool autoPlay,
                                                 bool answerPlayMode = false);

    // Writes the running chapter's position to its save when the runner waits for the player
    // (at a message line); false when no chapter waits. The program calls it when it stops.
    static bool KeepPosition();

    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Fail(const std::string& why);
    // An auto run: an error dialog open before the chapter plays ends the start at once with
    // its text and the last problem logged, as nobody is there to answer it.
    bool FailOnErrorDialog();
    void StopListening();

    platform::boot::Engine* m_engine = nullptr;
    bool m_auto = false;
    bool m_failed = false;
    bool m_played = false;  // a chapter has been followed
    float m_waited = 0;
    std::string m_lastProblem;  // the last warning or error logged during the start
    std::optional<platform::Signal<const std::string&, const std::string&, platform::log::LogType>::Id>
        m_logListener;
    platform::Ref<game::CommandThreadV1> m_attached;  // the runner PlayChapter follows
};

}  // namespace desktop
