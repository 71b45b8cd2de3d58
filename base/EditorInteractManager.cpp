#include "base/EditorInteractManager.h"

namespace game {

bool EditorInteractManager::IsInEditorMode() { return false; }

bool EditorInteractManager::IsInPreviewMode() { return false; }

void EditorInteractManager::OnCommandExecute(std::int32_t /*commandId*/) {}

}  // namespace game
