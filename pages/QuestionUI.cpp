#include "pages/QuestionUI.h"

#include "pages/PageData.h"

namespace game {

void QuestionUI::Init() { m_command = PageData::Get<const ChoiceStartCommand*>(data, KeyCommand, nullptr); }

}  // namespace game
