// PageManager: a centred row of page-indicator dots, copies of the inactive dot "Page00", 60
// units apart; the dot of the current page shows its "Background/Checkmark".
#pragma once

#include <optional>
#include <vector>

#include "ui/TRUIRoles.h"

namespace game {

class PageManager : public TRUIComponent {
    PF_COMPONENT(PageManager, TRUIComponent)
public:
    static constexpr float Spacing = 60.0f;

    void Init() override;
    // Adds or removes dots from the end; lays them out again only when the count changed.
    void SetCount(int count);
    // The checkmark only on the dot of that index (none for an index that is not there).
    void SetPage(int index);

    const std::vector<platform::Ref<platform::scene::GameObject>>& Pages() const { return *m_Pages; }

private:
    platform::Ref<platform::scene::GameObject> m_PageTemplate;
    std::optional<std::vector<platform::Ref<platform::scene::GameObject>>> m_Pages;  // none until Init
};

}  // namespace game
