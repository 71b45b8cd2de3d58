// The dialogue log with its real bubble templates: ten bubbles newest first, the add step's
// three animations, positions, alpha, content size, the history restore, typing and the drag
// that must not count as a tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "canvas/CanvasManager.h"
#include "engine/CommandV1.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameUIManager.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"

using namespace game;

namespace {

// The tests drive the log through ui, as the game does, and use log to look at its bubbles,
// content and view. Both lead to the same object, since log is ui->GameText() cast to its concrete
// type. A failed cast is fatal in SetUp, so gtest then skips the test body.
class DialogueLog : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ui = &CreateObject("GameUIManager", true).AddComponent<GameUIManager>();
        ui->BuildScreen();
        if (TRUIBase* loading = ui->Loading()) loading->Hide();
        ui->SetTextBoxHidden(false);
        log = dynamic_cast<GameTextScrollerUI*>(ui->GameText());
        ASSERT_NE(log, nullptr);
    }
    // The order matters: AddTextDialog makes the bubble, and the two calls after it fill in the
    // newest one. An empty speaker gives a narration bubble. Without typing the text goes straight
    // to the log, so it can be read at once.
    void Add(const std::string& speaker, const std::string& text, bool typing = false,
             const std::string& position = "left") {
        ui->AddTextDialog(speaker, "", "", position);
        ui->ChangeSpeakerText(speaker);
        if (typing)
            ui->ChangeText(text, true);
        else
            log->SetContext(text, false, 0.01f);
    }
    // Skips empty entries, so an index here counts live bubbles, newest first. The pointers are
    // plain and do not notice when a bubble is destroyed; a test that outlives one holds a
    // platform::Ref instead.
    std::vector<GameTextScrollerItemUI*> Bubbles() const {
        std::vector<GameTextScrollerItemUI*> out;
        for (const auto& item : log->Items())
            if (item) out.push_back(item.Get());
        return out;
    }
    // Each bubble right below the newer ones: -(height x index) for bubbles of one height,
    // and no overlap where talk and narration bubbles differ.
    void ExpectStacked(const char* when) {
        // Y goes down from 0 and each bubble starts where the newer ones end. With heights of 100,
        // 60 and 100 the expected positions are 0, -100 and -160.
        float below = 0;
        for (auto* bubble : Bubbles()) {
            EXPECT_FLOAT_EQ(bubble->AnchoredY(), -below) << when << ": " << bubble->GetContext();
            below += bubble->Height();
        }
    }

    GameUIManager* ui = nullptr;
    GameTextScrollerUI* log = nullptr;
};

}  // namespace

TEST_F(DialogueLog, EleventhMessagePushesTheOldestOutWithTheThreeAnimations) {
    for (int i = 1; i <= 10; ++i) Add("Mia", "Line " + std::to_string(i));
    Seconds(0.5);
    // Taken before the eleventh message, because the log's list drops this bubble as soon as that
    // message is added. The Ref tests false once the bubble is destroyed, where a plain pointer
    // would dangle.
    platform::Ref<GameTextScrollerItemUI> oldest(Bubbles().back());
    ASSERT_EQ(oldest->GetContext(), "Line 1");

    Add("Mia", "Line 11");
    // Read before any frame runs: the list is already down to ten although the pushed-out bubble
    // still exists and is only starting to shrink.
    auto bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 10u) << "at most ten bubbles";
    EXPECT_EQ(bubbles.front()->GetContext(), "Line 11") << "newest first";
    EXPECT_EQ(bubbles.back()->GetContext(), "Line 2");
    ASSERT_TRUE(oldest);
    EXPECT_TRUE(oldest->RemoveAnimatin());
    EXPECT_TRUE(bubbles.front()->NewAnimation());
    for (std::size_t i = 1; i < bubbles.size(); ++i) EXPECT_TRUE(bubbles[i]->LogAnimation()) << i;

    // 0.15 s lies between the 0.1 s shrink and the 0.25 s growth, so one look tells them apart.
    // The second wait brings the total to 0.30 s, past the end of the growth as well.
    Seconds(0.15);
    EXPECT_FALSE(oldest) << "the pushed-out bubble shrinks away in 0.1 s and is destroyed";
    EXPECT_TRUE(bubbles.front()->NewAnimation()) << "the new one grows for 0.25 s";
    EXPECT_FALSE(bubbles[1]->LogAnimation());
    Seconds(0.15);
    EXPECT_FALSE(bubbles.front()->NewAnimation());
    EXPECT_EQ(bubbles.front()->GetTransform().LocalScale(), glm::vec3(1, 1, 1));
    ExpectStacked("after the moves");

    EXPECT_FLOAT_EQ(bubbles[0]->GroupAlpha(), 1.0f);
    for (std::size_t i = 1; i < bubbles.size(); ++i) EXPECT_FLOAT_EQ(bubbles[i]->GroupAlpha(), 0.7f) << i;
    float total = 0;
    for (auto* b : bubbles) total += b->Height();
    // The content is never shorter than the view. Bubbles totalling 300 in a view of 500 give 500,
    // and a total of 1200 gives 1200.
    EXPECT_FLOAT_EQ(log->Content()->Size().y, std::max(total, log->ViewRect()->Size().y));
}

