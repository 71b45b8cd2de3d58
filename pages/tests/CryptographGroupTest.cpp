// The cipher-puzzle page between two devices in one process (GroupPlayStage): this device's page
// on the real in-game UI, the partner's page on its own playback controller in the same room.
// Both go through Open and Input together; the input person's outcome reaches the partner through
// "cs"/"cid" and both close only once both show Close; a countdown that runs out and a penalty
// end the puzzle on both; a partner's entry longer than the code is not taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/IndividualScenarioSaveData.h"
#include "data/UserDataManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/RealtimeSession.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameEventTimer.h"
#include "pages/ItemSearch.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/TRUIManager.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

// Runs two cipher pages side by side in the same frames, each speaking for its own room player. A
// test opens this device's page through the in-game UI and the partner's through its own
// controller, then steps frames until the states published in the room reach the expected event.
// Results arrive through callbacks into two lists, so a test can tell both the outcome and that it
// was reported once.
class CryptographGroup : public game::testing::GroupPlayStage<game::testing::LivePageStage> {
protected:
    // Ten values on each wheel and a code of two, so two wheels have to be set. The code is
    // written "4,2", while the entry made from the wheels is the joined "42".
    static CryptographData Puzzle(bool inputPerson, int timeLimit = 0) {
        CryptographData d;
        d.IsInputPerson = inputPerson;
        d.IsSoloPlay = false;
        d.DiallockData = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        d.DiallockCode = "4,2";
        d.TimeLimitSec = timeLimit;
        d.CommandId = 3;
        return d;
    }
    // This device's page, opened as the runner's cipher step does.
    CryptographPageWindow* OpenHere(const CryptographData& d) {
        // The callback collects results instead of keeping the last one, so a page that reported
        // twice would show in the list's size.
        ui->OpenCryptograph(
            d, [this](const CryptographResult& r) { results.push_back(r); }, nullptr);
        Step();
        // The in-game UI holds windows of several kinds, so the page is picked by its type. Null
        // means that it did not open within the one step above.
        for (const auto& [order, window] : ui->Windows())
            if (auto* page = dynamic_cast<CryptographPageWindow*>(window.Get())) return page;
        return nullptr;
    }
    // The partner device's page, on the partner's controller.
    CryptographPageWindow* OpenPartner(const CryptographData& d) {
        // The page is loaded by hand because the in-game UI belongs to this device. The controller
        // under KeyPlayback is what ties the page to the partner's room player.
        auto data = std::make_shared<UIDataMap>();
        (*data)[CryptographPageWindow::KeyData] = d;
        (*data)[CryptographPageWindow::KeyOnResult] = CryptographPageWindow::ResultAction(
            [this](const CryptographResult& r) { partnerResults.push_back(r); });
        (*data)[CryptographPageWindow::KeyPlayback] =
            platform::Ref<GroupScenarioPlaybackController>(partnerPlayback);
        // The page hangs below partnerScreen, so switching that object off stops the partner's
        // page without touching this device. Loading does not start the page; InitialiseUI hands
        // over the data afterwards.
        auto* page = TRUIManager::LoadUIBase<CryptographPageWindow>(
            "Windows/CryptographPage", &partnerScreen->GetTransform(), nullptr, false);
        if (page) TRUIManager::InitialiseUI(*page, data, nullptr);
        return page;
    }
    // A device's own confirmed "cs".
    static CryptographEvent Shows(GroupScenarioManager* device) {
        // The property holds a plain number, which is turned back into the event. Reading it from
        // the device's own player shows what that device has got through to the room, not what its
        // page is about to do.
        return static_cast<CryptographEvent>(
            device->Client()->GetLocalPlayer()->PlayerProperties.CryptographState.GetValue());
    }
    // The page's descendant of that name.
    static platform::scene::GameObject* Part(CryptographPageWindow* page, const std::string& name) {
        // The search stays inside one page. Both pages are built from the same template, so a
        // lookup by name over the whole scene could return the other device's part.
        return page ? FindDescendant(page->GetTransform(), name) : nullptr;
    }
    // Wheels are counted from 1, and wheel 1 is the first digit of the code. A missing page or
    // wheel gives null.
    static platform::scene::GameObject* Up(CryptographPageWindow* page, int k) {
        auto* wheel = Part(page, "CryptoDiallockItem" + std::to_string(k));
        return wheel ? FindDescendant(wheel->GetTransform(), "BtnDiallockUp") : nullptr;
    }
    // The wheels start at "0", so four taps up on the first and two on the second give 42. An
    // ASSERT that fails here leaves only this helper, and the calling test goes on.
    void TurnTo42(CryptographPageWindow* page) {
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Tap(Up(page, 1)));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(Tap(Up(page, 2)));
    }
    // The reference is tested before use, so a page that has been destroyed counts as closed just
    // like a hidden one.
    static bool Open(const platform::Ref<CryptographPageWindow>& page) {
        return page && page->GetGameObject().ActiveInHierarchy();
    }

    std::vector<CryptographResult> results;
    std::vector<CryptographResult> partnerResults;
};

