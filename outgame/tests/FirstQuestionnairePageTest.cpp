// The questionnaire page through taps on the out-game UI, answering through the stand-in server
// in process: the navigation's labels, dots and buttons (no skip on questionnaire 1), the
// multiple-choice limit, a required single choice holding Next, a skip sending only the pages
// before the shown one, answers shown again after going back, the end message's minimum time,
// a questionnaire without pages, and answers the server did not take kept in the user folder
// and sent again at the next start (a broken kept file logged and removed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/QuestionnaireRecords.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "platform/drive/InputDriver.h"
#include "platform/formats/Json.h"
#include "platform/formats/MsgPack.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/ListManager.h"
#include "ui/PageManager.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::FirstQuestionnairePageWindow;
using game::QuestionnaireData;
using game::QuestionnairePage;
using game::QuestionnairePageState;
using platform::scene::GameObject;

// The template path that both ways of opening the page use: Open(), with a questionnaire, and the
// test that first opens the page with no arguments.
constexpr const char* PagePath = "Windows/FirstQuestionnairePage";

// The types these tests use are 2 for a single choice, 3 for a multiple choice and 4 for a free
// text. The first key is not an option: five keys give four option rows, and row i is stored in
// Answers[i + 1].
QuestionnairePage Page(int no, int type, int param, bool required, std::vector<std::string> keys) {
    QuestionnairePage page;
    page.PageNo = no;
    page.PageType = type;
    page.PageParam = param;
    page.IsAnswerRequired = required;
    // Sized from the keys before they are moved into the page on the next line; after the move the
    // count would be lost. Slot 0 belongs to the first key, so it stays false when options are
    // ticked.
    page.Answers.assign(keys.size(), false);
    page.TextKeys = std::move(keys);
    return page;
}

