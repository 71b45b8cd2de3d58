// The ticket-bonus video modal through its template, a scripted ad network and the stand-in
// server over loopback: the shown count, the video and its claim, and every road that finishes
// with nothing granted.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "base/AudioManager.h"
#include "data/UserSaveData.h"
#include "platform/net/ITransport.h"
#include "platform/services/FakeRewardedNetworkA.h"
#include "platform/services/FakeRewardedNetworkB.h"
#include "platform/services/Services.h"
#include "tools/standin/StandinServer.h"
#include "ui/AdManager.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalTicketBounusAd.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::AdManager;
using game::AudioGroupType;
using game::ModalTicketBounusAd;
using platform::Value;
using platform::services::FakeRewardedNetworkA;
using platform::services::Services;
using platform::services::ShowCompletionState;

// A test opens the dialog with Open, taps it, plays the ad network's part through the fakes, and
// then reads two logs: claims, filled by the server's handler, and finished, filled by the
// dialog's callback. The order in SetUp matters: fakes and server first, then the managers, the
// login, the player's data and finally the ad manager.
class ModalTicketBounusAdTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        Services::SetRewardedNetworkA(&network);
        Services::SetRewardedNetworkB(&second);
        // BaseUrl() below needs a running server. A fatal failure in SetUp makes gtest skip the
        // test body but still run TearDown.
        ASSERT_TRUE(Server.Start().Ok());
        game::ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
        auto* transport = &m_managers->AddComponent<game::NetworkManager>();
        m_managers->AddComponent<game::ApiManager>();
        CreateObject("AudioManager").AddComponent<game::AudioManager>();
        // The claim answers with three tickets, or with the scripted failure.
        Server.WithHandlers([this](standin::StandinHandlers& h) {
            // The handler reads refuseClaim at the time of the call, so a test can change the
            // answer after SetUp. A grant carries group 3 and number 2, which the dialog must hand
            // on as the pair (3, 2).
            h.SetHandler("050021",
                         [this](const Value& call, standin::StandinState&) -> platform::Result<Value> {
                             // GetString() may give null; the placeholder then makes the later
                             // comparison fail with a readable value instead of dereferencing
                             // null.
                             const auto text = [&call](const char* key) {
                                 const std::string* value = call[key].GetString();
                                 return value ? *value : std::string("<none>");
                             };
                             // Recorded before the refusal is decided, so a refused claim is
                             // logged as well.
                             claims.push_back({text("drama_id"), text("episode_id"), text("chapter_id")});
                             if (refuseClaim)
                                 return platform::MakeError(platform::ErrorCode::Unknown, "no bonus");
                             platform::ValueMap grant;
                             grant.Set("asset_group_id", Value(std::int32_t{3}));
                             grant.Set("asset_num", Value(std::int32_t{2}));
                             return Value(std::move(grant));
                         });
        });
        Step();
        bool authed = false;
        // The failure callback is empty: a refused login shows as the wait below running out.
        transport->OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));

        // Drama 7, episode 2 and chapter 4 all differ, so a claim that mixed up two of them would
        // be noticed. The drama comes from the loaded save, the other two from the player's
        // scenario data.
        auto save = std::make_shared<game::UserSaveData>();
        save->DramaId = 7;
        Game().LoadedSaveData = save;
        game::IndividualScenarioSaveData scenario;
        scenario.EpisodeId = 2;
        scenario.ChapterId = 4;
        game::UserDataManager::Instance()->UserScenarioSaveDataIndividual = std::move(scenario);
        game::UserDataManager::Instance()->SetVideoAdsEnabled(true);
        // Created after both fakes are registered and the player's data is in place; the first
        // network reports itself ready right after.
        ads = AdManager::Instantiate();
        ASSERT_NE(ads, nullptr);
        network.ReportInitialized();
        // 0.8 is neither silent nor full, so later checks can tell a restored volume from a muted
        // one or one reset to 1.
        game::AudioManager::SetVolume(AudioGroupType::Master, 0.8f);
    }
    // The reverse of SetUp: the server stops answering before the base fixture takes down the
    // managers that call it.
    void TearDown() override {
        Server.Stop();
        OutGameUITest::TearDown();
    }
    // Replies cross a real loopback connection and take no fixed number of frames, so tests wait
    // for a condition. False means the limit passed first.
    bool Pump(const std::function<bool()>& done) { return GameTestEngine::Pump(done, 10); }

    // Gives null when the modal could not be shown, so callers assert on the result. OnFinished
    // appends instead of overwriting, which lets a test see a second finish as an extra entry.
    ModalTicketBounusAd* Open(int tickets) {
        auto* modal = game::ModalFacade::ShowModal<ModalTicketBounusAd>(
            game::ModalPrefabTable::MODAL_TICKET_BONUS_AD(), nullptr, nullptr, true);
        if (!modal) return nullptr;
        modal->SetTicketNum(tickets);
        modal->OnFinished = [this](std::int32_t group, std::int32_t num) {
            finished.emplace_back(group, num);
        };
        Step();
        return modal;
    }
    bool MessageOpen() { return m_manager->IsActiveModal<game::ModalMessage>(); }
    // Looks the dialog up afresh, so it can be asked after a close, when a kept pointer may be
    // stale.
    bool ModalOpen() { return game::ModalFacade::FindOpenModal<ModalTicketBounusAd>() != nullptr; }

    struct Claim {
        std::string drama, episode, chapter;  // as the call carries them, decimal text
    };
    FakeRewardedNetworkA network;
    platform::services::FakeRewardedNetworkB second;
    // Members are destroyed in reverse order, so claims and refuseClaim go before the server; the
    // Stop() in TearDown comes ahead of both.
    standin::StandinServer Server;
    AdManager* ads = nullptr;
    std::vector<Claim> claims;
    bool refuseClaim = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> finished;
};

