/*
 * Walks the login pages unattended, one action at a time. On each Update, ShownPage gives a key
 * for the page in front, or an empty one when it isn't in the state wanted; a key that holds long
 * enough is published in s_settledPage. Separately, an open window gets an answer every
 * StepSeconds at the soonest, held back on keyed pages until they have settled and, with
 * s_waitForShots, until s_settledPage has been emptied. A page that needs several actions gets
 * them over several calls.
 */
#include "apps/desktop/LoginAuto.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "app/LoginScreen.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/InputNamePageWindow.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "ui/ScrollRectSnap.h"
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
        // A control that can't be used is passed over, but its children are still searched; an
        // inactive object, tested above, ends the search of its whole branch.
        if (T* found = child.GetGameObject().GetComponent<T>(); found && found->IsInteractable())
            visit(*found);
        ForEachUsable<T>(child, visit);
    }
}

// The window is of the type named (the login chain's own pages are looked up by their type's
// name, as the program holds no other tie to them).
bool IsWindow(const platform::scene::Behaviour* window, std::string_view type) {
    return window && window->GetType().Name == type;
}
constexpr std::string_view kTitleTutorial = "TitleTutorialPageWindow";
constexpr std::string_view kPlayMode = "SelectPlayModePageWindow";

// The first usable button below root whose name holds the word; null when there is none.
platform::ui::Button* UsableButton(Transform& root, std::string_view word) {
    platform::ui::Button* found = nullptr;
    ForEachUsable<platform::ui::Button>(root, [&](platform::ui::Button& button) {
        if (!found && std::string_view(button.GetGameObject().Name()).find(word) != std::string_view::npos)
            found = &button;
    });
    return found;
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

// Gives the key that Update times. A questionnaire has one while it waits for an answer, with its
// index included so that the next page starts a new count; the tutorial has one on its first page,
// and the name page once the name is in the field. An empty key means there is nothing to settle,
// not that no window is up.
std::string LoginAuto::ShownPage(platform::scene::Behaviour* window) const {
    if (auto* questionnaire = dynamic_cast<game::FirstQuestionnairePageWindow*>(window))
        return questionnaire->State() == game::QuestionnairePageState::Wait
                   ? "questionnaire-" + std::to_string(questionnaire->PageIndex())
                   : std::string();
    if (IsWindow(window, kTitleTutorial)) {
        const auto* scroll = window->GetGameObject().GetComponentInChildren<game::ScrollRectSnap>();
        return scroll && scroll->HIndex() == 0 ? "title-tutorial" : std::string();
    }
    if (IsWindow(window, kPlayMode)) return "play-mode";
    if (auto* name = dynamic_cast<game::InputNamePageWindow*>(window)) {
        const platform::ui::InputField* field = name->m_inputField.Get();
        return field && field->Text() == TypedName ? "name" : std::string();
    }
    // Reached for a null window or one of another type. Once the splash has settled, the scene is
    // no longer searched.
    if (m_splashSettled || !platform::scene::World::HasCurrent()) return {};
    const auto* screen = platform::scene::World::Current().FindObjectOfType<game::LoginScreen>();
    const Transform* splash = screen ? screen->GetTransform().Find("SplashScreen") : nullptr;
    return splash && splash->GetGameObject().ActiveInHierarchy() ? "splash" : std::string();
}

void LoginAuto::Update() {
    game::TRUIBase* window = game::UIManager::IsInstantiated() ? game::UIManager::GetActiveWindow() : nullptr;
    const float delta = platform::loop::Time::DeltaTime();
    // A change of key restarts the clock, so a page that leaves its state for a moment has to hold
    // it for the full time again.
    if (std::string page = ShownPage(window); page != m_page) {
        m_page = std::move(page);
        m_pageSeconds = 0;
        m_pageSettled = false;
    }
    m_pageSeconds += delta;
    const float settle = m_page == "splash" ? SplashSettleSeconds : PageSettleSeconds;
    if (!m_page.empty() && !m_pageSettled && m_pageSeconds >= settle) {
        m_pageSettled = true;
        if (m_page == "splash") {
            m_splashSettled = true;
            s_settledPage = "1-splash";
        } else if (m_page == "title-tutorial") {
            s_settledPage = "3-title-tutorial";
        } else if (m_page == "play-mode") {
            s_settledPage = "4-play-mode";
        } else if (m_page == "name") {
            s_settledPage = "5-name";
        } else {
            // Numbered by the questionnaire pages settled so far, not by PageIndex.
            s_settledPage = "2-questionnaire-" + std::to_string(++m_questionnairePages);
        }
    }
    // Without a window the step clock is held at 0, so a page that then appears gets StepSeconds
    // before its first answer.
    if (!window) {
        m_waited = 0;
        return;
    }
    m_waited += delta;
    if (m_waited < StepSeconds) return;
    // A page to be screenshotted is answered once it has settled and, when screenshots are
    // written, once the program has taken it.
    const bool shotPage = !m_page.empty() && m_page != "splash";
    // m_waited isn't reset here, so the answer follows on the first frame that lifts the hold.
    // Pages with an empty key, such as the tutorial's later ones, aren't held.
    if (shotPage && (!m_pageSettled || (s_waitForShots && !s_settledPage.empty()))) return;
    // Reset whatever the answer achieves: one that returns false is tried again after another
    // StepSeconds.
    m_waited = 0;
    // Play mode has to be tested before s_playModeOnly: it is answered either way, while that
    // setting leaves the other pages alone.
    if (IsWindow(window, kPlayMode))
        AnswerPlayMode(window->GetTransform());
    else if (s_playModeOnly)
        return;
    else if (IsWindow(window, kTitleTutorial))
        AnswerTitleTutorial(window->GetTransform());
    else if (dynamic_cast<game::FirstQuestionnairePageWindow*>(window))
        AnswerQuestionnaire(window->GetTransform());
    else if (dynamic_cast<game::InputNamePageWindow*>(window))
        AnswerNamePage();
}

// Does one thing a call: tick, else type, else press Next. A page of options therefore takes two
// calls, the second finding an option ticked and going on to Next.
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

bool LoginAuto::AnswerTitleTutorial(Transform& page) {
    auto* scroll = page.GetGameObject().GetComponentInChildren<game::ScrollRectSnap>();
    if (!scroll) return false;
    // With 3 pages, indexes 0 and 1 scroll on by one and index 2 goes on to Start.
    if (scroll->HIndex() < scroll->HPageNum() - 1) {
        scroll->ScrollTo(scroll->HIndex() + 1);
        // The index is the new page's at once; pages count from 1 here.
        Print("Title tutorial: page " + std::to_string(scroll->HIndex() + 1) + " asked for");
        return true;
    }
    platform::ui::Button* start = UsableButton(page, "Start");
    if (!start) return false;
    Print("Title tutorial: Start pressed");
    start->Press();
    return true;
}

bool LoginAuto::AnswerPlayMode(Transform& page) {
    platform::ui::Button* choice = UsableButton(page, s_solo ? "Solo" : "Group");
    if (!choice) return false;
    Print(std::string("Play mode: ") + (s_solo ? "solo" : "group") + " chosen");
    choice->Press();
    return true;
}

// Takes two calls: the first types the name, which gives the page its key in ShownPage; the second
// comes once the page has settled and presses OK.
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
