/*
 * Runs the lobby in which two players wait for each other, check their app versions and go into
 * play together. Update steps a state machine each frame, and clicks, dialogs and server answers
 * mostly just change its state for the next step to act on. The two devices talk through the room:
 * each publishes a scene state and its version on its own player and reads the partner's. After
 * both have published SyncStart, the creator's device asks the server about the pair, then writes
 * the player id and the chosen road into the room; the guest follows what it reads there. Falling
 * back to Wait publishes None, which also brings a waiting partner back.
 */
#include "outgame/MatchingJoinPageWindow.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeRoom.h"
#include "groupplay/RealtimeSession.h"
#include "outgame/GroupRoads.h"
#include "outgame/MatchingScreen.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/services/IClipboard.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ITextContent.h"
#include "platform/ui/Text.h"
#include "ui/AttributionManager.h"
#include "ui/ButtonEnabled.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/RetrySchedule.h"
#include "ui/UIManager.h"

namespace game {

// The creator role is a static, so it lives on when a page goes away and has to be cleared with
// the other statics.
PF_STATIC_RESET(MatchingJoinPageWindow_Reset, [] { MatchingJoinPageWindow::isRoomCreater = false; });

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

constexpr const char* CreateOrFindPage = MatchingScreen::CreateOrFindPage;
constexpr const char* FindPage = MatchingScreen::FindPage;

std::string I18N(std::string_view key) { return MasterDataManager::Localised(key); }

// The first object named `name` at or under `root` (inactive ones included), depth first.
GameObject* FindNamed(Transform& root, const std::string& name) {
    Transform* found = SceneHelpers::Child(&root, name, true);
    return found ? &found->GetGameObject() : nullptr;
}

// ITextContent is an interface rather than a component type, hence the walk over all components
// with a cast. The first match wins.
platform::ui::ITextContent* TextOf(GameObject* go) {
    if (!go) return nullptr;
    for (platform::scene::Component* c : go->GetComponents<platform::scene::Component>())
        if (auto* text = dynamic_cast<platform::ui::ITextContent*>(c)) return text;
    return nullptr;
}

// A null object or one without text is skipped silently, so callers can pass a FindNamed result
// unchecked.
void SetTextOf(GameObject* go, const std::string& text) {
    if (platform::ui::ITextContent* content = TextOf(go)) content->SetTextContent(text);
}

void SetActive(const platform::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// These accessors form a chain from manager to session to room or local player. A missing link
// gives null at the end, so callers test only the last pointer. Nothing is cached, since the room
// and its players can change between frames.
GroupScenarioManager* Manager() { return GroupScenarioManager::Instance(); }
RealtimeSession* Session() {
    GroupScenarioManager* manager = Manager();
    return manager ? manager->Client() : nullptr;
}
RealtimeRoom* Room() {
    RealtimeSession* session = Session();
    return session ? session->Room() : nullptr;
}
RealtimePlayer* LocalPlayer() {
    RealtimeSession* session = Session();
    return session ? session->GetLocalPlayer() : nullptr;
}
// Without a session the answer is false, which the state machine treats like a partner who has
// left.
bool IsRoomFull() {
    RealtimeSession* session = Session();
    return session && session->IsRoomFull();
}

// The room's other players that are present.
std::vector<const RealtimePlayer*> Partners() {
    // The pointers are borrowed from the room's player list. Use them at once and ask again next
    // frame instead of keeping them.
    std::vector<const RealtimePlayer*> out;
    if (const RealtimeRoom* room = Room())
        for (const auto& player : room->Players)
            if (player && !player->IsLocal && player->IsActive()) out.push_back(player.get());
    return out;
}

// For filtering partners it does not matter whose version is outdated; the code that reacts to the
// error tells the three apart.
bool IsVersionError(MatchingSceneState s) {
    return s == MatchingSceneState::VersionErrorSelf || s == MatchingSceneState::VersionErrorPartner ||
           s == MatchingSceneState::VersionErrorAll;
}

// Both values must have arrived. A player with a version but an empty OS type still counts as
// unknown and gets no row on the boards.
bool HasVersion(const RealtimePlayer& player) {
    return player.AppVersion() && !player.AppVersion()->empty() && player.OSType() &&
           !player.OSType()->empty();
}

}  // namespace

// ---- MemberRow ----

MemberRow::MemberRow(GameObject* board, bool isSelf) {
    // Without this child the row stays empty: its references are null, the Show and Set calls do
    // nothing and IsIdShown answers false.
    Transform* info = board ? board->GetTransform().Find("PlayerInfo_Board") : nullptr;
    if (!info) {
        Log::Warning("A lobby board {} has no \"PlayerInfo_Board\"",
                     board ? board->Name() : std::string("(none)"));
        return;
    }
    const auto find = [info](const char* name) { return platform::Ref<GameObject>(FindNamed(*info, name)); };
    m_label = find("PlayerInfo_PlayerLabel");
    m_idLabel = find("PlayerInfo_PlayerIdLabel");
    m_idText = find("PlayerInfo_PlayerIdText");
    m_waiting = find("matching_waiting");
    SetTextOf(m_label.Get(), I18N(isSelf ? "GSD05_J11_LABEL_YOU" : "GSD05_J11_LABEL_PLAYER"));
    SetTextOf(m_idLabel.Get(), I18N("GSD05_J11_LABEL_PLAYERID"));
}

// Reads the object's own flag, not that of its parents. UpdateMemberRows uses it to tell a filled
// row from a waiting one.
bool MemberRow::IsIdShown() const { return m_idText && m_idText->ActiveSelf(); }
void MemberRow::ShowIdLabel(bool on) { SetActive(m_idLabel, on); }
void MemberRow::ShowIdText(bool on) { SetActive(m_idText, on); }
void MemberRow::ShowWaiting(bool on) { SetActive(m_waiting, on); }
void MemberRow::SetIdText(const std::string& text) { SetTextOf(m_idText.Get(), text); }

// A missing label and an empty one both give an empty string.
std::string MemberRow::IdText() const {
    const platform::ui::ITextContent* text = TextOf(m_idText.Get());
    return text ? text->GetTextContent() : std::string();
}

// ---- CopyNotice ----

CopyNotice::CopyNotice(GameObject* notice, const std::string& text) : m_notice(notice) {
    if (!notice) {
        Log::Warning("The lobby has no copy notice");
        return;
    }
    if (Transform* label = notice->GetTransform().Find("Text")) SetTextOf(&label->GetGameObject(), text);
    // The notice starts hidden, also when the page is opened again and a new CopyNotice is built
    // on the same object.
    notice->SetActive(false);
}

void CopyNotice::Show() {
    if (!m_notice) return;
    m_notice->SetActive(true);
    // Another click while the notice is up starts the full time again.
    m_left = ShowSeconds;
}

// The object's active flag doubles as the "running" flag, so a hidden notice costs nothing. With
// 0.05 s left and a frame of 0.1 s, the rest becomes -0.05 and the notice goes away in that frame.
void CopyNotice::Tick(float deltaTime) {
    if (!IsShown()) return;
    m_left -= deltaTime;
    if (m_left <= 0.0f) m_notice->SetActive(false);
}

bool CopyNotice::IsShown() const { return m_notice && m_notice->ActiveSelf(); }

// ---- MatchingJoinPageWindow ----

void MatchingJoinPageWindow::Describe(platform::scene::Schema<MatchingJoinPageWindow>& s) {
    s.Method("OnClickStart", &MatchingJoinPageWindow::OnClickStart);
    s.Method("OnClickCopyId", &MatchingJoinPageWindow::OnClickCopyId);
    s.Method("OnClickBack", &MatchingJoinPageWindow::OnClickBack);
    s.Method("OnClickMenu", &MatchingJoinPageWindow::OnClickMenu);
}

// The window is reused, so what an earlier visit left behind is cleared first. Open_Setting must
// run before ResetMemberBoards, which writes to the button and texts found there. Wait is set
// after that, with the boards and references ready for the first step.
void MatchingJoinPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    Remap();
    roomConfirmResponse = ConfirmAnswer();
    pendingAnswer.reset();
    confirmedIdentity.reset();
    // Invalidates room checks still running from an earlier visit: one started as generation 3
    // finds 4 here and its answer is ignored.
    ++confirmGeneration;
    memberRows.clear();
    Open_Setting();
    ResetMemberBoards();
    state = MatchingJoinState::Wait;
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);
}

void MatchingJoinPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

// The loading covers are opened through ModalFacade, and this page holds the references used to
// hide them. Once it is gone nothing here could take them down, so all three are hidden before the
// base class finishes.
void MatchingJoinPageWindow::OnFinal() {
    HideRetryLoading();
    HideStartLoading();
    if (confirmLoading) confirmLoading->Hide();
    confirmLoading.Reset();
    TRUIWindow::OnFinal();
}

void MatchingJoinPageWindow::Remap() {
    // Windows are kept and opened again: the buttons are bound once.
    if (m_buttonsBound) return;
    m_buttonsBound = true;
    GenericBtnsMap();  // "BtnOnClickCopyId", "BtnOnClickBack", "BtnOnClickMenu"
    // The start button is not among the names GenericBtnsMap binds, so it is found and bound by
    // hand. The handler holds a Ref and not a bare this, so a click after the page is gone does
    // nothing.
    GameObject* start = FindNamed(GetTransform(), "StartButton");
    if (auto* button = start ? start->GetComponent<platform::ui::Button>() : nullptr) {
        platform::Ref<MatchingJoinPageWindow> self(this);
        button->OnClick.Add([self] {
            if (MatchingJoinPageWindow* page = self.Get()) page->OnClickStart();
        });
    }
}

void MatchingJoinPageWindow::Open_Setting() {
    Transform& root = GetTransform();
    // The fixed labels of the template name their text keys.
    if (const MasterDataManager* master = MasterDataManager::Instance())
        for (platform::ui::Text* text : GetElements<platform::ui::Text>())
            if (const std::string key = text->GetTextContent(); !key.empty() && master->ExistI18NKey(key))
                text->SetTextContent(master->I18N(key));
    GameObject* start = FindNamed(root, "StartButton");
    // A missing button is logged and leaves an empty reference; the later uses test for that, so
    // the page still opens.
    startButton =
        platform::Ref<platform::ui::Button>(start ? start->GetComponent<platform::ui::Button>() : nullptr);
    if (!startButton) Log::Error("The lobby has no start button");
    waitStartText = platform::Ref<GameObject>(FindNamed(root, "WaitStartText"));
    titleText = platform::Ref<GameObject>(FindNamed(root, "TitleText"));
    SetTextOf(FindNamed(root, "RoomID_Text"), GetRoomId().value_or(std::string()));
    copyNotice = CopyNotice(FindNamed(root, "Notice_CpoyId"), I18N("GSD05_J11_NOTI_4"));
    if (GroupScenarioManager* manager = Manager(); manager && manager->IsVoiceChatEnabled())
        ModalFacade::ShowMessageModal(I18N("VOICE_CHAT_TUTORIAL_DETAIL"), "", [] {});
}