TEST_F(CryptographGroup, OpenAndInputGoInLockstep) {
    const platform::Ref<CryptographPageWindow> here(OpenHere(Puzzle(true)));
    ASSERT_TRUE(here);
    // Enough frames for the page to move on by itself if it did not wait. Its own state stays at
    // Open and Input stays at the front of the queue, which is the sign of a step held back for
    // the partner.
    Frames(30);
    EXPECT_EQ(Shows(group), CryptographEvent::Open) << "Input waits for the partner's page";
    EXPECT_EQ(here->EventQueue().front(), CryptographEvent::Input);
    const platform::Ref<CryptographPageWindow> there(OpenPartner(Puzzle(false)));
    ASSERT_TRUE(there);
    ASSERT_TRUE(RunUntil(
        [&] {
            // Both sides are tested in the same frame, because one device may confirm its state a
            // little earlier than the other.
            return Shows(group) == CryptographEvent::Input && Shows(partnerGroup) == CryptographEvent::Input;
        },
        240));
    EXPECT_TRUE(here->EventQueue().empty());
    EXPECT_TRUE(there->EventQueue().empty());
    EXPECT_FALSE(Part(here.Get(), "ImagePartner")->ActiveSelf()) << "this player types";
    EXPECT_TRUE(Part(there.Get(), "ImagePartner")->ActiveSelf()) << "the partner follows";
    // The partner's OK does nothing.
    there->OnClickOk();
    Frames(10);
    EXPECT_EQ(there->Result().Result, CryptographResultType::NONE);
    EXPECT_EQ(Shows(partnerGroup), CryptographEvent::Input);
}

TEST_F(CryptographGroup, ThePartnerTakesTheAnswerOverAndBothCloseOnlyWhenBothShowClose) {
    const platform::Ref<CryptographPageWindow> here(OpenHere(Puzzle(true)));
    const platform::Ref<CryptographPageWindow> there(OpenPartner(Puzzle(false)));
    ASSERT_TRUE(here && there);
    ASSERT_TRUE(RunUntil(
        [&] {
            return Shows(group) == CryptographEvent::Input && Shows(partnerGroup) == CryptographEvent::Input;
        },
        240));
    // The partner's device stops while the answer goes out.
    partnerScreen->SetActive(false);
    TurnTo42(here.Get());
    ASSERT_TRUE(Tap(Part(here.Get(), "BtnOk")));
    ASSERT_TRUE(RunUntil([&] { return Shows(group) == CryptographEvent::Correct; }, 120));
    // The entry travels in its own property beside the state. The partner's result is later filled
    // from it, without the partner having turned a wheel.
    EXPECT_EQ(group->Client()->GetLocalPlayer()->PlayerProperties.CryptographInputData.GetValue(), "42");
    Frames(60);
    EXPECT_TRUE(Open(here)) << "Close waits for the partner's Close";
    EXPECT_EQ(Shows(group), CryptographEvent::Correct);
    // Held by reference because the notice may be gone when it is asked for again at the end. The
    // check there accepts both a hidden and a destroyed object.
    const platform::Ref<platform::scene::GameObject> waiting(UiQuery::Find("ModalWaitingForSync"));
    EXPECT_TRUE(waiting && waiting->ActiveInHierarchy()) << "the waiting notice holds the screen";

    partnerScreen->SetActive(true);
    // Once the partner runs again it takes the outcome over and shows Close, and only then is the
    // condition for closing met on both sides.
    ASSERT_TRUE(RunUntil([&] { return !Open(here) && !Open(there); }, 120));
    // One result for each device: waiting for the partner must not report the outcome a second
    // time.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(partnerResults.size(), 1u);
    EXPECT_EQ(results[0].Result, CryptographResultType::CORRECT);
    EXPECT_EQ(partnerResults[0].Result, CryptographResultType::CORRECT) << "taken over";
    EXPECT_EQ(partnerResults[0].InputData, "42");
    EXPECT_EQ(Game().LoadedSaveData->ChapterFlags.GetValue("SYS_CRYPTOGRAPH_CORRECT"), 1.0f);
    Frames(2);
    EXPECT_FALSE(waiting && waiting->ActiveInHierarchy()) << "the waiting notice went with the page";
}

