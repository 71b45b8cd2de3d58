// AvatarCharacterScrollViewItem: the avatar carousel of the avatar pages: characters or looks
// as pages of an AvatarCharacterScrollRect, with wrap-around copies at both ends, the centred
// item reported through OnAvatarChanged and, when its frame is shown, the centred character's
// name and description.
#pragma once

#include <cstdint>
#include <vector>

#include "outgame/AvatarCharacterAvatarItem.h"
#include "outgame/AvatarCharacterData.h"
#include "platform/core/Signal.h"
#include "platform/ui/Text.h"
#include "ui/AvatarCharacterScrollRect.h"
#include "ui/TRUIBase.h"

namespace game {

class AvatarCharacterScrollViewItem : public TRUIBase {
    PF_COMPONENT(AvatarCharacterScrollViewItem, TRUIBase)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterScrollViewItem>& s);

    // The reference width: a cell is never narrower, and fills the screen width at any aspect.
    static constexpr float ReferenceCellWidth = 828.0f;
    static constexpr float ReferenceHeight = 1472.0f;
    // The larger of 828 and (screen width / screen height) x 1472.
    static float CellWidthFor(float screenWidth, float screenHeight);

    // Rebuilds the items: with wrap-around a copy of the last entry, every entry, a copy of the
    // first; then reports the centred item.
    void InitContent(const std::vector<AvatarListEntry>& entries, bool wrapAround, bool showFrame);
    // At once to the first page whose item has that avatar index (page 0 when none), with its texts.
    void SetAvatarIndex(int avatarIndex);
    // At once to the first page whose item has that look (page 0 when none), without texts.
    void SetLooksId(int looksId);
    void ForceCallScrollValueChanged();
    void OnScrollValueChanged();
    void OnScrollEnd();
    void ShowCharacterTexts(int page);
    void OnClickFlickR();
    void OnClickFlickL();

    // In carousel order.
    const std::vector<platform::Ref<AvatarCharacterAvatarItem>>& Avatars() const { return m_avatars; }
    AvatarCharacterScrollRect* ScrollRect() const { return m_scroll.Get(); }
    // The newly centred item.
    platform::Signal<AvatarCharacterAvatarItem&> OnAvatarChanged;

protected:
    void Awake() override;

private:
    std::vector<platform::Ref<AvatarCharacterAvatarItem>> m_avatars;
    platform::Ref<AvatarCharacterScrollRect> m_scroll;
    platform::Ref<platform::scene::Transform> m_content;
    platform::Ref<platform::scene::GameObject> m_frame;
    platform::Ref<platform::ui::Text> m_textName;
    platform::Ref<platform::ui::Text> m_textDescription;
    platform::Ref<platform::scene::GameObject> m_itemTemplate;
    int lastReportedIndex = -1;
    bool m_scrollEndBound = false;
};

}  // namespace game
