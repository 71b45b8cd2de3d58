/*
 * Fills the rows of the ending list and remembers what each one stands for. SetCount has to come
 * first, cloning or destroying rows until m_rows has the wanted length; SetItem then fills one row
 * at a time, choosing its pictures, texts and clicks from two flags, reached for this ending and
 * anyReached for the whole list. A click hands the page just the row index, and the page reads the
 * price and ending id back through GetRuby and GetEndingId. An index must therefore mean the same
 * ending from SetItem until its click is handled.
 */
#include "outgame/EndingListManager.h"

#include <fmt/format.h>

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "outgame/EndingListItem.h"
#include "outgame/EndingListPageWindow.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Clone.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/templates/TemplateTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::render::Color;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

// The row's child of that name, inactive ones included.
template <class T>
T* RowChild(GameObject& row, const std::string& name) {
    // SetItem switches some children off and has to find them again at the next filling, hence the
    // search through inactive ones.
    return SceneHelpers::Child<T>(&row.GetTransform(), name, true);
}

void SetActive(GameObject& row, const std::string& name, bool on) {
    if (Transform* child = SceneHelpers::Child(&row.GetTransform(), name, true))
        child->GetGameObject().SetActive(on);
}

// The built-in picture as one sprite; null (logged) when it is missing.
std::shared_ptr<platform::render::Sprite> Banner(const std::string& name) {
    auto texture =
        platform::templates::LoadTextureResource(std::string(EndingListManager::BannerFolder) + name);
    if (!texture) {
        Log::Warning("EndingList: no banner picture {}: {}", name, texture.Message());
        return nullptr;
    }
    auto sprite = platform::render::Sprite::Create(*texture, {0.5f, 0.5f}, 100.0f, name);
    return sprite ? *sprite : nullptr;
}

// The row's own button: the first button that is not the ruby or the ticket button.
platform::ui::Button* RowButton(GameObject& row) {
    // The match is by exclusion, so a further button in the row template could be taken for the
    // row's own if the search meets it first.
    for (platform::ui::Button* button : row.GetComponentsInChildren<platform::ui::Button>(true)) {
        const std::string& name = button->GetGameObject().Name();
        if (name != "RubyButton" && name != "TicketButton") return button;
    }
    return nullptr;
}

}  // namespace

void EndingListManager::Describe(platform::scene::Schema<EndingListManager>& s) {
    s.Ref("m_EndingListPage", &EndingListManager::m_EndingListPage)
        .Ref("m_Content", &EndingListManager::m_Content)
        .Ref("m_Item", &EndingListManager::m_Item);
}

// Pictures go by priority, not by ending id: priority 12 and "lock" give
// "ending_banner_0012_lock".
std::string EndingListManager::BannerName(std::int32_t priority, const char* kind) {
    return fmt::format("ending_banner_{:04d}_{}", priority, kind);
}

void EndingListManager::Init() {
    TRUIComponent::Init();
    if (m_Item) m_Item->GetGameObject().SetActive(false);
    // SetCount compares the vector's length with the wanted count, so an entry whose object is
    // gone would be counted as a row.
    std::erase_if(m_rows, [](const Ref<GameObject>& row) { return !row; });
}

void EndingListManager::SetCount(int count) {
    // A failure leaves the loop with fewer rows than asked for; SetItem ignores the indexes beyond
    // them.
    while (static_cast<int>(m_rows.size()) < count) {
        if (!m_Item || !m_Content) {
            Log::Error("EndingListManager {}: no row template or content", GetGameObject().Name());
            break;
        }
        auto made = platform::scene::CloneTree(m_Item->GetGameObject(), m_Content.Get());
        if (!made) break;
        GameObject& row = **made;
        // "Item00", "Item01", ...: each row findable by its place.
        row.SetName(fmt::format("Item{:02d}", m_rows.size()));
        // Rows stack downwards from the template's place, one row height apart.
        if (auto* rect = row.GetTransform().AsRect()) {
            // The new row is not in m_rows yet, so the size equals its index: with the template at
            // y -10 and a height of 200, the third row lands at -10 - 200 * 2 = -410.
            const glm::vec2 at = rect->AnchoredPosition();
            rect->SetAnchoredPosition({at.x, at.y - rect->SizeDelta().y * static_cast<float>(m_rows.size())});
        }
        row.SetActive(true);
        m_rows.emplace_back(&row);
    }
    while (static_cast<int>(m_rows.size()) > count) {
        Ref<GameObject> row = m_rows.back();
        m_rows.pop_back();
        if (row) platform::scene::Destroy(*row);
    }
    // The content is as tall as its rows, so that the scroll view reaches the last one.
    if (auto* content = m_Content ? m_Content->AsRect() : nullptr)
        if (auto* item = m_Item ? m_Item->AsRect() : nullptr) {
            // The template's negated y is the gap above the first row: y -10, a height of 200 and
            // 3 rows give 10 + 600 = 610.
            const float top = -item->AnchoredPosition().y;
            content->SetSizeDelta(
                {content->SizeDelta().x, top + item->SizeDelta().y * static_cast<float>(count)});
        }
}

