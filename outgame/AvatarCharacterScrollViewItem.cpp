/*
 * Builds a paged carousel by cloning a hidden template once per entry, and turns scroll movement
 * into reports of the centred item. InitContent must run after Awake has found the child parts,
 * and it may run again with new entries. Each value change of the scroll rect passes through
 * OnScrollValueChanged, which compares the page with lastReportedIndex and signals a new page
 * once. The texts follow separately, when the scroll comes to rest or SetAvatarIndex jumps to a
 * page. The other methods test the parts they use, so a missing child costs a function and not a
 * crash.
 */
#include "outgame/AvatarCharacterScrollViewItem.h"

#include <algorithm>

#include "base/SceneHelpers.h"
#include "platform/log/Log.h"
#include "platform/loop/Screen.h"
#include "platform/scene/Clone.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "ui/GridLayoutGroup.h"

namespace game {

namespace {

// Does nothing for an empty Ref, so callers need not test the two text parts themselves.
void SetText(const platform::Ref<platform::ui::Text>& text, const std::string& value) {
    if (text) text->SetContent(value);
}

}  // namespace

void AvatarCharacterScrollViewItem::Describe(platform::scene::Schema<AvatarCharacterScrollViewItem>& s) {
    // Each flick handler is registered under two names, so a binding by either name reaches the
    // same method.
    s.Method("FlickR", &AvatarCharacterScrollViewItem::OnClickFlickR)
        .Method("FlickL", &AvatarCharacterScrollViewItem::OnClickFlickL)
        .Method("OnClickFlickR", &AvatarCharacterScrollViewItem::OnClickFlickR)
        .Method("OnClickFlickL", &AvatarCharacterScrollViewItem::OnClickFlickL)
        .RequiresChild("ScrollView")
        .RequiresChild("Content")
        .RequiresChild("ImageFrame")
        .RequiresChild("TextName")
        .RequiresChild("TextDescription")
        .RequiresChild("AvatarCharacterAvatarItem");
}

// A 1536 x 2048 screen gives 0.75 x 1472 = 1104. A narrow 1000 x 2000 screen gives 736, which is
// raised to 828. A height of zero or less also gives 828, before any division.
float AvatarCharacterScrollViewItem::CellWidthFor(float screenWidth, float screenHeight) {
    if (screenHeight <= 0) return ReferenceCellWidth;
    return std::max(ReferenceCellWidth, screenWidth / screenHeight * ReferenceHeight);
}

void AvatarCharacterScrollViewItem::Awake() {
    TRUIBase::Awake();
    platform::scene::Transform* root = &GetTransform();
    m_scroll = platform::Ref<AvatarCharacterScrollRect>(
        SceneHelpers::Child<AvatarCharacterScrollRect>(root, "ScrollView", true));
    m_content = platform::Ref<platform::scene::Transform>(SceneHelpers::Child(root, "Content", true));
    platform::scene::Transform* frame = SceneHelpers::Child(root, "ImageFrame", true);
    m_frame = platform::Ref<platform::scene::GameObject>(frame ? &frame->GetGameObject() : nullptr);
    m_textName =
        platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, "TextName", true));
    m_textDescription = platform::Ref<platform::ui::Text>(
        SceneHelpers::Child<platform::ui::Text>(root, "TextDescription", true));
    platform::scene::Transform* item = SceneHelpers::Child(root, "AvatarCharacterAvatarItem", true);
    m_itemTemplate = platform::Ref<platform::scene::GameObject>(item ? &item->GetGameObject() : nullptr);
    if (!m_scroll || !m_content || !m_itemTemplate)
        platform::log::Log::Error("Avatar carousel {}: missing {}{}{}", GetGameObject().Name(),
                                  m_scroll ? "" : "\"ScrollView\" scroll rect ",
                                  m_content ? "" : "\"Content\" ",
                                  m_itemTemplate ? "" : "\"AvatarCharacterAvatarItem\" template");

    if (m_frame) m_frame->SetActive(false);
    SetText(m_textName, "");
    SetText(m_textDescription, "");
    // The template itself stays hidden and serves as the source of the clones; InitContent
    // switches each clone on.
    if (m_itemTemplate) m_itemTemplate->SetActive(false);

    // The flick buttons under this part are its own.
    GenericBtnsMap();
    if (m_scroll) {
        platform::Ref<AvatarCharacterScrollViewItem> self(this);
        m_scroll->OnValueChanged.Add([self](glm::vec2) {
            if (self) self->OnScrollValueChanged();
        });
    }
}