// Puts boards, title and start button into the look for the current role with no partner present.
// It leaves the lobby state alone; ResetToWait adds that.
void MatchingJoinPageWindow::ResetMemberBoards() {
    // Arms enableOnce in StepState again, so the next full room enables the button anew.
    isStartEnabled = false;
    decidedSceneState = MatchingSceneState::None;
    SetStartButtonEnabled(false);
    if (startButton) startButton->GetGameObject().SetActive(isRoomCreater);
    SetActive(waitStartText, !isRoomCreater);
    SetTextOf(titleText.Get(), I18N(isRoomCreater ? "GSD05_J11_TITLE" : "GSD05_J11_TITLE_GUEST"));

    // Board 1 always shows the creator.
    Transform& root = GetTransform();
    GameObject* board1 = FindNamed(root, "PlayerInfo_Board_1");
    GameObject* board2 = FindNamed(root, "PlayerInfo_Board_2");
    memberRows.clear();
    // Row 0 is this device and row 1 the partner, whatever board they sit on. For a guest, row 0
    // takes board 2 and row 1 takes board 1, so both devices show the same order.
    memberRows.emplace_back(isRoomCreater ? board1 : board2, true);
    memberRows.emplace_back(isRoomCreater ? board2 : board1, false);

    const RealtimePlayer* local = LocalPlayer();
    memberRows[0].SetIdText(local ? local->NickName : std::string());
    memberRows[0].ShowIdLabel(true);
    memberRows[0].ShowIdText(true);
    memberRows[0].ShowWaiting(false);
    for (std::size_t i = 1; i < memberRows.size(); ++i) {
        memberRows[i].ShowIdLabel(false);
        memberRows[i].ShowIdText(false);
        memberRows[i].ShowWaiting(true);
    }
    // Tells the partner that this device is back at the start. A guest in StartWait that reads
    // None gives up waiting and resets as well.
    PublishSceneState(MatchingSceneState::None);
    SendAppVersion();
    // A start that was broken off may have left its cover up.
    HideStartLoading();
}

// The common way back when a partner leaves, the role moves or the room check fails. The boards
// are reset first, then the step starts over from Wait.
void MatchingJoinPageWindow::ResetToWait() {
    ResetMemberBoards();
    state = MatchingJoinState::Wait;
}

void MatchingJoinPageWindow::SetStartButtonEnabled(bool on) {
    if (startButton) ApplyButtonEnabled(*startButton, on, true);
}

void MatchingJoinPageWindow::UpdateMemberRows() {
    // Row 0 belongs to this device and is never touched here.
    std::size_t row = 1;
    for (const RealtimePlayer* partner : Partners()) {
        if (row >= memberRows.size()) break;
        // A partner whose version is not known yet, or who reported a version error, takes up no
        // row, so the board keeps showing the waiting sign.
        if (!HasVersion(*partner) || IsVersionError(partner->MatchingSceneState())) continue;
        MemberRow& member = memberRows[row++];
        // The id is written only when a row changes from waiting to shown, not on each frame.
        if (!member.IsIdShown()) {
            member.ShowWaiting(false);
            member.ShowIdLabel(true);
            member.ShowIdText(true);
            member.SetIdText(partner->NickName);
        }
    }
    // Rows left over go back to waiting. With one usable partner, row is already 2 and nothing
    // happens; with none it is still 1 and the partner's board is cleared for the next arrival.
    for (; row < memberRows.size(); ++row) {
        memberRows[row].ShowWaiting(true);
        memberRows[row].ShowIdLabel(false);
        memberRows[row].ShowIdText(false);
    }
}

