/*
 * Lights a three-part progress bar up to the current step. One name table drives both the
 * template's child requirements and the lookup on Awake, so the two stay in agreement. SetStep
 * then switches the found objects, and may be called again later to move the bar.
 */
#include "outgame/AvatarCharacterHeaderItem.h"

#include <string>

#include "base/SceneHelpers.h"
#include "platform/scene/Schema.h"

namespace game {

namespace {

// Bar, on icon and off icon of each step; step 0 has no off icon.
struct StepNames {
    const char* bar;
    const char* on;
    const char* off;
};
constexpr StepNames StepParts[3] = {{"ImageBar1", "ImageIcon1On", nullptr},
                                    {"ImageBar2", "ImageIcon2On", "ImageIcon2Off"},
                                    {"ImageBar3", "ImageIcon3On", "ImageIcon3Off"}};

}  // namespace

void AvatarCharacterHeaderItem::Describe(platform::scene::Schema<AvatarCharacterHeaderItem>& s) {
    s.Field("m_step", &AvatarCharacterHeaderItem::m_step);
    for (const StepNames& names : StepParts) {
        s.RequiresChild(names.bar).RequiresChild(names.on);
        if (names.off) s.RequiresChild(names.off);
    }
}

void AvatarCharacterHeaderItem::Awake() {
    TRUIBase::Awake();
    FindParts();
    // The template's step can be applied only after FindParts, because SetStep works through
    // m_parts and skips empty references.
    SetStep(m_step);
}

void AvatarCharacterHeaderItem::FindParts() {
    auto find = [this](const char* name) {
        // A null name, as for step 0's off icon, gives an empty reference without a search.
        platform::scene::Transform* t = name ? SceneHelpers::Child(&GetTransform(), name, true) : nullptr;
        return platform::Ref<platform::scene::GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i] = {find(StepParts[i].bar), find(StepParts[i].on), find(StepParts[i].off)};
}

void AvatarCharacterHeaderItem::SetStep(AvatarHeaderStep step) {
    m_step = step;
    const int reached = static_cast<int>(step);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        // For ChooseLook (1), parts 0 and 1 are lit and part 2 shows its off icon. MAX (3) lights
        // the same parts as InputName (2).
        const bool done = static_cast<int>(i) <= reached;
        if (m_parts[i].bar) m_parts[i].bar->SetActive(done);
        if (m_parts[i].on) m_parts[i].on->SetActive(done);
        if (m_parts[i].off) m_parts[i].off->SetActive(!done);
    }
}

}  // namespace game
