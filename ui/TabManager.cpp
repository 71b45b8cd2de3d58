/*
 * Keeps one chosen index and applies it to panels and tab animators. Start, OnEnable and the
 * button clicks all go through SwitchTab, which sets the state of the whole row anew, so calling
 * it again with the same index is harmless.
 */
#include "ui/TabManager.h"

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"

namespace game {

void TabManager::Describe(platform::scene::Schema<TabManager>& s) {
    s.Ref("tabs", &TabManager::tabs)
        .Ref("contents", &TabManager::contents)
        .Method("SwitchTab", &TabManager::SwitchTab);
}

void TabManager::Start() {
    // The listeners hold the manager by reference: a tab row that outlives it stays harmless.
    platform::Ref<TabManager> self(this);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // An empty entry keeps its place: with tabs A, empty, C, a tap on C still passes index 2
        // and shows contents[2].
        if (!tabs[i]) continue;
        const int index = static_cast<int>(i);
        tabs[i]->OnClick.Add([self, index] {
            if (self) self->SwitchTab(index);
        });
    }
    SwitchTab(m_CurrentTab);
}

void TabManager::OnEnable() { SwitchTab(m_CurrentTab); }

void TabManager::SwitchTab(int index) {
    m_CurrentTab = index;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        if (i < contents.size()) {
            if (contents[i]) contents[i]->SetActive(chosen);
        } else if (!m_warnedMissingPanel) {
            // One flag serves the whole row: with 3 panels for 5 tabs, tab 3 is logged once and
            // tab 4 passes silently.
            m_warnedMissingPanel = true;
            platform::log::Log::Warning("TabManager '{}': tab {} has no panel ({} panels for {} tabs)",
                                        GetGameObject().Name(), i, contents.size(), tabs.size());
        }
        // Tested after the panel step, so a panel is still switched when its button is missing.
        if (!tabs[i]) continue;
        if (auto* animator = tabs[i]->GetGameObject().GetComponent<platform::anim::Animator>())
            animator->SetBool(ActiveParameter, chosen);
    }
}

}  // namespace game
