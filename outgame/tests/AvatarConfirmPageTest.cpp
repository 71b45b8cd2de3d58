// The confirm page of avatar creation against a fake avatar screen and the stand-in server in
// process: the two plates (the partner's filled once it is named with a character and look of
// this device's list, waiting again when the partner goes back), OK only while the partner's
// plate is filled, the final decision waiting behind the waiting modal (back to Named when the
// partner leaves its confirm page, the character-select dialog when the partner is back there),
// each device's own avatar choice "010010" then the story reset "050006" and the group game
// start, and a failing server resent on the 1, 2, 4 s schedule behind the waiting modal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "outgame/AvatarCharacterConfirmPageWindow.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "outgame/tests/AvatarPagesFixture.h"
#include "platform/formats/MsgPack.h"
#include "platform/loop/Time.h"
#include "platform/ui/Text.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/RetrySchedule.h"
#include "ui/TRUIManager.h"

namespace {

using game::AvatarCharacterConfirmPageWindow;
using game::AvatarPage;
using game::AvatarSyncState;

// These two ids come back in the expected strings: "RequestGroupGameStart:7,11,0,0" and
// "GroupSave:7,11" begin with the drama and its first episode.
constexpr int DramaId = 7;
constexpr int FirstEpisodeId = 11;

// The device under test has a real page but a fake screen and fake group calls. Tests set the
// partner's state by hand with SetPartner and let the device's own queued state through with
// ConfirmQueue, so each step of the exchange can be held back.
class AvatarConfirmPage : public game::testing::AvatarPagesFixture {
protected:
    void SetUp() override {
        AvatarPagesFixture::SetUp();
        // The API is pointed at the in-process server before the authorisation request below,
        // which would otherwise have nothing to answer it.
        ServeApiFrom(Server, *m_managers);
        game::DramaMasterData drama;
        drama.DramaId = DramaId;
        drama.PackageName = "net.sorvane.demo";
        // A second episode is added so that the reset and the game start have to pick the first
        // one, 11, and not merely the sole entry.
        for (int episode : {FirstEpisodeId, FirstEpisodeId + 1}) {
            drama.EpisodeList.push_back(game::EpisodeMasterData{});
            drama.EpisodeList.back().EpisodeId = episode;
        }
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        Step();
        // The request finishes in a later step, so SetUp waits for its callback; the tests can
        // then send their API calls at once.
        bool authorised = false;
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));

        roads.Install();
        // The pair the room check confirmed; the room's partner is "user_b".
        game::GroupScenarioIdentity identity;
        // The identifier differs on purpose from the room's "user_b", so the recorded choice shows
        // which of the two sources it was built from.
        identity.PlayerId = 12;
        identity.SetPartnerMatchingIdentifier("confirmed_partner");
        roads.identity = identity;
        roads.groupSave = std::make_shared<game::UserSaveData>();
        roads.groupSave->DramaId = DramaId;
        roads.groupSave->EpisodeId = FirstEpisodeId;
        roads.groupSave->SaveSlot = 1;

        // The player's own plate and the choice sent to the server are both checked against these
        // values: "Mia", and "chara_0" with look 0.
        screen.setting.playerName = "Mia";
        screen.setting.characterID = "chara_0";
        screen.setting.looksID = 0;
    }

    // Keeps the page for the helpers below, which use it without a null check, so a test has to
    // open the page successfully before calling them.
    AvatarCharacterConfirmPageWindow* OpenConfirm() {
        page = Open<AvatarCharacterConfirmPageWindow>(AvatarPage::Confirm);
        return page;
    }
    // Plate 0 belongs to this device and plate 1 to the partner.
    bool PartnerWaiting() const { return page->Plates().at(1).IsWaiting(); }
    // A missing text object gives "?", which keeps it apart from the empty name expected on a
    // waiting plate.
    std::string PartnerName() const {
        auto* text = page->Plates().at(1).name.Get();
        return text ? text->Content() : "?";
    }
    // Finding the modal is not enough: its object must also be active in the hierarchy, so a
    // hidden one counts as closed.
    bool WaitingModalOpen() {
        auto* modal = game::ModalFacade::FindOpenModal<game::ModalWaitingScenario>();
        return modal && modal->GetGameObject().ActiveInHierarchy();
    }
    std::vector<platform::Value> Calls(const std::string& id) const {
        return standin::RecordedCalls(Server, id);
    }
    // Checks that OK can be pressed before tapping it, then gives the page two frames to react.
    // The ASSERT macros need a void function.
    void PressOk() {
        ASSERT_TRUE(page->IsOkInteractable());
        ASSERT_TRUE(TapObject("BtnOk"));
        Frames(2);
    }
    // Scripts one failing reply, used up by one request. A test that wants several failures in a
    // row calls this once for each.
    void FailServer() {
        standin::ScriptedReply reply;
        reply.HttpStatus = 500;
        Server.Script("/api", reply);
    }

    standin::StandinServer Server;
    game::testing::FakeGroupRoads roads;
    AvatarCharacterConfirmPageWindow* page = nullptr;
};

