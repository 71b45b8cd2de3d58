// GameUIPageHost: the page host of a chapter played with the in-game UI: it opens the story
// pages, the message and loading modals and the fade through GameUIManager, and keeps the open
// choice, QTE and loading windows to ask and to close them.
#pragma once

#include "engine/StoryPageHost.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/QTEPageWindow.h"
#include "platform/core/Object.h"
#include "ui/TRUIBase.h"

namespace game {

class GameUIPageHost : public StoryPageHost {
public:
    bool OpenChoiceSelect(const ChoiceStartCommand& choice, ChoiceAnswerType answerType, bool firstTime,
                          int currentLife, const std::vector<int>& selected) override;
    void HideChoiceSelect() override;
    void OnChoiceByPartner(int commandId) override;
    // The HUD's play controls follow the open event page.
    void OnEventUi(bool open) override;
    void OpenCryptograph(const CryptographData& data, std::function<void(const CryptographResult&)> onResult,
                         std::function<void()> onClose) override;
    bool OpenQTE(const CommandV1& qte) override;
    bool IsQteFinished() const override;
    void HideQte() override;
    void OpenGameOver(int revertId, int skipId) override;
    void FadeOut(float seconds, std::function<void()> done) override;
    void ShowMessage(const std::string& message, const std::string& title, std::function<void()> onOk,
                     std::function<void()> onCancel) override;
    void ShowPartnerFailed(std::function<void()> onClosed) override;
    void ShowLoading() override;
    void HideLoading() override;

    ChoiceSelectPageWindow* ChoicePage() const { return m_choice.Get(); }
    QTEPageWindow* QtePage() const { return m_qte.Get(); }

private:
    platform::Ref<ChoiceSelectPageWindow> m_choice;
    platform::Ref<QTEPageWindow> m_qte;
    platform::Ref<TRUIBase> m_loading;
};

}  // namespace game
