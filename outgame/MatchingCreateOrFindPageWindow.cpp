/*
 * Connects to the realtime service and then creates a room or leads on to the find page, driven by
 * one state variable. Update starts the connection after OpenPage, watches it while the page is
 * idle and runs the retries; the buttons act only in Ope. Connection and room calls answer through
 * callbacks, which move the state on. A room name already in use sends CreateRoom round again with
 * an id not yet in failedRoomIds, until createRetryLeft is used up.
 */
#include "outgame/MatchingCreateOrFindPageWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "api/ServerLogger.h"
#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "outgame/MatchingJoinPageWindow.h"
#include "outgame/MatchingScreen.h"
#include "platform/core/Random.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/realtime/ServiceTypes.h"
#include "platform/scene/Schema.h"
#include "ui/UIManager.h"

namespace game {

// Clears the replaceable draw on a static reset, so a function set by one test does not carry
// over.
PF_STATIC_RESET(MatchingCreateOrFindPageWindow_Reset,
                [] { MatchingCreateOrFindPageWindow::DrawRoomId = nullptr; });

using platform::log::Log;
using State = CreateOrFindState;

namespace {

// Draws of an id already tried that are taken before the next free id is used instead: the
// page never loops for ever on a draw that keeps giving tried ids.
constexpr int MaxRedraws = 1000;

bool IsConnected() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    return group && group->IsConnected();
}

RealtimeClientState ClientState() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    const RealtimeSession* session = group ? group->Client() : nullptr;
    return session ? session->State() : RealtimeClientState::None;
}

}  // namespace

void MatchingCreateOrFindPageWindow::Describe(platform::scene::Schema<MatchingCreateOrFindPageWindow>& s) {
    s.Method("OnClickCreate", &MatchingCreateOrFindPageWindow::OnClickCreate)
        .Method("OnClickFind", &MatchingCreateOrFindPageWindow::OnClickFind)
        .Method("OnClickBack", &MatchingCreateOrFindPageWindow::OnClickBack)
        .Method("OnClickInfo", &MatchingCreateOrFindPageWindow::OnClickInfo);
}

std::string MatchingCreateOrFindPageWindow::RoomIdText(int roomId) { return fmt::format("{:05d}", roomId); }

std::string MatchingCreateOrFindPageWindow::MakeRoomIdString(const std::string& roomIdText) {
    return DeviceInfoUtil::GetPackageName() + "_" + roomIdText;
}

// Reads the client's latest error, so it has to be asked in the failure callback, before another
// operation can replace that error. Without a manager, session or client the answer is false and
// the failure counts as an ordinary one.
bool MatchingCreateOrFindPageWindow::IsRoomNameTaken() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    const RealtimeSession* session = group ? group->Client() : nullptr;
    const RealtimeClient* client = session ? session->Client() : nullptr;
    return client && client->LatestErrorData().Code == platform::realtime::ErrorCode::RoomNameInUse;
}

void MatchingCreateOrFindPageWindow::OpenPage() {
    state = State::ConnetStartWait;
    createRetryLeft = CreateAttempts;
    failedRoomIds.clear();
}

void MatchingCreateOrFindPageWindow::Update() {
    switch (state) {
        case State::Ope:
            // The realtime client fell back to Idle (its retries ran out).
            if (!IsConnected()) {
                // Leaving Ope before the message is shown keeps the next frames from showing it
                // again.
                state = State::Wait;
                ShowErrorDlg_BackPage();
            }
            break;
        case State::ConnetStartWait:
            // A manager that reports a connection while its client state is still Disconnected
            // leaves the state alone, and the next frame looks again.
            if (!IsConnected())
                StartConnect();
            else if (ClientState() != RealtimeClientState::Disconnected)
                state = State::Ope;
            break;
        case State::RetryCreateRoom: CreateRoom(); break;
        default: break;
    }
}

void MatchingCreateOrFindPageWindow::StartConnect() {
    // Update does nothing in Conneting, so the connection is started once and not on every frame.
    // The state is set before StartConnection so that a callback's later state is not overwritten.
    state = State::Conneting;
    GroupScenarioManager* group = MatchingScreen::GroupManager();
    if (group->IsConnected()) {
        state = State::Ope;
        return;
    }
    ShowLoading();
    // The app id and the user ids are handed over only on the first initialisation; a later
    // opening connects with the ones already given.
    if (!group->IsInitialized()) {
        if (!MVPConfigAsset::Load())
            Log::Error("Matching: no build configuration names the realtime service");
        const std::string appId =
            MVPConfigAsset::current ? MVPConfigAsset::current->RealtimeAppId : std::string();
        UserDataManager* users = UserDataManager::Instance();
        const std::string id = users ? users->UserStatus().MatchingIdentifier : std::string();
        if (id.empty())
            Log::Warning("Matching: the user has no matching identifier to meet the partner under");
        const std::string voiceAppId = users ? users->VoiceChatAppId : std::string();
        // The matching identifier is the realtime user too: the service gives a player back its
        // seat after a lost connection only to the same user, and it would name a user it was
        // not told anew on each connection.
        group->Initialize(appId, id, id, voiceAppId);
    }
    group->OnDidChangeRealtimeUserId = [](const std::string&) {};
    platform::Ref<MatchingCreateOrFindPageWindow> self(this);
    group->StartConnection(
        [self] {
            if (!self) return;
            self->HideLoading();
            self->state = State::Ope;
        },
        [self] {
            if (!self) return;
            self->HideLoading();
            self->state = State::Wait;
            self->ShowErrorDlg_BackPage();
        });
}

