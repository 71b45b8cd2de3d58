// AvatarScreen: the controller of the scene "AvatarScene", where each of the two players of a
// matched pair builds an avatar over four pages (character, look, name, confirmation) in step
// with the partner. It owns the local avatar choice and the character list, opens the pages,
// and publishes the head of its avatar-state queue as a realtime player property once the
// partner's state allows the step (neither device runs more than one state ahead).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outgame/IAvatarScreen.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace game {

class GroupScenarioManager;

class AvatarScreen : public TRUIWindow, public IAvatarScreen {
    PF_COMPONENT(AvatarScreen, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<AvatarScreen>& s);

    static constexpr const char* DataTemplate = "Prefabs/Items/AvatarCharacter/AvatarCharacterDataManager";
    // The page window of each AvatarPage.
    static const char* PagePath(AvatarPage page);

    AvatarSetting SelfAvatarSetting() const override;
    void SetSelfAvatarSetting(const AvatarSetting& setting) override;
    AvatarCharacterData* SelfAvatarCharacterData() const override;
    void SetSelfAvatarCharacterData(AvatarCharacterData* data) override;
    int SelfAvatarLooksID() const override;
    void SetSelfAvatarLooksID(int looksId) override;
    AvatarCharacterDataManager* AvatarDataManager() const override;
    void ChangeWindow(AvatarPage page, UIData args = nullptr) override;
    void SetSyncState(AvatarSyncState state) override;
    bool SendEventFromAvatarDefaultName(const std::vector<std::uint8_t>& indexes) override;
    std::optional<std::vector<RealtimePlayer*>> GetRealtimePlayers() const override;
    std::optional<std::vector<RealtimePlayer*>> GetOtherRealtimePlayers() const override;
    bool IsSyncStateQueueEmpty() const override;

    RealtimePlayer* GetLocalRealtimePlayer() const;
    bool IsEqualLocalPlayerState(AvatarSyncState state) const;
    // Writes the avatar properties on the local player; true once the room confirmed the state.
    bool SendEventFromAvatar(AvatarSyncState state);
    // One step of the queue: publishes its head when the partner's state allows it.
    void UpdateSyncState();
    // Whether a head state may be published while the partner is in that state.
    static bool IsAllowed(AvatarSyncState head, AvatarSyncState partner);
    const std::deque<AvatarSyncState>& SyncStateQueue() const { return syncStateQueue; }

    // The group manager whose room the screen reads: the one set here, else the live instance.
    // Two devices in one process give each screen its own.
    void SetGroupManager(GroupScenarioManager* group);
    GroupScenarioManager* GroupManager() const;
    // How the pages are opened: UIManager::ChangeWindow unless set (a second device in one
    // process opens its pages on a UI of its own).
    std::function<void(const std::string& path, UIData args)> windowOpener;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::deque<AvatarSyncState> syncStateQueue;
    AvatarSetting m_selfAvatarSetting;
    platform::Ref<AvatarCharacterData> m_selfAvatarCharacterData;
    int m_selfAvatarLooksID = 0;
    platform::Ref<AvatarCharacterDataManager> m_avatarDataManager;
    platform::Ref<GroupScenarioManager> m_groupManager;
    // The partner's state last logged as unknown, so a bad value is logged once.
    std::optional<int> m_loggedUnknownPartnerState;
};

}  // namespace game