// Three pages: a required single choice, a multiple choice of at most two, a free text.
std::shared_ptr<QuestionnaireData> ThreePages(int questionId) {
    // A new object at each call, so a test can change pages or read back stored answers without
    // touching another case. The page works on this same object, which is how tests see what it
    // stored.
    auto data = std::make_shared<QuestionnaireData>();
    data->QuestionId = questionId;
    data->Pages = {Page(1, 2, 0, true, {"COMMON_NEXT_BUTTON", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_BACK"}),
                   Page(2, 3, 2, false,
                        {"COMMON_NEXT_BUTTON", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_BACK", "BUTTON_CLOSE"}),
                   Page(3, 4, -1, false, {"COMMON_NEXT_BUTTON"})};
    return data;
}

// Runs the real page and API managers against a server held in the fixture. Tests open the page
// with Open(), act through taps, then compare three views of the result: the shown parts, the
// QuestionnaireData they handed over and the calls the server recorded. Frames advance only when a
// helper steps them, so a helper that taps also runs the frames its effect needs.
class QuestionnairePageTest : public ui_test::OutGameUITest {
protected:
    explicit QuestionnairePageTest(platform::testing::TestOptions options = {}) : OutGameUITest(options) {}
    void SetUp() override {
        OutGameUITest::SetUp();
        // With holdAnswersUntil at 0 no frame lies below it and the transport sees the real frame
        // count. A test that raises it freezes this clock at 0 until that frame, which holds back
        // the answer without stopping the game's own frames.
        UseFakeTransport(Server).SetFrameClock([this] {
            const int frame = platform::loop::Time::FrameCount();
            return frame < holdAnswersUntil ? 0 : frame;  // held: no poll is later than a start
        });
        // Set before the managers are added and the login is requested, so nothing is asked of
        // another address.
        game::ApiManager::BaseAddress = Server.BaseUrl();
        m_managers->AddComponent<game::NetworkManager>();
        m_managers->AddComponent<game::ApiManager>();
        // Gives the added managers a frame before the login goes through
        // NetworkManager::Instance().
        Step();
        bool authorised = false;
        // The failure callback is empty: a refused login shows as the RunUntil below running out.
        // Later calls in the tests rely on this login having finished.
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
    }

    // Opens the page with the questionnaire and runs it to its first page (the introduction).
    FirstQuestionnairePageWindow* Open(std::shared_ptr<QuestionnaireData> data) {
        auto args = std::make_shared<game::UIDataMap>();
        (*args)[FirstQuestionnairePageWindow::KeyQuestionnaireResponse] = std::move(data);
        // Opening while the page is already the active window hands it the new questionnaire and
        // gives back the same object. The callback counts closings in the fixture, so a test can
        // tell that its opener was told exactly once.
        game::UIManager::ChangeWindow(PagePath, args, [this](const game::UIData&) { ++closed; });
        auto* page = dynamic_cast<FirstQuestionnairePageWindow*>(game::UIManager::GetActiveWindow());
        if (!page) {
            ADD_FAILURE() << "the page did not open";
            return nullptr;
        }
        // The result is not checked here: if the limit runs out the page is returned in the state
        // it has, and the caller's own checks report it. A questionnaire without pages also ends
        // this wait, since it leaves Init without stopping at an introduction.
        RunUntil(
            [&] {
                return page->State() != QuestionnairePageState::Idle &&
                       page->State() != QuestionnairePageState::Init;
            },
            10);
        return page;
    }

    // The page's part at the path; the page itself (and a failure) when it has none.
    GameObject& Part(FirstQuestionnairePageWindow& page, const std::string& path) {
        // A missing part is reported but a reference must still be returned, so the page stands in
        // for it and the failure names the path.
        auto* t = page.GetTransform().Find(path);
        if (!t) ADD_FAILURE() << "the page has no " << path;
        return t ? t->GetGameObject() : page.GetGameObject();
    }
    // Looks at the whole parent chain, so a part whose own flag is on still counts as hidden when
    // a parent is off.
    bool Shown(FirstQuestionnairePageWindow& page, const std::string& path) {
        return Part(page, path).ActiveInHierarchy();
    }
    platform::ui::Button& NextButton(FirstQuestionnairePageWindow& page) {
        return *Part(page, "SafeArea/Lower/NextButton").GetComponent<platform::ui::Button>();
    }
    std::string NextLabel(FirstQuestionnairePageWindow& page) {
        return Part(page, "SafeArea/Lower/NextButton/label").GetComponent<platform::ui::Text>()->Content();
    }
    // The toggles of the shown option rows for the page type, in row order.
    std::vector<platform::ui::Toggle*> Options(FirstQuestionnairePageWindow& page, int type) {
        // Reads the list anew at each call, so the result belongs to the page shown now. Fetch the
        // toggles again after moving to another page instead of keeping the pointers.
        std::vector<platform::ui::Toggle*> out;
        auto* list = Part(page, "SafeArea/Middle/Scroll View").GetComponent<game::ListManager>();
        for (const auto& row : list->Items())
            out.push_back(row->GetTransform()
                              .Find(type == 2 ? "Radio" : "Check")
                              ->GetGameObject()
                              .GetComponent<platform::ui::Toggle>());
        return out;
    }
    // One entry for each option row, without the leading slot of QuestionnairePage::Answers: ticks
    // {false, true, false} stand for stored answers {false, false, true, false}.
    std::vector<bool> Ticks(FirstQuestionnairePageWindow& page, int type) {
        std::vector<bool> out;
        for (auto* t : Options(page, type)) out.push_back(t->IsOn());
        return out;
    }
    // The index counts rows from 0. The asserts end this helper but not the calling test, which
    // goes on with the failure recorded. The queued input is run before returning, so the toggle's
    // new state can be read at once.
    void TapOption(FirstQuestionnairePageWindow& page, int type, int index) {
        auto options = Options(page, type);
        ASSERT_LT(static_cast<std::size_t>(index), options.size());
        ASSERT_TRUE(platform::drive::InputDriver::TapObject(
            options[static_cast<std::size_t>(index)]->GetGameObject()));
        RunQueuedInput();
    }
    // The tap has to land even when Next is disabled; a test relies on that to show that the page
    // then stays. The two frames let the button call its method and the page react.
    void TapNext() {
        ASSERT_TRUE(TapObject("NextButton"));
        Frames(2);
    }
    // Runs frames until the page has closed (through the end message and the canvas fade).
    bool RunToClose(FirstQuestionnairePageWindow& page) {
        // Looks at the page's own active flag, so hiding a parent would not count as closing.
        return RunUntil([&] { return !page.GetGameObject().ActiveSelf(); }, 300);
    }

    // The "011007" calls the server received.
    std::vector<platform::Value> Answers() const { return standin::RecordedCalls(Server, "011007"); }
    // The page numbers an "answer_data" text carries, in order.
    static std::vector<int> AnsweredPages(const platform::Value& call) {
        // An unreadable text records a failure as well as giving an empty list, so a test that
        // expects no pages cannot pass on broken data. An entry without a page number shows up as
        // -1.
        std::vector<int> out;
        auto parsed = platform::formats::Json::Parse(call["answer_data"].AsString());
        if (!parsed || !parsed->is_array()) {
            ADD_FAILURE() << "answer_data is no array: " << call["answer_data"].AsString();
            return out;
        }
        for (const auto& entry : *parsed) out.push_back(entry.value("page_no", -1));
        return out;
    }
    // The API client's error dialog of a failed call (logged and answered at once here).
    void ExpectErrorDialog() {
        EXPECT_TRUE(Log().Contains("The server could not be reached")) << Log().Tail();
    }
    // The next batch fails with a server error.
    void ScriptServerError() {
        // Cleared first so that ExpectErrorDialog() finds the message of the coming failure and
        // not one left by an earlier call. The reply serves a single batch, so a test that needs
        // several failures scripts one before each send.
        Log().Clear();
        standin::ScriptedReply reply;
        reply.HttpStatus = 500;
        Server.Script("/api", reply);
    }

    standin::StandinServer Server;
    // How often a page opened through Open() has called its close callback.
    int closed = 0;
    int holdAnswersUntil = 0;  // the frame from which the server's answers come again
};

// Walks both questionnaires from the introduction to the last page. Step i stands on PageIndex i -
// 1, so the introduction is -1 and the third page is 2.
TEST_F(QuestionnairePageTest, TheNavigationShowsTheLabelsDotsAndButtonsOfEachPage) {
    struct Step {
        const char* where;
        std::string label;
        bool dots, back;
    };
    // Back is missing on page 1 as well as on the introduction, so there is no way back to the
    // introduction once the questions have begun. The last page's button reads Finish.
    const Step steps[] = {{"introduction", "Start", false, false},
                          {"page 1", "Next", true, false},
                          {"page 2", "Next", true, true},
                          {"page 3", "Finish", true, true}};
    for (int questionId : {1, 2}) {
        SCOPED_TRACE("questionnaire " + std::to_string(questionId));
        FirstQuestionnairePageWindow* page = Open(ThreePages(questionId));
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(steps[i].where);
            EXPECT_EQ(page->PageIndex(), i - 1);
            EXPECT_EQ(NextLabel(*page), steps[i].label);
            EXPECT_TRUE(Shown(*page, "SafeArea/Lower/NextButton"));
            EXPECT_EQ(Shown(*page, "SafeArea/Upper/Page"), steps[i].dots);
            EXPECT_EQ(Shown(*page, "SafeArea/Upper/BackButton"), steps[i].back);
            EXPECT_EQ(Shown(*page, "SafeArea/Upper/SkipButton"), questionId != 1)
                << "no skip on questionnaire 1";
            EXPECT_EQ(Shown(*page, "SafeArea/Middle/StartText"), i == 0);
            if (steps[i].dots) {
                const auto& dots = page->m_PageManager->Pages();
                ASSERT_EQ(dots.size(), 3u);
                // Exactly one dot is lit. At i = 2 the page shown has index 1, so dots 0 and 2
                // must be off and dot 1 on.
                for (int d = 0; d < 3; ++d)
                    EXPECT_EQ(dots[d]
                                  ->GetTransform()
                                  .Find("Background/Checkmark")
                                  ->GetGameObject()
                                  .GetComponent<platform::ui::Image>()
                                  ->Enabled(),
                              d == i - 1);
            }
            // Without a tick Next stays disabled on page 1 and the walk would not get past it.
            if (i == 1) TapOption(*page, 2, 0);  // the required choice
            // Stops before the fourth tap, which would be Finish and would send the answers.
            if (i < 3) TapNext();
        }
        page->HideImmediately();
    }
}

// The login chain opens the page before the questionnaire has come and hands it over by opening
// the page again; a later questionnaire starts again on its own introduction.
TEST_F(QuestionnairePageTest, OpenedWithoutAQuestionnaireThePageWaitsUntilOneIsHandedOver) {
    // No arguments and no close callback, so this first opening adds nothing to the closed count
    // checked at the end.
    game::UIManager::ChangeWindow(PagePath, nullptr, nullptr);
    Frames(5);
    auto* page = dynamic_cast<FirstQuestionnairePageWindow*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->State(), QuestionnairePageState::Idle);
    for (const char* part :
         {"SafeArea/Lower/NextButton", "SafeArea/Upper/SkipButton", "SafeArea/Middle/StartText"})
        EXPECT_FALSE(Shown(*page, part)) << part;

    // Questionnaire 2 comes first because it can be skipped, which closes the page before the
    // second hand-over. Questionnaire 1 has no skip and is left open, hence one closing in all.
    for (int questionId : {2, 1}) {
        SCOPED_TRACE("questionnaire " + std::to_string(questionId));
        ASSERT_EQ(Open(ThreePages(questionId)), page) << "the same page";
        EXPECT_EQ(page->State(), QuestionnairePageState::Wait);
        EXPECT_EQ(page->PageIndex(), -1);
        EXPECT_EQ(page->Questionnaire()->QuestionId, questionId);
        EXPECT_EQ(NextLabel(*page), "Start");
        EXPECT_TRUE(Shown(*page, "SafeArea/Middle/StartText"));
        EXPECT_EQ(Shown(*page, "SafeArea/Upper/SkipButton"), questionId != 1);
        if (questionId == 2) {
            ASSERT_TRUE(TapObject("SkipButton"));
            ASSERT_TRUE(RunToClose(*page));
        }
    }
    EXPECT_EQ(closed, 1);
}

TEST_F(QuestionnairePageTest, AMultipleChoiceLimitLocksTheOptionsLeftOnceReached) {
    struct Case {
        int param;
        bool locked;  // the two options left once two are ticked
    };
    // The limit is a count of ticks. With two ticked, 2 is reached and locks the rest; 4 and 5 are
    // not reached, 5 being more than the four rows there are; 0 means no limit, not that nothing
    // may be ticked.
    for (const Case c : {Case{2, true}, Case{0, false}, Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE("at most " + std::to_string(c.param));
        auto data = std::make_shared<QuestionnaireData>();
        data->QuestionId = 2;
        data->Pages = {
            Page(1, 3, c.param, false,
                 {"COMMON_NEXT_BUTTON", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_BACK", "BUTTON_CLOSE"})};
        FirstQuestionnairePageWindow* page = Open(data);
        ASSERT_NE(page, nullptr);
        TapNext();
        ASSERT_EQ(page->PageIndex(), 0);
        TapOption(*page, 3, 0);
        TapOption(*page, 3, 2);
        auto options = Options(*page, 3);
        ASSERT_EQ(options.size(), 4u);
        EXPECT_TRUE(options[0]->Interactable() && options[2]->Interactable())
            << "ticked ones can be taken back";
        EXPECT_EQ(options[1]->Interactable(), !c.locked);
        EXPECT_EQ(options[3]->Interactable(), !c.locked);
        // Row 1 is tapped in both kinds of case. Locked, the ticks stay {true, false, true,
        // false}; otherwise row 1 joins them and gives {true, true, true, false}.
        TapOption(*page, 3, 1);  // refused when locked
        EXPECT_EQ(Ticks(*page, 3), (std::vector<bool>{true, !c.locked, true, false}));
        // Takes row 0 back. Under the limit of 2 that leaves one tick, so the locked row 3 must
        // open again.
        TapOption(*page, 3, 0);
        EXPECT_TRUE(Options(*page, 3)[3]->Interactable()) << "one ticked less frees the rest";
        page->HideImmediately();
    }
}

TEST_F(QuestionnairePageTest, ARequiredSingleChoiceHoldsNextUntilAnOptionIsOn) {
    for (bool required : {true, false}) {
        SCOPED_TRACE(required ? "required" : "optional");
        auto data = ThreePages(2);
        data->Pages[0].IsAnswerRequired = required;
        FirstQuestionnairePageWindow* page = Open(data);
        ASSERT_NE(page, nullptr);
        TapNext();
        ASSERT_EQ(page->PageIndex(), 0);
        platform::ui::Button& next = NextButton(*page);
        auto* label = Part(*page, "SafeArea/Lower/NextButton/label").GetComponent<platform::ui::Text>();
        EXPECT_EQ(next.Interactable(), !required);
        // The label is a separate text that the button does not tint by itself in this check's
        // view, so its alpha is compared with the button's own colours for the matching state.
        EXPECT_FLOAT_EQ(label->GetColor().a, required ? next.DisabledColor().a : next.NormalColor().a);
        TapNext();
        EXPECT_EQ(page->PageIndex(), required ? 0 : 1) << "a disabled Next does not lead on";
        // In the optional case the tap above has already led to page 2, so the steps on the single
        // choice apply to the required case alone.
        if (required) {
            TapOption(*page, 2, 1);
            EXPECT_TRUE(next.Interactable());
            EXPECT_FLOAT_EQ(label->GetColor().a, next.NormalColor().a);
            // Row 1 is already on. Ticking row 2 must turn it off, leaving {false, false, true},
            // and Next must stay usable through the change.
            TapOption(*page, 2, 2);
            EXPECT_EQ(Ticks(*page, 2), (std::vector<bool>{false, false, true})) << "one option at a time";
            TapNext();
            EXPECT_EQ(page->PageIndex(), 1);
        }
        page->HideImmediately();
    }
}

// Answers are written to the questionnaire when a page is left, in either direction, and read back
// when it is shown again. The test therefore checks both the toggles and the data object behind
// them.
TEST_F(QuestionnairePageTest, GoingBackShowsTheAnswersStoredWhenThePageWasLeft) {
    auto data = ThreePages(2);
    FirstQuestionnairePageWindow* page = Open(data);
    ASSERT_NE(page, nullptr);
    TapNext();
    TapOption(*page, 2, 1);
    TapNext();
    TapOption(*page, 3, 0);
    TapOption(*page, 3, 3);
    TapNext();
    ASSERT_EQ(page->PageIndex(), 2);
    ASSERT_TRUE(TypeText("InputField", "Longer chapters"));
    RunQueuedInput();

    ASSERT_TRUE(TapObject("BackButton"));
    Frames(2);
    EXPECT_EQ(Ticks(*page, 3), (std::vector<bool>{true, false, false, true}));
    // Read after the first Back, which is the step that left the text page.
    EXPECT_EQ(data->Pages[2].FreeText, "Longer chapters") << "the page left stores its answer";
    ASSERT_TRUE(TapObject("BackButton"));
    Frames(2);
    EXPECT_EQ(page->PageIndex(), 0);
    EXPECT_EQ(Ticks(*page, 2), (std::vector<bool>{false, true, false}));
    // The restored tick satisfies the required page, so the player need not choose again.
    EXPECT_TRUE(NextButton(*page).Interactable());
    // Rows 0 and 3 were ticked on page 2, which sets slots 1 and 4; slot 0 belongs to the first
    // key.
    EXPECT_EQ(data->Pages[1].Answers, (std::vector<bool>{false, true, false, false, true}));
    TapNext();
    TapNext();
    EXPECT_EQ(Part(*page, "SafeArea/Middle/InputField").GetComponent<platform::ui::InputField>()->Text(),
              "Longer chapters");
}

TEST_F(QuestionnairePageTest, SkippingOnTheThirdPageSendsTheFirstTwoPages) {
    auto data = ThreePages(2);
    FirstQuestionnairePageWindow* page = Open(data);
    ASSERT_NE(page, nullptr);
    TapNext();
    TapOption(*page, 2, 2);
    TapNext();
    TapOption(*page, 3, 1);
    TapNext();
    // Typed on the page being skipped, so it must be absent from the answer text although the
    // field held it when the skip was tapped.
    ASSERT_TRUE(TypeText("InputField", "not sent"));
    RunQueuedInput();
    ASSERT_TRUE(TapObject("SkipButton"));
    ASSERT_TRUE(RunToClose(*page));
    EXPECT_EQ(closed, 1) << "the opener's close callback";
    EXPECT_TRUE(data->IsSkip);
    // The page index at the skip, 2, is also the number of pages before the shown one, so page
    // numbers 1 and 2 are sent.
    EXPECT_EQ(data->AnsweredPageCount, 2);
    const auto sent = Answers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["question_id"].AsString(), "2");
    EXPECT_TRUE(sent[0]["is_skip"].AsBool());
    EXPECT_EQ(AnsweredPages(sent[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(sent[0]["answer_data"].AsString().find("not sent"), std::string::npos);
    // An accepted send leaves no file behind for the next start to send again.
    EXPECT_FALSE(std::filesystem::exists(FirstQuestionnairePageWindow::KeptAnswersPath()));
}

// The end message counts from the send's start in frames of 1/8 s: it ends on the first frame
// that reaches 0.5 s after the send began (however long of that the answer took), on the first
// frame after a later answer, or on the first frame after the answer while the pointer is held.
TEST_F(QuestionnairePageTest, TheEndMessageStaysHalfASecondAfterTheSendBeganUnlessThePointerIsHeld) {
    struct Case {
        const char* name;
        int answerAfter;  // frames the server holds the answer back
        bool held;
        int frames;  // from the frame that starts the send to the one that ends the message
    };
    // At 1/8 s a frame, half a second is 4 frames. An answer after 2 frames falls inside that time
    // and changes nothing; one after 8 frames ends the message on frame 9. With the pointer held
    // the answer arrives on frame 1 and the message ends on frame 2.
    const Case cases[] = {{"a prompt answer", 0, false, 4},
                          {"an answer after a quarter second", 2, false, 4},
                          {"an answer after a second", 8, false, 9},
                          {"the pointer held", 0, true, 2}};
    Clock().SetStep(0.125);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<QuestionnaireData>();
        data->QuestionId = 2;
        // A single optional page, so the first Next leaves the introduction and the second is
        // already Finish.
        data->Pages = {Page(1, 4, -1, false, {"COMMON_NEXT_BUTTON"})};
        FirstQuestionnairePageWindow* page = Open(data);
        ASSERT_NE(page, nullptr);
        TapNext();
        ASSERT_EQ(page->PageIndex(), 0);
        if (c.held) {
            // Only the press is queued, so the pointer counts as held through the frames that
            // follow until the release below.
            platform::loop::Input::QueueFrame({platform::loop::InputEvent::Down(0, {5, 5})});
            Step();
        }
        // The send starts on the next frame, hence the + 1. From frame 100 with answerAfter 8 the
        // clock stays at 0 until frame 109, which is 8 frames after the send began on frame 101.
        holdAnswersUntil = platform::loop::Time::FrameCount() + 1 + c.answerAfter;
        // Called directly because a tap would use the pointer that one case holds down, and would
        // add frames of its own before the send.
        page->OnClickNext();  // Finish
        Step();
        ASSERT_EQ(page->State(), QuestionnairePageState::Send);
        int frames = 0;
        // The bound of 40 turns a message that never ends into a failed count instead of an
        // endless loop.
        while ((page->State() == QuestionnairePageState::Send ||
                page->State() == QuestionnairePageState::EndMsg) &&
               frames < 40) {
            EXPECT_TRUE(Shown(*page, "SafeArea/Middle/EndText"));
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        // Released before the next case, which would otherwise start with the pointer still held
        // and end its message early.
        if (c.held) platform::loop::Input::QueueFrame({platform::loop::InputEvent::Up(0, {5, 5})});
        ASSERT_TRUE(RunToClose(*page));
        closed = 0;
    }
    EXPECT_EQ(Answers().size(), 4u);
}

// There is no page to answer and, on questionnaire 1, no skip either, so the page has to finish by
// itself. It still sends one call, not marked as a skip and with an empty array, and calls the
// opener back.
TEST_F(QuestionnairePageTest, AQuestionnaireWithoutPagesEndsAsAnswered) {
    auto data = std::make_shared<QuestionnaireData>();
    data->QuestionId = 1;
    FirstQuestionnairePageWindow* page = Open(data);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunToClose(*page)) << "the page does not stay on an introduction without buttons";
    EXPECT_EQ(closed, 1);
    const auto sent = Answers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0]["is_skip"].AsBool());
    EXPECT_TRUE(AnsweredPages(sent[0]).empty());
}

TEST_F(QuestionnairePageTest, AnswersTheServerDidNotTakeAreKeptAndSentAtTheNextStart) {
    auto data = ThreePages(1);
    FirstQuestionnairePageWindow* page = Open(data);
    ASSERT_NE(page, nullptr);
    TapNext();
    TapOption(*page, 2, 0);
    TapNext();
    TapNext();
    // The quotation marks check that the text survives being written to the kept file and into the
    // answer text.
    ASSERT_TRUE(TypeText("InputField", "More \"mystery\""));
    RunQueuedInput();
    // Scripted just before Finish, so that no earlier call uses up the failing reply.
    ScriptServerError();
    ASSERT_TRUE(TapObject("NextButton"));  // Finish
    ASSERT_TRUE(RunToClose(*page)) << "the page ends as after a send";
    ExpectErrorDialog();
    EXPECT_EQ(closed, 1);
    const std::string path = FirstQuestionnairePageWindow::KeptAnswersPath();
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<QuestionnaireData> kept = FirstQuestionnairePageWindow::KeptAnswers();
    ASSERT_EQ(kept.size(), 1u);
    // Compared as the text that would be sent, so a field lost in the file shows up here and not
    // first at the resend.
    EXPECT_EQ(game::QuestionnaireAnswerText(kept[0]), game::QuestionnaireAnswerText(*data));
    // Refused calls are recorded too, so later counts are taken from this number: one failed and
    // one accepted resend make refused + 2.
    const std::size_t refused = Answers().size();

    // The next start: one resend that fails keeps them, the next one sends them and forgets them.
    int done = 0;
    ScriptServerError();
    // The callback reports that the attempt is over, not that it succeeded; it is called after a
    // failure as well, with the answers still kept.
    FirstQuestionnairePageWindow::ResendKeptAnswers([&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }, 60));
    ExpectErrorDialog();
    EXPECT_EQ(FirstQuestionnairePageWindow::KeptAnswers().size(), 1u);

    FirstQuestionnairePageWindow::ResendKeptAnswers([&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }, 60));
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto sent = Answers();
    ASSERT_EQ(sent.size(), refused + 2);
    EXPECT_EQ(sent.back()["question_id"].AsString(), "1");
    EXPECT_FALSE(sent.back()["is_skip"].AsBool());
    EXPECT_EQ(sent.back()["answer_data"].AsString(), game::QuestionnaireAnswerText(*data));
    Server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_EQ(h.State().Questionnaires.Answered.count(1), 1u) << "the server took them";
    });

    // No frame runs between the call and the check, so with nothing kept the callback must come
    // from inside the call itself.
    FirstQuestionnairePageWindow::ResendKeptAnswers([&] { ++done; });
    EXPECT_EQ(done, 3) << "nothing kept: done at once";
    EXPECT_EQ(Answers().size(), refused + 2);
}

TEST_F(QuestionnairePageTest, KeptAnswersRefusedAtEveryStartAreDroppedAfterTheLastAttempt) {
    auto data = ThreePages(2);
    data->IsSkip = true;
    data->AnsweredPageCount = 0;
    ScriptServerError();
    bool sent = true;
    int called = 0;
    // The send routine runs here without any page, on the manager that carries the routine. It
    // keeps the refused answers itself and passes false to its callback.
    m_managers->GetComponent<game::TRUIManager>()->StartRoutine(
        FirstQuestionnairePageWindow::SendAnswerQuestionnaire(data, [&](bool ok) {
            sent = ok;
            ++called;
        }));
    ASSERT_TRUE(RunUntil([&] { return called == 1; }, 60));
    ExpectErrorDialog();
    EXPECT_FALSE(sent);
    // The first send does not count as an attempt. The check at the top of the loop shows the
    // answers still kept before the last attempt; they go only once that one has failed too.
    for (int attempt = 1; attempt <= FirstQuestionnairePageWindow::MaxResendAttempts; ++attempt) {
        SCOPED_TRACE("resend " + std::to_string(attempt));
        ASSERT_EQ(FirstQuestionnairePageWindow::KeptAnswers().size(), 1u);
        bool done = false;
        ScriptServerError();
        FirstQuestionnairePageWindow::ResendKeptAnswers([&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }, 60));
        ExpectErrorDialog();
    }
    EXPECT_TRUE(FirstQuestionnairePageWindow::KeptAnswers().empty());
    EXPECT_FALSE(std::filesystem::exists(FirstQuestionnairePageWindow::KeptAnswersPath()));
    // The log was cleared before the last resend, so this message comes from that attempt.
    EXPECT_TRUE(Log().Contains("dropped"));
}

