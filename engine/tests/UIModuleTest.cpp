// The UI module: its keywords into the "ui" state parts, and their presentation on the game
// scene — the text box with nicknames and tags, hidden text and UI, quake on the background
// camera, fades and flashes on the fade screen, popups and the loading screen on the page host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "canvas/CanvasManager.h"
#include "data/UserDataManager.h"
#include "engine/SceneStateManager.h"
#include "engine/UIModule.h"
#include "engine/tests/ModuleStage.h"
#include "engine/testing/ScriptedPages.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIStoryScreen.h"

using namespace game;
using engine_test::ScriptedPages;

namespace {

// Commands reach the module by three ways from the base: Offer hands over one command with its
// arguments, Run takes a script and returns the keywords that were refused, and Apply is used
// where the presentation is checked right after. Content queues a line and WaitPoint presents it.
class UIModuleStage : public engine_test::ModuleStage {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        module = &AddModule<UIModule>();
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        ui->BuildScreen();
        pages = std::make_unique<ScriptedPages>(engine);
        SceneStateManager::Init();
    }
    void TearDown() override {
        // The pages were built on the engine, so they go before the base takes the stage down.
        pages.reset();
        ModuleStage::TearDown();
    }
    void Content(const std::string& speaker, const std::string& text) {
        // The third argument is the id of the speaking character, left empty here; the name-plate
        // test passes it itself.
        EXPECT_TRUE(Offer("content", {speaker, text, "", ""}));
    }
    // The name as the plate shows it, without the padding that centres short names.
    std::string Speaker() const {
        std::string name = ui->GameText()->GetSpeakerName();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    // The whole line, once typed.
    std::string Line() const {
        // The typing is finished first, so the text can be compared without waiting for it. The
        // call therefore changes the screen, although the method is const.
        ui->GameText()->CompleteTypeAnimation();
        return ui->GameText()->GetContext();
    }
    // Looked up again at each call, so a test sees the current state after a ResetState instead of
    // holding an old reference.
    UIModuleState& Permanent() { return State().GetPermanent<UIModuleState>(); }
    UIModuleApply& Immediate() { return State().GetImmediate<UIModuleApply>(); }

    UIModule* module = nullptr;
    GameUIManager* ui = nullptr;
    std::unique_ptr<ScriptedPages> pages;
};

}  // namespace