TEST_F(ModalTicketBounusAdTest, TheShownCountIsTheProperty) {
    ModalTicketBounusAd* modal = Open(3);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Ui().TextOf("TicketNum"), std::optional<std::string>("3"));
    EXPECT_EQ(modal->TicketNum(), 3);
    modal->SetTicketNum(12);
    EXPECT_EQ(modal->TicketNum(), 12);
    // Writes the label directly, past the setter: TicketNum() then gives 0 instead of 12, so the
    // number is read from the text and not from a stored copy.
    modal->m_ticketNum->SetContent("many");
    EXPECT_EQ(modal->TicketNum(), 0) << "a text that is no number reads as none";
}

// A watched video: the sound is off while it plays and the content hidden; close and the back
// key do nothing meanwhile; the claim names the loaded drama and the player's chapter, and its
// grant reaches OnFinished once, then the dialog closes.
TEST_F(ModalTicketBounusAdTest, AWatchedVideoClaimsTheBonusOnce) {
    ASSERT_NE(Open(2), nullptr);
    // Here the video becomes available after the dialog has opened; the table test below reports
    // it beforehand.
    network.ReportLoaded(AdManager::DefaultPlacementId);
    ASSERT_TRUE(TapObject("BtnOnAdvertisementButton"));
    Step();
    ASSERT_EQ(network.Shows.size(), 1u);
    auto* modal = game::ModalFacade::FindOpenModal<ModalTicketBounusAd>();
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->ShowingAd());
    EXPECT_NEAR(game::AudioManager::GetVolume(AudioGroupType::Master), 0.0f, 1e-6);
    EXPECT_FALSE(Ui().IsActive("SafeArea"));
    // Neither its own close, nor the back key (which the UI manager also takes to close the top
    // modal), nor a second press ends it.
    modal->OnClickClose();
    PressBack();
    Frames(2);
    ASSERT_TRUE(ModalOpen());
    // Called on the modal itself, not tapped, because its content is hidden at this point.
    modal->OnAdvertisementButton();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(network.Shows.size(), 1u) << "no second video while one plays";

    // Completion starts the claim, and OnFinished has to wait for the server's answer, hence the
    // pump.
    network.ReportShown(AdManager::DefaultPlacementId, ShowCompletionState::Completed);
    ASSERT_TRUE(Pump([&] { return !finished.empty(); }));
    EXPECT_NEAR(game::AudioManager::GetVolume(AudioGroupType::Master), 0.8f, 1e-4);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].drama, "7");
    EXPECT_EQ(claims[0].episode, "2");
    EXPECT_EQ(claims[0].chapter, "4");
    // Extra frames after the first finish give a repeated one time to show up; the comparison with
    // a one-entry list would then fail.
    Frames(3);
    EXPECT_EQ(finished, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
    EXPECT_FALSE(ModalOpen());
}

