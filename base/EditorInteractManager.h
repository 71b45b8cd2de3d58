// EditorInteractManager: what the game asks of the authoring tool's link. In the game itself
// the tool never drives playback or a preview, and its per-command hook does nothing.
#pragma once

#include <cstdint>

namespace game {

class EditorInteractManager {
public:
    // Whether the authoring tool drives the game (the canvas then adds its "Editor" layer).
    static bool IsInEditorMode();
    // Whether the authoring tool shows a preview (server-log calls are then not sent).
    static bool IsInPreviewMode();
    // Called for each command run in play.
    static void OnCommandExecute(std::int32_t commandId);
};

}  // namespace game
