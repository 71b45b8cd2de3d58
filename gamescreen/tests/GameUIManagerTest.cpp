// The in-game UI manager: the modal stack's orders, hiding, overlay and raycast rules, the
// page openers and their caching, missing templates, the canvas fade and the input routines.
#include <gtest/gtest.h>

#include "app/GlobalSceneManager.h"
#include "app/testing/GameTestEngine.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/IGameClearUI.h"
#include "gamescreen/IGameUI.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "pages/QTEPageWindow.h"
#include "platform/render/Blur.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/storage/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"

using namespace game;
using platform::storage::Resources;

namespace {

// Fixture that builds the manager by hand: a root object with the manager and a camera child that
// carries both backdrop effects. The tests push modals and windows, then read the result from the
// active flags, the raycast setting and the two effects.
class GameUIManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& root = CreateObject("GameUIManager", true);
        auto& camera = CreateObject("UICamera", true, &root.GetTransform());
        blur = &camera.AddComponent<platform::render::Blur>();
        overlay = &camera.AddComponent<platform::render::ScreenOverlay>();
        ui = &root.AddComponent<GameUIManager>();
        ui->UICamera = camera.AddComponent<platform::render::Camera>();
        // The camera and its effects are in place before the screen is built, and modals can be
        // made under ModalWrap from here on.
        ui->BuildScreen();
    }

    // Makes a modal of type T under ModalWrap but does not show it. The overlay type and the hide
    // flag are set here so that they are already in place when the test passes the modal to
    // ShowModal, which acts on them.
    template <class T = TRUIModal>
    T& Modal(const std::string& name, UIOverlayType overlayType, bool hideOthers) {
        auto& modal = CreateObject(name, true, ui->ModalWrap.Get()).AddComponent<T>();
        modal.OverlayType = overlayType;
        modal.HideOtherModals = hideOthers;
        return modal;
    }
    bool Active(const TRUIBase& m) const { return m.GetGameObject().ActiveSelf(); }
    // "gray", "blur", "gray+blur" or "none", from the camera's effects.
    std::string Backdrop() const {
        // The case with both effects on has to be tested first, otherwise it would be reported as
        // gray alone.
        const bool g = overlay->Enabled(), b = blur->Enabled();
        return g && b ? "gray+blur" : g ? "gray" : b ? "blur" : "none";
    }

    GameUIManager* ui = nullptr;
    platform::render::Blur* blur = nullptr;
    platform::render::ScreenOverlay* overlay = nullptr;
};

}  // namespace

TEST_F(GameUIManagerTest, ModalStackOrdersHidesAndRestoresTheTopsBackdrop) {
    // Three modals are stacked with orders 1, 2 and 3. The first two leave the others visible, the
    // third hides them, so the test covers both kinds of push before it unwinds the stack from the
    // top.
    auto& gray = Modal("Gray", UIOverlayType::GRAY, false);
    ui->ShowModal(gray, nullptr, nullptr);
    EXPECT_EQ(gray.Order(), 1) << "the first modal gets order 1";
    EXPECT_EQ(Backdrop(), "gray");
    EXPECT_FALSE(ui->CanvasReceivesRaycasts()) << "a modal covers the game canvas";

    auto& beside = Modal("Beside", UIOverlayType::GRAY_BLUR, false);
    ui->ShowModal(beside, nullptr, nullptr);
    EXPECT_TRUE(Active(gray)) << "a modal that does not hide others leaves them visible";
    EXPECT_EQ(Backdrop(), "gray+blur");

    auto& blurred = Modal("Blur", UIOverlayType::BLUR, true);
    ui->ShowModal(blurred, nullptr, nullptr);
    EXPECT_EQ(blurred.Order(), 3);
    // The hide flag of the new top reaches all the modals below it, not just the one directly
    // underneath.
    EXPECT_FALSE(Active(gray));
    EXPECT_FALSE(Active(beside));
    EXPECT_EQ(Backdrop(), "blur");

    blurred.Hide();
    EXPECT_TRUE(Active(beside)) << "the next lower modal comes back";
    EXPECT_EQ(Backdrop(), "gray+blur") << "with its own backdrop";
    EXPECT_FALSE(ui->CanvasReceivesRaycasts());

    // Closing from the top down leaves the stack empty, which is the state that turns both effects
    // off and gives the canvas its raycasts back.
    beside.Hide();
    gray.Hide();
    EXPECT_TRUE(ui->Modals().Empty());
    EXPECT_EQ(Backdrop(), "none");
    EXPECT_TRUE(ui->CanvasReceivesRaycasts()) << "the last modal closing unblocks the canvas";
}