TEST_F(UIModuleStage, KeywordsWriteTheirStateParts) {
    using Axis = CameraManager::QuakeAxis;
    // With fewer than three arguments the whole quake falls back to horizontal, 0.3 and 0.3:
    // quake(1, v) ignores both its time and its axis. With three they are time, axis and power.
    // "v" and "vertical" both mean PORTRAIT.
    const struct {
        const char* script;
        Axis axis;
        float time;
        float power;
    } quakes[] = {
        {"quake", Axis::HORIZONTAL, 0.3f, 0.3f},
        {"quake(1, v)", Axis::HORIZONTAL, 0.3f, 0.3f},
        {"quake(1, v, 2)", Axis::PORTRAIT, 1.0f, 2.0f},
        {"quake(0.5, vertical, 4)", Axis::PORTRAIT, 0.5f, 4.0f},
        {"quake(0.5, h, 4)", Axis::HORIZONTAL, 0.5f, 4.0f},
    };
    for (const auto& q : quakes) {
        // Without the reset, a quake left by the row before would satisfy the check for a script
        // that wrote none.
        SceneStateManager::ResetState();
        ASSERT_TRUE(Run(q.script).empty()) << q.script;
        ASSERT_TRUE(Immediate().Quake) << q.script;
        EXPECT_EQ(Immediate().Quake->Axis, q.axis) << q.script;
        EXPECT_FLOAT_EQ(Immediate().Quake->Time, q.time) << q.script;
        EXPECT_FLOAT_EQ(Immediate().Quake->Power, q.power) << q.script;
    }
    SceneStateManager::ResetState();
    EXPECT_TRUE(Run("quake(x, v, 2)").empty()) << "a malformed quake is taken, not passed on";
    EXPECT_FALSE(Immediate().Quake);
    EXPECT_TRUE(Log().Contains("not a number"));

    // A colour part that is not given counts as 1, but one that cannot be read counts as 0. So
    // flash(r:0.5, b:x) gives 0.5 for red, 1 for the missing green and 0 for blue.
    const struct {
        const char* script;
        std::vector<float> color;
    } flashes[] = {
        {"flash", {1, 1, 1}},
        {"flash(g:0)", {1, 0, 1}},
        {"flash(r:0.5, b:x)", {0.5f, 1, 0}},
    };
    for (const auto& f : flashes) {
        SceneStateManager::ResetState();
        ASSERT_TRUE(Run(f.script).empty()) << f.script;
        EXPECT_TRUE(Immediate().Flash) << f.script;
        EXPECT_EQ(Immediate().FlashColor, f.color) << f.script;
    }

    // The bare keyword hides. An argument hides only if it reads as true, in any case; "maybe" and
    // "0" are no booleans and show instead.
    const struct {
        const char* script;
        bool hideText;
        bool hideUI;
    } hides[] = {
        {"hide_text", true, false}, {"hide_text(false)", false, false}, {"hide_text(maybe)", false, false},
        {"hide_ui", false, true},   {"hide_ui(TRUE)", false, true},     {"hide_ui(0)", false, false},
    };
    for (const auto& h : hides) {
        SceneStateManager::ResetState();
        // Set by hand, so the hide_ui rows, which expect false, rest on a known value and not on
        // what the reset leaves.
        Permanent().HideText = false;
        ASSERT_TRUE(Run(h.script).empty()) << h.script;
        EXPECT_EQ(Permanent().HideText, h.hideText) << h.script;
        EXPECT_EQ(Permanent().HideUI, h.hideUI) << h.script;
    }

    SceneStateManager::ResetState();
    // The three keywords write separate members, so one step can carry them together.
    ASSERT_TRUE(Run("popup(A, B)\nfadeout\nshow_loading").empty());
    ASSERT_TRUE(Immediate().Popup);
    EXPECT_EQ(Immediate().Popup->Title, "A");
    EXPECT_EQ(Immediate().Popup->Content, "B");
    EXPECT_TRUE(SceneStateManager::IsApplyRequested()) << "a popup is presented at once";
    EXPECT_EQ(Immediate().Fade, FadeDirection::OUT);
    EXPECT_TRUE(Immediate().ShowLoading);
    // A keyword of no module on this stage comes back as refused, which shows that the empty
    // results above mean something.
    EXPECT_EQ(Run("unlock_achievement"), std::vector<std::string>{"unlock_achievement"});
}

TEST_F(UIModuleStage, ContentShowsTheLineWithNicknameAndTagsAndShowsTheTextBox) {
    Put("canvas", "<canvas><character name=\"Mia\" nickname=\"Mimi\"/><character name=\"Leo\"/></canvas>");
    // The tag and its value are put in the map before the line is offered; the tag is replaced
    // when the line is shown.
    CanvasManager::SwapTextTags()["[CryptographInputData]"] = "42";
    ASSERT_NE(ui->GameText(), nullptr);
    Content("Leo", "Hi");
    WaitPoint();
    EXPECT_FALSE(ui->TextBoxHidden());
    // Hidden first, so that the next line has to bring the box back by itself.
    Apply("hide_text");
    EXPECT_TRUE(ui->TextBoxHidden());

    Content("Mia", "The code was [CryptographInputData]");
    WaitPoint();
    EXPECT_EQ(Speaker(), "Mimi");
    EXPECT_EQ(Line(), "The code was 42");
    EXPECT_FALSE(ui->TextBoxHidden()) << "shown in the same presentation as the line";

    // Leo has no nickname and keeps his name. The empty speaker must clear the plate, not leave
    // the name of the row before, and Mia then shows that the nickname is found again.
    const struct {
        const char* speaker;
        const char* shown;
    } speakers[] = {{"Leo", "Leo"}, {"", ""}, {"Mia", "Mimi"}};
    for (const auto& s : speakers) {
        Content(s.speaker, "Next");
        WaitPoint();
        EXPECT_EQ(Speaker(), s.shown) << s.speaker;
        EXPECT_EQ(Line(), "Next");
    }

    Apply("hide_ui");
    EXPECT_TRUE(ui->UIHidden());
    Apply("hide_ui(false)");
    EXPECT_FALSE(ui->UIHidden());
}

