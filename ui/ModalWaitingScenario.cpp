#include "ui/ModalWaitingScenario.h"

#include "base/SceneHelpers.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UIDataValues.h"

namespace game {

void ModalWaitingScenario::Init() {
    TRUIModal::Init();
    m_timer = ui_data::Find(data, TIMER_ENABLE) != nullptr;
    m_menuButton = WaitingVisibility::None;
    ui_data::TypedOf(data, MENU_BTN, m_menuButton);
    platform::scene::Transform* root = &GetTransform();
    if (auto* timer = SceneHelpers::Child(root, "Timer", true)) timer->GetGameObject().SetActive(m_timer);
    if (auto* catchUp = SceneHelpers::Child(root, "CatchUp", true))
        catchUp->GetGameObject().SetActive(!m_timer);
    if (auto* menu = SceneHelpers::Child(root, "MenuButton", true)) {
        menu->GetGameObject().SetActive(m_menuButton != WaitingVisibility::None);
        auto& group = SceneHelpers::GetOrAddComponent<platform::ui::CanvasGroup>(menu->GetGameObject());
        group.SetAlpha(m_menuButton == WaitingVisibility::Invisible ? 0.0f : 1.0f);
    }
}

}  // namespace game
