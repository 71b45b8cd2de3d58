// QuestionUI: the older choice modal, opened by GameUIManager::OpenQuestion with the choice
// command under "ChoiceStartCommand".
#pragma once

#include "ui/TRUIModal.h"

namespace game {

class ChoiceStartCommand;

class QuestionUI : public TRUIModal {
    PF_COMPONENT(QuestionUI, TRUIModal)
public:
    static constexpr const char* KeyCommand = "ChoiceStartCommand";

    void Init() override;
    // Null when the modal was opened without a command.
    const ChoiceStartCommand* Command() const { return m_command; }

private:
    const ChoiceStartCommand* m_command = nullptr;
};

}  // namespace game
