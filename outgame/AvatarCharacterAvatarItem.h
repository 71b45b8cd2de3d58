// AvatarCharacterAvatarItem: one page of the avatar carousel, one character in one look, with
// its localised label and description and, on the character page, its default-name index.
#pragma once

#include <cstdint>
#include <string>

#include "groupplay/RealtimeProperties.h"
#include "outgame/AvatarCharacterData.h"
#include "platform/ui/Image.h"
#include "ui/TRUIBase.h"

namespace game {

class AvatarCharacterAvatarItem : public TRUIBase {
    PF_COMPONENT(AvatarCharacterAvatarItem, TRUIBase)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterAvatarItem>& s);

    // The character id from the user data's node ids at the entry's avatar index (empty outside
    // the table), the gender, look and texts of the entry, and its sprite at its own size.
    void SetData(const AvatarListEntry& entry);

    std::uint8_t Index = 0;  // the carousel index of the item's slot
    std::uint8_t DefaultNameIndex = 0;
    const std::string& CharacterID() const { return m_characterID; }
    AvatarGender GenderIdentities() const { return m_genderIdentities; }
    int LookdID() const { return m_looksID; }
    const std::string& CharacterLabel() const { return m_characterLabel; }
    const std::string& CharacterDescripiton() const { return m_characterDescripiton; }
    platform::ui::Image* CharacterImage() const { return m_imageChara.Get(); }

private:
    void FindParts();

    std::string m_characterID;
    AvatarGender m_genderIdentities = AvatarGender::Unknow;
    int m_looksID = 0;
    std::string m_characterLabel;
    std::string m_characterDescripiton;
    platform::Ref<platform::ui::Image> m_imageChara;
};

}  // namespace game
