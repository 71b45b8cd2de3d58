#include "apps/desktop/ServerStart.h"

#include <cstdio>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/RoomRecords.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "app/PushTokenManager.h"
#include "apps/desktop/PlayChapter.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandV1.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/UIDataValues.h"

namespace desktop {

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::log::Log;

Result<ServerStart*> ServerStart::Launch(platform::boot::Engine& engine, bool autoPlay) {
    if (game::ApiManager::BaseAddress.empty())
        return MakeError(ErrorCode::InvalidArgument, "the chapter start needs the API server (--api-base)");
    // The managers a device keeps for the whole run, before the first frame of the start.
    const game::GameObjects built = game::BootGame(engine, game::GameManagers::Device());
    auto& self = built.globalScene->AddComponent<ServerStart>();
    self.m_engine = &engine;
    self.m_auto = autoPlay;
    platform::Ref<ServerStart> listener(&self);
    self.m_logListener = platform::log::Log::MessageReceived().Add(
        [listener](const std::string& text, const std::string&, platform::log::LogType type) {
            ServerStart* s = listener.Get();
            if (s && (type == platform::log::LogType::Error || type == platform::log::LogType::Warning))
                s->m_lastProblem = text;
        });
    // The managers wake in this frame; the token request follows.
    engine.RunFrame();
    platform::Ref<ServerStart> ref(&self);
    game::NetworkManager::Instance()->OauthRequest(
        [ref] {
            if (ServerStart* s = ref.Get()) s->StartupLogin();
        },
        [ref] {
            if (ServerStart* s = ref.Get())
                s->Fail("no login token from " +
                        platform::net::ITransport::LogTarget(game::ApiManager::BaseAddress));
        });
    std::printf("Starting drama %d episode %d (slot %d) through %s\n", DemoDramaId, DemoEpisodeId, Slot,
                platform::net::ITransport::LogTarget(game::ApiManager::BaseAddress).c_str());
    std::fflush(stdout);
    return &self;
}

void ServerStart::StartupLogin() {
    platform::Ref<ServerStart> ref(this);
    game::ApiManager::Instance()->RequestStartupLogin(
        [ref] {
            ServerStart* s = ref.Get();
            if (!s) return;
            // The full login sends the push token: it waits until the token request has answered
            // (on a desktop at once, with no token).
            game::PushTokenManager* push = game::PushTokenManager::Instance();
            if (!push) {
                s->FullLogin();
                return;
            }
            push->WhenTokenAnswered([ref] {
                if (ServerStart* started = ref.Get()) started->FullLogin();
            });
        },
        [ref] {
            if (ServerStart* s = ref.Get()) s->Fail("the server refused the start-up login");
        });
}

void ServerStart::FullLogin() {
    platform::Ref<ServerStart> ref(this);
    game::ApiManager::Instance()->RequestLogin(
        [ref] {
            if (ServerStart* s = ref.Get()) s->RequestDrama();
        },
        [ref] {
            if (ServerStart* s = ref.Get()) s->Fail("the server refused the login");
        });
}

void ServerStart::RequestDrama() {
    platform::Ref<ServerStart> ref(this);
    game::ApiManager::Instance()->RequestProductPage(
        DemoDramaId,
        [ref] {
            if (ServerStart* s = ref.Get()) s->ConfirmRoom();
        },
        [ref] {
            if (ServerStart* s = ref.Get())
                s->Fail("the server sent no record of drama " + std::to_string(DemoDramaId));
        });
}

void ServerStart::ConfirmRoom() {
    platform::Ref<ServerStart> ref(this);
    game::ApiManager::Instance()->RequestRoomConfirmSolo(
        DemoDramaId, game::DeviceInfoUtil::GetAppVersion(), game::DeviceInfoUtil::GetOsType(),
        [ref](const game::RoomConfirmResponse& answer) {
            ServerStart* s = ref.Get();
            game::GameManager* game = game::GameManager::Instance();
            if (!s) return;
            if (!answer.PlayerData || !game) {
                s->Fail("the solo room confirmation carries no player");
                return;
            }
            // The player's identity for the chapter's reports to the server, alone in the room.
            game::GroupScenarioIdentity identity;
            identity.PlayerId = answer.PlayerData->PlayerId;
            identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
            game->GroupScenarioIdentity = std::move(identity);
            s->StartChapter();
        },
        [ref] {
            if (ServerStart* s = ref.Get()) s->Fail("the server did not confirm the solo room");
        });
}

void ServerStart::StartChapter() {
    game::MasterDataManager* master = game::MasterDataManager::Instance();
    game::GameManager* game = game::GameManager::Instance();
    const game::DramaMasterData* drama = master ? master->GetDramaMasterData(DemoDramaId) : nullptr;
    if (!drama || !game) {
        Fail("the record of drama " + std::to_string(DemoDramaId) + " is missing");
        return;
    }
    // The drama is played alone, its saves under the solo tree.
    game->SetPackageName(drama->PackageName, true);
    game->RequestGameStart(DemoDramaId, DemoEpisodeId, Slot);
    m_requested = true;
}

void ServerStart::StopListening() {
    if (m_logListener) platform::log::Log::MessageReceived().Remove(*m_logListener);
    m_logListener.reset();
}

void ServerStart::OnDestroy() { StopListening(); }

bool ServerStart::FailOnErrorDialog() {
    if (!m_auto) return false;
    const auto* dialog = game::ModalFacade::FindOpenModal<game::ModalMessage>();
    if (!dialog || dialog->Result() != game::MessageResult::None) return false;
    std::any message;
    dialog->Data().TryGetValue(game::ModalMessage::PARAM_MESSAGE_TEXT, message);
    std::string why = "the server answered with an error: \"" + game::ui_data::AsText(message) + "\"";
    if (!m_lastProblem.empty()) why += " (" + m_lastProblem + ")";
    Fail(why);
    return true;
}

void ServerStart::Fail(const std::string& why) {
    if (m_failed) return;
    m_failed = true;
    StopListening();
    std::fprintf(stderr, "the chapter did not start: %s\n", platform::Text::Printable(why).c_str());
    PlayChapter::SetExitCode(1);
    if (m_auto && m_engine) m_engine->RequestQuit();
}

void ServerStart::Update() {
    if (m_failed) return;
    game::GameManager* game = game::GameManager::Instance();
    auto* runner = game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    if (runner && runner != m_attached.Get()) {
        m_attached = platform::Ref<game::CommandThreadV1>(runner);
        m_played = true;
        const int chapter = game->LoadedSaveData ? game->LoadedSaveData->ChapterId : 0;
        const int command = game->LoadedSaveData ? game->LoadedSaveData->CommandId : 0;
        const std::string source = game->LoadedDramaData ? game->LoadedDramaData->PackageName : std::string();
        StopListening();
        auto attached = PlayChapter::Attach(*m_engine, *runner, {runner->ScriptName, "", source, chapter},
                                            command, m_auto);
        if (!attached) Fail(attached.Message());
        return;
    }
    // Once a chapter plays, the next is the chapter end's to start: no start timeout then.
    if (m_attached || m_played || !m_auto) return;
    if (FailOnErrorDialog()) return;
    // An auto run has nobody to answer a failed start's dialog: it gives up in time.
    m_waited += platform::loop::Time::DeltaTime();
    if (m_waited > AutoStartTimeoutSeconds)
        Fail(std::string(m_requested ? "the chapter was not ready in time"
                                     : "the server did not answer in time") +
             (m_lastProblem.empty() ? "" : " (" + m_lastProblem + ")"));
}

bool ServerStart::KeepPosition() {
    game::GameManager* game = game::GameManager::Instance();
    if (!game || !game->LoadedSaveData || !game->activeThread) return false;
    if (game->activeThread->STATUS() != game::COMMAND_STATUS::WAITING) return false;
    game->SaveGame(false);
    Log::Info("The position is kept: chapter {} at command {}", game->LoadedSaveData->ChapterId,
              game->LoadedSaveData->CommandId);
    return true;
}

void ServerStart::OnApplicationQuit() { KeepPosition(); }

}  // namespace desktop