TEST_F(GameUIManagerTest, OverTheShopModalsLeaveTheOthersAndCloseAllChangesNothing) {
    auto& low = Modal("Low", UIOverlayType::GRAY, false);
    ui->ShowModal(low, nullptr, nullptr);
    // The override beats the modal's own flag: Over asks to hide the others, yet Low stays active.
    GlobalSceneManager::overrideBackHidingModals = BackHidingOverride::FALSE;
    auto& over = Modal("Over", UIOverlayType::GRAY, true);
    ui->ShowModal(over, nullptr, nullptr);
    EXPECT_TRUE(Active(low)) << "hide-others is overridden while the shop is open";
    ui->CloseAllModals();
    EXPECT_EQ(ui->Modals().Entries().size(), 2u) << "close-all does nothing while the shop is open";
    EXPECT_TRUE(Active(over));

    // DISABLED hands the decision back to each modal's own flag, so Top hides both modals below
    // it. It also ends the test without an override in this shared setting.
    GlobalSceneManager::overrideBackHidingModals = BackHidingOverride::DISABLED;
    auto& top = Modal("Top", UIOverlayType::GRAY, true);
    ui->ShowModal(top, nullptr, nullptr);
    EXPECT_FALSE(Active(low));
    EXPECT_FALSE(Active(over));
}

TEST_F(GameUIManagerTest, NewModalGoesAboveTheHighestOrder) {
    // Five modals are shown without hiding one another and receive orders 1 to 5.
    std::vector<TRUIModal*> modals;
    for (int i = 0; i < 5; ++i) {
        modals.push_back(&Modal("M" + std::to_string(i), UIOverlayType::GRAY, false));
        ui->ShowModal(*modals.back(), nullptr, nullptr);
    }
    // Indices 1 to 3 carry orders 2 to 4, so closing them leaves a gap between 1 and 5. An order
    // taken from the count of open modals would be 3 and would land below the one at 5; taking the
    // highest order plus one gives 6.
    for (int i : {1, 2, 3}) modals[static_cast<std::size_t>(i)]->Hide();
    auto& next = Modal("Next", UIOverlayType::GRAY, false);
    ui->ShowModal(next, nullptr, nullptr);
    EXPECT_EQ(next.Order(), 6) << "over orders 1 and 5";
}

TEST_F(GameUIManagerTest, WaitingModalStaysHiddenUnderTheMenuUntilItCloses) {
    // The menu is a special case for the waiting modal: the waiting modal is pushed on top of it,
    // but is not activated while the menu is open.
    auto& menu = Modal<ModalCommonMenu>("Menu", UIOverlayType::GRAY, true);
    ui->ShowModal(menu, nullptr, nullptr);
    auto& waiting = Modal<ModalWaitingScenario>("Waiting", UIOverlayType::BLUR, false);
    ui->ShowModal(waiting, nullptr, nullptr);
    EXPECT_FALSE(Active(waiting)) << "pushed over the menu it stays hidden";
    EXPECT_EQ(Backdrop(), "blur") << "while the backdrop already follows it";
    EXPECT_FALSE(ui->CanvasReceivesRaycasts()) << "the menu's raycast block stays";

    // Closing the menu leaves the waiting modal as the only entry. It becomes active at that point
    // without a second ShowModal call, and unlike the menu it does not block the canvas.
    menu.Hide();
    EXPECT_TRUE(Active(waiting)) << "the menu closing brings the waiting modal up";
    EXPECT_TRUE(ui->CanvasReceivesRaycasts()) << "the game stays usable under the waiting modal";
}

