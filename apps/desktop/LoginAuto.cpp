#include "apps/desktop/LoginAuto.h"

#include <cstdio>
#include <functional>
#include <string_view>

#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/InputNamePageWindow.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "ui/UIManager.h"

namespace desktop {

namespace {

using platform::scene::Transform;

// Each usable T below root (active and interactable), in hierarchy order.
template <class T>
void ForEachUsable(Transform& root, const std::function<void(T&)>& visit) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Transform& child = root.GetChild(i);
        if (!child.GetGameObject().ActiveInHierarchy()) continue;
        if (T* found = child.GetGameObject().GetComponent<T>(); found && found->IsInteractable())
            visit(*found);
        ForEachUsable<T>(child, visit);
    }
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

void LoginAuto::Update() {
    game::TRUIBase* window = game::UIManager::IsInstantiated() ? game::UIManager::GetActiveWindow() : nullptr;
    if (!window) {
        m_waited = 0;
        return;
    }
    m_waited += platform::loop::Time::DeltaTime();
    if (m_waited < StepSeconds) return;
    m_waited = 0;
    if (dynamic_cast<game::FirstQuestionnairePageWindow*>(window))
        AnswerQuestionnaire(window->GetTransform());
    else if (dynamic_cast<game::InputNamePageWindow*>(window))
        AnswerNamePage();
}

bool LoginAuto::AnswerQuestionnaire(Transform& page) {
    // A choice page: the first option, unless one is ticked already.
    bool ticked = false;
    platform::ui::Toggle* first = nullptr;
    ForEachUsable<platform::ui::Toggle>(page, [&](platform::ui::Toggle& toggle) {
        ticked = ticked || toggle.IsOn();
        if (!first) first = &toggle;
    });
    if (first && !ticked) {
        first->SetIsOn(true);
        Print("Questionnaire: the first option ticked");
        return true;
    }
    // A free-text page: a short answer.
    platform::ui::InputField* field = nullptr;
    ForEachUsable<platform::ui::InputField>(page, [&](platform::ui::InputField& f) {
        if (!field) field = &f;
    });
    if (field && field->Text().empty()) {
        field->SetText(TypedAnswer);
        Print("Questionnaire: a free text typed");
        return true;
    }
    platform::ui::Button* next = nullptr;
    ForEachUsable<platform::ui::Button>(page, [&](platform::ui::Button& button) {
        if (!next && std::string_view(button.GetGameObject().Name()).find("Next") != std::string_view::npos)
            next = &button;
    });
    if (!next) return false;
    Print("Questionnaire: Next pressed");
    next->Press();
    return true;
}

bool LoginAuto::AnswerNamePage() {
    auto* page = dynamic_cast<game::InputNamePageWindow*>(game::UIManager::GetActiveWindow());
    platform::ui::InputField* field = page ? page->m_inputField.Get() : nullptr;
    platform::ui::Button* ok = page ? page->m_okButton.Get() : nullptr;
    if (!field || !ok) return false;
    if (field->Text() != TypedName) {
        field->SetText(TypedName);
        Print(std::string("Name page: typed ") + TypedName);
        return true;
    }
    if (!ok->IsInteractable()) return false;
    Print("Name page: OK pressed");
    ok->Press();
    return true;
}

}  // namespace desktop
