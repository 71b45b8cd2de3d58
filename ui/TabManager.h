// TabManager: binds a row of tab buttons to the panels they show. A tap on tab i shows panel i
// alone and tells each tab's animator (bool "active") whether it is the chosen one; a panel
// row that is disabled and enabled again comes back on the tab last chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Button;
}

namespace game {

class TabManager : public platform::scene::Behaviour {
    PF_COMPONENT(TabManager, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<TabManager>& s);
    static constexpr const char* ActiveParameter = "active";

    std::vector<platform::Ref<platform::ui::Button>> tabs;
    // Entry i is the panel of tabs[i].
    std::vector<platform::Ref<platform::scene::GameObject>> contents;

    // Panel `index` shown, every other hidden; "active" on tab `index`'s animator only. A tab
    // without a panel entry is logged and skipped.
    void SwitchTab(int index);
    int CurrentTab() const { return m_CurrentTab; }

protected:
    void Start() override;
    void OnEnable() override;

private:
    std::int32_t m_CurrentTab = 0;
    bool m_warnedMissingPanel = false;
};

}  // namespace game