void MatchingCreateOrFindPageWindow::ShowErrorDlg_BackPage() {
    // The page change is the message's callback, whereas a failed room creation passes none and
    // stays on this page.
    ShowMessage("GSD31_DLG_10_TITLE", "GSD31_DLG_10_DESC",
                [] { UIManager::ChangeWindow(MatchingScreen::GuidePage, nullptr, nullptr); });
}

// Redraws while the id was already tried, then steps upwards from the last draw, going from 99998
// back to 1. The stepping ends because the list holds at most 30 ids, far fewer than the range.
int MatchingCreateOrFindPageWindow::NewRoomId() const {
    const auto draw = [] {
        const int id = DrawRoomId ? DrawRoomId(MinRoomId, MaxRoomId)
                                  : platform::Random::Shared().Range(MinRoomId, MaxRoomId + 1);
        // Keeps a replaced draw within the range too: a returned 0 becomes 1.
        return std::clamp(id, MinRoomId, MaxRoomId);
    };
    const auto tried = [this](int id) { return std::ranges::find(failedRoomIds, id) != failedRoomIds.end(); };
    int id = draw();
    for (int redraw = 0; tried(id) && redraw < MaxRedraws; ++redraw) id = draw();
    while (tried(id)) id = id == MaxRoomId ? MinRoomId : id + 1;
    return id;
}

void MatchingCreateOrFindPageWindow::CreateRoom() {
    // Wait blocks the buttons and also ends RetryCreateRoom, which would otherwise create another
    // room on the next frame.
    state = State::Wait;
    const int roomId = NewRoomId();
    const std::string name = MakeRoomName(roomId);
    ShowLoading();
    platform::Ref<MatchingCreateOrFindPageWindow> self(this);
    MatchingScreen::GroupManager()->CreateRoom(
        name,
        [self, roomId] {
            // Set before the page change so that the lobby opens with the role already decided.
            // This and the page change need no live page; only HideLoading does.
            MatchingJoinPageWindow::isRoomCreater = true;
            // One line the runs of two programs read the room id from.
            Log::Info("Created room {}", RoomIdText(roomId));
            UIManager::ChangeWindow(MatchingScreen::LobbyPage, nullptr, nullptr);
            ServerLogger::LogMatchingCreateRoom();
            if (self) self->HideLoading();
        },
        [self, roomId] {
            if (!self) return;
            self->HideLoading();
            // Only a name in use is worth another id. Other failures go straight to the message,
            // back to Ope and leave the count untouched.
            if (IsRoomNameTaken()) {
                --self->createRetryLeft;
                self->failedRoomIds.push_back(roomId);
                Log::Info("Matching: the room {} is taken; {} attempts left", RoomIdText(roomId),
                          self->createRetryLeft);
                if (self->createRetryLeft >= 1) {
                    // The retry is left to the next Update, so this callback returns before a new
                    // creation starts. Counting from 30, the first taken name leaves 29 and
                    // retries; the thirtieth leaves 0 and falls through to the message.
                    self->state = State::RetryCreateRoom;
                    return;
                }
            }
            ShowMessage("GSD31_DLG_14_TITLE", "GSD31_DLG_14_DESC", nullptr);
            self->state = State::Ope;
        });
}

void MatchingCreateOrFindPageWindow::OnClickCreate() {
    if (state != State::Ope) return;
    // Only the tried ids are forgotten; createRetryLeft is reset by OpenPage alone, so the clicks
    // of one opening share the count.
    failedRoomIds.clear();
    CreateRoom();
}

void MatchingCreateOrFindPageWindow::OnClickFind() {
    if (state != State::Ope) return;
    state = State::Wait;
    MatchingJoinPageWindow::isRoomCreater = false;
    UIManager::ChangeWindow(MatchingScreen::FindPage, nullptr, nullptr);
}

void MatchingCreateOrFindPageWindow::OnClickBack() {
    if (state != State::Ope) return;
    // Outside Ope a second click is ignored, and a connection lost during the page change no
    // longer raises the error message.
    state = State::Wait;
    UIManager::ChangeWindow(MatchingScreen::GuidePage, nullptr, nullptr);
}

}  // namespace game