void MatchingJoinPageWindow::UpdateCreatorRole() {
    // The first to enter the room keeps the role.
    bool creator = true;
    // Lower actor numbers entered earlier. As number 2 beside number 1 this device is the guest;
    // once number 1 leaves or reports a version error, no lower number counts and this device
    // becomes the creator.
    if (const RealtimePlayer* local = LocalPlayer())
        for (const RealtimePlayer* partner : Partners())
            if (!IsVersionError(partner->MatchingSceneState()) && partner->ActorNumber < local->ActorNumber)
                creator = false;
    // Going on without a change would reset the lobby every frame and it would never get past
    // Wait.
    if (creator == isRoomCreater) return;
    Log::Info("The lobby's creator role moves: this device is {}", creator ? "the creator" : "a guest");
    isRoomCreater = creator;
    // The role decides boards, title and start button, so all of it is set up again.
    ResetToWait();
}

void MatchingJoinPageWindow::Update() {
    TRUIWindow::Update();
    // A page that is hidden does not step, so the lobby state stands still until it is shown
    // again.
    if (!GetGameObject().ActiveInHierarchy()) return;
    StepState();
    copyNotice.Tick(platform::loop::Time::DeltaTime());
}

// The order of the checks matters: first the states in which other code is in charge, then a lost
// connection, then a reconnect, and only then the lobby's own steps.
void MatchingJoinPageWindow::StepState() {
    if (state == MatchingJoinState::None || state == MatchingJoinState::LeaveRoom ||
        state == MatchingJoinState::Error)
        return;
    GroupScenarioManager* manager = Manager();
    if (!manager || !manager->IsConnected()) {
        // Set before the dialog opens, so the next frame returns early and does not open a second
        // one.
        state = MatchingJoinState::Error;
        HideStartLoading();
        ModalFacade::ShowModal<ModalMessage>(
            ModalPrefabTable::MODAL_MESSAGE(),
            ModalMessage::MessageData(
                I18N("GSD31_DLG_10_DESC"), I18N("GSD31_DLG_10_TITLE"),
                [] { UIManager::ChangeWindow(CreateOrFindPage, nullptr, nullptr); }, nullptr),
            nullptr, true);
        return;
    }
    if (IsReconnecting()) {
        // The state is saved only on the first frame of a reconnect. Saving it again would store
        // NetworkRetryWait itself, and the lobby could not return to where it was.
        if (state != MatchingJoinState::NetworkRetryWait) {
            if (!retryLoading)
                retryLoading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
            savedState = state;
            state = MatchingJoinState::NetworkRetryWait;
        }
        return;  // the wait below is for a joined room, which a reconnecting client is not in
    }

    // The role may move only here. Once a start is under way it stays fixed, so the two devices
    // keep their parts in the exchange.
    if (state == MatchingJoinState::Wait || state == MatchingJoinState::Ready) {
        UpdateCreatorRole();
        UpdateMemberRows();
    }

    // Runs its body once per full room; ResetMemberBoards clears the flag.
    const auto enableOnce = [this] {
        if (isStartEnabled) return;
        SetStartButtonEnabled(true);
        UpdateMemberRows();
        isStartEnabled = true;
    };

    switch (state) {
        case MatchingJoinState::Wait: {
            std::string version, osType;
            // A full room is not enough: the partner's version must have arrived, because the room
            // check sends it, and it must not have reported an error.
            if (IsRoomFull() && GetPartnerAppVersion(version, osType) && !IsPartnerVersionError()) {
                SendAppVersion();
                state = MatchingJoinState::Ready;
            }
            break;
        }
        case MatchingJoinState::Ready:
        case MatchingJoinState::SyncStart:
            // The partner left, perhaps in the middle of a start. The reset also takes down the
            // start cover and withdraws a published SyncStart.
            if (!IsRoomFull()) {
                ResetToWait();
                break;
            }
            enableOnce();
            // The start is a handshake. The creator clicks and publishes SyncStart; the guest sees
            // it, moves to StartWait and publishes SyncStart in return; only on seeing that does
            // the creator send the room check. So the server is asked only when the guest is
            // already waiting for the decision.
            if (IsPartnerSyncStart()) {
                if (!isRoomCreater) {
                    state = MatchingJoinState::StartWait;
                    PublishSceneState(MatchingSceneState::SyncStart);
                } else if (isRoomCreater && state == MatchingJoinState::SyncStart) {
                    HideStartLoading();
                    CallRoomConfirmApi();
                }
            }
            break;
        case MatchingJoinState::StartWait: {
            if (!IsRoomFull()) {
                ResetToWait();
                break;
            }
            enableOnce();
            // The rest is the guest's part: it waits for the creator to publish an outcome.
            if (isRoomCreater) break;
            bool decided = false;
            for (const RealtimePlayer* partner : Partners()) {
                const MatchingSceneState s = partner->MatchingSceneState();
                if (s == MatchingSceneState::VersionErrorSelf) {
                    // The creator's version is outdated: it leaves, this device waits for another.
                    ResetToWait();
                    continue;
                }
                // The names are from the creator's point of view, so its "partner" is this device.
                if (s == MatchingSceneState::VersionErrorPartner ||
                    s == MatchingSceneState::VersionErrorAll) {
                    state = MatchingJoinState::None;
                    // Sending the same state back tells the creator, who stays in
                    // VersionErrorSyncWait, that the error was seen.
                    PublishSceneState(s);
                    VersionErrorDialog();
                    continue;
                }
                const RealtimeRoom* room = Room();
                const std::optional<int> playerId =
                    room ? room->RoomProperties.GroupPlayerId() : std::nullopt;
                // The player id and the road are separate values in the room, so one may be
                // visible before the other. The guest acts only when it has both; until then it
                // looks again next frame.
                if (playerId && (s == MatchingSceneState::GotoAvatar || s == MatchingSceneState::GotoTitle ||
                                 s == MatchingSceneState::GotoRestartEpisode)) {
                    decidedSceneState = s;
                    roomConfirmResponse.PlayerId = *playerId;
                    // The pair that goes into play: this player with the creator who decided.
                    GroupScenarioIdentity identity;
                    identity.PlayerId = *playerId;
                    identity.SetPartnerMatchingIdentifier(partner->NickName);
                    confirmedIdentity = identity;
                    // None stops further steps, so StartPlay runs once.
                    state = MatchingJoinState::None;
                    StartPlay();
                    decided = true;
                    break;
                }
            }
            // The creator went back to None without a decision, for example after a failed room
            // check. The state is tested again because the loop above may have changed it.
            if (!decided && state == MatchingJoinState::StartWait && IsPartnerSceneStateNone()) ResetToWait();
            break;
        }
        case MatchingJoinState::NetworkRetryWait:
            // The client no longer counts as reconnecting at this point, but the lobby goes on
            // only when it is in the room again.
            if (manager->IsJoinedRoom()) {
                // The saved state must be back before the held answer is handed over:
                // OnRoomConfirmAnswer accepts it only in WaitResponseRoomConfirm.
                state = savedState;
                HideRetryLoading();
                if (pendingAnswer) {
                    const ConfirmAnswer answer = *pendingAnswer;
                    pendingAnswer.reset();
                    OnRoomConfirmAnswer(answer);
                }
            }
            break;
        case MatchingJoinState::VersionErrorSyncWait:
            // The creator stays in the room until the guest has reacted, left or reset. Leaving
            // sooner could take away the published error before the guest has read it.
            if (IsPartnerSceneStateNone() || !IsRoomFull() || IsPartnerVersionError()) {
                // What this device published tells who is outdated. VersionErrorPartner means only
                // the guest; with VersionErrorSelf or VersionErrorAll this device has to update
                // too.
                if (GetLocalSceneState() == MatchingSceneState::VersionErrorPartner) {
                    ResetToWait();  // only the partner must update: this device waits for another
                } else {
                    state = MatchingJoinState::None;
                    VersionErrorDialog();
                }
            }
            break;
        default: break;
    }
}