TEST_F(UIModuleStage, QuakeFlashAndFadeReachTheCameraAndTheFadeScreen) {
    GameObject* camera = GameObject::Find("BackgroundCamera");
    ASSERT_NE(camera, nullptr);
    const glm::vec3 start = camera->GetTransform().Position();
    Apply("quake(0.5, v, 10)");
    // The largest distance over the steps is kept, because a shaking camera may be near its start
    // at any single moment and is back there once the quake ends.
    float reachY = 0, reachX = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        reachY = std::max(reachY, std::abs(camera->GetTransform().Position().y - start.y));
        reachX = std::max(reachX, std::abs(camera->GetTransform().Position().x - start.x));
    }
    EXPECT_GT(reachY, 1.0f) << "a portrait quake shakes up and down";
    // Exactly zero, since the other axis must not be touched at all.
    EXPECT_EQ(reachX, 0.0f);

    FadeScreenUI* fade = ui->FadeScreen();
    ASSERT_NE(fade, nullptr);
    Apply("fadeout");
    EXPECT_TRUE(fade->IsFading());
    // Slightly longer than the 0.5 s fade, so the coverage has reached its end value and can be
    // compared with 1, and after the fade in with 0.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f) << "out to black in 0.5 s";
    Apply("fadein");
    Seconds(0.6);
    EXPECT_FLOAT_EQ(fade->Coverage(), 0.0f);

    Apply("flash(g:0)");
    // The flash is checked by its log entry, whose numbers are the colour: green is 0 as given,
    // red and blue are 1 by default.
    EXPECT_TRUE(Log().Contains("flash 1 0 1"));
}

TEST_F(UIModuleStage, APopupWaitsForOkAndOneLoadingScreenIsOpenAtATime) {
    // Named arguments here; the keyword test above passes the same two by position, title first.
    Apply("popup(title:Note, content:Read this)");
    ASSERT_EQ(pages->messages.size(), 1u);
    EXPECT_EQ(pages->messages[0].title, "Note");
    EXPECT_EQ(pages->messages[0].message, "Read this");
    EXPECT_FALSE(module->IsReady()) << "the runner waits while the popup is open";
    pages->PressOk();
    EXPECT_TRUE(module->IsReady());

    Apply("hide_loading");
    // Hiding without an open loading screen must not reach the page host. The same holds for the
    // second hide at the end, where the count stays at 1.
    EXPECT_EQ(pages->loadingHidden, 0) << "nothing to close";
    Apply("show_loading");
    Apply("show_loading");
    EXPECT_EQ(pages->loadingShown, 1) << "the open loading screen is kept";
    Apply("hide_loading");
    EXPECT_EQ(pages->loadingHidden, 1);
    Apply("hide_loading");
    EXPECT_EQ(pages->loadingHidden, 1);
}

// In solo play the tags of both players give the local user's name; otherwise they give nothing,
// in the speaker as well as in the text. With Rin the line reads "Hello Rin, and Rin.", without it
// "Hello , and .".
TEST_F(UIModuleStage, PlayerNameTagsNameTheUserInSoloPlay) {
    auto& user = CreateObject("UserDataManager").AddComponent<UserDataManager>();
    user.UserLocal().DefaultName("Rin");
    const struct {
        bool solo;
        const char* shown;
    } cases[] = {{true, "Rin"}, {false, ""}};
    for (const auto& c : cases) {
        Game().IsSolo = c.solo;
        Content("[name:p1]", "Hello [name:p2], and [name:p1].");
        WaitPoint();
        EXPECT_EQ(Speaker(), c.shown) << c.solo;
        EXPECT_EQ(Line(), std::string("Hello ") + c.shown + ", and " + c.shown + ".") << c.solo;
        // Both cases offer the same speaker and text. A blank line between them keeps the second
        // from being taken as a repeat of the first, which would add no new line.
        Content("", "");
        WaitPoint();
    }
}