void AvatarCharacterScrollViewItem::InitContent(const std::vector<AvatarListEntry>& entries, bool wrapAround,
                                                bool showFrame) {
    // The list is emptied together with the objects, as Refs to the previous items would otherwise
    // still count as pages.
    m_avatars.clear();
    if (m_content) SceneHelpers::DestroyChildren(*m_content);

    if (GridLayoutGroup* grid =
            m_content ? m_content->GetGameObject().GetComponent<GridLayoutGroup>() : nullptr) {
        const float width = CellWidthFor(static_cast<float>(platform::loop::Screen::Width()),
                                         static_cast<float>(platform::loop::Screen::Height()));
        grid->SetCellSize({width, grid->CellSize().y});
        // The view is one cell wide, so that every page stands centred in it.
        platform::scene::RectTransform* view = m_scroll ? m_scroll->GetTransform().AsRect() : nullptr;
        // With equal x anchors the size delta is the width itself. With stretched anchors it is an
        // offset from the parent's width, so such a view is left alone.
        if (view && view->AnchorMin().x == view->AnchorMax().x)
            view->SetSizeDelta({width, view->SizeDelta().y});
    }

    if (m_frame) m_frame->SetActive(showFrame);
    SetText(m_textName, "");
    SetText(m_textDescription, "");

    std::vector<AvatarListSlot> slots;
    const int count = static_cast<int>(entries.size());
    // Entries A, B, C become the pages C, A, B, C, A with the indexes 2, 0, 1, 2, 0. A copy
    // carries the index of its original, so resting on either one means the same character. An
    // empty list gets no copies, because back() and front() need an element.
    if (wrapAround && count > 0) slots.push_back({entries.back(), count - 1});
    for (int i = 0; i < count; ++i) slots.push_back({entries[static_cast<std::size_t>(i)], i});
    if (wrapAround && count > 0) slots.push_back({entries.front(), 0});

    if (m_itemTemplate && m_content) {
        for (const AvatarListSlot& slot : slots) {
            auto made = platform::scene::CloneTree(*m_itemTemplate, m_content.Get());
            if (!made) {
                platform::log::Log::Error("Avatar carousel {}: an item could not be made: {}",
                                          GetGameObject().Name(), made.Message());
                continue;
            }
            platform::scene::GameObject& object = **made;
            object.SetActive(true);
            auto* item = object.GetComponent<AvatarCharacterAvatarItem>();
            if (!item) {
                platform::log::Log::Error(
                    "Avatar carousel {}: its item template has no AvatarCharacterAvatarItem",
                    GetGameObject().Name());
                platform::scene::Destroy(object);
                continue;
            }
            // The index is kept in one byte, so it tells at most 256 entries apart; SetAvatarIndex
            // narrows its argument in the same way.
            item->Index = static_cast<std::uint8_t>(slot.index);
            item->SetData(slot.entry);
            m_avatars.emplace_back(item);
        }
        // The pages stand in place now, so that a scroll to one of them lands at once.
        if (auto* grid = m_content->GetGameObject().GetComponent<GridLayoutGroup>()) grid->Arrange();
    }

    if (m_scroll) {
        // Counts the items really made, copies included: three entries with wrap-around give 5
        // pages, and a clone that failed is left out.
        m_scroll->SetHPageNum(static_cast<int>(m_avatars.size()));
        m_scroll->SetIsLoop(wrapAround);
        // InitContent can run many times on the same scroll rect; a second listener would handle
        // each scroll end twice.
        if (!m_scrollEndBound) {
            m_scrollEndBound = true;
            platform::Ref<AvatarCharacterScrollViewItem> self(this);
            m_scroll->OnScrollEnd.Add([self] {
                if (self) self->OnScrollEnd();
            });
        }
    }
    // The items are new even if the page number is not, so the last report is forgotten and the
    // centred item is signalled again.
    lastReportedIndex = -1;
    OnScrollValueChanged();
}

