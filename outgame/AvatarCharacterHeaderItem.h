// AvatarCharacterHeaderItem: the three-step progress bar on top of the avatar pages; each
// page's template sets its step.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/GameObject.h"
#include "ui/TRUIBase.h"

namespace game {

enum class AvatarHeaderStep : std::int32_t { ChooseChara = 0, ChooseLook = 1, InputName = 2, MAX = 3 };

class AvatarCharacterHeaderItem : public TRUIBase {
    PF_COMPONENT(AvatarCharacterHeaderItem, TRUIBase)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterHeaderItem>& s);

    AvatarHeaderStep m_step = AvatarHeaderStep::ChooseChara;

    // Bars and on icons up to the step shown, the off icons after it.
    void SetStep(AvatarHeaderStep step);

protected:
    void Awake() override;

private:
    struct AvatarHeaderStepParts {
        platform::Ref<platform::scene::GameObject> bar, on, off;
    };
    void FindParts();
    std::array<AvatarHeaderStepParts, 3> m_parts;
};

}  // namespace game