namespace {

// The in-game screen, recording the name-plate colour of each new message.
class PlateRecorder : public GameUIStoryScreen {
public:
    // One entry for each new message, in order; an empty string stands for no colour.
    std::vector<std::string> colors;
    void AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                       const std::string& speakerObjectId, const std::string& position) override {
        colors.push_back(namePlateColor);
        // Passed on to the real screen, so recording does not change what is shown.
        GameUIStoryScreen::AddTextDialog(speaker, namePlateColor, speakerObjectId, position);
    }
};

}  // namespace

TEST_F(UIModuleStage, EachNewLineColoursItsNamePlateByWhoseCharacterSpeaks) {
    PlateRecorder recorder;
    // The recorder lives on this test's stack, so the current screen must be put back however the
    // test ends, also when an ASSERT returns early. Being declared after the recorder, this is
    // destroyed first, and the current screen never points to a dead object.
    struct Restore {
        StoryScreen* screen;
        ~Restore() { StoryScreen::SetCurrent(screen); }
    } restore{StoryScreen::Current()};
    StoryScreen::SetCurrent(&recorder);

    Content("Mia", "No user data");
    WaitPoint();
    ASSERT_EQ(recorder.colors, std::vector<std::string>{""}) << "no colour without the user data";

    auto& users = CreateObject("UserDataManager").AddComponent<UserDataManager>();
    // The user's own character is c0 and the partner's is c2. The rows below follow from that: own
    // is red, partner is blue, and c9, which belongs to neither, is gray. A speaker written as a
    // name tag is red even with c9 as its character.
    users.UserScenarioSaveDataIndividual.emplace().CharaResourceId = CharaResourceId::Parse("c0,l");
    users.PartnerUserScenarioSaveDataIndividual.emplace().CharaResourceId = CharaResourceId::Parse("c2,l");
    const struct {
        const char* speaker;
        const char* character;
        const char* color;
    } cases[] = {
        {"Mia", "c0", "red"}, {"Leo", "c2", "blue"}, {"Ann", "c9", "gray"}, {"[name:c9]", "c9", "red"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Offer("content", {c.speaker, "Line", c.character, ""}));
        WaitPoint();
        EXPECT_EQ(recorder.colors.back(), c.color) << c.speaker;
    }
    // The line without user data and the four rows, one plate each: no line was reported twice or
    // skipped.
    EXPECT_EQ(recorder.colors.size(), 5u);
}

TEST_F(UIModuleStage, ALineRepeatedBySameSpeakerAddsNoBubbleAnotherSpeakerDoes) {
    auto* log = dynamic_cast<GameTextScrollerUI*>(ui->GameText());
    ASSERT_NE(log, nullptr);
    auto bubbles = [&] {
        std::size_t n = 0;
        // The list can hold empty entries, so its size is not the number of bubbles.
        for (const auto& item : log->Items()) n += item ? 1 : 0;
        return n;
    };
    // A bubble is added when the speaker or the text differs from the line before. Mia's second
    // "Hi" changes neither and stays at 1, Leo's "Hi" changes the speaker, "Bye" changes the text,
    // and the empty speaker counts as another one, which ends at 4.
    const struct {
        const char* speaker;
        const char* text;
        std::size_t bubbles;
    } steps[] = {{"Mia", "Hi", 1}, {"Mia", "Hi", 1}, {"Leo", "Hi", 2}, {"Leo", "Bye", 3}, {"", "Bye", 4}};
    for (const auto& s : steps) {
        Content(s.speaker, s.text);
        WaitPoint();
        // Time for a bubble to appear before counting, so that an unwanted one for the repeated
        // line would be seen too.
        Seconds(1);
        EXPECT_EQ(bubbles(), s.bubbles) << s.speaker << ": " << s.text;
    }
}
