// FirstQuestionnairePageWindow: the questionnaire page ("Windows/FirstQuestionnairePage"). It
// shows a questionnaire from the server page by page (an introduction, single-choice,
// multiple-choice and free-text pages, an end message), sends the answers and hides itself,
// which runs its opener's close callback. The login chain opens it for questionnaire 1, the
// game UI manager for questionnaire 2 after the first chapter; both also use its static
// routines to fetch and send questionnaires. Answers that could not be sent are kept in the
// user folder and sent again by ResendKeptAnswers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/QuestionnaireRecords.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "ui/TRUIWindow.h"

namespace platform::render {
class Sprite;
}  // namespace platform::render

namespace platform::ui {
class Button;
class Image;
class Toggle;
}  // namespace platform::ui

namespace game {

class CheckGroupItem;
class ListManager;
class PageManager;

enum class QuestionnairePageState : std::int32_t {
    None = 0,
    Idle = 1,
    Init = 2,
    Wait = 3,
    Next = 4,
    Back = 5,
    Send = 6,
    EndMsg = 7,
    End = 8
};
PF_ENUM_NAMES(QuestionnairePageState, None, Idle, Init, Wait, Next, Back, Send, EndMsg, End)

class FirstQuestionnairePageWindow : public TRUIWindow {
    PF_COMPONENT(FirstQuestionnairePageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<FirstQuestionnairePageWindow>& s);

    // The data key of the questionnaire to show: a std::shared_ptr<QuestionnaireData>.
    static constexpr const char* KeyQuestionnaireResponse = "QuestionnaireResponse";
    // The end message stays at least this long after the answers began to be sent.
    static constexpr float EndMessageSeconds = 0.5f;
    static constexpr int SingleChoicePage = 2;
    static constexpr int MultipleChoicePage = 3;
    static constexpr int FreeTextPage = 4;
    // The file in the user folder that keeps answers the server did not take.
    static constexpr const char* KeptAnswersFileName = "questionnaire_answers.json";
    // Kept answers are tried this many times at start-up, then dropped (logged).
    static constexpr int MaxResendAttempts = 3;
    // Kept answers are read only from a file up to this size.
    static constexpr std::size_t MaxKeptFileBytes = 256 * 1024;

    // The guide character at the introduction and at the end.
    std::shared_ptr<platform::render::Sprite> img_questionnaire_avatar_normal;
    std::shared_ptr<platform::render::Sprite> img_questionnaire_avatar_smile;
    platform::Ref<platform::ui::Image> m_CharacterImage;
    platform::Ref<platform::scene::Transform> m_StartText;
    platform::Ref<platform::scene::Transform> m_EndText;
    platform::Ref<platform::scene::Transform> m_Page;  // the page indicator
    platform::Ref<PageManager> m_PageManager;          // its dots

    // Base open, the window layout, the canvas faded in; Idle.
    void Open() override;
    void Resume() override;
    // Idle on the introduction with an empty page; finds the children on the first call.
    void Init() override;
    // Takes the questionnaire of the data, when it holds one.
    void ExecuteAfterOneFrame() override;
    // The page's step, by state.
    void Update() override;

    // The controls; each acts only while the page waits for the player.
    void OnClickNext();
    void OnClickLeft();   // back
    void OnClickRight();  // skip
    // The next button is usable exactly when CanGoNext holds; its label follows.
    void UpdateChangeToggle();
    // The shown page lets the player go on: nothing required is left unanswered.
    bool CanGoNext();

    QuestionnairePageState State() const { return state; }
    int PageIndex() const { return pageIndex; }
    float EndTimer() const { return endTimer; }
    const std::shared_ptr<QuestionnaireData>& Questionnaire() const { return questionnaire; }

    // A routine that shows the gauge loading modal, fetches questionnaire `questionId`
    // ("010011"), calls back with it, or with none when the answer holds none or the fetch
    // failed, then hides the modal. Stopped early, it hides the modal and never calls back.
    static platform::routine::Routine SendGetQuestionnaire(
        int questionId, std::function<void(std::optional<QuestionnaireData>)> callback);
    // A routine that sends the answers behind the gauge loading modal and calls back once the
    // server has answered: sent is false when the answers could not be sent, in which case they
    // are kept in the user folder for ResendKeptAnswers.
    static platform::routine::Routine SendAnswerQuestionnaire(std::shared_ptr<QuestionnaireData> data,
                                                              std::function<void(bool sent)> callback);
    // Sends the answers kept by a failed SendAnswerQuestionnaire once more, one after the other
    // (the login chain calls it at the start-up login's end), and forgets those the server took;
    // answers refused at MaxResendAttempts starts are dropped (logged). done runs when all have
    // been tried, at once when none is kept. A kept file that does not read is logged and removed.
    static void ResendKeptAnswers(std::function<void()> done);

    // The kept file's path, and the answers it holds in the order they were kept (none for a
    // missing file; a file that does not read is logged and removed).
    static std::string KeptAnswersPath();
    static std::vector<QuestionnaireData> KeptAnswers();

private:
    void FindChildren();
    void SetFixedLabels();
    void ShowPage(int index);
    void ShowIntro();
    void ShowChoicePage(const QuestionnairePage& page);
    void ShowFreeTextPage(const QuestionnairePage& page);
    void StoreAnswers(int index);
    void StoreChoiceAnswers(QuestionnairePage& page);
    void StoreFreeText(QuestionnairePage& page);
    void UpdatePageNavigation(int pageNo, int count);
    void ShowEndMessage();
    void HideAllContent();
    // Sets the send going with the skip flag and the number of pages it carries.
    void StartSend(bool skip, int answeredPages);
    void EndPage();
    void ListenToAnswers();
    // The shown page of the questionnaire; null on the introduction.
    QuestionnairePage* ShownPage();
    // The localised text of the key on the first text below parent (itself included) named
    // child; nothing when there is none.
    static void SetChildText(platform::scene::Transform* parent, const std::string& child,
                             const std::string& key);
    static void SetOwnText(platform::scene::Transform* t, const std::string& key);
    static void Show(platform::scene::Transform* t, bool on);

    QuestionnairePageState state = QuestionnairePageState::Idle;
    int pageIndex = -1;
    float endTimer = 0;
    std::shared_ptr<QuestionnaireData> questionnaire;

    platform::Ref<platform::scene::Transform> m_NextButton;
    platform::Ref<platform::scene::Transform> m_BackButton;
    platform::Ref<platform::scene::Transform> m_SkipButton;
    platform::Ref<platform::scene::Transform> m_MainText;
    platform::Ref<platform::scene::Transform> m_InputField;
    platform::Ref<platform::scene::Transform> m_OptionList;
    platform::Ref<ListManager> m_ListManager;
    std::vector<platform::Ref<platform::ui::Toggle>> m_listenedToggles;
    bool m_childrenFound = false;
};

}  // namespace game
