// ChoiceSelectPageWindow: the page that shows a choice's answers. GameUIManager::OpenChoiceSelect
// opens it with the choice command and its play state; Init reads them into the fields below.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/ChoiceAnswerType.h"
#include "ui/TRUIWindow.h"

namespace game {

class ChoiceStartCommand;

class ChoiceSelectPageWindow : public TRUIWindow {
    PF_COMPONENT(ChoiceSelectPageWindow, TRUIWindow)
public:
    // Keys of the page data.
    static constexpr const char* KeyCommand = "ChoiceStartCommand";
    static constexpr const char* KeyAnswerType = "AnswerType";
    static constexpr const char* KeyIsFirstTime = "IsFirstTime";
    static constexpr const char* KeyCurrentLife = "CurrentLife";
    static constexpr const char* KeySelectedIds = "SelectedChoiceCommandIdList";

    void Init() override;

    // From the page data; null when the page was opened without a command. The command
    // belongs to the runner's list.
    const ChoiceStartCommand* Command() const { return m_command; }
    ChoiceAnswerType AnswerType() const { return m_answerType; }
    bool IsFirstTime() const { return m_isFirstTime; }
    std::int32_t CurrentLife() const { return m_currentLife; }
    const std::vector<int>& SelectedChoiceCommandIdList() const { return m_selectedIds; }
    // The player picked the option with this command id: the option moves the runner on
    // (ChoiceItemCommand::ApplyToEngine). False when the choice has no such option.
    virtual bool SelectOption(int optionId);

private:
    const ChoiceStartCommand* m_command = nullptr;
    ChoiceAnswerType m_answerType = ChoiceAnswerType::Solo;
    bool m_isFirstTime = false;
    std::int32_t m_currentLife = 0;
    std::vector<int> m_selectedIds;
};

}  // namespace game
