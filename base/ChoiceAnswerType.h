// ChoiceAnswerType: who answers a choice page, by play mode. Set by the runner when it opens a
// choice, read by the choice pages.
#pragma once

namespace game {

enum class ChoiceAnswerType { Group = 0, Solo = 1, SoloNoSync = 2, Viewer = 3 };

}  // namespace game