void AvatarCharacterScrollViewItem::OnScrollValueChanged() {
    if (!m_scroll) return;
    const int page = m_scroll->hIndex();
    // Page numbers are compared, not characters: moving from the last entry to its copy at the
    // front is a new page and reports that character again.
    if (page == lastReportedIndex) return;
    // A page outside the items (no items yet, or an index left from longer contents) has none.
    if (page < 0 || page >= static_cast<int>(m_avatars.size()) || !m_avatars[static_cast<std::size_t>(page)])
        return;
    // Stored before the listeners run, so that a listener calling back in for the same page
    // returns at once and does not report it again.
    lastReportedIndex = page;
    OnAvatarChanged.Invoke(*m_avatars[static_cast<std::size_t>(page)]);
}

// For callers that changed an item's data in place: the page is the same, so an ordinary call
// would report nothing.
void AvatarCharacterScrollViewItem::ForceCallScrollValueChanged() {
    lastReportedIndex = -1;
    OnScrollValueChanged();
}

void AvatarCharacterScrollViewItem::OnScrollEnd() {
    // The value-changed report comes after the behaviours' updates; a page reached since then
    // is reported first, so that the texts are the resting page's.
    OnScrollValueChanged();
    // Before the first report this is -1, which ShowCharacterTexts turns away.
    ShowCharacterTexts(lastReportedIndex);
}

void AvatarCharacterScrollViewItem::ShowCharacterTexts(int page) {
    if (page < 0 || page >= static_cast<int>(m_avatars.size())) return;
    AvatarCharacterAvatarItem* item = m_avatars[static_cast<std::size_t>(page)].Get();
    // The frame's own active flag, set from showFrame in InitContent, decides whether texts are
    // written; without the frame they stay as InitContent left them, blank.
    if (!item || !m_frame || !m_frame->ActiveSelf()) return;
    SetText(m_textName, item->CharacterLabel());
    SetText(m_textDescription, item->CharacterDescripiton());
}

// The search runs from the front, so with wrap-around the last character is found at its leading
// copy. With three entries, index 2 goes to page 0, index 0 to page 1 and index 1 to page 2.
void AvatarCharacterScrollViewItem::SetAvatarIndex(int avatarIndex) {
    int page = 0;
    for (std::size_t i = 0; i < m_avatars.size(); ++i)
        if (m_avatars[i] && m_avatars[i]->Index == static_cast<std::uint8_t>(avatarIndex)) {
            page = static_cast<int>(i);
            break;
        }
    if (m_scroll) m_scroll->ScrollImmediatelyTo(page);
    ShowCharacterTexts(page);
}

// Both sides are cut to one byte before the comparison, the same narrowing the character select
// page applies when it stores a look.
void AvatarCharacterScrollViewItem::SetLooksId(int looksId) {
    int page = 0;
    for (std::size_t i = 0; i < m_avatars.size(); ++i)
        if (m_avatars[i] &&
            static_cast<std::uint8_t>(m_avatars[i]->LookdID()) == static_cast<std::uint8_t>(looksId)) {
            page = static_cast<int>(i);
            break;
        }
    if (m_scroll) m_scroll->ScrollImmediatelyTo(page);
}

void AvatarCharacterScrollViewItem::OnClickFlickR() {
    if (m_scroll) m_scroll->FlickR();
}

void AvatarCharacterScrollViewItem::OnClickFlickL() {
    if (m_scroll) m_scroll->FlickL();
}

}  // namespace game
