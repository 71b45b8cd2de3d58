// The avatar creation's character records: one AvatarCharacterData per selectable character
// (its manifest number, text keys, gender and one sprite per look), the ordered list of them
// (AvatarCharacterDataManager, on the data template "Prefabs/Items/AvatarCharacter/
// AvatarCharacterDataManager" that the avatar screen loads), and the carousel's page record
// made from one character in one look (AvatarListEntry, with its carousel index AvatarListSlot).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "groupplay/RealtimeProperties.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace game {

class AvatarCharacterData : public platform::scene::Behaviour {
    PF_COMPONENT(AvatarCharacterData, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterData>& s);

    std::string m_characterID;
    // The character's number in the manifest's character table: the index into the user data's
    // character node ids. -1: none.
    int m_avatarIndex = -1;
    std::string m_textKeyLabel;
    std::string m_textKeyDescripiton;
    AvatarGender m_genderIdentities = AvatarGender::Unknow;
    // One per look; the looks id is the index.
    std::vector<std::shared_ptr<platform::render::Sprite>> m_spriteStyles;
};

class AvatarCharacterDataManager : public platform::scene::Behaviour {
    PF_COMPONENT(AvatarCharacterDataManager, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterDataManager>& s);

    // In list order, which is the avatar index of AvatarSetting.
    const std::vector<platform::Ref<AvatarCharacterData>>& AvatarDatas() const { return m_avatarDatas; }
    // The record at the avatar index; null outside the list.
    AvatarCharacterData* At(int avatarIndex) const;

    std::vector<platform::Ref<AvatarCharacterData>> m_avatarDatas;
};

struct AvatarListEntry {
    int avatarIndex = -1;
    std::string characterID;
    std::string labelKey;
    std::string descriptionKey;
    AvatarGender gender = AvatarGender::Unknow;
    int looksID = 0;
    std::shared_ptr<platform::render::Sprite> sprite;  // null when the look is outside the list

    void Set(const AvatarCharacterData& data, int looksId);
};

struct AvatarListSlot {
    AvatarListEntry entry;
    int index = 0;  // carousel index
};

}  // namespace game
