/*
 * Binds the character records and their ordered list to template fields, finds a record by list
 * position, and copies one record in one look into a carousel entry. The position that At takes
 * and the m_avatarIndex that Set copies are separate numbers, so one can't stand in for the other.
 */
#include "outgame/AvatarCharacterData.h"

#include "platform/log/Log.h"
#include "platform/scene/Schema.h"

namespace game {

void AvatarCharacterData::Describe(platform::scene::Schema<AvatarCharacterData>& s) {
    s.Field("m_characterID", &AvatarCharacterData::m_characterID)
        .Field("m_avatarIndex", &AvatarCharacterData::m_avatarIndex)
        .Field("m_textKeyLabel", &AvatarCharacterData::m_textKeyLabel)
        .Field("m_textKeyDescripiton", &AvatarCharacterData::m_textKeyDescripiton)
        .Field("m_genderIdentities", &AvatarCharacterData::m_genderIdentities)
        .Asset("m_spriteStyles", &AvatarCharacterData::m_spriteStyles);
}

void AvatarCharacterDataManager::Describe(platform::scene::Schema<AvatarCharacterDataManager>& s) {
    s.Ref("m_avatarDatas", &AvatarCharacterDataManager::m_avatarDatas);
}

AvatarCharacterData* AvatarCharacterDataManager::At(int avatarIndex) const {
    if (avatarIndex < 0 || avatarIndex >= static_cast<int>(m_avatarDatas.size())) return nullptr;
    return m_avatarDatas[static_cast<std::size_t>(avatarIndex)].Get();
}

void AvatarListEntry::Set(const AvatarCharacterData& data, int looksId) {
    avatarIndex = data.m_avatarIndex;
    characterID = data.m_characterID;
    labelKey = data.m_textKeyLabel;
    descriptionKey = data.m_textKeyDescripiton;
    gender = data.m_genderIdentities;
    looksID = looksId;
    // With three looks, ids 0 to 2 pick a sprite, while -1 or 3 clears it, so a reused entry can't
    // keep the previous character's picture. looksID holds the requested id even then.
    if (looksId >= 0 && looksId < static_cast<int>(data.m_spriteStyles.size())) {
        sprite = data.m_spriteStyles[static_cast<std::size_t>(looksId)];
    } else {
        sprite = nullptr;
        platform::log::Log::Warning("Avatar character {}: no look {} among its {} looks", data.m_characterID,
                                    looksId, data.m_spriteStyles.size());
    }
}

}  // namespace game