// Every road that grants nothing finishes once with (0, 0); the failures of the video say
// "NO_AD_ERROR" first and finish on its OK.
TEST_F(ModalTicketBounusAdTest, RoadsWithoutAGrantFinishWithNothing) {
    struct Case {
        const char* name;
        bool loaded;                     // a video is available
        // Left empty in the rows where no video plays.
        std::function<void()> afterTap;  // the video's end
        bool message;                    // "NO_AD_ERROR" before the finish
        bool refuse;                     // the claim fails
        const char* tap;                 // null: the back key
    };
    const std::string placement = AdManager::DefaultPlacementId;
    // Take "claim refused": the video is loaded, the tap plays it, Completed triggers the claim,
    // the server answers with an error, and the dialog finishes with (0, 0) and no message.
    const Case cases[] = {
        {"no video available", false, {}, true, false, "BtnOnAdvertisementButton"},
        {"video skipped", true, [&] { network.ReportShown(placement, ShowCompletionState::Skipped); }, true,
         false, "BtnOnAdvertisementButton"},
        {"video failed to show", true, [&] { network.ReportShowFailed(placement); }, true, false,
         "BtnOnAdvertisementButton"},
        {"claim refused", true, [&] { network.ReportShown(placement, ShowCompletionState::Completed); },
         false, true, "BtnOnAdvertisementButton"},
        {"closed by the player", false, {}, false, false, "BtnOnClickClose"},
        {"the back key", false, {}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the log, the server's answer and the video's availability
        // are set anew for each.
        finished.clear();
        refuseClaim = c.refuse;
        if (c.loaded)
            network.ReportLoaded(placement);
        else
            network.ReportLoadFailed(placement);
        ASSERT_NE(Open(1), nullptr);
        if (c.tap) {
            ASSERT_TRUE(TapObject(c.tap));
        } else {
            PressBack();
        }
        Step();
        // Calling an empty std::function throws, so rows without a video event skip this.
        if (c.afterTap) c.afterTap();
        if (c.message) {
            ASSERT_TRUE(Pump([&] { return MessageOpen(); }));
            EXPECT_TRUE(finished.empty()) << "the finish waits for the message's OK";
            EXPECT_TRUE(ModalOpen());
            ASSERT_TRUE(TapObject("ok"));
        }
        // Waits for the dialog to be gone as well, so the next row does not open a second one over
        // it.
        ASSERT_TRUE(Pump([&] { return !finished.empty() && !ModalOpen(); }));
        Frames(3);
        EXPECT_EQ(finished, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
        EXPECT_NEAR(game::AudioManager::GetVolume(AudioGroupType::Master), 0.8f, 1e-4);
    }
}

// The second network's video closed before its reward: (0, 0) without a message.
TEST_F(ModalTicketBounusAdTest, AVideoClosedEarlyFinishesWithoutAMessage) {
    // The switch happens after the ad manager was created, and the tap still goes to the second
    // network: the choice follows the current flags.
    game::UserDataManager::Instance()->SetVideoAdsEnabled(false);
    game::UserDataManager::Instance()->SetRewardedAdsEnabled(true);
    second.LastAd()->RaiseLoaded();
    ASSERT_NE(Open(1), nullptr);
    ASSERT_TRUE(TapObject("BtnOnAdvertisementButton"));
    Step();
    ASSERT_EQ(second.LastAd()->Shows, 1);
    // Closed with no reward raised before it, so there is nothing to claim and the server is not
    // asked.
    second.LastAd()->RaiseClosed();
    ASSERT_TRUE(Pump([&] { return !finished.empty(); }));
    EXPECT_FALSE(MessageOpen());
    EXPECT_EQ(finished, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
    EXPECT_TRUE(claims.empty());
}

}  // namespace
