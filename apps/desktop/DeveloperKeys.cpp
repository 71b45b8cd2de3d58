#include "apps/desktop/DeveloperKeys.h"

#include "devtools/DebugMenuModal.h"
#include "devtools/InGameSettingsDebugUI.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"

namespace desktop {

void DeveloperKeys::Begin() {
#if SORVANE_DEVELOPER_BUILD
    if (platform::scene::GameObject::Find("DeveloperKeys")) return;
    platform::scene::GameObject::Create("DeveloperKeys").AddComponent<DeveloperKeys>();
#endif
}

void DeveloperKeys::Update() {
    using platform::loop::Input;
    if (Input::GetKeyDown(platform::loop::Key::F9)) game::InGameSettingsDebugUI::Show();
    if (Input::GetKeyDown(platform::loop::Key::F10)) game::DebugMenuModal::Show();
}

}  // namespace desktop
