/*
 * Fills one avatar item from a list entry: the character id, gender, look, localised texts and
 * sprite. SetData does all the work and can be called again with another entry; it finds the image
 * through FindParts on first need and keeps the reference.
 */
#include "outgame/AvatarCharacterAvatarItem.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"

namespace game {

void AvatarCharacterAvatarItem::Describe(platform::scene::Schema<AvatarCharacterAvatarItem>& s) {
    s.RequiresChild("ImageChara");
}

void AvatarCharacterAvatarItem::FindParts() {
    if (!m_imageChara)
        m_imageChara = platform::Ref<platform::ui::Image>(
            SceneHelpers::Child<platform::ui::Image>(&GetTransform(), "ImageChara", true));
}

void AvatarCharacterAvatarItem::SetData(const AvatarListEntry& entry) {
    FindParts();
    if (const UserDataManager* user = UserDataManager::Instance()) {
        // Cleared first, so an index outside the table does not leave the id of an earlier entry
        // behind.
        m_characterID.clear();
        const auto& ids = user->CharacterNodeIds;
        // The sign is tested before the cast, since -1 as a size_t would be a huge index. With
        // three ids, 0 to 2 are accepted.
        if (ids && entry.avatarIndex >= 0 && entry.avatarIndex < static_cast<int>(ids->size())) {
            m_characterID = (*ids)[static_cast<std::size_t>(entry.avatarIndex)];
        } else {
            platform::log::Log::Warning(
                "Avatar item: character number {} is outside the {} character node ids", entry.avatarIndex,
                ids ? ids->size() : 0);
        }
    }
    m_genderIdentities = entry.gender;
    m_looksID = entry.looksID;
    m_characterLabel = MasterDataManager::Localised(entry.labelKey);
    m_characterDescripiton = MasterDataManager::Localised(entry.descriptionKey);

    // The id, look and texts are already set here, so a missing image costs just the picture.
    if (!m_imageChara) {
        platform::log::Log::Error("Avatar item {}: no \"ImageChara\" image", GetGameObject().Name());
        return;
    }
    // A null sprite is passed on too, replacing the earlier one, while the rectangle keeps its
    // size.
    m_imageChara->SetSprite(entry.sprite);
    if (entry.sprite)
        if (auto* rect = m_imageChara->GetTransform().AsRect())
            rect->SetSizeDelta({entry.sprite->GetRect().width, entry.sprite->GetRect().height});
}

}  // namespace game
