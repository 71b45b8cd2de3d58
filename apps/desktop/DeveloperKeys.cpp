#include "apps/desktop/DeveloperKeys.h"

#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"

#if SORVANE_DEVELOPER_BUILD
#include "devtools/DebugMenuModal.h"
#include "devtools/InGameSettingsDebugUI.h"
#endif

namespace desktop {

void DeveloperKeys::Begin() {
#if SORVANE_DEVELOPER_BUILD
    if (platform::scene::GameObject::Find("DeveloperKeys")) return;
    platform::scene::GameObject::Create("DeveloperKeys").AddComponent<DeveloperKeys>();
#endif
}

void DeveloperKeys::OpenDebugSettings() {
#if SORVANE_DEVELOPER_BUILD
    game::InGameSettingsDebugUI::Show();
#endif
}

void DeveloperKeys::OpenDebugMenu() {
#if SORVANE_DEVELOPER_BUILD
    game::DebugMenuModal::Show();
#endif
}

void DeveloperKeys::Update() {
    using platform::loop::Input;
    if (Input::GetKeyDown(platform::loop::Key::F9)) OpenDebugSettings();
    if (Input::GetKeyDown(platform::loop::Key::F10)) OpenDebugMenu();
}

}  // namespace desktop
