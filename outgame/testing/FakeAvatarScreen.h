// FakeAvatarScreen: an avatar screen for tests of the avatar pages. The test sets the avatar
// choice, the character list, the room's players (in player-table order, one of them local)
// and their published properties; the fake records the pages asked for and the states queued,
// opens the pages on the UI manager as the screen does, and confirms queued states on the local
// player when the test says the room did.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groupplay/RealtimePlayer.h"
#include "outgame/AvatarScreen.h"
#include "outgame/IAvatarScreen.h"
#include "platform/core/Value.h"
#include "ui/UIManager.h"

namespace game::testing {

class FakeAvatarScreen final : public IAvatarScreen {
public:
    static const char* PagePath(AvatarPage page) { return AvatarScreen::PagePath(page); }
    static const char* PageName(AvatarPage page) {
        switch (page) {
            case AvatarPage::CharacterSelect: return "CharacterSelect";
            case AvatarPage::StyleSelect: return "StyleSelect";
            case AvatarPage::NameInput: return "NameInput";
            case AvatarPage::Confirm: return "Confirm";
        }
        return "?";
    }

    AvatarSetting setting;
    AvatarCharacterData* characterData = nullptr;
    int looksId = 0;
    AvatarCharacterDataManager* dataManager = nullptr;
    // Off: no connection, so no players.
    bool connected = true;
    // The pages that open on the UI manager; the others are only recorded.
    std::vector<AvatarPage> openedPages{AvatarPage::StyleSelect, AvatarPage::NameInput, AvatarPage::Confirm};
    // The queue of states waiting to be published, as the screen keeps it.
    std::deque<AvatarSyncState> queue;
    // In order: "ChangeWindow:<page>" (with ":WINDOW_ARGS_IN_ANIM" when given), "SetSyncState:<n>".
    std::vector<std::string> calls;
    // Player-table order.
    std::vector<std::unique_ptr<RealtimePlayer>> players;

    RealtimePlayer& AddPlayer(const std::string& nickName, int actorNumber, bool local) {
        auto player = std::make_unique<RealtimePlayer>();
        player->NickName = nickName;
        player->ActorNumber = actorNumber;
        player->IsLocal = local;
        players.push_back(std::move(player));
        return *players.back();
    }
    RealtimePlayer* Local() const {
        for (const auto& p : players)
            if (p->IsLocal) return p.get();
        return nullptr;
    }
    RealtimePlayer* Partner() const {
        for (const auto& p : players)
            if (!p->IsLocal) return p.get();
        return nullptr;
    }
    // Properties as the room confirms them for that player ("as", "apn", "ai", "ali", ...).
    static void Confirm(RealtimePlayer& player, const platform::Value& changes) {
        player.UpdateProperties(changes);
    }
    // The partner's published avatar: its state, and its name, character and look when given.
    void SetPartner(AvatarSyncState state, std::optional<std::string> name = std::nullopt,
                    std::optional<int> avatarIndex = std::nullopt, std::optional<int> looks = std::nullopt) {
        RealtimePlayer* partner = Partner();
        if (!partner) return;
        platform::Value changes = platform::Value::Map();
        changes.Set("as", platform::Value(static_cast<int>(state)));
        changes.Set("aias", platform::Value(state == AvatarSyncState::Ready ? 0 : 1));
        if (name) changes.Set("apn", platform::Value(*name));
        if (avatarIndex) changes.Set("ai", platform::Value(*avatarIndex));
        if (looks) changes.Set("ali", platform::Value(*looks));
        partner->UpdateProperties(changes);
    }
    // The room confirmed every queued state in turn: the local player reads the last one, with
    // the avatar choice published beside it as the screen publishes it.
    void ConfirmQueue() {
        RealtimePlayer* local = Local();
        while (!queue.empty()) {
            if (local) local->UpdateProperties(Published(queue.front()));
            queue.pop_front();
        }
    }
    // What the screen writes on the local player with a state.
    platform::Value Published(AvatarSyncState state) const {
        platform::Value changes = platform::Value::Map();
        changes.Set("as", platform::Value(static_cast<int>(state)));
        changes.Set("agi", platform::Value(static_cast<int>(setting.genderIdentities)));
        changes.Set("ai", platform::Value(static_cast<int>(setting.avatarIndex)));
        changes.Set("adni", platform::Value(static_cast<int>(setting.defaultNameIndex)));
        changes.Set("apn", platform::Value(setting.playerName));
        changes.Set("aias", platform::Value(state == AvatarSyncState::Ready ? 0 : 1));
        changes.Set("ali", platform::Value(static_cast<int>(setting.looksID)));
        return changes;
    }
    // Another device's view of this one's local player: its published avatar properties copied
    // onto that device's partner entry.
    void MirrorLocalTo(RealtimePlayer& partnerOnOtherDevice) const {
        const RealtimePlayer* local = Local();
        if (!local) return;
        const RealtimePlayerProperties& p = local->PlayerProperties;
        platform::Value changes = platform::Value::Map();
        changes.Set("as", platform::Value(p.AvatarState.GetValue()));
        changes.Set("agi", platform::Value(p.AvatarGenderIdentities.GetValue()));
        changes.Set("ai", platform::Value(p.AvatarIndex.GetValue()));
        changes.Set("adni", platform::Value(p.AvatarDefaultNameIndex.GetValue()));
        changes.Set("apn", platform::Value(p.AvatarPlayerName.GetValue()));
        changes.Set("aias", platform::Value(p.AvatarIsAvatarSelected.GetValue()));
        changes.Set("ali", platform::Value(p.AvatarLooksID.GetValue()));
        partnerOnOtherDevice.UpdateProperties(changes);
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    // The calls from `from` on.
    std::vector<std::string> CallsFrom(std::size_t from) const {
        return from < calls.size()
                   ? std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end())
                   : std::vector<std::string>{};
    }

