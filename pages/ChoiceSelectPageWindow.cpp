#include "pages/ChoiceSelectPageWindow.h"

#include "pages/PageData.h"

namespace game {

void ChoiceSelectPageWindow::Init() {
    m_command = PageData::Get<const ChoiceStartCommand*>(data, KeyCommand, nullptr);
    m_answerType = PageData::Get<ChoiceAnswerType>(data, KeyAnswerType, ChoiceAnswerType::Solo);
    m_isFirstTime = PageData::Get<bool>(data, KeyIsFirstTime, false);
    m_currentLife = PageData::Get<std::int32_t>(data, KeyCurrentLife, 0);
    m_selectedIds = PageData::Get<std::vector<int>>(data, KeySelectedIds);
}

}  // namespace game
