/*
 * Start records the row's children with their marks, and changePage later lights the mark
 * belonging to the scroll view's current page. Dots are matched by object name, not by their place
 * in the row. Children added after Start are not picked up.
 */
#include "ui/PageUI.h"

#include <string>

#include "base/SceneHelpers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/ScrollRectSnap.h"

namespace game {

void PageUI::Start() {
    FindScroll();
    platform::scene::Transform& row = GetTransform();
    for (int i = 0; i < row.ChildCount(); ++i) {
        platform::scene::GameObject& dot = row.GetChild(i).GetGameObject();
        platform::scene::Transform* mark = SceneHelpers::Child(&dot.GetTransform(), MarkName, true);
        // A child without a mark is still recorded, so places in m_Toggles match the child order.
        m_Toggles.push_back(
            {platform::Ref<platform::scene::GameObject>(&dot),
             platform::Ref<platform::scene::GameObject>(mark ? &mark->GetGameObject() : nullptr)});
    }
}

void PageUI::changePage() {
    const ScrollRectSnap* snap = Scroll();
    if (!snap) return;
    // Page 3 looks for "Toggle03", page 10 for "Toggle010".
    const std::string name = "Toggle0" + std::to_string(snap->hIndex);
    const Dot* current = nullptr;
    for (const Dot& dot : m_Toggles)
        if (dot.object && dot.object->Name() == name) {
            current = &dot;
            break;
        }
    // With no dot of that name, the marks stay as they were.
    if (!current) return;
    // What a toggle group does for toggles: one mark on, the others off.
    for (const Dot& dot : m_Toggles)
        if (dot.mark) dot.mark->SetActive(&dot == current);
}

// The place is the child order, which need not equal the number in the dot's name.
bool PageUI::IsOn(int place) const {
    if (place < 0 || place >= static_cast<int>(m_Toggles.size())) return false;
    const Dot& dot = m_Toggles[static_cast<std::size_t>(place)];
    return dot.mark && dot.mark->ActiveSelf();
}

}  // namespace game