    AvatarSetting SelfAvatarSetting() const override { return setting; }
    void SetSelfAvatarSetting(const AvatarSetting& s) override { setting = s; }
    AvatarCharacterData* SelfAvatarCharacterData() const override { return characterData; }
    void SetSelfAvatarCharacterData(AvatarCharacterData* data) override { characterData = data; }
    int SelfAvatarLooksID() const override { return looksId; }
    void SetSelfAvatarLooksID(int id) override { looksId = id; }
    AvatarCharacterDataManager* AvatarDataManager() const override { return dataManager; }
    void ChangeWindow(AvatarPage page, UIData args = nullptr) override {
        if (!args) args = std::make_shared<UIDataMap>();
        std::string call = std::string("ChangeWindow:") + PageName(page);
        if (args->count(WINDOW_ARGS_IN_ANIM)) call += std::string(":") + WINDOW_ARGS_IN_ANIM;
        calls.push_back(call);
        (*args)[WINDOW_ARGS_AVATAR_SCREEN] = static_cast<IAvatarScreen*>(this);
        for (AvatarPage opened : openedPages)
            if (opened == page) UIManager::ChangeWindow(PagePath(page), args, nullptr);
    }
    void SetSyncState(AvatarSyncState state) override {
        calls.push_back("SetSyncState:" + std::to_string(static_cast<int>(state)));
        if (state == AvatarSyncState::Ready) queue.clear();
        queue.push_back(state);
    }
    bool SendEventFromAvatarDefaultName(const std::vector<std::uint8_t>&) override { return connected; }
    std::optional<std::vector<RealtimePlayer*>> GetRealtimePlayers() const override {
        if (!connected) return std::nullopt;
        std::vector<RealtimePlayer*> out;
        for (const auto& p : players) out.push_back(p.get());
        return out;
    }
    std::optional<std::vector<RealtimePlayer*>> GetOtherRealtimePlayers() const override {
        if (!connected) return std::nullopt;
        std::vector<RealtimePlayer*> out;
        for (const auto& p : players)
            if (!p->IsLocal) out.push_back(p.get());
        return out;
    }
    bool IsSyncStateQueueEmpty() const override { return queue.empty(); }
};

}  // namespace game::testing
