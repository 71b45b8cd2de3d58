/*
 * Gates the start button with a flag that the end of the fade-in sets, so one click per opening
 * leads through fade-out and message to the questionnaire.
 */
#include "outgame/FirstTutorialPageWindow.h"

#include <functional>
#include <utility>

#include "platform/scene/Schema.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

void FirstTutorialPageWindow::Describe(platform::scene::Schema<FirstTutorialPageWindow>& s) {
    s.Method("OnClickStart", &FirstTutorialPageWindow::OnClickStart);
}

void FirstTutorialPageWindow::Open() {
    TRUIWindow::Open();
    // exchange returns the old value, so only the first Open maps the buttons.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    m_acceptsStart = false;
    platform::Ref<FirstTutorialPageWindow> self(this);
    UIManager::FadeCanvasThen(true, [self] {
        // The page may be gone or closing when the fade ends.
        if (FirstTutorialPageWindow* page = self.Get(); page && !page->IsClosing())
            page->m_acceptsStart = true;
    });
}

void FirstTutorialPageWindow::OnClickStart() {
    // Clearing the flag while testing it makes a second click during the fade-out return here.
    if (!std::exchange(m_acceptsStart, false)) return;
    UIManager::FadeCanvasThen(false, [] {
        UIManager::ShowModal<ModalMessage>(
            ModalPrefabTable::MODAL_MESSAGE(),
            ModalMessage::MessageData(
                TutorialMessage, "", [] { UIManager::ChangeWindow(QuestionnairePage, nullptr, nullptr); },
                nullptr),
            nullptr, true);
    });
}

}  // namespace game