// ---- Buttons ----

void MatchingJoinPageWindow::OnClickStart() {
    // Repeated clicks stop here, since the first one has already moved the state to SyncStart. A
    // start without a partner is undone by the next step, which finds the room not full.
    if (state != MatchingJoinState::Wait && state != MatchingJoinState::Ready) return;
    if (!startLoading)
        startLoading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    PublishSceneState(MatchingSceneState::SyncStart);
    state = MatchingJoinState::SyncStart;
}

void MatchingJoinPageWindow::OnClickCopyId() {
    if (state != MatchingJoinState::Wait && state != MatchingJoinState::Ready) return;
    // The same shortened id that the page shows, not the full room name.
    const std::optional<std::string> id = GetRoomId();
    if (!id) {
        Log::Warning("No room id to copy");
        return;
    }
    if (!platform::services::Services::Clipboard().SetText(*id))
        Log::Warning("The room id did not reach the clipboard");
    copyNotice.Show();
}

void MatchingJoinPageWindow::OnClickBack() {
    if (state != MatchingJoinState::Wait && state != MatchingJoinState::Ready) return;
    // This state has no step of its own, so the lobby pauses behind the dialog, while connection
    // loss is still noticed.
    state = MatchingJoinState::LeaveRoomConfirmDialog;
    platform::Ref<MatchingJoinPageWindow> self(this);
    // Goes back only if the dialog's state still holds, so a connection error raised meanwhile is
    // not overwritten. Ready is used even when the click came in Wait; if the room is not full,
    // the next step turns it into Wait again.
    const auto backToReady = [self] {
        if (MatchingJoinPageWindow* page = self.Get();
            page && page->state == MatchingJoinState::LeaveRoomConfirmDialog)
            page->state = MatchingJoinState::Ready;
    };
    UIData message = ModalMessage::MessageData(
        I18N("GSD05_J11_DLG_4_DESC"), I18N("GSD05_J11_DLG_4_TITLE"),
        [self] {
            if (MatchingJoinPageWindow* page = self.Get()) page->LeaveRoom(nullptr);
        },
        backToReady);
    (*message)[ModalMessage::PARAM_DISABLE_HIDE] = true;
    (*message)[ModalMessage::PARAM_CALLBACK_DISABLE] = UIAction(backToReady);
    ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), std::move(message), nullptr,
                                         true);
}

