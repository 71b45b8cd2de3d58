// GameUIManager: the UI of a running chapter. It holds the in-game window table, its modal stack
// and its announce queue, which the closing windows, modals and announces report to, and the
// parts the runner and the scene modules drive: the text display, the event timer and the
// full-screen fade, with the paused and hidden states of the in-game UI.
#pragma once

#include <map>
#include <string>

#include "app/ManagerSingleton.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameEventTimer.h"
#include "gamescreen/GameTextBox.h"
#include "gamescreen/IGameText.h"
#include "ui/UIOrderStack.h"

namespace game {

class GameUIManager : public ManagerSingleton<GameUIManager> {
    PF_COMPONENT(GameUIManager, platform::scene::Behaviour)
public:
    // The static operations act on the live instance and do nothing without one.
    // Drops the window of that order; the remaining one with the highest order is activated
    // and resumed.
    static void HideWindow(int order);
    // Pushes a loaded modal on the stack and opens it; null without a live manager.
    static TRUIBase* ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    static void HideModal(int order);
    // Queues a loaded announce; null without a live manager.
    static TRUIBase* ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    static void HideAnnounce(int order);

    const UIOrderStack& Modals() const { return m_modals; }
    const UIOrderStack& Announces() const { return m_announces; }

    // Makes the in-game UI under this manager's object: an overlay canvas with the plain text
    // display, the event timer and the fade cover. A second call changes nothing.
    void BuildScreen();

    // The parts; null until BuildScreen.
    IGameText* GameText() const { return m_textBox.Get(); }
    GameTextBox* TextBox() const { return m_textBox.Get(); }
    GameEventTimer* EventTimer() const { return m_eventTimer.Get(); }
    FadeScreenUI* FadeScreen() const { return m_fadeScreen.Get(); }

    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    void SetTextBoxHidden(bool hidden);
    bool TextBoxHidden() const { return m_textBoxHidden; }
    // Hides or shows the whole in-game UI but the fade cover.
    void SetUIHidden(bool hidden);
    bool UIHidden() const { return m_uiHidden; }

    // Forwarded to the text display; nothing when none is built.
    void AddTextDialog(const std::string& displayName, const std::string& nameColor,
                       const std::string& characterId, const std::string& positionKey);
    void ChangeSpeakerText(const std::string& name);
    void ChangeText(const std::string& text, bool flag);
    void RestartTextAnimation();

private:
    void RefreshText();

    std::map<int, platform::Ref<TRUIBase>> m_windows;
    UIOrderStack m_modals;
    UIOrderStack m_announces;
    platform::Ref<platform::scene::GameObject> m_screen;
    platform::Ref<GameTextBox> m_textBox;
    platform::Ref<GameEventTimer> m_eventTimer;
    platform::Ref<FadeScreenUI> m_fadeScreen;
    bool m_paused = false;
    bool m_textBoxHidden = false;
    bool m_uiHidden = false;
};

}  // namespace game