TEST_F(GameUIManagerTest, WaitingModalAloneLeavesTheCanvasTakingTaps) {
    // Without a menu below it, the waiting modal shows at once, and still does not block the
    // canvas.
    auto& waiting = Modal<ModalWaitingScenario>("Waiting", UIOverlayType::GRAY, false);
    ui->ShowModal(waiting, nullptr, nullptr);
    EXPECT_TRUE(Active(waiting));
    EXPECT_TRUE(ui->CanvasReceivesRaycasts());
}

TEST_F(GameUIManagerTest, CloseAllModalsClearsTheStackAndTheBackdrop) {
    // Both modals share one counter, so the total tells whether the hidden lower one ran its
    // callback as well. Top hides Low, and the expected count is 1: Low leaves the stack without
    // its callback, so code that relies on the close callback is not told in that case.
    int closed = 0;
    auto& low = Modal("Low", UIOverlayType::GRAY, false);
    ui->ShowModal(low, nullptr, [&](const UIData&) { ++closed; });
    auto& top = Modal("Top", UIOverlayType::BLUR, true);
    ui->ShowModal(top, nullptr, [&](const UIData&) { ++closed; });
    ui->CloseAllModals();
    EXPECT_EQ(closed, 1) << "only the shown modal closes with its callback";
    EXPECT_TRUE(ui->Modals().Empty());
    EXPECT_EQ(Backdrop(), "none") << "also with a lower modal that was hidden";
    EXPECT_TRUE(ui->CanvasReceivesRaycasts());
    // The stack is empty right after the call, while the objects under ModalWrap are counted one
    // step later.
    Step();
    EXPECT_EQ(ui->ModalWrap->ChildCount(), 0);
}

TEST_F(GameUIManagerTest, MissingTemplatesEnterNothingAndAreLoggedWithTheirKey) {
    // A failed load returns null and must leave no entry behind, since an entry without a modal
    // would keep the canvas blocked. The same is checked for windows.
    EXPECT_EQ(ui->ShowModal("Modals/NoSuchModal", nullptr, nullptr, true), nullptr);
    EXPECT_TRUE(ui->Modals().Empty());
    EXPECT_EQ(ui->ShowWindow("Windows/NoSuchPage", nullptr, nullptr, true), nullptr);
    EXPECT_TRUE(ui->Windows().empty());
    EXPECT_TRUE(Log().Contains("Modals/NoSuchModal"));
    EXPECT_TRUE(ui->CanvasReceivesRaycasts()) << "a modal that never opened blocks nothing";

    // The components loaded in SetUp are dropped first, so that LoadComponents has to look up the
    // changed table entry. The key exists but its path leads to no template, and the log is
    // expected to name the key.
    ui->Clear();
    EngineV1PrefabTable::Table().Set("GAME_TEXT_SCROLLER_UI", "Prefabs/Game/EngineV1/Missing");
    ui->LoadComponents();
    EXPECT_EQ(ui->GameText(), nullptr);
    EXPECT_TRUE(Log().Contains("GAME_TEXT_SCROLLER_UI"));
    ui->ChangeText("no box", true);  // the forwards do nothing without a text box
    EXPECT_NE(ui->FadeScreen(), nullptr) << "the other components still load";
}

TEST_F(GameUIManagerTest, PageOpenersPassTheirDataAndKeepTheirPages) {
    // The arguments are read back from the page one by one: answer type, first-time flag, three
    // lives and the command ids 4 and 7.
    auto* choice = ui->OpenChoiceSelect(nullptr, ChoiceAnswerType::Group, true, 3, {4, 7});
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->AnswerType(), ChoiceAnswerType::Group);
    EXPECT_TRUE(choice->IsFirstTime());
    EXPECT_EQ(choice->CurrentLife(), 3);
    EXPECT_EQ(choice->SelectedChoiceCommandIdList(), (std::vector<int>{4, 7}));

    auto* qte = ui->OpenQTE(nullptr);
    ASSERT_NE(qte, nullptr);
    ASSERT_NE(qte->Param(), nullptr);
    EXPECT_FALSE(Active(*choice)) << "a page opens over the others";

    auto* questionnaire = ui->OpenQuestionnaire(true);
    ASSERT_NE(questionnaire, nullptr);
    EXPECT_TRUE(questionnaire->IsOverStory());
    // The count is taken after the first questionnaire has opened, so a refused second call has to
    // leave it unchanged as well as return null.
    const std::size_t windows = ui->Windows().size();
    EXPECT_EQ(ui->OpenQuestionnaire(false), nullptr) << "a second call in the chapter opens nothing";
    EXPECT_EQ(ui->Windows().size(), windows);

    auto* endings = ui->OpenEndingList(nullptr);
    ASSERT_NE(endings, nullptr);
    EXPECT_FALSE(endings->IsUIManager());
    EXPECT_FALSE(ui->IsMenuEnd()) << "the ending list is showing";
    // Deactivating the object hides the page without closing it, so the next call finds the same
    // page and activates it again. Only Close, further down, makes the menu count as ended.
    endings->GetGameObject().SetActive(false);
    EXPECT_EQ(ui->OpenEndingList(nullptr), endings) << "re-opened, not made again";
    EXPECT_TRUE(Active(*endings));
    EXPECT_FALSE(endings->IsUIManager()) << "with its old data";

    endings->Close();
    EXPECT_TRUE(ui->IsMenuEnd());
}

