// IGameText: the in-game text display as the runner and GameUIManager see it: the speaker, the
// current line revealed by a typing animation, and the paused and hidden states.
#pragma once

#include <string>

namespace game {

class IGameText {
public:
    virtual ~IGameText() = default;

    // True while the typing animation of the current text runs.
    virtual bool TypeWriting() const = 0;
    // Stops the typing animation and shows the whole text at once.
    virtual void CompleteTypeAnimation() = 0;
    virtual void AddTextDialog(const std::string& displayName, const std::string& nameColor,
                               const std::string& characterId, const std::string& positionKey) = 0;
    virtual void ChangeSpeakerText(const std::string& name) = 0;
    // Sets the current text and types it from its first character.
    virtual void ChangeText(const std::string& text, bool flag) = 0;
    virtual void RestartTextAnimation() = 0;
    // Typing holds while paused; a hidden display draws nothing.
    virtual void RefreshState(bool paused, bool hidden) = 0;
};

}  // namespace game