TEST_F(CryptographGroup, TheInputPersonsCountdownEndsThePuzzleOnBoth) {
    // Both puzzles carry the same limit of 2 s, so the follower has a countdown of its own that
    // must not decide anything.
    const platform::Ref<CryptographPageWindow> here(OpenHere(Puzzle(true, 2)));
    const platform::Ref<CryptographPageWindow> there(OpenPartner(Puzzle(false, 2)));
    ASSERT_TRUE(here && there);
    ASSERT_TRUE(RunUntil(
        [&] {
            return Shows(group) == CryptographEvent::Input && Shows(partnerGroup) == CryptographEvent::Input;
        },
        240));
    // The partner's own time-up does nothing: the input person's outcome decides.
    there->OnTimeIsUp();
    Frames(5);
    EXPECT_EQ(there->Result().Result, CryptographResultType::NONE);
    EXPECT_FALSE(there->IsDispTimeIsUp());
    ASSERT_TRUE(RunUntil([&] { return Shows(group) == CryptographEvent::TimeIsUp; }, 240));
    // The follower's result is waited for separately, since the outcome needs further frames to
    // travel after this device has confirmed it.
    ASSERT_TRUE(RunUntil([&] { return there->Result().Result == CryptographResultType::TIME_IS_UP; }, 120));
    Frames(2);
    EXPECT_TRUE(Part(here.Get(), "CryptoTimeIsUpItem")->ActiveSelf());
    EXPECT_TRUE(Part(there.Get(), "CryptoTimeIsUpItem")->ActiveSelf()) << "both show the notice";
    // Shorter than the notice of two seconds, so both pages must still be open here. The wait
    // below then covers the rest and the shared Close.
    Seconds(1.5);
    EXPECT_TRUE(Open(here) && Open(there)) << "two seconds of notice";
    ASSERT_TRUE(RunUntil([&] { return !Open(here) && !Open(there); }, 180));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(partnerResults.size(), 1u);
    EXPECT_EQ(results[0].Result, CryptographResultType::TIME_IS_UP);
    EXPECT_EQ(partnerResults[0].Result, CryptographResultType::TIME_IS_UP);
    EXPECT_EQ(Game().LoadedSaveData->ChapterFlags.GetValue("SYS_CRYPTOGRAPH_TIME_IS_UP"), 1.0f);
}

TEST_F(CryptographGroup, APenaltyOnTheInputPersonsDeviceEndsThePuzzleOnBothWithItsNotice) {
    // The penalty is set before the page opens. The page takes it over on opening and sets the
    // counter back to 0, so the same penalty cannot hit a later puzzle.
    ui->EventPenaltyNum = 4;
    // With a limit of 30 s the countdown cannot be what ends the puzzle here.
    const platform::Ref<CryptographPageWindow> here(OpenHere(Puzzle(true, 30)));
    ASSERT_TRUE(here);
    EXPECT_EQ(ui->EventPenaltyNum, 0);
    const platform::Ref<CryptographPageWindow> there(OpenPartner(Puzzle(false, 30)));
    ASSERT_TRUE(there);
    // The room is told EventPenalty and not TimeIsUp, although the result on both sides is
    // TIME_IS_UP. The separate event is what lets the partner choose the right notice.
    ASSERT_TRUE(RunUntil([&] { return Shows(group) == CryptographEvent::EventPenalty; }, 120));
    ASSERT_TRUE(RunUntil([&] { return there->Result().Result == CryptographResultType::TIME_IS_UP; }, 120));
    Frames(2);
    EXPECT_TRUE(Part(there.Get(), "CryptoTimeIsUpItem")->ActiveSelf());
    // The two texts are compared with each other, so the test holds in any language. An ordinary
    // time-up text on the partner's side would differ.
    EXPECT_EQ(UiQuery::TextOf(*Part(there.Get(), "TextTimeIsUp")),
              UiQuery::TextOf(*Part(here.Get(), "TextTimeIsUp")))
        << "the partner shows the penalty notice too";
    // An ordinary time-up notice would have closed after two seconds, so pages still open after
    // 4.5 s show that the longer penalty time applies on both devices.
    Seconds(4.5);
    EXPECT_TRUE(Open(here) && Open(there)) << "five seconds of penalty notice";
    ASSERT_TRUE(RunUntil([&] { return !Open(here) && !Open(there); }, 180));
    ASSERT_EQ(partnerResults.size(), 1u);
    EXPECT_EQ(partnerResults[0].Result, CryptographResultType::TIME_IS_UP);
}