TEST_F(GameUIManagerTest, MenuEndEventRunsOnceTheLastModalCloses) {
    auto& menu = Modal<ModalCommonMenu>("Menu", UIOverlayType::GRAY, true);
    ui->ShowModal(menu, nullptr, nullptr);
    int ran = 0;
    // The event is set while the menu is open and has to wait for it. The frames after Hide give
    // it time to run, and the exact count of 1 would also show a second run.
    ui->SetMenuEndEvent([&] { ++ran; });
    Frames(3);
    EXPECT_EQ(ran, 0);
    menu.Hide();
    Frames(2);
    EXPECT_EQ(ran, 1);
}

// The menu asks the in-game manager whenever it lives, here outside a chapter, and lands under
// its modal layer (the façade's modals go onto the canvas instead).
TEST_F(GameUIManagerTest, TheMenuOpensUnderTheInGameModalLayer) {
    auto* menu = ModalCommonMenu::Show(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetTransform().Parent(), ui->ModalWrap.Get());
    EXPECT_TRUE(ui->IsShowModal<ModalCommonMenu>());
    EXPECT_TRUE(menu->HideOtherModals);
}

TEST_F(GameUIManagerTest, FadeCanvasRunsItsCompletionAlsoWhenAlreadyThere) {
    int done = 0;
    // The canvas is put at its target without a fade, so the FadeCanvas call that follows has
    // nothing to animate. Its callback must still run, and does so inside the call: the count is 1
    // before a frame has passed. A flow that waits for the callback would otherwise stop here.
    ui->FadeCanvasDirectly(true);
    ui->FadeCanvas(true, [&] { ++done; });
    EXPECT_EQ(done, 1) << "at the target the flow continues at once";

    ui->FadeCanvas(false, [&] { ++done; });
    auto* group = ui->m_CanvasObj->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    // After a quarter of the interval the alpha must lie strictly between the two ends, which
    // proves that the fade is gradual and has not completed early.
    Seconds(ui->fadeCanvasInterval / 4);
    EXPECT_EQ(done, 1) << "a running fade completes at its end";
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    // Together with the first quarter this makes one and a quarter intervals, safely past the end.
    Seconds(ui->fadeCanvasInterval);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(GameUIManagerTest, TextBoxShowsOnlyWhenNeitherHiddenNorPaused) {
    // GameText gives the box through its general type; the cast proves which class was loaded.
    auto* log = dynamic_cast<GameTextScrollerUI*>(ui->GameText());
    ASSERT_NE(log, nullptr) << "the dialogue log is the text box";
    EXPECT_FALSE(log->GetGameObject().ActiveSelf()) << "hidden until the script shows it";
    ui->SetTextBoxHidden(false);
    EXPECT_TRUE(log->GetGameObject().ActiveSelf());
    ui->SetPaused(true);
    EXPECT_FALSE(log->GetGameObject().ActiveSelf());
    // Ending the pause brings the box back without another SetTextBoxHidden call, so the pause
    // must not overwrite the hidden setting.
    ui->SetPaused(false);
    EXPECT_TRUE(log->GetGameObject().ActiveSelf());
}

TEST_F(GameUIManagerTest, SecondNameInputEndsAfterAFrameAndOpensNothing) {
    // A minimal template with a plain TRUIModal is registered under the input's path. The test
    // needs just the entry on the stack and the data passed to it, not the input field.
    Resources::AddVirtual("Prefabs/Modals/ModalInput.json",
                          std::string(R"({ "name": "ModalInput", "rect": { "size": [600, 400] },
                                          "components": [ { "type": "TRUIModal" } ] })"));
    auto first = ui->StartRoutine(ui->OpenInputNickName(true));
    Step();
    ASSERT_TRUE(GameUIManager::IsNameInputOpen());
    ASSERT_EQ(ui->Modals().Entries().size(), 1u);
    // Entries are sorted by order, so the last one is the top modal.
    auto* input = ui->Modals().Entries().rbegin()->second.ui.Get();
    const auto data = input->Data();
    EXPECT_EQ(std::any_cast<int>(*data.GetItem("limit")), 10);
    EXPECT_TRUE(std::any_cast<bool>(*data.GetItem("allowHide")));

    // The second routine finds an input already open and ends by itself, while the first keeps
    // waiting for its own modal. One entry on the stack shows that nothing was opened on top.
    auto second = ui->StartRoutine(ui->OpenInputNickName(false));
    Frames(2);
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(first.IsDone());
    EXPECT_EQ(ui->Modals().Entries().size(), 1u);

    // Closing the modal is what releases the first routine and clears the open flag. The flag is
    // asked of the class, not of one manager, so leaving it set would also affect later inputs.
    input->Hide();
    Frames(2);
    EXPECT_FALSE(GameUIManager::IsNameInputOpen());
    EXPECT_TRUE(first.IsDone());
}

TEST_F(GameUIManagerTest, WindowsStackAndTheNextOneComesBackWhenTheTopCloses) {
    // The windows get orders 1, 2 and 3. Just the first and the third ask to hide the others.
    TRUIBase* first = ui->ShowWindow("Windows/GameOverPage", nullptr, nullptr, true);
    TRUIBase* beside = ui->ShowWindow("Windows/QTEPage", nullptr, nullptr, false);
    ASSERT_TRUE(first && beside);
    EXPECT_TRUE(Active(*first)) << "opened without hiding the others";
    TRUIBase* top = ui->ShowWindow("Windows/ChoiceSelectPage", nullptr, nullptr, true);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Order(), 3);
    EXPECT_FALSE(Active(*first));
    EXPECT_FALSE(Active(*beside));
    EXPECT_TRUE(ui->CanvasReceivesRaycasts()) << "windows leave the raycast setting alone";

    top->Hide();
    // One window comes back per close. The first stays hidden, although it was visible next to
    // this one before the top opened.
    EXPECT_TRUE(Active(*beside)) << "the highest remaining window comes back";
    EXPECT_FALSE(Active(*first));

    // The reference is taken before the windows are destroyed and turns false afterwards; the raw
    // pointers must not be used after that point.
    platform::Ref<TRUIBase> kept(first);
    ui->CloseAllWindow();
    Step();
    EXPECT_TRUE(ui->Windows().empty());
    EXPECT_FALSE(kept) << "closing all destroys the windows";
}

