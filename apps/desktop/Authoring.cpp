/*
 * Puts the game under an outside tool's control through two listeners, a link that takes commands
 * and an announcer. Launch first checks what needs no scene (token, host list), then prepares the
 * stage, puts the authoring roads in front and makes one object that holds the bridge, the
 * announcer and this component. Commands reach the bridge through the link's callback, and the
 * bridge's answer goes back the same way. Update watches the game manager's active thread and
 * gives each new runner a PlayChapter player in place of the last one. OnDestroy stops both
 * listeners, also when a launch fails halfway.
 */
#include "apps/desktop/Authoring.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "app/GameManager.h"
#include "apps/desktop/AuthoringRoads.h"
#include "apps/desktop/PlayChapter.h"
#include "base/EditorInteractManager.h"
#include "data/UserSaveData.h"
#include "devtools/AuthoringAccess.h"
#include "devtools/AuthoringToken.h"
#include "devtools/TCPServer.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Paths.h"

namespace desktop {

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::log::Log;

namespace {

// The buffer starts zeroed and the call gets one byte less than its size, so a host name cut short
// still ends in a zero. A failed call and an empty name both give the fallback.
std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "Unknow";
    return name;
}

}  // namespace

Result<Authoring*> Authoring::Launch(platform::boot::Engine& engine, const Options& options) {
    // Checked before anything is built: without a token the link would not start.
    auto token = game::AuthoringToken::Load(platform::storage::Paths::PersistentDataPath());
    if (!token) return MakeError(ErrorCode::State, "the authoring link does not start: " + token.Message());
    // An empty option skips the call and leaves the access rules as they stand; only a list that
    // is given can be refused.
    if (!options.AllowedHosts.empty() && !game::AuthoringAccess::SetAllowedHosts(options.AllowedHosts))
        return MakeError(ErrorCode::InvalidArgument,
                         "--authoring-allow takes host names or addresses separated by commas, not '" +
                             platform::Text::Printable(options.AllowedHosts) + "'");
    // An address beyond loopback is only warned about; the launch goes on.
    if (!platform::net::ITransport::IsLoopbackHost(options.Address))
        Log::Warning(
            "The authoring link and the announcer listen on {}: whoever reaches it over the network and "
            "has the pairing token drives this game",
            platform::Text::Printable(options.Address));
    // A stage that fails ends the launch before any roads or tools exist, so there is nothing to
    // take back here.
    if (auto prepared = PlayChapter::PrepareStage(engine); !prepared) return prepared.Err();
    AuthoringRoads::Install(engine);

    using platform::scene::GameObject;
    GameObject& tools = GameObject::Create("AuthoringTools");
    tools.AddComponent<game::EditorInteractManager>();
    auto& announcer = tools.AddComponent<game::TCPServer>();
    auto& self = tools.AddComponent<Authoring>();
    // Update hands m_engine to PlayChapter, so it is set here, before the first frame. Taking the
    // present time scale as the starting value keeps the first Update from printing a change that
    // did not happen.
    self.m_engine = &engine;
    self.m_auto = options.AutoPlay;
    self.m_timeScale = platform::loop::Time::TimeScale();

    game::TCPServer::deviceName = HostName();
    game::TCPServer::Options announce;
    announce.Address = options.Address;
    announce.Port = options.AnnouncerPort;
    auto announcing = announcer.StartListening(announce);
    if (!announcing) {
        // Destroying the object takes the bridge and this component too. m_link is still empty at
        // this point, which is why OnDestroy tests it.
        platform::scene::Destroy(tools);
        return MakeError(ErrorCode::Io, "the announcer does not start: " + announcing.Message());
    }

    // The bridge is looked up again for each text instead of being captured, so a text that comes
    // when there is no bridge gets no answer rather than a dead pointer.
    self.m_link =
        std::make_unique<game::AuthoringLink>([](const std::string& text) -> std::optional<std::string> {
            game::EditorInteractManager* bridge = game::EditorInteractManager::Instance();
            if (!bridge) return std::nullopt;
            return bridge->InstantMessage(text);
        });
    game::AuthoringLink::Options link;
    link.Address = options.Address;
    link.Port = options.Port;
    link.Token = std::move(*token);
    auto listening = self.m_link->Start(std::move(link));
    if (!listening) {
        // The announcer already listens here; it is stopped with the object, through OnDestroy.
        platform::scene::Destroy(tools);
        return MakeError(ErrorCode::Io, "the authoring link does not start: " + listening.Message());
    }
    // The ports come from what the two starts returned, not from the options, so the line names
    // the ports really in use. The flush lets a tool reading through a pipe see it at once.
    std::printf("Authoring link on %s:%u, announcer on %s:%u\n", options.Address.c_str(),
                static_cast<unsigned>(*listening), options.Address.c_str(),
                static_cast<unsigned>(*announcing));
    std::fflush(stdout);
    return &self;
}

void Authoring::Update() {
    // Compared exactly on purpose: the value is only copied, never computed here, so an unchanged
    // scale stays equal. Going from 1 to 0.5 prints "Time scale: 0.5" once.
    if (const float scale = platform::loop::Time::TimeScale(); scale != m_timeScale) {
        m_timeScale = scale;
        std::printf("Time scale: %g\n", static_cast<double>(scale));
        std::fflush(stdout);
    }
    game::GameManager* game = game::GameManager::Instance();
    auto* runner = game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    // The cast gives null both for no thread and for a thread of another type. The runner already
    // followed also ends here, so the work below runs once per start.
    if (!runner || runner == m_followed.Get()) return;
    // A new start of the tool's: the player of the last one goes, a new one follows this one.
    m_followed = platform::Ref<game::CommandThreadV1>(runner);
    // The old player goes before the new one is attached, so two never advance chapters at once.
    // Clearing the reference leaves no player if the attach fails; m_followed is already set by
    // then, so the error is logged once and not each frame.
    if (platform::scene::GameObject* old = m_player.Get()) platform::scene::Destroy(*old);
    m_player = {};
    // Without loaded data the position falls back to 0 and the source to an empty string; the
    // attach is still tried.
    const int chapter = game->LoadedSaveData ? game->LoadedSaveData->ChapterId : 0;
    const int command = game->LoadedSaveData ? game->LoadedSaveData->CommandId : 0;
    const std::string source = game->LoadedDramaData ? game->LoadedDramaData->PackageName : std::string();
    auto attached =
        PlayChapter::Attach(*m_engine, *runner, {runner->ScriptName, "", source, chapter}, command, m_auto);
    if (!attached) {
        Log::Error("The authoring tool's chapter cannot be followed: {}", attached.Message());
        return;
    }
    m_player = platform::Ref<platform::scene::GameObject>(&(*attached)->GetGameObject());
}

void Authoring::OnDestroy() {
    // Joined here, before the bridge and the scene go.
    if (m_link) m_link->Stop();
    if (auto* announcer = GetGameObject().GetComponent<game::TCPServer>()) announcer->StopListening();
}

}  // namespace desktop
