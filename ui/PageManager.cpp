/*
 * SetCount clones or destroys dots until the row has the wanted length and centres it around x =
 * 0; SetPage then switches the checkmarks. Both work on m_Pages, which Init creates empty. Call
 * SetPage after SetCount, since new dots get their mark from nowhere else here.
 */
#include "ui/PageManager.h"

#include "base/SceneHelpers.h"
#include "platform/scene/Clone.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

namespace game {

using platform::scene::GameObject;

void PageManager::Init() {
    TRUIComponent::Init();
    if (auto* dot = SceneHelpers::Child(&GetTransform(), "Page00", true)) {
        m_PageTemplate = platform::Ref<GameObject>(&dot->GetGameObject());
        dot->GetGameObject().SetActive(false);
    }
    m_Pages.emplace();
}

void PageManager::SetCount(int count) {
    // Makes the call valid before Init has run.
    if (!m_Pages) Init();
    auto& pages = *m_Pages;
    const std::size_t before = pages.size();
    while (static_cast<int>(pages.size()) < count && m_PageTemplate) {
        auto made = platform::scene::CloneTree(*m_PageTemplate, &GetTransform());
        // A failed clone ends the growth, leaving the row shorter than count.
        if (!made) break;
        (*made)->SetActive(true);
        pages.emplace_back(made->Get());
    }
    // A negative count removes nothing; without that test the loop would run on into an empty
    // vector.
    while (static_cast<int>(pages.size()) > count && count >= 0) {
        if (pages.back()) platform::scene::Destroy(*pages.back());
        pages.pop_back();
    }
    if (pages.size() == before) return;
    const float n = static_cast<float>(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]) continue;
        auto& t = pages[i]->GetTransform();
        glm::vec3 p = t.LocalPosition();
        // Three dots land at -60, 0 and 60, four at -90, -30, 30 and 90.
        p.x = static_cast<float>(i) * Spacing - (n - 1) * Spacing * 0.5f;
        t.SetLocalPosition(p);
    }
}

void PageManager::SetPage(int index) {
    if (!m_Pages) return;
    for (std::size_t i = 0; i < m_Pages->size(); ++i) {
        const auto& dot = (*m_Pages)[i];
        auto* mark = dot ? SceneHelpers::FindComponent<platform::ui::Image>(&dot->GetTransform(),
                                                                            "Background/Checkmark")
                         : nullptr;
        if (!mark) return;
        mark->SetEnabled(static_cast<int>(i) == index);
    }
}

}  // namespace game
