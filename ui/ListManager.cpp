/*
 * Keeps a list of option rows in step with a requested count by cloning a hidden template row and
 * destroying the surplus from the end. Init has to run first, since it finds the template and the
 * content that SetCount clones from and into. SetItem and GetFlag then address the rows by index,
 * and both choose between the radio and the check toggle by the kind they are given.
 */
#include "ui/ListManager.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Clone.h"
#include "platform/scene/World.h"
#include "ui/CheckGroupItem.h"
#include "ui/LabelItem.h"

namespace game {

using platform::scene::GameObject;
using platform::scene::Transform;

void ListManager::Describe(platform::scene::Schema<ListManager>& s) {
    s.Ref("m_Scroll", &ListManager::m_Scroll);
}

void ListManager::Init() {
    TRUIComponent::Init();
    if (Transform* content = GetTransform().Find("Viewport/Content"))
        m_Content = platform::Ref<Transform>(content);
    // The template is hidden so that only its copies show; SetCount activates each copy itself.
    if (Transform* row = SceneHelpers::Child(&GetTransform(), "Item00", true)) {
        m_ItemTemplate = platform::Ref<GameObject>(&row->GetGameObject());
        row->GetGameObject().SetActive(false);
    }
    m_Items.clear();
}

ToggleCheckItem* ListManager::CheckOf(GameObject& row) {
    return SceneHelpers::Child<ToggleCheckItem>(&row.GetTransform(), "Check", true);
}

void ListManager::SetCount(int count) {
    if (m_Scroll) m_Scroll->SetVerticalNormalizedPosition(1.0f);
    while (static_cast<int>(m_Items.size()) < count) {
        if (!m_ItemTemplate || !m_Content) {
            platform::log::Log::Error("ListManager {}: no \"Item00\" row or \"Viewport/Content\"",
                                      GetGameObject().Name());
            break;
        }
        auto made = platform::scene::CloneTree(*m_ItemTemplate, m_Content.Get());
        if (!made) break;
        GameObject& row = **made;
        // Rows stack downwards from the top of the content, one row height apart.
        if (auto* rect = row.GetTransform().AsRect()) {
            // The new row is not in m_Items yet, so the size is its own index: with a height of
            // 40, the third row (size 2) lands 80 below the template's place.
            const glm::vec2 at = rect->AnchoredPosition();
            rect->SetAnchoredPosition(
                {at.x, at.y - rect->SizeDelta().y * static_cast<float>(m_Items.size())});
        }
        row.SetActive(true);
        m_Items.emplace_back(&row);
        if (ToggleCheckItem* check = CheckOf(row)) check->AddCheckGroup();
    }
    while (static_cast<int>(m_Items.size()) > count) {
        // A row destroyed elsewhere leaves an empty reference, which is popped and skipped. A live
        // row leaves the check group before it is destroyed, while its toggle can still be
        // reached.
        platform::Ref<GameObject> row = m_Items.back();
        m_Items.pop_back();
        if (!row) continue;
        if (ToggleCheckItem* check = CheckOf(*row)) check->RemoveCheckGroup();
        platform::scene::Destroy(*row);
    }
    if (auto* group = GetComponent<CheckGroupItem>()) group->ResetFlag();
}

void ListManager::SetItem(int index, int kind, int /*maxCount*/, bool /*required*/,
                          const std::string& labelKey, bool on) {
    if (index < 0 || index >= static_cast<int>(m_Items.size()) || !m_Items[index]) return;
    Transform& row = m_Items[index]->GetTransform();
    Transform* radio = row.Find("Radio");
    Transform* check = row.Find("Check");
    // Stays null for any other kind: both toggles are then left as they are and only the label is
    // written.
    Transform* shown = nullptr;
    if (kind == MultipleChoice || kind == SingleChoice) {
        if (radio) radio->GetGameObject().SetActive(kind == SingleChoice);
        if (check) check->GetGameObject().SetActive(kind == MultipleChoice);
        shown = kind == SingleChoice ? radio : check;
    }
    // The toggle is written only when its state differs, so filling a row again with the same
    // answer leaves it alone.
    if (auto* toggle = shown ? shown->GetGameObject().GetComponent<ToggleCheckItem>() : nullptr)
        if (toggle->IsOn() != on) toggle->SetIsOn(on);
    if (auto* label = row.GetGameObject().GetComponent<LabelItem>()) {
        // Without master data the raw key is shown in place of the translation.
        MasterDataManager* master = MasterDataManager::Instance();
        label->SetLabelText("label", master ? master->I18N(labelKey) : labelKey);
    }
}

bool ListManager::GetFlag(int index, int kind) const {
    if (index < 0 || index >= static_cast<int>(m_Items.size()) || !m_Items[index]) return false;
    if (kind != SingleChoice && kind != MultipleChoice) return false;
    // The kind alone picks the toggle; whether that toggle is the visible one is not looked at.
    Transform* child = m_Items[index]->GetTransform().Find(kind == MultipleChoice ? "Check" : "Radio");
    auto* toggle = child ? child->GetGameObject().GetComponent<ToggleCheckItem>() : nullptr;
    return toggle && toggle->IsOn();
}

}  // namespace game
