/*
 * Turns three function keys into developer screens, polled each frame by one component that Begin
 * makes only in a developer build. F9 and F10 go straight to their screens, while F11 toggles the
 * session dump on a canvas of its own.
 */
#include "apps/desktop/DeveloperKeys.h"

#include "devtools/DebugManager.h"
#include "devtools/DebugMenuModal.h"
#include "devtools/InGameSettingsDebugUI.h"
#include "devtools/RealtimeDebugMatchingLogView.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace desktop {

namespace {

// Above every canvas of the game and its modals.
constexpr int OverlaySortingOrder = 30000;

platform::scene::Transform& OverlayCanvas() {
    using platform::scene::GameObject;
    // Looked up by name, so repeated toggles share one canvas.
    if (GameObject* found = GameObject::Find(DeveloperKeys::OverlayCanvasName)) return found->GetTransform();
    GameObject& made = GameObject::Create(DeveloperKeys::OverlayCanvasName, true);
    // Anchors from 0 to 1 with no extra size stretch the canvas over its whole parent.
    if (auto* t = made.GetTransform().AsRect()) {
        t->SetAnchorMin({0, 0});
        t->SetAnchorMax({1, 1});
        t->SetSizeDelta({0, 0});
    }
    made.AddComponent<platform::ui::Canvas>().SetSortingOrder(OverlaySortingOrder);
    made.AddComponent<platform::ui::CanvasScaler>().SetUiScaleMode(
        platform::ui::ScaleMode::ScaleWithScreenSize);
    return made.GetTransform();
}

}  // namespace

void DeveloperKeys::Begin() {
#if SORVANE_DEVELOPER_BUILD
    // A second component would handle each press twice, and F11 would show and hide the dump in
    // the same frame.
    if (platform::scene::GameObject::Find("DeveloperKeys")) return;
    platform::scene::GameObject::Create("DeveloperKeys").AddComponent<DeveloperKeys>();
#endif
}

void DeveloperKeys::Update() {
    using platform::loop::Input;
    if (Input::GetKeyDown(platform::loop::Key::F9)) game::InGameSettingsDebugUI::Show();
    if (Input::GetKeyDown(platform::loop::Key::F10)) game::DebugMenuModal::Show();
    if (Input::GetKeyDown(platform::loop::Key::F11)) ToggleMatchingOverlay();
}

// The build is tested at run time too, before any canvas is made. Asking whether the dump is
// visible needs the canvas, so the first press makes it.
bool DeveloperKeys::ToggleMatchingOverlay() {
    if (!game::DebugManager::IsDebugBuild()) {
        platform::log::Log::Warning("DeveloperKeys: the session dump shows only in a debug build");
        return false;
    }
    platform::scene::Transform& canvas = OverlayCanvas();
    if (game::RealtimeDebugMatchingLogView::IsVisible(canvas))
        game::RealtimeDebugMatchingLogView::Hide(canvas);
    else
        game::RealtimeDebugMatchingLogView::CreateOrShow(canvas);
    return true;
}

}  // namespace desktop