TEST_F(DialogueLog, InactiveLogDropsTheOldestAtOnceAndPlacesWithoutAnimation) {
    for (int i = 1; i <= 10; ++i) Add("Mia", "Line " + std::to_string(i));
    Seconds(0.5);
    // The ten bubbles settle first, so no animation is left over from them and any found later
    // would come from the eleventh message. Hiding the box before that message is what makes the
    // log inactive.
    ui->SetTextBoxHidden(true);
    platform::Ref<GameTextScrollerItemUI> oldest(Bubbles().back());
    Add("", "Line 11");
    Step();
    EXPECT_FALSE(oldest);
    for (auto* b : Bubbles()) {
        EXPECT_FALSE(b->NewAnimation());
        EXPECT_FALSE(b->LogAnimation());
    }
    ExpectStacked("inactive");
}

TEST_F(DialogueLog, TalkAndNarrationBubblesAndTheirNames) {
    Add("Mia", "Hello.");
    auto* talk = Bubbles().front();
    EXPECT_EQ(talk->GetGameObject().Name(), "GameTextScrollerTalkItemUI");
    EXPECT_EQ(talk->GetSpeakerName(), "Mia       ") << "padded to ten characters";
    EXPECT_TRUE(talk->m_speakerBox->GetGameObject().ActiveSelf());

    Add("Alexandrina", "Hi.");
    EXPECT_EQ(Bubbles().front()->GetSpeakerName(), "Alexandrina") << "ten or more stay as they are";

    Add("", "The rain stops.");
    auto* narration = Bubbles().front();
    EXPECT_EQ(narration->GetGameObject().Name(), "GameTextScrollerNarrationItemUI");
    // The text box answers for its newest bubble. An empty speaker stays empty and is not padded
    // to ten spaces.
    EXPECT_EQ(ui->GameText()->GetSpeakerName(), "");
    EXPECT_EQ(ui->GameText()->GetContext(), "The rain stops.");
}

TEST_F(DialogueLog, PositionWordsAndTheSwapList) {
    // Case is ignored, and an empty or unknown word falls back to the centre. Swapping exchanges
    // left and right only, so the centre stays where it is.
    struct Case {
        const char* word;
        bool swap;
        DialogPosition expected;
    } cases[] = {
        {"LEFT", false, DialogPosition::Left},     {"Right", false, DialogPosition::Right},
        {"center", false, DialogPosition::Center}, {"", false, DialogPosition::Center},
        {"up", false, DialogPosition::Center},     {"left", true, DialogPosition::Right},
        {"right", true, DialogPosition::Left},     {"center", true, DialogPosition::Center},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameTextScrollerUI::ParsePosition(c.word, c.swap), c.expected) << c.word << " " << c.swap;

    // The call returns a reference, so this assignment changes the manager's own list. Mia's id is
    // in it, so "left" puts her text at +30; Kai's is not, so the same word gives -30.
    CanvasManager::SwapLocationObjectIdList() = {"mia"};
    ui->AddTextDialog("Mia", "", "mia", "left");
    EXPECT_FLOAT_EQ(Bubbles().front()->m_textBg->GetTransform().AsRect()->AnchoredPosition().x, 30.0f)
        << "a swapped speaker's left is the right";
    ui->AddTextDialog("Kai", "", "kai", "left");
    EXPECT_FLOAT_EQ(Bubbles().front()->m_textBg->GetTransform().AsRect()->AnchoredPosition().x, -30.0f);
}