TEST_F(AvatarConfirmPage, ThePartnersPlateFillsWhenNamedAndEmptiesWhenThePartnerGoesBack) {
    ASSERT_NE(OpenConfirm(), nullptr);
    const game::AvatarPlayerPlate& self = page->Plates().at(0);
    EXPECT_FALSE(self.IsWaiting());
    EXPECT_EQ(self.name->Content(), "Mia");
    // Look 0 of character 0 comes from the screen's setting; the sprite is found by character
    // first and then by look.
    EXPECT_EQ(self.character->Sprite(), manager->m_avatarDatas[0]->m_spriteStyles[0]);
    EXPECT_FLOAT_EQ(self.character->GetTransform().AsRect()->SizeDelta().x,
                    manager->m_avatarDatas[0]->m_spriteStyles[0]->GetRect().width)
        << "at the sprite's size";
    EXPECT_TRUE(PartnerWaiting());
    EXPECT_FALSE(page->IsOkInteractable());

    // The last two arguments are the character and the look. Both are 1 here, so the plate must
    // show m_avatarDatas[1] with m_spriteStyles[1].
    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 1);
    Frames(2);
    EXPECT_FALSE(PartnerWaiting());
    EXPECT_EQ(PartnerName(), "Kai");
    EXPECT_EQ(page->Plates().at(1).character->Sprite(), manager->m_avatarDatas[1]->m_spriteStyles[1]);
    EXPECT_TRUE(page->IsOkInteractable());

    // The partner leaves its confirm page by Back, then names its avatar again.
    screen.SetPartner(AvatarSyncState::SyncCompleted);
    Frames(2);
    // Leaving Named empties the plate again, name included, and locks OK, so the player cannot
    // confirm a partner who is still choosing.
    EXPECT_TRUE(PartnerWaiting());
    EXPECT_EQ(PartnerName(), "");
    EXPECT_FALSE(page->IsOkInteractable());
    screen.SetPartner(AvatarSyncState::Named, "Ren", 1, 0);
    Frames(2);
    EXPECT_EQ(PartnerName(), "Ren");
    EXPECT_TRUE(page->IsOkInteractable());
}