// This device follows; the partner's device is driven by hand on its room player.
TEST_F(CryptographGroup, APartnersEntryLongerThanTheCodeIsNotTaken) {
    struct Case {
        const char* cid;
        const char* taken;
    };
    // The code has two digits. "42" fits and is taken; "421" has three, so the entry stays empty
    // while the outcome that came with it still counts.
    for (const Case& c : {Case{"42", "42"}, Case{"421", ""}}) {
        SCOPED_TRACE(c.cid);
        // The list belongs to the fixture and would otherwise still hold the result of the first
        // case, making the size 2 at the end.
        results.clear();
        const platform::Ref<CryptographPageWindow> here(OpenHere(Puzzle(false)));
        ASSERT_TRUE(here);
        RealtimePlayer* typist = partnerGroup->Client()->GetLocalPlayer();
        // The entry is set before the state, so that a follower who sees the outcome finds its
        // entry already there. The wait ends once the state reads back from the player.
        auto publish = [&](CryptographEvent e, const std::string& cid) {
            typist->PlayerProperties.CryptographInputData.SetValue(cid);
            typist->PlayerProperties.CryptographState.SetValue(static_cast<int>(e));
            return RunUntil(
                [&] { return typist->PlayerProperties.CryptographState.GetValue() == static_cast<int>(e); },
                120);
        };
        ASSERT_TRUE(publish(CryptographEvent::Open, ""));
        ASSERT_TRUE(publish(CryptographEvent::Input, ""));
        // The typist goes on only after the follower has reached Input, which keeps the outcome
        // from arriving while the follower is still opening.
        ASSERT_TRUE(RunUntil([&] { return Shows(group) == CryptographEvent::Input; }, 120));
        ASSERT_TRUE(publish(CryptographEvent::Correct, c.cid));
        ASSERT_TRUE(RunUntil([&] { return here->IsResultReceived(); }, 120));
        EXPECT_EQ(here->Result().Result, CryptographResultType::CORRECT) << "the outcome is taken";
        EXPECT_EQ(here->Result().InputData, c.taken);
        ASSERT_TRUE(RunUntil([&] { return Shows(group) == CryptographEvent::Close; }, 120))
            << "the follower closes first";
        // The follower already shows Close itself, so these frames show that its own Close is not
        // enough to shut the page.
        Frames(10);
        EXPECT_TRUE(Open(here)) << "until the typist shows Close";
        // Close goes out with the entry cleared. The result reported below still has the entry
        // taken with Correct, so a later change of the property must not overwrite it.
        ASSERT_TRUE(publish(CryptographEvent::Close, ""));
        ASSERT_TRUE(RunUntil([&] { return !Open(here); }, 120));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].InputData, c.taken);
    }
}

// The runner: the player whose character is the puzzle's input character types and sees the
// pictures; the other follows with the partner pictures and does not tell the server.
TEST_F(CryptographGroup, TheRunnerMakesThePlayerOfTheInputCharacterType) {
    auto* users = &CreateObject("UserDataManager").AddComponent<UserDataManager>();
    // The command names c1 as the input character and gives each role its own pictures: one for
    // the typist, two in a comma-separated list for the partner.
    const std::string script =
        "cryptograph(chara:c1, \"path:p1\", \"partner_path:q1,q2\", \"dial_lock_data:1,2\", "
        "\"dial_lock_code:1\")\n{\n()In\n}\n()After\n";
    struct Case {
        const char* own;
        bool typing;
        std::vector<std::string> pictures;
        std::vector<std::string> events;
    };
    // The same script runs twice and only the player's own character differs. As c1 the player
    // types, sees p1 and reports the start; as c2 the player follows, sees q1 and q2 and reports
    // nothing.
    for (const Case& c : {Case{"c1", true, {"p1"}, {"begin CODE"}}, Case{"c2", false, {"q1", "q2"}, {}}}) {
        SCOPED_TRACE(c.own);
        users->UserScenarioSaveDataIndividual.emplace();
        users->UserScenarioSaveDataIndividual->CharaResourceId.CharacterId = c.own;
        groupEvents.clear();
        // The case before ends by hiding the page from outside and destroying its runner, so the
        // flag for a running puzzle is put back by hand before a new runner starts.
        ui->IsProccessingCryptograph = false;
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        // The chapter is run only once loading has left INITIALIZING.
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 120));
        runner->Run();
        CryptographPageWindow* page = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The page is caught inside the condition, because it is the runner that opens it
                // and the frame in which it appears is not known beforehand.
                for (const auto& [order, window] : ui->Windows())
                    if (auto* open = dynamic_cast<CryptographPageWindow*>(window.Get())) page = open;
                return page != nullptr;
            },
            120));
        ASSERT_TRUE(page->CryptoData());
        EXPECT_EQ(page->IsInputPerson(), c.typing);
        EXPECT_EQ(page->CryptoData()->CryptographImagePath, c.pictures);
        EXPECT_FALSE(page->CryptoData()->IsSoloPlay);
        EXPECT_EQ(groupEvents, c.events);
        // The page goes first and the runner after it, each with frames to take effect. A page
        // still among the UI's windows could be taken for the next case's page by the search
        // above.
        page->Hide();
        Frames(2);
        platform::scene::Destroy(runner->GetGameObject());
        Frames(2);
    }
}

}  // namespace
