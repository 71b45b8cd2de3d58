#include "gamescreen/GameUIManager.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace game {

void GameUIManager::HideWindow(int order) {
    GameUIManager* m = Instance();
    if (!m || m->m_windows.erase(order) == 0 || m->m_windows.empty()) return;
    if (const auto& top = m->m_windows.rbegin()->second) {
        top->GetGameObject().SetActive(true);
        top->Resume();
    }
}

TRUIBase* GameUIManager::ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? &m->m_modals.ShowModal(*m, modal, std::move(data), std::move(callback)) : nullptr;
}
void GameUIManager::HideModal(int order) {
    if (GameUIManager* m = Instance()) m->m_modals.HideModal(order);
}
TRUIBase* GameUIManager::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? &m->m_announces.ShowAnnounce(*m, announce, std::move(data), std::move(callback)) : nullptr;
}
void GameUIManager::HideAnnounce(int order) {
    if (GameUIManager* m = Instance()) m->m_announces.HideAnnounce(order);
}

}  // namespace game

namespace game {

void GameUIManager::BuildScreen() {
    if (m_screen) return;
    auto& screen = platform::scene::GameObject::Create("GameScreen", true, &GetTransform());
    screen.AddComponent<platform::ui::Canvas>().SetSortingOrder(10);
    // Laid out for a 1080 x 1920 portrait screen and scaled to the real one.
    auto& scaler = screen.AddComponent<platform::ui::CanvasScaler>();
    scaler.SetUiScaleMode(platform::ui::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchWidthOrHeight(0.5f);
    m_screen = screen;
    m_textBox = GameTextBox::Create(screen);
    m_eventTimer = GameEventTimer::Create(screen);
    // Last, so that it covers the rest.
    m_fadeScreen = FadeScreenUI::Create(screen);
    RefreshText();
    SetUIHidden(m_uiHidden);
}

void GameUIManager::RefreshText() {
    if (m_textBox) m_textBox->RefreshState(m_paused, m_textBoxHidden || m_uiHidden);
}

void GameUIManager::SetPaused(bool paused) {
    m_paused = paused;
    RefreshText();
}

void GameUIManager::SetTextBoxHidden(bool hidden) {
    m_textBoxHidden = hidden;
    RefreshText();
}

void GameUIManager::SetUIHidden(bool hidden) {
    m_uiHidden = hidden;
    RefreshText();
    if (m_eventTimer) m_eventTimer->GetGameObject().SetActive(!hidden);
}

void GameUIManager::AddTextDialog(const std::string& displayName, const std::string& nameColor,
                                  const std::string& characterId, const std::string& positionKey) {
    if (m_textBox) m_textBox->AddTextDialog(displayName, nameColor, characterId, positionKey);
}

void GameUIManager::ChangeSpeakerText(const std::string& name) {
    if (m_textBox) m_textBox->ChangeSpeakerText(name);
}

void GameUIManager::ChangeText(const std::string& text, bool flag) {
    if (m_textBox) m_textBox->ChangeText(text, flag);
}

void GameUIManager::RestartTextAnimation() {
    if (m_textBox) m_textBox->RestartTextAnimation();
}

}  // namespace game
