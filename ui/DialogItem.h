// DialogItem: the animated frame of a dialog. Its close plays "Base Layer.out" on the frame's
// animators and, once one of them has reached "Base Layer.stop" (on the next frame when there
// are none), hides the UI that owns the frame. The message modal and the hint dialogs close
// through it.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "ui/TRUIBase.h"

namespace game {

enum class DialogAnimState : std::int32_t { IDLE = 0, OUT = 1 };

class DialogItem : public platform::scene::Behaviour {
    PF_COMPONENT(DialogItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<DialogItem>& s);

    static constexpr const char* OutState = "Base Layer.out";
    static constexpr const char* StopState = "Base Layer.stop";

    platform::Ref<TRUIBase> m_Parent;  // hidden at the end of the close; may be empty
    std::vector<platform::Ref<platform::anim::Animator>> m_Animator;
    DialogAnimState m_State = DialogAnimState::IDLE;

    // Starts the close; ignored while one runs, so a second tap plays "out" once.
    void OnClickClose();
    void Update() override;
};

}  // namespace game
