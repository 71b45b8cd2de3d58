#include "pages/GameQuestionnairePageWindow.h"

#include "pages/PageData.h"

namespace game {

void GameQuestionnairePageWindow::Init() { m_isOverStory = PageData::Get<bool>(data, KeyIsOverStory, false); }

}  // namespace game
