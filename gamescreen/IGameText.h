// IGameText: the text box as GameUIManager and the runner drive it: the dialogue log of speech
// bubbles (GameTextScrollerUI) or the single box (GameTextUI). The runner asks TypeWriting on a
// tap and completes the typing instead of advancing while it is true.
#pragma once

#include <string>
#include <vector>

namespace game {

class MessageCommand;

// Which side a bubble sits on.
enum class DialogPosition : int { Left = 0, Right = 1, Center = 2 };
// TALK: a message with a speaker; NARRATION: none.
enum class DialogKind : int { TALK = 0, NARRATION = 1 };

class IGameText {
public:
    virtual ~IGameText() = default;

    // True while the current message is being typed.
    virtual bool TypeWriting() const = 0;
    virtual void Open() = 0;
    virtual void Hide() = 0;
    // Starts a new message: speaker name (empty: narration), name plate colour key, the
    // speaker's canvas object id and the position word ("left", "right", else centre).
    virtual void AddDialog(const std::string& speaker, const std::string& nameColor,
                           const std::string& objectId, const std::string& position) = 0;
    // Removes every message.
    virtual void ClearDialog() = 0;
    // Puts back earlier messages, oldest first, without typing them.
    virtual void RestoreLogHistory(const std::vector<const MessageCommand*>& messages) = 0;
    virtual void SetSpeakerName(const std::string& name) = 0;
    // The current message's text, typed at `secondsPerChar` when typing is asked and the box
    // types; shown whole otherwise.
    virtual void SetContext(const std::string& text, bool typing, float secondsPerChar) = 0;
    virtual void ChangePosition(const std::string& position, bool swap) = 0;
    // Types the last typed text again from its start.
    virtual void RestartAnimation() = 0;
    // Ends the typing at once and shows the whole text.
    virtual void CompleteTypeAnimation() = 0;

    // The current message's speaker and text as shown; empty when there is none.
    virtual std::string GetSpeakerName() const = 0;
    virtual std::string GetContext() const = 0;
};

}  // namespace game
