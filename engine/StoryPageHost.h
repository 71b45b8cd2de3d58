// StoryPageHost: what the runner's interactive steps open and read while a chapter plays: the
// choice, cipher, QTE and game-over pages, the loading and message modals and the partner's
// failure notice. GameUIPageHost
// opens them through the in-game UI; tests provide their own. Without a host those steps are
// not played. The rest of the in-game screen, and the progress of the open blocks, the runner
// reaches through StoryScreen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/ChoiceAnswerType.h"
#include "base/CryptographData.h"

namespace game {

class ChoiceStartCommand;
class CommandV1;

class StoryPageHost {
public:
    virtual ~StoryPageHost() = default;

    // The host the runner uses; null when none is set. The host outlives its registration.
    static StoryPageHost* Current() { return s_current; }
    static void SetCurrent(StoryPageHost* host) { s_current = host; }

    // Opens the choice page; a pick jumps the runner (ChoiceItemCommand::ApplyToEngine), an
    // abort or game over jumps it to the choice's end. False when no page was made.
    virtual bool OpenChoiceSelect(const ChoiceStartCommand& choice, ChoiceAnswerType answerType,
                                  bool firstTime, int currentLife, const std::vector<int>& selected) = 0;
    virtual void HideChoiceSelect() = 0;
    // The partner picked this option of the open choice (group play, this device watching):
    // the page shows it and selects it. Hosts whose pages do not follow the partner ignore it.
    virtual void OnChoiceByPartner(int /*commandId*/) {}
    // A choice page or a QTE opens (true) or ends (false): the in-game HUD locks and frees its
    // play controls. Hosts without a HUD ignore it.
    virtual void OnEventUi(bool /*open*/) {}
    // Opens the cipher page; onResult gets each input, onClose runs once when it closes.
    virtual void OpenCryptograph(const CryptographData& data,
                                 std::function<void(const CryptographResult&)> onResult,
                                 std::function<void()> onClose) = 0;
    // Opens the QTE page for a timing, barrage or magic QTE; false when no page was made.
    virtual bool OpenQTE(const CommandV1& qte) = 0;
    // The open QTE page has ended and shown its result; true without a page.
    virtual bool IsQteFinished() const = 0;
    virtual void HideQte() = 0;
    // Opens the game-over page with the check points to go back to or skip to (0: none).
    virtual void OpenGameOver(int revertId, int skipId) = 0;
    // Plays the full-screen fade out to black over the seconds, then runs done.
    virtual void FadeOut(float seconds, std::function<void()> done) = 0;
    // The in-game message modal with an OK and, when given, a cancel action.
    virtual void ShowMessage(const std::string& message, const std::string& title, std::function<void()> onOk,
                             std::function<void()> onCancel) = 0;
    // The notice that the partner's branch failed; onClosed runs once when it has gone.
    virtual void ShowPartnerFailed(std::function<void()> onClosed) = 0;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;

private:
    static inline StoryPageHost* s_current = nullptr;
};

}  // namespace game
