#include "outgame/FirstTutorialPageWindow.h"

#include <functional>
#include <utility>

#include "platform/scene/Schema.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UILayerStack.h"
#include "ui/UIManager.h"

namespace game {

namespace {

// The canvas fades, and then. A fade with nothing to do reports no end: then at once.
void FadeThen(bool show, std::function<void()> then) {
    UIManager* ui = UIManager::Instance();
    if (!ui || !UILayerStack::FadeTarget(ui->m_CanvasObj.Get(), show)) {
        then();
        return;
    }
    ui->FadeCanvas(show, std::move(then));
}

}  // namespace

void FirstTutorialPageWindow::Describe(platform::scene::Schema<FirstTutorialPageWindow>& s) {
    s.Method("OnClickStart", &FirstTutorialPageWindow::OnClickStart);
}

void FirstTutorialPageWindow::Open() {
    TRUIWindow::Open();
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    m_acceptsStart = false;
    platform::Ref<FirstTutorialPageWindow> self(this);
    FadeThen(true, [self] {
        if (FirstTutorialPageWindow* page = self.Get(); page && !page->IsClosing())
            page->m_acceptsStart = true;
    });
}

void FirstTutorialPageWindow::OnClickStart() {
    if (!std::exchange(m_acceptsStart, false)) return;
    FadeThen(false, [] {
        UIManager::ShowModal<ModalMessage>(
            ModalPrefabTable::MODAL_MESSAGE(),
            ModalMessage::MessageData(
                TutorialMessage, "", [] { UIManager::ChangeWindow(QuestionnairePage, nullptr, nullptr); },
                nullptr),
            nullptr, true);
    });
}

}  // namespace game
