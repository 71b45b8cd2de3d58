// TRUIModal: a dialog on a UI manager's modal stack. It opens and hides with its effect (a
// 0.3 s fade or a 0.23 s easeOutBack bounce), tells the manager that pushed it when it closes,
// and is destroyed after its callbacks; modals are never reused.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "ui/TRUIBase.h"

namespace game {

enum class ModalEffectType : std::int32_t { NONE = 0, FADE = 1, BOUNCE = 2 };
PF_ENUM_NAMES(ModalEffectType, NONE, FADE, BOUNCE)

class TRUIModal : public TRUIBase {
    PF_COMPONENT(TRUIModal, TRUIBase)
public:
    static void Describe(platform::scene::Schema<TRUIModal>& s);

    static constexpr float FadeSeconds = 0.3f;
    static constexpr float BounceSeconds = 0.23f;

    bool HideOtherModals = true;
    ModalEffectType effectType = ModalEffectType::NONE;
    glm::vec3 baseScale{1, 1, 1};    // the local scale when initialised
    glm::vec3 effectScale{0, 0, 0};  // the collapsed scale of the bounce

    using TRUIBase::Hide;
    // Also captures baseScale.
    void Initialize(UIData data, UICompleteCallback callback) override;
    // Scale back to baseScale, tell the pushing manager, the callbacks, then destroy.
    void OnFinal() override;
    // Without an effect OnFinal at once; otherwise after the hide effect, which also
    // deactivates the object. A modal closes once: a second Hide during the hide effect, or
    // HideImmediately after it, runs no second OnFinal.
    void Hide() override;
    // Activates; OnOpen once the open effect has ended (at once without an effect).
    void Open() override;

private:
    bool m_finalized = false;
    void EffectApply(bool open, std::function<void()> onDone);
};

}  // namespace game
