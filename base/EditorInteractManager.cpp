/*
 * Answers the hooks with fixed values or no action, and the modifier queries from the physical
 * keys together with two static flags. The queries need no live instance.
 */
#include "base/EditorInteractManager.h"

#include "platform/loop/Input.h"

namespace game {

// Releasing a physical key does not clear these; a remote key counts as held until its setter gets
// false.
bool EditorInteractManager::s_shift = false;
bool EditorInteractManager::s_ctrl = false;

bool EditorInteractManager::IsInEditorMode() { return false; }

bool EditorInteractManager::IsInPreviewMode() { return false; }

void EditorInteractManager::OnCommandExecute(std::int32_t /*commandId*/) {}

void EditorInteractManager::OnDramaFinish() {}

bool EditorInteractManager::ShiftButton() {
    using platform::loop::Input;
    using platform::loop::Key;
    return s_shift || Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

bool EditorInteractManager::CtrlButton() {
    using platform::loop::Input;
    using platform::loop::Key;
    return s_ctrl || Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl);
}

void EditorInteractManager::SetRemoteShift(bool value) { s_shift = value; }

void EditorInteractManager::SetRemoteCtrl(bool value) { s_ctrl = value; }

bool EditorInteractManager::ShouldReload(std::string& url) {
    if (url.empty() || url.back() != '?') return false;
    while (!url.empty() && url.back() == '?') url.pop_back();
    return true;
}

}  // namespace game
