/*
 * Keeps a history panel hidden from Init onwards and offers a routine that refreshes its scroll
 * view. The Open overload with data ends without calling the base Open.
 */
#include "gamescreen/GameHistoryUI.h"

#include <any>
#include <string>

#include "platform/scene/Schema.h"
#include "platform/ui/ScrollRect.h"

namespace game {

void GameHistoryUI::Describe(platform::scene::Schema<GameHistoryUI>& s) {
    s.Ref("m_Content", &GameHistoryUI::m_Content).Ref("m_ScrollRect", &GameHistoryUI::m_ScrollRect);
}

void GameHistoryUI::Init() {
    TRUIGameComponent::Init();
    TRUIGameComponent::Hide();
}

void GameHistoryUI::Open(const UIData& args) {
    if (!args) return;
    // The pointer form of any_cast gives null for a value of another type, where the reference
    // form would throw.
    if (auto it = args->find("message"); it != args->end()) {
        // The message is read and kept nowhere: the panel has no history view.
        [[maybe_unused]] const std::string* message = std::any_cast<std::string>(&it->second);
    }
}

platform::routine::Routine GameHistoryUI::ResizeItems() {
    co_yield platform::routine::Wait::NextFrame();
    // Looked up after the wait, since the view may have gone during that frame.
    platform::ui::ScrollRect* scroll = m_ScrollRect.Get();
    if (!scroll) co_return;
    platform::scene::GameObject& view = scroll->GetGameObject();
    view.SetActive(false);
    view.SetActive(true);
    scroll->SetNormalizedPosition({1, 0});
}

}  // namespace game