void MatchingJoinPageWindow::OnClickMenu() {
    if (state != MatchingJoinState::Wait && state != MatchingJoinState::Ready) return;
    // The flag is a static shared by every opening of this menu. It is raised only around this
    // call, so it has to be read while the modal is being opened; afterwards it is down again for
    // other callers.
    ModalCommonMenu::force_NotMatcingMode = true;
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
    ModalCommonMenu::force_NotMatcingMode = false;
}

// ---- The partner's published states ----

void MatchingJoinPageWindow::PublishSceneState(MatchingSceneState s) {
    RealtimePlayer* local = LocalPlayer();
    if (!local) return;
    local->SetMatchingSceneState(s);
    SendAppVersion();
}

void MatchingJoinPageWindow::SendAppVersion() {
    if (RealtimePlayer* local = LocalPlayer())
        local->SetAppVersion(DeviceInfoUtil::GetAppVersion(), DeviceInfoUtil::GetOsType());
}

bool MatchingJoinPageWindow::GetPartnerAppVersion(std::string& version, std::string& osType) const {
    // Both outputs are cleared first, so a false return leaves them empty instead of holding older
    // values.
    version.clear();
    osType.clear();
    for (const RealtimePlayer* partner : Partners()) {
        if (!HasVersion(*partner)) continue;
        version = *partner->AppVersion();
        osType = *partner->OSType();
        return true;
    }
    return false;
}

bool MatchingJoinPageWindow::IsPartnerSyncStart() const {
    // With nobody present any_of gives false, here and in the two tests below. "Partner is None"
    // therefore means a partner who is there and has published None, not an absent one; callers
    // test IsRoomFull for that.
    const auto partners = Partners();
    return std::any_of(partners.begin(), partners.end(), [](const RealtimePlayer* p) {
        return p->MatchingSceneState() == MatchingSceneState::SyncStart;
    });
}

bool MatchingJoinPageWindow::IsPartnerSceneStateNone() const {
    const auto partners = Partners();
    return std::any_of(partners.begin(), partners.end(), [](const RealtimePlayer* p) {
        return p->MatchingSceneState() == MatchingSceneState::None;
    });
}

bool MatchingJoinPageWindow::IsPartnerVersionError() const {
    const auto partners = Partners();
    return std::any_of(partners.begin(), partners.end(),
                       [](const RealtimePlayer* p) { return IsVersionError(p->MatchingSceneState()); });
}

MatchingSceneState MatchingJoinPageWindow::GetLocalSceneState() const {
    const RealtimePlayer* local = LocalPlayer();
    // A missing local player looks the same as one that published None.
    return local ? local->MatchingSceneState() : MatchingSceneState::None;
}

const RealtimePlayer* MatchingJoinPageWindow::ActivePartner() const {
    const auto partners = Partners();
    return partners.empty() ? nullptr : partners.front();
}

bool MatchingJoinPageWindow::IsReconnecting() {
    GroupScenarioManager* manager = Manager();
    if (!manager || !manager->IsInitialized() || !manager->Client()) return false;
    // Disconnected counts as reconnecting, so it brings up the waiting cover here as the retry
    // states do.
    switch (manager->Client()->State()) {
        case RealtimeClientState::Disconnected:
        case RealtimeClientState::StartRetryConnectMasterServer:
        case RealtimeClientState::RetryConnectingMasterServer:
        case RealtimeClientState::StartRetryJoinRoom:
        case RealtimeClientState::RetryJoiningRoom: return true;
        default: return false;
    }
}

// Cuts the room name down to the part players pass on. If the package were "com.example.app", the
// room "com.example.app_48213" would first become "_48213" and then "48213". Without a room there
// is no id at all, which differs from an empty one.
std::optional<std::string> MatchingJoinPageWindow::GetRoomId() {
    const RealtimeRoom* room = Room();
    if (!room) return std::nullopt;
    std::string id = room->Name;
    // An empty package must be ruled out: find would match it at the same position each time,
    // erase would remove nothing, and the loop would not end.
    if (const std::string package = DeviceInfoUtil::GetPackageName(); !package.empty())
        for (std::size_t at = id.find(package); at != std::string::npos; at = id.find(package, at))
            id.erase(at, package.size());
    std::erase(id, '_');
    return id;
}

// ---- The room check and the road ----

