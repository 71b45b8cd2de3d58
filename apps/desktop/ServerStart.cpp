/*
 * Starts a chapter through the API server and hands its runner over to the chapter player. Launch
 * adds the component before it boots the global scene, and from then on Update polls the game's
 * active thread until a runner appears. Two things can end the wait in an auto run, an open error
 * dialog or the time limit, and both go through Fail, as does a failed attach. While it waits, a
 * log listener keeps the latest warning or error text so that the failure message can name a
 * cause. At application quit the position is saved if the runner is waiting.
 */
#include "apps/desktop/ServerStart.h"

#include <cstdio>

#include "api/ApiManager.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "apps/desktop/LoginAuto.h"
#include "apps/desktop/PlayChapter.h"
#include "data/UserSaveData.h"
#include "engine/CommandV1.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/UIDataValues.h"

namespace desktop {

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::log::Log;

Result<ServerStart*> ServerStart::Launch(platform::boot::Engine& engine, bool autoPlay, bool answerPlayMode) {
    if (game::ApiManager::BaseAddress.empty())
        return MakeError(ErrorCode::InvalidArgument, "the start needs the API server (--api-base)");
    // Made first, so that the problems the start logs from its first frame are heard.
    auto& self = platform::scene::GameObject::Create("ServerStart").AddComponent<ServerStart>();
    self.m_engine = &engine;
    self.m_auto = autoPlay;
    // The listener holds a Ref and not a raw pointer, so that a message arriving after the
    // component is gone finds null and is dropped.
    platform::Ref<ServerStart> listener(&self);
    self.m_logListener = platform::log::Log::MessageReceived().Add(
        [listener](const std::string& text, const std::string&, platform::log::LogType type) {
            ServerStart* s = listener.Get();
            if (s && (type == platform::log::LogType::Error || type == platform::log::LogType::Warning))
                s->m_lastProblem = text;
        });
    if (autoPlay || answerPlayMode) {
        // Auto play answers every login page, so the restriction to the play-mode page is set only
        // when autoPlay is off.
        LoginAuto::AnswerPlayModeOnly(!autoPlay);
        self.GetGameObject().AddComponent<LoginAuto>();
    }
    std::printf("Starting through %s\n",
                platform::net::ITransport::LogTarget(game::ApiManager::BaseAddress).c_str());
    std::fflush(stdout);
    if (auto booted = game::BootGlobalScene(engine); !booted) {
        platform::scene::Destroy(self.GetGameObject());
        return booted.Err();
    }
    return &self;
}

// May be called repeatedly: the reset id makes later calls do nothing. Fail, the first attach and
// OnDestroy can each come here for the same listener.
void ServerStart::StopListening() {
    if (m_logListener) platform::log::Log::MessageReceived().Remove(*m_logListener);
    m_logListener.reset();
}

void ServerStart::OnDestroy() { StopListening(); }

// Only a message modal still without a result counts, so one already answered but not yet closed
// does not end the run.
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

// Only the first failure is reported, since m_failed also stops Update. Without auto mode the
// program stays open, with the exit code already set to 1.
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
    // The active thread is seen again each frame, so the comparison with m_attached keeps one
    // runner from being attached twice.
    if (runner && runner != m_attached.Get()) {
        m_attached = platform::Ref<game::CommandThreadV1>(runner);
        m_played = true;
        const int chapter = game->LoadedSaveData ? game->LoadedSaveData->ChapterId : 0;
        const int command = game->LoadedSaveData ? game->LoadedSaveData->CommandId : 0;
        const std::string source = game->LoadedDramaData ? game->LoadedDramaData->PackageName : std::string();
        StopListening();
        // From here PlayChapter drives the run, so the login answers are switched off before it
        // attaches.
        if (auto* answers = GetGameObject().GetComponent<LoginAuto>()) answers->SetEnabled(false);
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
        Fail(std::string("no chapter was ready in time") +
             (m_lastProblem.empty() ? "" : " (" + m_lastProblem + ")"));
}

// Saves only while the active thread's status is WAITING; in any other state the save is left as
// it was.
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
