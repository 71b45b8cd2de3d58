// MatchingJoinPageWindow: the room lobby ("Windows/MatchingJoinPage") both devices reach after
// a room was created or joined. The create-or-find page sets isRoomCreater before opening it;
// the lobby shows both players, lets the creator start, and agrees with the partner on the road.
// MemberRow (one player board) and CopyNotice (the "copied" notice) are its parts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "api/RoomRecords.h"
#include "groupplay/RealtimePlayer.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::scene {
class GameObject;
class Transform;
}  // namespace platform::scene
namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace game {

class RealtimeRoom;
class RealtimeSession;

enum class MatchingJoinState : int {
    None = 0,
    Wait = 1,
    Ready = 2,
    SyncStart = 3,
    StartWait = 4,
    WaitResponseRoomConfirm = 5,
    LeaveRoom = 6,
    LeaveRoomConfirmDialog = 7,
    Error = 8,
    NetworkRetryWait = 9,
    VersionErrorSyncWait = 10,
};

// One player board: under the board's "PlayerInfo_Board" the label, the id label, the id text
// and the waiting indicator. A missing child makes its operation do nothing.
class MemberRow {
public:
    MemberRow(platform::scene::GameObject* board, bool isSelf);

    // The id text is shown.
    bool IsIdShown() const;
    void ShowIdLabel(bool on);
    void ShowIdText(bool on);
    void ShowWaiting(bool on);
    void SetIdText(const std::string& text);
    std::string IdText() const;

private:
    platform::Ref<platform::scene::GameObject> m_label;
    platform::Ref<platform::scene::GameObject> m_idLabel;
    platform::Ref<platform::scene::GameObject> m_idText;
    platform::Ref<platform::scene::GameObject> m_waiting;
};

// The notice that the room id was copied: shown for one second after the last copy.
class CopyNotice {
public:
    static constexpr float ShowSeconds = 1.0f;

    CopyNotice() = default;
    // Hidden when bound; its "Text" child takes the text.
    CopyNotice(platform::scene::GameObject* notice, const std::string& text);

    void Show();
    // Each frame: the frame time comes off what is left; hidden at 0 or below.
    void Tick(float deltaTime);
    bool IsShown() const;

private:
    platform::Ref<platform::scene::GameObject> m_notice;
    float m_left = 0.0f;
};

class MatchingJoinPageWindow : public TRUIWindow {
    PF_COMPONENT(MatchingJoinPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<MatchingJoinPageWindow>& s);

    // True on the device that created the room (set by the create-or-find page, re-derived by
    // the lobby from the actor numbers). Cleared for every test through the static registry.
    static inline bool isRoomCreater = false;

    void Remap() override;
    void Open() override;
    void Resume() override;
    void OnFinal() override;

    // The buttons act only in Wait and Ready.
    void OnClickStart();
    void OnClickCopyId();
    void OnClickBack();
    void OnClickMenu();

    MatchingJoinState State() const { return state; }
    MatchingSceneState DecidedSceneState() const { return decidedSceneState; }
    bool IsStartEnabled() const { return isStartEnabled; }
    const std::vector<MemberRow>& MemberRows() const { return memberRows; }
    const CopyNotice& Notice() const { return copyNotice; }

    // The service's room name without the package name and without any "_"; none without a
    // room.
    static std::optional<std::string> GetRoomId();
    // Whether the client is retrying its connection or its room.
    static bool IsReconnecting();

protected:
    void Update() override;

private:
    void Open_Setting();
    void ResetMemberBoards();
    void ResetToWait();
    void SetStartButtonEnabled(bool on);
    void UpdateMemberRows();
    void UpdateCreatorRole();
    void StepState();

    void PublishSceneState(MatchingSceneState s);
    void SendAppVersion();
    bool GetPartnerAppVersion(std::string& version, std::string& osType) const;
    bool IsPartnerSyncStart() const;
    bool IsPartnerSceneStateNone() const;
    bool IsPartnerVersionError() const;
    MatchingSceneState GetLocalSceneState() const;
    // The first active partner; null without one.
    const RealtimePlayer* ActivePartner() const;

    // What the lobby keeps of the room check's answer.
    struct ConfirmAnswer {
        std::optional<std::int32_t> PlayerId;  // the player data's, when it came
        bool IsClear = false;
        bool IsExistScenarioSaveData = false;
        std::optional<RoomConfirmError> Error;
    };

    void CallRoomConfirmApi();
    void OnRoomConfirmAnswer(const ConfirmAnswer& answer);
    void StartPlay();
    void LeaveRoom(std::function<void()> onComplete);
    void BackToPreviousPage();
    void VersionErrorDialog();
    void HideStartLoading();
    void HideRetryLoading();

    std::vector<MemberRow> memberRows;
    platform::Ref<platform::ui::Button> startButton;
    platform::Ref<platform::scene::GameObject> waitStartText;
    platform::Ref<platform::scene::GameObject> titleText;
    CopyNotice copyNotice;
    MatchingJoinState state = MatchingJoinState::None;
    MatchingJoinState savedState = MatchingJoinState::None;
    bool isStartEnabled = false;
    ConfirmAnswer roomConfirmResponse;
    // An answer that came while the client reconnected; taken once the room is back.
    std::optional<ConfirmAnswer> pendingAnswer;
    MatchingSceneState decidedSceneState = MatchingSceneState::None;
    platform::Ref<TRUIBase> retryLoading;
    platform::Ref<TRUIBase> startLoading;
    platform::Ref<TRUIBase> confirmLoading;
    // The pair this device asked the server about (creator) or followed into play (guest): the
    // identity the game keeps, whoever is in the room later.
    std::optional<GroupScenarioIdentity> confirmedIdentity;
    // Bumped on every room check sent, so that a late answer of an abandoned check is dropped.
    int confirmGeneration = 0;
    bool m_buttonsBound = false;
};

}  // namespace game
