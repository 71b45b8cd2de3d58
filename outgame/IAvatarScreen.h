// IAvatarScreen: what the four avatar pages ask of the avatar screen, which they find in their
// page arguments under WINDOW_ARGS_AVATAR_SCREEN: the local avatar choice, the character list,
// the page change, the avatar state queue and the room's players. AvatarSetting is the local
// choice, a value record copied whole on every read and write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "groupplay/RealtimeProperties.h"
#include "ui/UIData.h"

namespace game {

class AvatarCharacterData;
class AvatarCharacterDataManager;
class RealtimePlayer;

enum class AvatarPage : std::int32_t { CharacterSelect = 0, StyleSelect = 1, NameInput = 2, Confirm = 3 };

struct AvatarSetting {
    AvatarGender genderIdentities = AvatarGender::Unknow;
    std::uint8_t avatarIndex = 0;       // position in the data manager's list
    std::uint8_t defaultNameIndex = 0;  // into the default-name list of the gender
    std::string characterID;            // the character's node id
    std::string playerName;
    std::uint8_t looksID = 0;
};

class IAvatarScreen {
public:
    // Page-argument keys: the screen itself, and the look page's entry animation (the int 1).
    static constexpr const char* WINDOW_ARGS_AVATAR_SCREEN = "WINDOW_ARGS_AVATAR_SCREEN";
    static constexpr const char* WINDOW_ARGS_IN_ANIM = "WINDOW_ARGS_IN_ANIM";

    virtual ~IAvatarScreen() = default;

    virtual AvatarSetting SelfAvatarSetting() const = 0;
    virtual void SetSelfAvatarSetting(const AvatarSetting& setting) = 0;
    // The chosen character's record (set by the look page); null before.
    virtual AvatarCharacterData* SelfAvatarCharacterData() const = 0;
    virtual void SetSelfAvatarCharacterData(AvatarCharacterData* data) = 0;
    virtual int SelfAvatarLooksID() const = 0;
    virtual void SetSelfAvatarLooksID(int looksId) = 0;
    // Null when the data template did not load.
    virtual AvatarCharacterDataManager* AvatarDataManager() const = 0;
    // Opens the page with the arguments (a new map when null), to which the screen adds itself.
    virtual void ChangeWindow(AvatarPage page, UIData args = nullptr) = 0;
    // Ready empties the queue first; then the state is appended.
    virtual void SetSyncState(AvatarSyncState state) = 0;
    // Publishes the default-name draw when the local player comes first in the player table;
    // true once confirmed, and at once on the other device.
    virtual bool SendEventFromAvatarDefaultName(const std::vector<std::uint8_t>& indexes) = 0;
    // None without a connection, session or room; a new list in the room's player-table order.
    virtual std::optional<std::vector<RealtimePlayer*>> GetRealtimePlayers() const = 0;
    // The same without the local player; the partner is the first.
    virtual std::optional<std::vector<RealtimePlayer*>> GetOtherRealtimePlayers() const = 0;
    virtual bool IsSyncStateQueueEmpty() const = 0;
};

}  // namespace game