TEST_F(QuestionnairePageTest, ABrokenKeptFileIsLoggedAndRemovedAndNothingIsSent) {
    struct Case {
        const char* name;
        std::string content;
    };
    std::string many;
    // Builds 17 entries joined by commas, with ids 0 to 16. They are well formed one by one, so it
    // is their number that gets the file refused.
    for (int i = 0; i < 17; ++i)
        many += std::string(i ? "," : "") + R"({"QuestionId": )" + std::to_string(i) + "}";
    // Covers different points at which reading can fail: the JSON itself, the version, a field's
    // type, the file's size (one byte over the limit) and the number of entries. They all end the
    // same way, with the file gone, so a bad file cannot hold up later starts.
    const Case cases[] = {
        {"no JSON", "{\"Version\": 1, \"Answers\": ["},
        {"an unknown version", R"({"Version": 7, "Answers": []})"},
        {"a field of the wrong kind", R"({"Version": 1, "Answers": [{"QuestionId": "one"}]})"},
        {"too long", std::string(FirstQuestionnairePageWindow::MaxKeptFileBytes + 1, ' ')},
        {"too many answers", R"({"Version": 1, "Answers": [)" + many + "]}"},
    };
    const std::string path = FirstQuestionnairePageWindow::KeptAnswersPath();
    // No answers have been kept in this test, so the folder may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before the resend reads it.
        std::ofstream(path, std::ios::binary) << c.content;
        Log().Clear();
        int done = 0;
        FirstQuestionnairePageWindow::ResendKeptAnswers([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(Log().Contains("do not read")) << Log().Tail();
    }
    // Lets a few frames pass so that a call started by mistake could still reach the server before
    // the count is checked.
    Frames(3);
    EXPECT_TRUE(Answers().empty());
}

class QuestionnairePageLayout : public QuestionnairePageTest,
                                public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // The parameter is already set when the fixture is constructed, so the screen size can be
    // passed on before the UI is set up.
    QuestionnairePageLayout() : QuestionnairePageTest(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(QuestionnairePageLayout, EveryPageReadsWell) {
    auto data = ThreePages(2);
    FirstQuestionnairePageWindow* page = Open(data);
    ASSERT_NE(page, nullptr);
    const auto screen = ui_test::ScreenRectOf(GetParam());
    for (const char* where : {"introduction", "single choice", "multiple choice", "free text"}) {
        SCOPED_TRACE(where);
        // The free text page is checked with text in its field, so the typed answer is part of
        // what must read well.
        if (page->PageIndex() == 2) {
            ASSERT_TRUE(TypeText("InputField", "More chapters, please"));
            RunQueuedInput();
        }
        ui_test::ExpectTemplateReadable(page->GetGameObject(), screen);
        // Ticked after the check, so the single choice is checked with no option on; the tick is
        // needed for Next to lead on.
        if (page->PageIndex() == 0) TapOption(*page, 2, 0);
        TapNext();
    }
    SCOPED_TRACE("end message");
    // The last tap in the loop was Finish. Two frames later the answer may or may not have come,
    // so either state is accepted; the end text shows in both.
    ASSERT_TRUE(page->State() == QuestionnairePageState::Send ||
                page->State() == QuestionnairePageState::EndMsg);
    EXPECT_TRUE(Shown(*page, "SafeArea/Middle/EndText"));
    ui_test::ExpectTemplateReadable(page->GetGameObject(), screen);
}

// Runs the layout test once for each screen, a 9:16 and a taller 1:2 one of the same width.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, QuestionnairePageLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