TEST_F(DialogueLog, SecondMoveWhileMovingKeepsTheFirstTarget) {
    Add("Mia", "One");
    auto* bubble = Bubbles().front();
    bubble->StartLogAnimation(-100, 0.1f);
    // Asked for while the first move is still running, so it is ignored. The wait of 0.2 s is
    // twice the length of a move, which leaves time for the bubble to reach -100 and stop.
    bubble->StartLogAnimation(-500, 0.1f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(bubble->AnchoredY(), -100.0f);
}

TEST_F(DialogueLog, RestoreShowsTheLastTenMessagesUntyped) {
    std::vector<std::unique_ptr<MessageCommand>> history;
    std::vector<std::string> texts;  // what the messages' texts point into
    // The messages point into these strings. Without the reserve, growing the vector could move
    // the strings and leave earlier messages pointing at freed memory.
    texts.reserve(25);
    // Plain pointers to messages that history owns. Each message has its own allocation, so its
    // address holds while history grows.
    std::vector<const MessageCommand*> messages;
    for (int i = 1; i <= 25; ++i) {
        auto m = std::make_unique<MessageCommand>();
        // Every third message has no speaker, so 18, 21 and 24 are narration among the last ten
        // and the stacking check covers both kinds of bubble.
        if (i % 3 != 0) m->Speaker = "Mia";
        m->Text = texts.emplace_back("<b>Message</b> " + std::to_string(i));
        m->Position = "left";
        messages.push_back(m.get());
        history.push_back(std::move(m));
    }
    ui->RestoreLogHistory(messages);
    auto bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 10u);
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        // Newest first: index 0 is message 25 and index 9 is message 16.
        EXPECT_EQ(bubbles[i]->GetContext(), "<b>Message</b> " + std::to_string(25 - i)) << i;
        EXPECT_FALSE(bubbles[i]->TypeWriting()) << i;
    }
    EXPECT_FALSE(ui->GameText()->TypeWriting());
    ExpectStacked("after the restore");
    ui->RestoreLogHistory({});
    EXPECT_EQ(Bubbles().size(), 10u) << "an empty history changes nothing";
}

TEST_F(DialogueLog, TypingRevealsTheTextAndATapCompletesItWithItsTags) {
    Add("Mia", "<b>Hello</b> there, this is typed", true);
    EXPECT_TRUE(ui->GameText()->TypeWriting());
    // After 0.031 s at least three letters show. The unrevealed rest stays in the string behind a
    // fully transparent colour tag, so GetContext returns more than the visible text until typing
    // ends. The tags already in the text are not counted as letters.
    Seconds(0.031);
    const std::string partial = ui->GameText()->GetContext();
    EXPECT_EQ(partial.rfind("<b>Hel", 0), 0u) << partial;
    EXPECT_NE(partial.find("<color=#00000000>"), std::string::npos) << partial;

    ui->GameText()->CompleteTypeAnimation();
    EXPECT_FALSE(ui->GameText()->TypeWriting());
    EXPECT_EQ(ui->GameText()->GetContext(), "<b>Hello</b> there, this is typed");

    ui->RestartTextAnimation();
    EXPECT_TRUE(ui->GameText()->TypeWriting()) << "a restart types the last text again";
    Seconds(0.5);
    EXPECT_FALSE(ui->GameText()->TypeWriting());
    EXPECT_EQ(ui->GameText()->GetContext(), "<b>Hello</b> there, this is typed");
}

TEST_F(DialogueLog, TypingEndsOnTheLastCharacter) {
    const std::string line = "That is my mirror. It always agrees with me.";
    // The line has 44 characters. At 1/30 s a step there are only 30 frames in the second, so some
    // frames must reveal several letters; at 0.007 s there are far more frames than letters.
    // Either way typing must end exactly on the whole line.
    for (double step : {1.0 / 60, 1.0 / 30, 0.007}) {
        Clock().SetStep(step);
        Add("Mia", line, true);
        Seconds(1.0);
        EXPECT_FALSE(ui->GameText()->TypeWriting()) << step;
        EXPECT_EQ(ui->GameText()->GetContext(), line) << step;
    }
}