TEST_F(AvatarConfirmPage, APartnerCharacterOrLookOutsideTheListKeepsThePlateWaiting) {
    struct Case {
        const char* name;
        int index, looks;
    };
    // The list has characters 0 and 1, and character 1 has looks 0 and 1. The cases step just past
    // an upper end (2) or below zero, for the character and for the look in turn.
    const Case cases[] = {
        {"a character past the list", 2, 0},
        {"a negative character", -1, 0},
        {"a look past the character's", 1, 2},
        {"a negative look", 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the partner out of Named before the page opens, so the faulty partner of the
        // previous case is not still in place.
        screen.SetPartner(AvatarSyncState::SyncCompleted);
        ASSERT_NE(OpenConfirm(), nullptr);
        // Cleared for each case, so the count below holds just the messages of this one.
        Log().Clear();
        screen.SetPartner(AvatarSyncState::Named, "Kai", c.index, c.looks);
        // Five frames pass with the faulty partner in place; a message written each frame would be
        // counted several times and not once.
        Frames(5);
        EXPECT_TRUE(PartnerWaiting());
        EXPECT_FALSE(page->IsOkInteractable());
        const auto said = std::count_if(Log().Messages().begin(), Log().Messages().end(), [](const auto& m) {
            return m.Text.find("is not in the character list") != std::string::npos;
        });
        EXPECT_EQ(said, 1) << "said once, not every frame";
    }
}

TEST_F(AvatarConfirmPage, AfterOkAPartnerGoingBackReturnsThisDeviceToNamed) {
    ASSERT_NE(OpenConfirm(), nullptr);
    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 0);
    Frames(2);
    PressOk();
    EXPECT_TRUE(WaitingModalOpen());
    // State 4 is FinalDecision. It is only queued at this point; ConfirmQueue then lets it
    // through, as the room would.
    EXPECT_EQ(screen.calls.back(), "SetSyncState:4");
    screen.ConfirmQueue();
    Frames(3);
    EXPECT_TRUE(WaitingModalOpen()) << "waiting for the partner's OK";

    screen.SetPartner(AvatarSyncState::SyncCompleted);
    Frames(3);
    EXPECT_FALSE(WaitingModalOpen());
    // State 3 is Named, so this device takes back its final decision and OK has to be pressed
    // again once the partner is named anew.
    EXPECT_EQ(screen.calls.back(), "SetSyncState:3");
    EXPECT_TRUE(PartnerWaiting());
    EXPECT_FALSE(page->IsOkInteractable());
    // The return to Named is confirmed before the partner is named again, so the second OK starts
    // with nothing left in the queue.
    screen.ConfirmQueue();

    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 0);
    Frames(2);
    EXPECT_TRUE(page->IsOkInteractable());
    PressOk();
    EXPECT_TRUE(WaitingModalOpen());
    EXPECT_TRUE(Calls("010010").empty()) << "nothing is sent before the partner's OK";
}

TEST_F(AvatarConfirmPage, APartnerBackAtCharacterSelectDuringTheDecisionRaisesTheDialog) {
    ASSERT_NE(OpenConfirm(), nullptr);
    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 0);
    Frames(2);
    PressOk();
    // Still queued: the dialog shows all the same.
    screen.SetPartner(AvatarSyncState::Ready);
    Frames(3);
    EXPECT_FALSE(WaitingModalOpen());
    EXPECT_EQ(OpenMessageTitle(), Text("GSD06_DLG_3C_TITLE"));
    AnswerMessage(true);
    // The change of page follows the answer to the dialog; the dialog by itself just reports what
    // happened.
    EXPECT_EQ(screen.calls.back(), "ChangeWindow:CharacterSelect");
    EXPECT_TRUE(Calls("010010").empty());
}