TEST_F(GameUIManagerTest, JumpInputAcceptsOnlyCommandIdsOfTheRunningChapter) {
    auto& runner = StartChapter<CommandThreadV1>("()One\n()Two\n()Three\n");
    // The upper bound is read from the runner, so the cases below do not depend on how many
    // commands the script is parsed into.
    const int commands = static_cast<int>(runner.Commands().size());
    auto routine = ui->StartRoutine(ui->OpenInputJumpCommand());
    Step();
    ASSERT_EQ(ui->Modals().Entries().size(), 1u);
    TRUIBase* input = ui->Modals().Entries().rbegin()->second.ui.Get();
    const auto data = input->Data();
    // The cast has to name the exact function type that was stored, or any_cast throws.
    const auto validate =
        std::any_cast<std::function<bool(const std::string&)>>(*data.GetItem("validateFunc"));
    // Accepted ids run from 0 to the command count minus one. The count itself is the first id
    // outside, and 1x shows that a leading number is not enough: the whole text has to be one.
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {{"0", true},
                 {std::to_string(commands - 1), true},
                 {std::to_string(commands), false},
                 {"-1", false},
                 {"two", false},
                 {"", false},
                 {"1x", false}};
    for (const auto& c : cases) EXPECT_EQ(validate(c.text), c.accepted) << "'" << c.text << "'";

    // The confirm callback is called directly and moves the runner to command 2. The input is
    // closed separately, and that is what lets the routine finish.
    std::any_cast<std::function<void(const std::string&)>> (*data.GetItem("cbOk"))("2");
    EXPECT_EQ(runner.CommandId(), 2);
    input->Hide();
    Frames(2);
    EXPECT_TRUE(routine.IsDone()) << "the routine ends once the input has closed";
}