TEST_F(DialogueLog, WithoutTypingTheTextShowsWhole) {
    ui->AddTextDialog("Mia", "", "", "left");
    auto* bubble = Bubbles().front();
    // The flag belongs to the bubble, so it is set after the bubble exists and before its text
    // arrives. It overrides the typing argument of ChangeText, and a restart respects it too.
    bubble->UseTypeAnimation = false;
    ui->ChangeText("All at once", true);
    EXPECT_FALSE(bubble->TypeWriting());
    EXPECT_EQ(bubble->GetContext(), "All at once");
    ui->RestartTextAnimation();
    EXPECT_FALSE(bubble->TypeWriting());
}

TEST_F(DialogueLog, ClearLeavesAnEmptyLogAsTallAsItsView) {
    // Only the last of the five lines is typed, so the log is cleared in the middle of typing and
    // has to stop that as well.
    for (int i = 0; i < 5; ++i) Add("Mia", "Line", i == 4);
    ui->ClearTextDialog();
    // The frame lets the removed bubbles leave the content before its children are counted.
    Step();
    EXPECT_TRUE(Bubbles().empty());
    EXPECT_FALSE(ui->GameText()->TypeWriting());
    EXPECT_EQ(log->Content()->ChildCount(), 0);
    EXPECT_FLOAT_EQ(log->Content()->Size().y, log->ViewRect()->Size().y);
}

TEST_F(DialogueLog, DraggingTheLogCancelsTheTapButATapOnItCounts) {
    for (int i = 0; i < 10; ++i) Add("Mia", "Line " + std::to_string(i));
    Seconds(0.5);
    int taps = 0;
    ui->TapEvent->OnTap.Add([&] { ++taps; });
    const auto view = platform::drive::UiQuery::ScreenRect(log->m_scrollRect->GetGameObject());
    ASSERT_TRUE(view);
    const glm::vec2 centre = view->center();
    TapScreen(centre);
    Step();
    EXPECT_EQ(taps, 1) << "the log does not swallow a plain tap";

    // The drag, held at its end: the press is cancelled while it runs, and the release
    // makes no tap (and ends the cancel with the press).
    using platform::loop::InputEvent;
    // Each inner list is one frame of input. The finger goes down at the centre, then moves 20
    // further in each of ten frames, 200 in all.
    std::vector<std::vector<InputEvent>> drag{{InputEvent::Down(0, centre)}};
    for (int i = 1; i <= 10; ++i) drag.push_back({InputEvent::Move(0, centre + glm::vec2(0, 20.0f * i))});
    Touches(drag);
    EXPECT_TRUE(ui->TapEvent->TouchCancel());
    // The finger lifts where the last move left it, so the release adds no movement of its own.
    Touches({{InputEvent::Up(0, centre + glm::vec2(0, 200))}});
    Step();
    EXPECT_EQ(taps, 1) << "a drag that scrolls the log is no tap";
    EXPECT_FALSE(ui->TapEvent->TouchCancel());
}

// While its first bubbles grow in, the log moves its own content (the view clamps and springs
// it); a click made meanwhile is still a tap, and each one advances.
TEST_F(DialogueLog, AClickWhileTheFirstBubblesLayOutIsATap) {
    int taps = 0;
    ui->TapEvent->OnTap.Add([&] {
        ++taps;
        Add("Mia", "Line " + std::to_string(taps + 1), true);
    });
    Add("Mia", "Welcome to Sorvane.", true);
    const auto view = platform::drive::UiQuery::ScreenRect(log->m_scrollRect->GetGameObject());
    ASSERT_TRUE(view);
    const glm::vec2 at = view->center();
    using platform::loop::InputEvent;
    for (int line = 1; line <= 4; ++line) {
        SCOPED_TRACE(line);
        // Three frames are about 0.05 s, well short of the 0.25 s a new bubble takes to grow, so
        // the press lands while the log is still moving.
        Frames(3);
        // Held for a few frames, as a mouse click is.
        Touches({{InputEvent::Down(0, at)}, {}, {}, {}, {InputEvent::Up(0, at)}});
        Step();
        EXPECT_EQ(taps, line);
        EXPECT_FALSE(ui->TapEvent->TouchCancel());
    }
    // The welcome line plus one for each of the four taps.
    EXPECT_EQ(Bubbles().size(), 5u);
}
