#include "pages/ChoiceSelectPageWindow.h"

#include "app/GameManager.h"
#include "engine/ChoiceCommands.h"
#include "pages/PageData.h"

namespace game {

void ChoiceSelectPageWindow::Init() {
    m_command = PageData::Get<const ChoiceStartCommand*>(data, KeyCommand, nullptr);
    m_answerType = PageData::Get<ChoiceAnswerType>(data, KeyAnswerType, ChoiceAnswerType::Solo);
    m_isFirstTime = PageData::Get<bool>(data, KeyIsFirstTime, false);
    m_currentLife = PageData::Get<std::int32_t>(data, KeyCurrentLife, 0);
    m_selectedIds = PageData::Get<std::vector<int>>(data, KeySelectedIds);
}

bool ChoiceSelectPageWindow::SelectOption(int optionId) {
    if (!m_command) return false;
    for (ChoiceItemCommand* item : m_command->Items) {
        if (!item || item->Id != optionId) continue;
        GameManager* game = GameManager::Instance();
        item->ApplyToEngine(game && game->engine ? game->engine.Get() : nullptr);
        return true;
    }
    return false;
}

}  // namespace game
