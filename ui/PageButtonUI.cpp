#include "ui/PageButtonUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ScrollRectSnap.h"

namespace game {

namespace {

// The first text in the subtree below the object (the object itself not included), in
// hierarchy order, inactive ones included.
platform::ui::Text* FirstTextBelow(platform::scene::Transform& root) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        platform::scene::GameObject& child = root.GetChild(i).GetGameObject();
        if (auto* text = child.GetComponent<platform::ui::Text>()) return text;
        if (auto* text = FirstTextBelow(child.GetTransform())) return text;
    }
    return nullptr;
}

}  // namespace

void PageButtonUI::Start() {
    FindScroll();
    auto* button = GetGameObject().GetComponent<platform::ui::Button>();
    if (!button) return;
    m_Button = platform::Ref<platform::ui::Button>(button);
    m_Label = platform::Ref<platform::ui::Text>(FirstTextBelow(GetTransform()));
    button->SetInteractable(false);
    SetLabelAlpha(button->DisabledColor().a);
    // A view that stands on its last page already makes no movement to tell the button.
    changePage();
}

void PageButtonUI::changePage() {
    platform::ui::Button* button = m_Button.Get();
    if (!button || button->Interactable()) return;
    const ScrollRectSnap* snap = FindScroll();
    if (!snap || snap->hIndex < snap->hPageNum - 1) return;
    button->SetInteractable(true);
    SetLabelAlpha(button->NormalColor().a);
}

void PageButtonUI::SetLabelAlpha(float alpha) {
    platform::ui::Text* label = m_Label.Get();
    if (!label) return;
    platform::render::Color color = label->GetColor();
    color.a = alpha;
    label->SetColor(color);
}

}  // namespace game