TEST_F(AvatarConfirmPage, BothOksSendThisDevicesChoiceThenResetTheStoryAndStartTheGame) {
    ASSERT_NE(OpenConfirm(), nullptr);
    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 1);
    Frames(2);
    PressOk();
    screen.ConfirmQueue();
    // Both sides are now at FinalDecision, this device's confirmed and the partner's set, which is
    // what lets the choice go out.
    screen.SetPartner(AvatarSyncState::FinalDecision);
    // State 5 is CharaChoiceReqComp, queued after the server has accepted the choice.
    ASSERT_TRUE(RunUntil([&] { return screen.calls.back() == "SetSyncState:5"; }, 120));

    const std::vector<platform::Value> choices = Calls("010010");
    ASSERT_EQ(choices.size(), 1u);
    const platform::Value& choice = choices[0];
    EXPECT_EQ(choice["chara_name"].AsString(), "Mia");
    // The resource id joins the character's id and the name of the chosen look with a comma.
    EXPECT_EQ(choice["chara_resource_id"].AsString(), "chara_0,style_0") << "look 0 is style_0";
    EXPECT_EQ(choice["drama_id"].AsString(), std::to_string(DramaId));
    EXPECT_EQ(choice["player_id"].AsInt(), 12);
    ASSERT_TRUE(choice["partner_matching_identifiers"].IsArray());
    EXPECT_EQ(choice["partner_matching_identifiers"].AsArray().at(0).AsString(), "confirmed_partner")
        << "the pair the room check confirmed, not the room's player";
    EXPECT_TRUE(WaitingModalOpen());
    EXPECT_TRUE(Calls("050006").empty()) << "the reset waits for the partner's choice";
    EXPECT_FALSE(roads.Called("RequestGroupGameStart:7,11,0,0"));

    // The same two-sided step again: with this device's state 5 confirmed and the partner's in
    // place, the story is reset and then the group game starts.
    screen.ConfirmQueue();
    screen.SetPartner(AvatarSyncState::CharaChoiceReqComp);
    ASSERT_TRUE(RunUntil([&] { return roads.Called("RequestGroupGameStart:7,11,0,0"); }, 240));
    const std::vector<platform::Value> resets = Calls("050006");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]["episode_id"].AsString(), std::to_string(FirstEpisodeId));
    EXPECT_TRUE(roads.Called("GroupSave:7,11"));
    EXPECT_FALSE(WaitingModalOpen());
    EXPECT_EQ(Calls("010010").size(), 1u) << "the choice went once";
}

// Two devices, each with its own confirm page and screen; each sees the other's local player as
// its partner, as the room reports it once confirmed.
TEST_F(AvatarConfirmPage, TwoDevicesEachSendTheirOwnChoiceThenBothResetAndStart) {
    // The second device has its own screen and setting but shares the server, the group calls and
    // the character list with the first, so the recorded calls of both end up in the same place.
    game::testing::FakeAvatarScreen other;
    other.openedPages.clear();
    // The players are the same two as on the first screen with the local one swapped: here
    // "user_b" is the local player and "user_a" the partner.
    other.AddPlayer("user_b", 2, true);
    other.AddPlayer("user_a", 1, false);
    other.dataManager = manager;
    other.setting.genderIdentities = game::AvatarGender::Male;
    other.setting.avatarIndex = 1;
    other.setting.characterID = "chara_1";
    other.setting.playerName = "Kai";
    other.setting.looksID = 1;
    screen.SetSyncState(AvatarSyncState::Named);
    other.SetSyncState(AvatarSyncState::Named);
    // Stands in for the room. Both queues are confirmed first and the local players copied after
    // that, so a state queued since the last call reaches the other device in the same round and
    // not one round later.
    auto relay = [&] {
        screen.ConfirmQueue();
        other.ConfirmQueue();
        screen.MirrorLocalTo(*other.Partner());
        other.MirrorLocalTo(*screen.Partner());
    };
    relay();
    ASSERT_NE(OpenConfirm(), nullptr);
    // The screen is passed as a pointer to the interface, the type the argument is stored under.
    // The map does not own it; "other" has to outlive the second page's use of it.
    auto args = std::make_shared<game::UIDataMap>();
    (*args)[game::IAvatarScreen::WINDOW_ARGS_AVATAR_SCREEN] = static_cast<game::IAvatarScreen*>(&other);
    // The second page gets a parent object of its own and is loaded directly, not through the
    // first screen, so both confirm pages stand open side by side.
    auto* second = game::TRUIManager::LoadUIBase<AvatarCharacterConfirmPageWindow>(
        "Windows/AvatarCharacterConfirmPage",
        &CreateObject("OtherDevice", true, m_manager->m_windowObj.Get()).GetTransform(), args, true);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(RunUntil([&] { return page->IsOkInteractable() && second->IsOkInteractable(); }, 30));
    EXPECT_EQ(PartnerName(), "Kai");
    EXPECT_EQ(second->Plates().at(1).name->Content(), "Mia");

    page->OnClicOk();
    // Sixty rounds with the relay running give the first OK time to reach the other device, so an
    // empty call list shows real waiting and not a state still on its way.
    for (int i = 0; i < 60; ++i) {
        relay();
        Step();
    }
    EXPECT_TRUE(Calls("010010").empty()) << "the first OK waits for the second";
    second->OnClicOk();
    // The relay runs inside the condition, because each device goes on only when it sees the
    // other's new state. Both use the same fake group calls, so two starts mean one from each
    // device.
    ASSERT_TRUE(RunUntil(
        [&] {
            relay();
            return std::count_if(roads.calls.begin(), roads.calls.end(), [](const std::string& c) {
                       return c == "RequestGroupGameStart:7,11,0,0";
                   }) == 2;
        },
        600));

    std::vector<std::string> order;  // the calls of both devices as the server received them
    // Without an id the server's calls come back in the order received, which allows a check
    // across the two devices.
    for (const platform::Value& call : standin::RecordedCalls(Server)) {
        const std::string id = call["id"].AsString();
        if (id == "010010")
            order.push_back(id + " " + call["chara_name"].AsString() + " " +
                            call["chara_resource_id"].AsString());
        if (id == "050006") order.push_back(id);
    }
    ASSERT_EQ(order.size(), 4u);
    // The first two places must hold one choice from each device. Which of them comes first is
    // left open.
    EXPECT_EQ(std::count(order.begin(), order.begin() + 2, "010010 Mia chara_0,style_0"), 1);
    EXPECT_EQ(std::count(order.begin(), order.begin() + 2, "010010 Kai chara_1,style_1"), 1);
    EXPECT_EQ(order[2], "050006") << "neither resets before both choices are in";
    EXPECT_EQ(order[3], "050006");
}