// The modal layer lies on the game canvas, which stops taking taps while a modal is open: the
// modal itself must still take them.
TEST_F(GameUIManagerTest, AMessageModalOverTheGameScreenTakesItsTaps) {
    int ok = 0, cancel = 0;
    ui->ShowMessageModal("Try again?", "Connection", [&] { ++ok; }, [&] { ++cancel; }, true);
    Frames(3);
    ASSERT_EQ(ui->Modals().Entries().size(), 1u);
    EXPECT_FALSE(ui->CanvasReceivesRaycasts()) << "the game screen under the modal takes no taps";
    ASSERT_TRUE(TapObject("ok"));
    // Closing may take several frames, so the stack is polled. The counters are read after a few
    // more frames, when a late or repeated callback would show too.
    ASSERT_TRUE(RunUntil([&] { return ui->Modals().Empty(); }, 120));
    Frames(3);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(ui->CanvasReceivesRaycasts());
}

// The HUD and the chapter-clear screen load with the other components (the screen hidden); the
// HUD shows exactly while the UI is not hidden, the text box's shown state overriding it when
// it is set last; after Clear both are absent and the chapter-end forwards do nothing.
TEST_F(GameUIManagerTest, TheHudAndTheClearScreenLoadAndFollowTheFlags) {
    IGameUI* hud = ui->HUD();
    ASSERT_NE(hud, nullptr) << Log().Tail();
    IGameClearUI* clear = ui->ClearScreen();
    ASSERT_NE(clear, nullptr) << Log().Tail();
    // The interface has no game object of its own to ask, so the cast goes to the base class that
    // Active accepts.
    auto* screen = dynamic_cast<TRUIBase*>(clear);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Active(*screen)) << "the chapter-clear screen is hidden until the chapter ends";
    EXPECT_FALSE(hud->Visible()) << "hidden until the script shows the UI";

    // The steps run in order on one manager, and each starts from the state the previous one left.
    // The last setter wins: showing the text box makes the HUD visible although the UI was just
    // hidden, and showing the UI does so although the pause is still on.
    const struct {
        const char* step;
        std::function<void()> act;
        bool visible;
    } steps[] = {
        {"UI shown", [&] { ui->SetUIHidden(false); }, true},
        {"UI hidden", [&] { ui->SetUIHidden(true); }, false},
        {"text box shown", [&] { ui->SetTextBoxHidden(false); }, true},
        {"paused", [&] { ui->SetPaused(true); }, false},
        {"UI shown while paused", [&] { ui->SetUIHidden(false); }, true},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(hud->Visible(), s.visible) << s.step;
    }

    ui->Clear();
    EXPECT_EQ(ui->HUD(), nullptr);
    EXPECT_EQ(ui->ClearScreen(), nullptr);
    // Neither callback runs once the screens are gone, not even as an immediate completion, so a
    // caller that waits for one gets no answer after Clear.
    int finished = 0;
    ui->ShowGameClearUI(ScenarioRef{1, "", 2, "", 3, 1}, {}, [&](const ScenarioRef&) { ++finished; });
    ui->ShowGetTicket(2, [&] { ++finished; });
    ui->ShowUI();
    ui->UpdateUIVisible();
    Frames(5);
    EXPECT_EQ(finished, 0);
    ui->LoadComponents();
    EXPECT_NE(ui->HUD(), nullptr) << "loaded again for the next chapter";
    EXPECT_NE(ui->ClearScreen(), nullptr);
}