void MatchingJoinPageWindow::CallRoomConfirmApi() {
    GroupScenarioManager* manager = Manager();
    ApiManager* api = ApiManager::Instance();
    std::optional<GroupScenarioIdentity> identity =
        manager ? manager->GetGroupScenarioIdentity() : std::nullopt;
    // The reset publishes None, so the guest who is already in StartWait is released too.
    if (!api || !identity) {
        Log::Error("The room check cannot be sent: {}", !api ? "no server connection" : "no room");
        ResetToWait();
        return;
    }
    // The pair asked about is the one present now: a partner who left the room is not it.
    if (const RealtimePlayer* partner = ActivePartner())
        identity->SetPartnerMatchingIdentifier(partner->NickName);
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    const std::int32_t dramaId = drama ? drama->DramaId : 0;
    if (dramaId == 0) Log::Error("No drama record for the package {}", DeviceInfoUtil::GetPackageName());
    std::string partnerVersion, partnerOs;
    GetPartnerAppVersion(partnerVersion, partnerOs);

    // Kept for StartPlay. The player id from the answer is filled in later.
    confirmedIdentity = identity;
    state = MatchingJoinState::WaitResponseRoomConfirm;
    // Ties this run to the current visit. Both each attempt and the final answer compare it, since
    // Open raises the counter.
    const int generation = ++confirmGeneration;
    platform::Ref<MatchingJoinPageWindow> self(this);
    // Shared by the callbacks: the response handler fills it and the completion below reads it.
    auto answer = std::make_shared<ConfirmAnswer>();
    RetrySchedule::Run(
        *this, "The room check",
        [self, identity = *identity, dramaId, partnerVersion, partnerOs, answer, generation](
            std::function<void()> succeeded, std::function<void()> failed) {
            MatchingJoinPageWindow* page = self.Get();
            ApiManager* apiNow = ApiManager::Instance();
            // Neither callback is called here, so an attempt for a page that is gone or was opened
            // again ends without an answer.
            if (!page || !apiNow || generation != page->confirmGeneration) return;
            // The cover comes down after each response, so a repeated attempt has to put it up
            // again.
            if (!page->confirmLoading)
                page->confirmLoading =
                    platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
            const auto hideLoading = [self] {
                if (MatchingJoinPageWindow* p = self.Get(); p && p->confirmLoading) {
                    p->confirmLoading->Hide();
                    p->confirmLoading.Reset();
                }
            };
            apiNow->RequestRoomConfirm(
                identity, dramaId, DeviceInfoUtil::GetAppVersion(), DeviceInfoUtil::GetOsType(),
                partnerVersion, partnerOs,
                [answer, succeeded, failed, hideLoading](const RoomConfirmResponse& response) {
                    hideLoading();
                    // An answer that names neither an error nor the pair's player is no answer.
                    if (!response.Error && (!response.PlayerData || response.PlayerData->PlayerId < 1)) {
                        Log::Error("The room check answered without a player id of 1 or more");
                        failed();
                        return;
                    }
                    // The answer is complete before succeeded is called, because that may lead
                    // straight to its reader.
                    answer->PlayerId.reset();
                    if (response.PlayerData) answer->PlayerId = response.PlayerData->PlayerId;
                    answer->IsClear = response.PlayerData && response.PlayerData->IsClear;
                    answer->IsExistScenarioSaveData = response.IsExistScenarioSaveData;
                    answer->Error = response.Error;
                    succeeded();
                },
                [failed, hideLoading] {
                    hideLoading();
                    failed();
                });
        },
        [self, answer, generation] {
            if (MatchingJoinPageWindow* page = self.Get(); page && generation == page->confirmGeneration)
                page->OnRoomConfirmAnswer(*answer);
        });
}

void MatchingJoinPageWindow::OnRoomConfirmAnswer(const ConfirmAnswer& answer) {
    // Three cases: held back during a reconnect, dropped when the lobby has moved on, or used. A
    // held answer comes through here again once the room is joined.
    if (state == MatchingJoinState::NetworkRetryWait &&
        savedState == MatchingJoinState::WaitResponseRoomConfirm) {
        // The decision goes to the partner through the room: it waits for the room to be back.
        Log::Info("The room check's answer waits for the room to be back");
        pendingAnswer = answer;
        return;
    }
    // For instance, the partner left or the page was closed by a connection error while the server
    // was working.
    if (state != MatchingJoinState::WaitResponseRoomConfirm) {
        Log::Warning("A room check answer arrived in lobby state {}; dropped", static_cast<int>(state));
        return;
    }
    roomConfirmResponse = answer;
    // Stops the steps while the outcome is handled. The version branch below sets its own waiting
    // state instead.
    state = MatchingJoinState::None;
    if (!answer.Error) {
        // Saved data is tested first, so a drama that is both cleared and has a save goes to
        // GotoRestartEpisode, not to the title.
        if (answer.IsExistScenarioSaveData) {
            decidedSceneState = MatchingSceneState::GotoRestartEpisode;
            ServerLogContext::RestartLogPending = true;
        } else if (answer.IsClear) {
            decidedSceneState = MatchingSceneState::GotoTitle;
        } else {
            decidedSceneState = MatchingSceneState::GotoAvatar;
        }
        if (confirmedIdentity && answer.PlayerId) confirmedIdentity->PlayerId = *answer.PlayerId;
        if (isRoomCreater) {
            // The player id is written before the road. The guest needs both and treats the road
            // as the signal to go.
            if (RealtimeRoom* room = Room(); room && answer.PlayerId)
                room->RoomProperties.PlayerId.SetValue(*answer.PlayerId);
            if (RealtimePlayer* local = LocalPlayer()) local->SetMatchingSceneState(decidedSceneState);
        }
        StartPlay();
        return;
    }
    const RoomConfirmError& error = *answer.Error;
    if (error.Kind == RoomConfirmErrorKind::Version) {
        // No dialog yet: the error is published and the creator waits for the guest to see it. A
        // target that is neither Partner nor Self is published as VersionErrorAll.
        state = MatchingJoinState::VersionErrorSyncWait;
        PublishSceneState(
            error.Target == RoomConfirmErrorTarget::Partner ? MatchingSceneState::VersionErrorPartner
            : error.Target == RoomConfirmErrorTarget::Self  ? MatchingSceneState::VersionErrorSelf
                                                            : MatchingSceneState::VersionErrorAll);
        return;
    }
    if (error.Kind == RoomConfirmErrorKind::SameUser) {
        // The state stays None while the message is open. Closing it resets this device, and the
        // None published then also brings the guest back from StartWait.
        platform::Ref<MatchingJoinPageWindow> self(this);
        ModalFacade::ShowMessageModal(I18N(error.DescI18nKey.value_or("")),
                                      I18N(error.TitleI18nKey.value_or("")), [self] {
                                          if (MatchingJoinPageWindow* page = self.Get()) page->ResetToWait();
                                      });
        return;
    }
    Log::Error("The room check answered an error of no known kind");
    ResetToWait();
}