TEST_F(AvatarConfirmPage, AFailingServerIsAskedAgainAfterOneTwoAndFourSecondsBehindTheWaitingModal) {
    ASSERT_NE(OpenConfirm(), nullptr);
    screen.SetPartner(AvatarSyncState::Named, "Kai", 1, 0);
    Frames(2);
    PressOk();
    screen.ConfirmQueue();
    // One failure more than there are delays: the first send and its three resends make four, so
    // the fifth request is the first to succeed.
    for (std::size_t i = 0; i <= game::RetrySchedule::Delays.size(); ++i) FailServer();
    screen.SetPartner(AvatarSyncState::FinalDecision);
    ASSERT_TRUE(RunUntil([&] { return Calls("010010").size() == 1; }, 60));

    // The API client's own dialog of each failure is answered at once here (logged).
    for (std::size_t sends = 1; sends <= game::RetrySchedule::Delays.size(); ++sends) {
        SCOPED_TRACE(sends);
        const double delay = game::RetrySchedule::Delays[sends - 1];
        double waited = 0;
        // Steps until the next send is recorded and adds up the clock meanwhile. The limit of 10
        // seconds ends the loop if nothing is sent, and the count below then fails.
        while (Calls("010010").size() == sends && waited < 10) {
            Step();
            waited += Clock().Step();
            if (waited < delay) {
                EXPECT_TRUE(WaitingModalOpen());
            }
        }
        EXPECT_EQ(Calls("010010").size(), sends + 1);
        EXPECT_GE(waited, delay) << "not sent again before its delay";
        // Half a second is left for the frames between the end of the delay and the arrival of the
        // request.
        EXPECT_LT(waited, delay + 0.5);
    }
    // The fourth failure asks the player; nothing more goes until the OK, which starts the sends
    // over: this one goes through.
    ASSERT_TRUE(RunUntil([&] { return OpenMessageTitle().has_value(); }, 60));
    EXPECT_EQ(OpenMessageTitle(), Text("TITLE_ERROR"));
    // Six seconds is longer than the longest delay of 4, so a further automatic resend would show
    // up in the count.
    Seconds(6);
    EXPECT_EQ(Calls("010010").size(), 4u);
    AnswerMessage(true);
    ASSERT_TRUE(RunUntil([&] { return screen.calls.back() == "SetSyncState:5"; }, 120));
    // Four failed sends and the one after the player's OK make five.
    EXPECT_EQ(Calls("010010").size(), 5u);
    EXPECT_TRUE(WaitingModalOpen()) << "still waiting for the partner's choice";
}

}  // namespace