// Rows are reused between openings, so whatever depends on the ending is set both ways, on and
// off, instead of relying on the template's look.
void EndingListManager::SetItem(int index, const std::string& titleKey, const std::string& detailKey,
                                std::int32_t endingId, std::int32_t endingType, std::int32_t priority,
                                std::int32_t rubyPrice, bool reached, bool anyReached) {
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<std::size_t>(index)])
        return;
    GameObject& row = *m_rows[static_cast<std::size_t>(index)];
    if (auto* item = row.GetComponent<EndingListItem>()) item->SetItem(index, endingId, rubyPrice);

    platform::ui::Button* button = RowButton(row);
    if (auto* image = button ? button->GetGameObject().GetComponent<platform::ui::Image>() : nullptr) {
        image->SetSprite(Banner(BannerName(priority, "unlock")));
        image->SetColor(reached ? Color(1, 1, 1, 1) : Color(UnreachedGrey, UnreachedGrey, UnreachedGrey, 1));
    }
    SetActive(row, "TrueEnd", endingType == EndingListEntry::TrueEnding);

    auto* title = RowChild<platform::ui::Text>(row, "EndTitleText");
    auto* detail = RowChild<platform::ui::Text>(row, "EndDetailText");
    auto* rubyButton = RowChild<platform::ui::Button>(row, "RubyButton");
    auto* ticketButton = RowChild<platform::ui::Button>(row, "TicketButton");
    auto* rubyText = RowChild<platform::ui::Text>(row, "RubyText");
    // Clicks from an earlier filling go first; otherwise Add would stack handlers and one click
    // would reach the page twice.
    if (rubyButton) rubyButton->OnClick.Clear();
    if (ticketButton) ticketButton->OnClick.Clear();
    if (button) button->OnClick.Clear();
    // The handlers hold a reference to the page and do nothing once it is gone. Setting
    // m_EndingListPage later does not change handlers already made.
    const Ref<EndingListPageWindow> page = m_EndingListPage;
    const auto read = [page, index] {
        if (EndingListPageWindow* p = page.Get()) p->OnClickRead(index);
    };
    const auto unlock = [page, index] {
        if (EndingListPageWindow* p = page.Get()) p->OnClickOpenFlag(index);
    };

    if (rubyText) rubyText->SetContent(std::to_string(rubyPrice));
    // There are three looks. A reached ending shows the ticket button, which reads it; an
    // unreached one beside a reached one shows the ruby button, which unlocks it; with none
    // reached, the row shows placeholder texts and a ruby button that cannot be pressed.
    if (anyReached) {
        if (title) title->SetContent(MasterDataManager::Localised(titleKey));
        if (detail) detail->SetContent(MasterDataManager::Localised(detailKey));
        SetActive(row, "LockIcon", !reached);
        SetActive(row, "RubyButton", !reached);
        SetActive(row, "TicketButton", reached);
        if (reached) {
            if (ticketButton) ticketButton->OnClick.Add(read);
        } else if (rubyButton) {
            rubyButton->SetInteractable(true);
            rubyButton->OnClick.Add(unlock);
        }
    } else {
        const std::string unknown = MasterDataManager::Localised("GSD15_UNKNOWN_LIST");
        if (title) title->SetContent(unknown);
        if (detail) detail->SetContent(unknown);
        SetActive(row, "LockIcon", true);
        SetActive(row, "RubyButton", true);
        SetActive(row, "TicketButton", false);
        if (rubyButton) rubyButton->SetInteractable(false);
    }
    // A kept row shows its ticket price afresh: none when the drama's chapters are free.
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    // This is the same test as the page's ChapterLockFree, so the price shown agrees with the
    // check made on a click. Without a current drama the price is 1.
    if (auto* ticketText = RowChild<platform::ui::Text>(row, "TicketText"))
        ticketText->SetContent(drama && drama->ChapterLockType == 1 ? "0" : "1");

    if (button) {
        button->SetInteractable(anyReached);
        // The row's own button does the same as the small button on show. The two lambdas differ
        // in type, so both are converted to std::function for the conditional.
        if (anyReached)
            button->OnClick.Add(reached ? std::function<void()>(read) : std::function<void()>(unlock));
    }
    if (Transform* disabled = SceneHelpers::Child(&row.GetTransform(), "Disabled", true)) {
        disabled->GetGameObject().SetActive(!anyReached);
        if (!anyReached)
            if (auto* image = disabled->GetGameObject().GetComponent<platform::ui::Image>())
                image->SetSprite(Banner(BannerName(priority, "lock")));
    }
    // The icons take the row button's colour for its current state, white without a button; the
    // price text below takes over just the alpha and keeps its hue.
    const Color c =
        button ? (anyReached ? button->NormalColor() : button->DisabledColor()) : Color(1, 1, 1, 1);
    for (const char* name : {"LockIcon", "RubyIcon"})
        if (auto* image = RowChild<platform::ui::Image>(row, name)) image->SetColor(c);
    if (rubyText) {
        Color textColor = rubyText->GetColor();
        textColor.a = c.a;
        rubyText->SetColor(textColor);
    }
}

std::int32_t EndingListManager::GetRuby(int index) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<std::size_t>(index)])
        return 0;
    const auto* item = m_rows[static_cast<std::size_t>(index)]->GetComponent<EndingListItem>();
    // 0 means no such row or no EndingListItem on it; an item that was never filled still gives
    // its initial -1.
    return item ? item->OpenRubyNum() : 0;
}

std::int32_t EndingListManager::GetEndingId(int index) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<std::size_t>(index)])
        return 0;
    const auto* item = m_rows[static_cast<std::size_t>(index)]->GetComponent<EndingListItem>();
    return item ? item->EndingId() : 0;
}

}  // namespace game