// Used by both roles. It relies on decidedSceneState, confirmedIdentity and roomConfirmResponse
// being set before the call; a road other than the three below loads nothing.
void MatchingJoinPageWindow::StartPlay() {
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(false);
    GroupRoads* roads = GroupRoads::Current();
    if (!roads) {
        Log::Error("No group roads to start play on");
        return;
    }
    roads->PauseBalloonHelp();
    const auto takeIdentity = [this, roads] {
        GroupScenarioIdentity identity = confirmedIdentity.value_or(GroupScenarioIdentity{});
        // Falls back to the id of the server's answer when the stored identity has none, that is,
        // a value below 1. The identity must be on the roads before a scene is loaded.
        if (identity.PlayerId < 1 && roomConfirmResponse.PlayerId)
            identity.PlayerId = *roomConfirmResponse.PlayerId;
        roads->SetIdentity(identity);
        if (AttributionManager* attribution = AttributionManager::Instance())
            attribution->SendFirstMatching(identity.PlayerId);
        ServerLogger::LogMatchingFinish();
    };
    switch (decidedSceneState) {
        case MatchingSceneState::GotoAvatar:
            takeIdentity();
            roads->LoadAvatarScene();
            break;
        case MatchingSceneState::GotoRestartEpisode:
            takeIdentity();
            roads->StartSavedEpisode();
            break;
        // This road goes to the title without handing over an identity or logging the matching as
        // finished.
        case MatchingSceneState::GotoTitle: roads->LoadTitleScene(); break;
        default: break;
    }
}

void MatchingJoinPageWindow::LeaveRoom(std::function<void()> onComplete) {
    platform::Ref<MatchingJoinPageWindow> self(this);
    // A given callback replaces the return to the previous page. The page is looked up again
    // afterwards, because changing windows may have removed it.
    auto complete = [self, onComplete] {
        if (onComplete)
            onComplete();
        else if (MatchingJoinPageWindow* page = self.Get())
            page->BackToPreviousPage();
        if (MatchingJoinPageWindow* page = self.Get()) page->state = MatchingJoinState::None;
    };
    GroupScenarioManager* manager = Manager();
    // There is no room to leave, so the completion runs at once without a cover.
    if (!manager || !Room()) {
        state = MatchingJoinState::None;
        complete();
        return;
    }
    // The steps stop in this state, so losing the room on purpose does not raise the connection
    // error dialog.
    state = MatchingJoinState::LeaveRoom;
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    auto done = [loading, complete] {
        if (loading) loading->Hide();
        complete();
    };
    // The same handler is passed for both callbacks: whichever one runs, the cover goes down and
    // the player moves on.
    manager->LeaveRoom(false, done, done);
}

void MatchingJoinPageWindow::BackToPreviousPage() {
    // The role must still be the one held in the lobby, as it picks the page each player came
    // from.
    UIManager::ChangeWindow(isRoomCreater ? CreateOrFindPage : FindPage, nullptr, nullptr);
}

void MatchingJoinPageWindow::VersionErrorDialog() {
    // The room is left first and the message comes after. The callback captures nothing of the
    // page, so it works even if the page is gone by then.
    LeaveRoom([] {
        ModalFacade::ShowMessageModal(I18N("FORCE_UPDATE_MESSAGE"), "",
                                      [] { UIManager::ChangeWindow(CreateOrFindPage, nullptr, nullptr); });
    });
}

// May be called at any time. Clearing the reference matters as much as hiding: OnClickStart opens
// a new cover only when none is held.
void MatchingJoinPageWindow::HideStartLoading() {
    if (startLoading) startLoading->Hide();
    startLoading.Reset();
}

// Same rule as above, for the cover that StepState puts up during a reconnect.
void MatchingJoinPageWindow::HideRetryLoading() {
    if (retryLoading) retryLoading->Hide();
    retryLoading.Reset();
}

}  // namespace game
