// The chapter-clear screen through GameUIManager against the in-process stand-in: the rubies
// fly into the counter and the panel takes its tap only after the status refresh (resent on
// the retry schedule); which panels follow for the drama's chapter lock, the ad switches, the
// ticket-bonus answer and the store review; the next-chapter button's ticket check; one act
// per panel however often it is tapped; the ticket count-up on request; the group exchange that
// opens the chapter purchase panel; the template's layout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "base/AudioManager.h"
#include "base/MessagePresenter.h"
#include "data/GameClearInfo.h"
#include "data/MasterDataRecords.h"
#include "data/UserSaveData.h"
#include "gamescreen/ChapterPurchaseUI.h"
#include "gamescreen/GameClearUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/testing/GameUIStage.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/testing/HookHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/AssetInfo.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalMessage.h"
#include "ui/ModalReview.h"
#include "ui/ModalTicketBounusAd.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/testing/LayoutChecks.h"

using namespace game;
using platform::scene::GameObject;

namespace {

// Tests that leave the server's tickets alone compare the counter with these two numbers: a
// chapter costing 1 leaves 5 - 1 = 4 tickets, and a clear bonus of 5 takes the rubies from 100 to
// 105.
constexpr std::int32_t StandinTickets = 5;  // the stand-in user's status
constexpr std::int32_t StandinRubies = 100;

// Tests compare the screen's answer with a second Chapter(id, cost), so every field has to follow
// from these two arguments alone. The title "Chapter 3" made here differs on purpose from the
// master text "Ch. 3 The Gate", which shows where the panel takes its name from.
ScenarioRef Chapter(std::int32_t id, std::int32_t cost = 1) {
    return ScenarioRef{1, "Episode 1", id, "Chapter " + std::to_string(id), 3, cost};
}

// Runs the real screen under GameUIManager, with an in-process server behind it. The usual course
// is to set the server and bonus state, call Open, wait until the ruby panel takes taps, tap it,
// and watch which panel or modal follows. Table tests run TearDown and SetUp themselves for each
// row, so SetUp has to work repeatedly on the same fixture object.
class GameClearUITest : public game::testing::GameUIStageOn<game::testing::ApiTestServer> {
protected:
    GameClearUITest() : GameUIStageOn(game::testing::ServerLink::InProcess) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        // The fixture object outlives a hand-made TearDown and SetUp, so choices recorded for the
        // previous row have to go here.
        finished.clear();
        ASSERT_TRUE(Authorize());
        bool status = false;
        Api->RequestUserStatus([&] { status = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return status; }));
        // Taken only after the fixture's own status request has been answered, so StatusCalls()
        // counts just the requests that came later. With the baseline taken earlier, each expected
        // count would be one too high.
        m_statusCallsBefore = static_cast<int>(Calls("050001").size());
        Game().PackageName = "net.sorvane.demo";
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        managers.AddComponent<AudioManager>();
        // The same id as the language_id of the text list below.
        Users->UserStatus().Lang = 1;
        platform::ValueMap texts;
        texts.Set("language_id", platform::Value(std::int32_t{1}));
        texts.Set("version", platform::Value(std::string("test")));
        platform::ValueArray entries;
        // The expected strings of the tests are built from these entries: "{0} complete!" with
        // "Chapter Two" gives "Chapter Two complete!", and "Ch. 3" with "The Gate" gives "Ch. 3
        // The Gate". The keys are lookup strings and have to stay spelled as they are.
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"GSD17_L27_CHAPTER_COMPLETE", "{0} complete!"},
                                                              {"MASTER_CHPATER_2", "Chapter Two"},
                                                              {"MASTER_CHPATER_SHORT_3", "Ch. 3"},
                                                              {"MASTER_CHPATER_NAME_3", "The Gate"}}) {
            platform::ValueArray entry;
            entry.push_back(platform::Value(key));
            entry.push_back(platform::Value(value));
            entries.push_back(platform::Value(std::move(entry)));
        }
        texts.Set("i18n", platform::Value(std::move(entries)));
        ASSERT_TRUE(Master->ResponseI18NList(platform::Value(std::move(texts))).Ok());
        // Lock type 0 is the default for the tests; those about a chapter-locked drama call
        // SetDrama(1) after SetUp and before Open.
        SetDrama(0);

        ui = &BuildGameUI();
        // ClearScreen() is narrowed to the concrete type, and a null here ends SetUp with the
        // log's tail instead of crashing in the first test step.
        screen = dynamic_cast<GameClearUI*>(ui->ClearScreen());
        ASSERT_NE(screen, nullptr) << Log().Tail();
        Step();
    }

    void SetDrama(std::int32_t chapterLockType) {
        DramaMasterData drama;
        drama.DramaId = 7;
        drama.PackageName = "net.sorvane.demo";
        drama.ChapterLockType = chapterLockType;
        Master->SetDramaMasterData(drama);
    }
    // The rubies are the number on the chapter-complete panel and the gain that flies into the
    // counter; videoTickets is the number the ticket offer shows. Without this call the screen has
    // no clear bonus and makes no ticket offer.
    void GrantClearBonus(std::int32_t rubies, std::int32_t videoTickets = 2) {
        Users->SetGameClearInfo(ClearBonusEntry{"demo", 2, rubies}, VideoBonusEntry{"demo", 3, videoTickets},
                                ClearEndingInfo{});
    }
    // Of the two ad switches only the rewarded one varies; video ads are set off in both cases.
    // SetAds(false) therefore means both are off, and SetAds(true) shows that one of them is
    // enough for the ticket offer.
    void SetAds(bool on) {
        Users->SetRewardedAdsEnabled(on);
        Users->SetVideoAdsEnabled(false);
    }
    // Changes the server's record, not the client's copy, which keeps the number fetched in SetUp
    // until the next status refresh. Call it before Open, so that the refresh the screen sends
    // brings the new number.
    void SetServerTickets(std::int32_t tickets) {
        Server.WithHandlers([tickets](standin::StandinHandlers& h) {
            if (platform::Value* t = h.State().UserStatus.Find("ticket")) *t = platform::Value(tickets);
        });
    }
    // The save data and the cleared ScenarioRef get the same chapter id, so the two agree. The
    // default next chapter is 3 whatever chapter was cleared, because SetUp has texts for that
    // one. A choice made on the screen ends up in finished.
    void Open(std::int32_t chapterId, std::vector<ScenarioRef> next = {Chapter(3)}) {
        Game().LoadedSaveData->ChapterId = chapterId;
        ui->ShowGameClearUI(Chapter(chapterId), std::move(next),
                            [this](const ScenarioRef& chosen) { finished.push_back(chosen); });
    }
    // ActiveInHierarchy and not ActiveSelf: a part whose own flag is on still counts as hidden
    // while its panel is off. An empty reference counts as hidden too.
    static bool Shown(const platform::Ref<platform::scene::GameObject>& part) {
        return part && part->ActiveInHierarchy();
    }
    template <class C>
    static bool Shown(const platform::Ref<C>& part) {
        return part && part->GetGameObject().ActiveInHierarchy();
    }
    // Two devices in one room, each with its group manager (the frame step) and controller,
    // loaded and playing; this device's is the game manager's.
    void PlayTogether(game::testing::LoopbackService& service, GroupScenarioPlaybackController*& playback,
                      GroupScenarioPlaybackController*& partnerPlayback) {
        Game().IsSolo = false;
        service.Install();
        // The group manager takes ownership of the session and the controller gets only the
        // pointer from group.Client(), so both work on one session. Each controller has save data
        // of its own, so the two devices do not share progress.
        auto device = [&](const std::string& name) {
            auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
            group.SetClient(std::make_unique<RealtimeSession>());
            game::testing::ConnectSession(*group.Client(), name);
            auto& made = CreateObject("Playback" + name).AddComponent<GroupScenarioPlaybackController>();
            made.SetClient(group.Client());
            made.SetSaveData(std::make_shared<UserSaveData>());
            return &made;
        };
        playback = device("demo");  // first in: the host
        partnerPlayback = device("partner");
        // A failed assertion here returns from this helper only. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they do not go on with controllers that are not playing.
        ASSERT_TRUE(game::testing::MeetInRoom(
            {playback->Client(), partnerPlayback->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        // Both devices have to finish loading before the wait below can end, since it asks for
        // both to be playable.
        for (GroupScenarioPlaybackController* p : {playback, partnerPlayback}) {
            p->Initialize(true);
            p->EndLoading();
        }
        // Makes this device's controller the one the game state points to. The partner's is
        // reached only through the pointer handed back, so a test drives it directly.
        Game().GroupScenarioPlaybackController = playback;
        ASSERT_TRUE(RunUntil([&] { return playback->IsPlayable() && partnerPlayback->IsPlayable(); }, 300));
    }
    // Looks under the error layer alone, where IsShowModal<ModalMessage>() asks the UI manager
    // about its modals in general. Gives null while that layer shows no message, which lets the
    // tests poll it.
    ModalMessage* ErrorLayerMessage() const {
        return ui->ErrorModalWrap->GetGameObject().GetComponentInChildren<ModalMessage>(false);
    }
    // Reads the screen's own state, not whether a tap would hit the button. TapObject can
    // therefore succeed while this is false, and the screen then ignores the tap.
    bool RubyTappable() const { return screen->RubyPanel().ButtonState == ClearButtonState::CanTouch; }
    bool NextTappable() const { return screen->NextPanel().ButtonState == ClearButtonState::CanTouch; }
    bool TicketModalOpen() const { return ui->IsShowModal<ModalTicketBounusAd>(); }
    // The status refreshes the screen sent.
    int StatusCalls() { return static_cast<int>(Calls("050001").size()) - m_statusCallsBefore; }
    // The chapter-complete panel tapped once it takes taps, then frames until the next panel
    // takes taps (false when it never does).
    bool PastTheRubyPanel() {
        // 600 frames are 10 s at 60 a second. That is an upper bound for the refresh and the
        // animation, not a duration the test expects.
        if (!RunUntil([&] { return RubyTappable(); }, 600)) return false;
        if (!TapObject("RubyButton")) return false;
        return RunUntil([&] { return NextTappable(); }, 600);
    }

    // Both pointers belong to the current world and are set anew by each SetUp, so do not keep a
    // copy across a TearDown in a table test.
    GameUIManager* ui = nullptr;
    GameClearUI* screen = nullptr;
    std::vector<ScenarioRef> finished;
    int m_statusCallsBefore = 0;
};

// The server client's error messages, held until the test confirms them.
std::vector<std::function<void()>> s_pendingOk;
// Keeps only the OK callback and shows nothing, so the client stays where it would wait for the
// player until the test runs the callback. As a plain function it can hold no state, which is why
// the list is at namespace scope and is cleared before use.
void HoldMessage(const std::string&, const std::string&, std::function<void()> onOk) {
    s_pendingOk.push_back(std::move(onOk));
}

}  // namespace

TEST_F(GameClearUITest, RubiesFlyInAndThePanelTakesItsTapOnlyAfterTheStatusRefresh) {
    GrantClearBonus(5);
    // The first refresh fails: its message must be confirmed, and the resend waits 1 s.
    standin::ScriptedReply failure;
    failure.HttpStatus = 500;
    // One scripted reply serves one request: the first status refresh gets the 500 and the resend
    // gets the server's normal answer.
    Server.Script("/api", failure);
    s_pendingOk.clear();
    const auto previous = MessagePresenter::Install(&HoldMessage);
    Open(2);
    Step();
    EXPECT_TRUE(Shown(screen->RubyPanel().Parent));
    EXPECT_FALSE(Shown(screen->RubyPanel().TextHigh)) << "with a bonus the low text shows";
    EXPECT_TRUE(Shown(screen->RubyPanel().TextLow));
    EXPECT_EQ(screen->RubyPanel().TextLow->Content(), "Chapter Two complete!");
    EXPECT_EQ(screen->RubyPanel().RubyNumText->Content(), "5");
    EXPECT_TRUE(Shown(screen->RubyPanel().RubyImages));
    EXPECT_EQ(Sounding("Audio/se_chapter_clear"), 1) << "the clear sound plays once";
    AssetInfo& counter = *screen->CommonPanel().assetInfo;
    EXPECT_EQ(counter.ShownNum(), StandinRubies) << "the counter starts at the status";

    // The effect image leaves the picture and shrinks on its way to the counter's ruby icon.
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->RubyPanel().RubyEffectImage); }, 200));
    // Both ends are read once, in world space, because the images and the counter's icon have
    // different parents. Half a second later the effect image has to be more than 1 unit from
    // either end, which means that it is under way.
    const glm::vec3 from = screen->RubyPanel().RubyImage->GetTransform().Position();
    const glm::vec3 to = counter.AssetIconRuby->GetTransform().Position();
    Seconds(0.5);
    const auto& effect = screen->RubyPanel().RubyEffectImage->GetTransform();
    const glm::vec3 mid = effect.Position();
    EXPECT_GT(glm::length(mid - from), 1.0f);
    EXPECT_GT(glm::length(to - mid), 1.0f);
    // With t^5 little happens at first: at t = 0.5 only about 0.03 of the shrink is done. The
    // scale is thus already below 1 but still above 0.5.
    EXPECT_LT(effect.LocalScale().x, 1.0f);
    EXPECT_GT(effect.LocalScale().x, 0.5f) << "the shrink eases in (t^5)";
    // The gain is written at once and pops: the text shrinks from double size back to normal.
    ASSERT_TRUE(RunUntil([&] { return counter.ShownNum() == StandinRubies + 5; }, 200));
    // No refresh has succeeded yet, so 105 cannot have come from the server: it is the shown 100
    // plus the bonus of 5.
    EXPECT_EQ(counter.TextAssetNum->Content(), std::to_string(StandinRubies + 5));
    // RunUntil stops at the first frame with the new number, when the text is still close to
    // double size. Any further frames before this check would let the pop run down.
    EXPECT_GT(counter.TextAssetNum->GetTransform().LocalScale().x, 1.5f) << "the new number pops";
    ASSERT_TRUE(RunUntil([&] { return !counter.IsPopping(); }, 90));
    EXPECT_EQ(counter.TextAssetNum->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(Shown(screen->RubyPanel().RubyEffectImage));

    // The refresh failed: its error message waits, and the panel ignores taps meanwhile.
    ASSERT_TRUE(RunUntil([&] { return !s_pendingOk.empty(); }, 120)) << Log().Tail();
    // Twice the resend delay of 1 s, so a resend that did not wait for the OK would show in the
    // count below.
    Seconds(2);
    EXPECT_EQ(StatusCalls(), 1) << "nothing is resent before the message is confirmed";
    ASSERT_TRUE(TapObject("RubyButton"));
    EXPECT_TRUE(Shown(screen->RubyPanel().Parent)) << "a tap before the refresh is ignored";
    // The callback is moved out and the list emptied before it runs, because a further error would
    // make HoldMessage add to the same list during the call.
    auto ok = std::move(s_pendingOk.front());
    s_pendingOk.clear();
    ok();
    // Half of the 1 s delay: the OK starts the wait and does not send at once.
    Seconds(0.5);
    EXPECT_EQ(StatusCalls(), 1) << "no resend before 1 s";
    EXPECT_FALSE(RubyTappable());
    ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 120)) << "resent after 1 s, and then it takes taps";
    EXPECT_EQ(StatusCalls(), 2);
    // The presenter is shared by the whole process, so the former one goes back in before later
    // steps and tests need it.
    MessagePresenter::Install(previous);
    ASSERT_TRUE(TapObject("RubyButton"));
    EXPECT_FALSE(Shown(screen->RubyPanel().Parent));
}

// The ticket offer needs a bonus, an ad switch that is on and a drama without chapter lock, all at
// once; each of the first three rows takes one of these away and gets the next-chapter panel
// instead. In the last row neither comes: chapter 1 of a locked drama, played solo, stops after
// the chapter-complete panel.
TEST_F(GameClearUITest, WhatFollowsTheChapterCompletePanel) {
    struct Case {
        const char* name;
        std::int32_t chapterLock, chapter;
        bool bonus, ads;
        bool ticketModal, nextPanel;
    };
    const Case cases[] = {
        {"no clear bonus: no ticket offer", 0, 2, false, true, false, true},
        {"a bonus, both ad networks off", 0, 2, true, false, false, true},
        {"a bonus, ads on, chapter-locked drama", 1, 2, true, true, false, true},
        {"a bonus and ads on: the ticket offer", 0, 2, true, true, true, false},
        {"solo, chapter 1 of a chapter-locked drama: nothing", 1, 1, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each row first takes that state down and
        // builds a new one. The last row's state is left for the framework's own TearDown.
        TearDown();
        SetUp();
        SetDrama(c.chapterLock);
        SetAds(c.ads);
        if (c.bonus) GrantClearBonus(5);
        Open(c.chapter);
        Step();
        EXPECT_EQ(Shown(screen->RubyPanel().TextHigh), !c.bonus);
        EXPECT_EQ(Shown(screen->RubyPanel().RubyImages), c.bonus);
        ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
        ASSERT_TRUE(TapObject("RubyButton"));
        // A fixed wait, because the last row expects nothing to appear and there is no event to
        // wait for. The 4 s leave time for whichever panel would come.
        Seconds(4);
        EXPECT_EQ(TicketModalOpen(), c.ticketModal);
        EXPECT_EQ(Shown(screen->NextPanel().Parent), c.nextPanel);
        EXPECT_FALSE(Shown(screen->TicketPanel().Parent));
        EXPECT_TRUE(screen->CommonPanel().Menu->Interactable()) << "the menu stays usable";
        // No row taps the next-chapter button, so a recorded choice would mean that the screen
        // moved on by itself.
        EXPECT_TRUE(finished.empty());
    }
}

TEST_F(GameClearUITest, AClosedTicketOfferLeadsStraightToTheNextChapter) {
    SetAds(true);
    GrantClearBonus(5, 2);
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
    ASSERT_TRUE(TapObject("RubyButton"));
    ASSERT_TRUE(RunUntil([&] { return TicketModalOpen(); }, 60));
    auto* offer = ui->Modals().Find<ModalTicketBounusAd>(false);
    ASSERT_NE(offer, nullptr);
    // The 2 is the second argument of GrantClearBonus above, not the 5 rubies.
    EXPECT_EQ(offer->TicketNum(), 2) << "the offer shows the video bonus";
    offer->OnClickClose();  // reports (0, 0)
    ASSERT_TRUE(RunUntil([&] { return NextTappable(); }, 120));
    EXPECT_FALSE(Shown(screen->TicketPanel().Parent)) << "no ticket panel for 0 tickets";
    // Short name and full name from the master texts, joined by a space; the ScenarioRef's own
    // title would read "Chapter 3".
    EXPECT_EQ(screen->NextPanel().Text->Content(), "Ch. 3 The Gate");
}

TEST_F(GameClearUITest, TheStoreReviewFollowsChapterFourOnlyUntilItWasOffered) {
    const struct {
        const char* name;
        std::int32_t chapter;
        bool reviewed, offered;
    } cases[] = {
        {"chapter 4, not offered yet", 4, false, true},
        {"chapter 4, already offered", 4, true, false},
        {"chapter 3", 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Has to follow SetUp, which builds the user data anew. Set earlier, the flag would be
        // lost.
        Users->UserLocal().IsStoreReviewed(c.reviewed);
        // No clear bonus is granted, so no ticket offer can come between the chapter-complete
        // panel and the review.
        Open(c.chapter, {Chapter(c.chapter + 1)});
        ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
        ASSERT_TRUE(TapObject("RubyButton"));
        // On the desktop the prompt finds no review service and closes at once; it marks the
        // review offered as it opens.
        bool nextBeforeReview = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The condition also serves as an observer: it runs while the frames pass and
                // notes a next panel that shows before the review flag is set. Afterwards both are
                // true and their order could no longer be told.
                if (Shown(screen->NextPanel().Parent) && !Users->UserLocal().IsStoreReviewed())
                    nextBeforeReview = true;
                return NextTappable();
            },
            600));
        EXPECT_EQ(Log().Contains(ModalReviewStore::WarningPrefix), c.offered);
        // The flag is true if it was set before or the prompt opened now. For chapter 3 it has to
        // stay false, so that the offer is still open for chapter 4.
        EXPECT_EQ(Users->UserLocal().IsStoreReviewed(), c.reviewed || c.offered);
        if (c.offered) {
            EXPECT_FALSE(nextBeforeReview) << "the next panel waits for the review";
        }
    }
}

// The button compares the tickets with the cost, and equality is enough: 1 ticket for a cost of 1
// goes on and leaves 0, while 1 ticket for a cost of 2 opens the shop. In the shop rows nothing is
// chosen and the panel stays usable.
TEST_F(GameClearUITest, TheNextChapterButtonTakesOneTicketOrOpensTheTicketShop) {
    struct Case {
        const char* name;
        std::int32_t tickets, cost;
        bool proceeds;
    };
    const Case cases[] = {
        {"tickets equal to the cost", 1, 1, true},
        {"more than the cost", StandinTickets, 1, true},
        {"one below the cost", 1, 2, false},
        {"none", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Before Open, so that the screen's refresh brings the row's number; otherwise each row
        // would run with the 5 tickets of SetUp.
        SetServerTickets(c.tickets);
        Open(2, {Chapter(3, c.cost)});
        ASSERT_TRUE(PastTheRubyPanel());
        // The search includes inactive children, so a hidden cost frame is found and fails the
        // check below instead of giving a null to dereference.
        FrameAssetNumber& cost =
            *screen->NextPanel().Button->GetGameObject().GetComponentInChildren<FrameAssetNumber>(true);
        EXPECT_TRUE(cost.GetGameObject().ActiveInHierarchy());
        EXPECT_FALSE(cost.IsRuby()) << "a ticket cost shows the ticket icon";
        ASSERT_TRUE(TapObject("NextButton"));
        Seconds(AssetInfo::PopSeconds + 0.2);  // the taken ticket pops before the screen moves on
        if (c.proceeds) {
            ASSERT_EQ(finished.size(), 1u);
            EXPECT_EQ(finished.front(), Chapter(3, c.cost));
            // Both rows that go on cost 1, so the counter shows 0 for the first and 4 for the
            // second.
            EXPECT_EQ(screen->CommonPanel().assetInfo->ShownNum(), c.tickets - 1) << "the counter took one";
            EXPECT_FALSE(Shown(screen->NextPanel().Parent));
            EXPECT_FALSE(ui->IsShowModal<ModalAssetShop>());
        } else {
            EXPECT_TRUE(finished.empty());
            auto* shop = ui->Modals().Find<ModalAssetShop>(false);
            ASSERT_NE(shop, nullptr) << "too few tickets open the shop";
            const auto tab = shop->Data().GetItem("tab");
            ASSERT_TRUE(tab.has_value());
            // The tab has to be stored as a std::string: any_cast throws for another type, a const
            // char* included.
            EXPECT_EQ(std::any_cast<std::string>(*tab), "ticket");
            EXPECT_TRUE(shop->Data().ContainsKey("not_enough"));
            EXPECT_TRUE(Shown(screen->NextPanel().Parent)) << "the panel stays";
            EXPECT_TRUE(NextTappable());
        }
    }
}

TEST_F(GameClearUITest, EachPanelActsOnceHoweverOftenItIsTapped) {
    SetServerTickets(3);
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
    // The handlers are called directly, past the input path, so a hidden or covered button cannot
    // swallow the second call. Only the screen's own guard is left to stop it.
    screen->OnClickRubyBonus();
    screen->OnClickRubyBonus();
    ASSERT_TRUE(RunUntil([&] { return NextTappable(); }, 600));
    EXPECT_EQ(StatusCalls(), 2) << "one refresh for the panel, one for the next chapter";
    screen->OnClickNextChapterNext();
    screen->OnClickNextChapterNext();
    Seconds(1);
    // A third call a second later, when the ticket has been taken and its animation is over: the
    // guard has to outlast the first call's work.
    screen->OnClickNextChapterNext();
    Seconds(1);
    EXPECT_EQ(finished.size(), 1u);
    // 3 - 1 = 2; a second accepted call would have left 1.
    EXPECT_EQ(screen->CommonPanel().assetInfo->ShownNum(), 2) << "one ticket taken";

    bool ticketDone = false;
    int ticketCalls = 0;
    // The ticket panel can also be asked for from outside, with a callback of its own. Here it
    // runs on the screen that has just finished a chapter, so the earlier panel's used-up state
    // must not block it.
    ui->ShowGetTicket(3, [&] {
        ticketDone = true;
        ++ticketCalls;
    });
    ASSERT_TRUE(
        RunUntil([&] { return screen->TicketPanel().ButtonState == ClearButtonState::CanTouch; }, 600));
    EXPECT_EQ(screen->TicketPanel().TicktNumText->Content(), "3");
    screen->OnClickTicketBonus();
    screen->OnClickTicketBonus();
    Step();
    EXPECT_TRUE(ticketDone);
    EXPECT_EQ(ticketCalls, 1);
    EXPECT_FALSE(screen->GetGameObject().ActiveSelf()) << "ShowGetTicket hides the screen when done";
}

// Group play, chapter 1 of a chapter-locked drama: each device sends its own unlock flag
// (event 16) and waits for the partner's; with either unlocked the next-chapter panel follows,
// with neither the purchase message (the host's texts here), whose OK opens the chapter purchase
// panel beside the screen; the partner's purchase news closes it and the next-chapter panel
// follows.
TEST_F(GameClearUITest, GroupChapterOneOfALockedDramaWaitsForThePartnersUnlockFlag) {
    // The message follows only if both flags are false. Rows one and two differ in who holds the
    // unlock, which shows that the screen looks at its own flag as well as at the partner's.
    const struct {
        const char* name;
        bool own, partner;
        bool message;
    } cases[] = {
        {"the partner has every chapter", false, true, false},
        {"this player has every chapter", true, false, false},
        {"neither has", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetDrama(1);
        Game().IsSolo = false;
        // The server has to hold the same flag as the client, because the screen's status refresh
        // would otherwise overwrite the value set by hand further down.
        Server.WithHandlers([&c](standin::StandinHandlers& h) {
            if (platform::ValueMap* status = h.State().UserStatus.GetMap())
                status->Set("all_chapter_unlocked", platform::Value(c.own));
        });
        game::testing::LoopbackService service;
        service.Install();
        auto& group = CreateObject("Group").AddComponent<GroupScenarioManager>();
        group.SetClient(std::make_unique<RealtimeSession>());
        game::testing::ConnectSession(*group.Client(), "demo");
        // The partner's device: a session stepped each frame, with a chapter-purchase hook of its
        // own (this process's hook is this device's screen).
        auto partnerOwner = std::make_unique<RealtimeSession>();
        // The hook object below holds references to this session and to partnerHeard, both local
        // to the row. No frame may run between the end of the row and the TearDown that starts the
        // next one.
        RealtimeSession& partner = *partnerOwner;
        std::vector<bool> partnerHeard;
        CreateObject("Partner").AddComponent<platform::testing::HookHost>().onUpdate =
            [&partner, &partnerHeard](platform::testing::HookHost&) {
                // There is one chapter-purchase hook for the process. While the partner's session
                // handles its events, a recorder takes the screen's place; without the swap, this
                // player's own flag would come back to the screen as if the partner had sent it.
                auto screens = std::exchange(GroupPlayHooks::OnChapterPurchase,
                                             [&partnerHeard](bool v) { partnerHeard.push_back(v); });
                partner.UpdateSession();
                // Put back in the same frame, so that this device's session finds the screen's
                // hook when it is stepped.
                GroupPlayHooks::OnChapterPurchase = std::move(screens);
            };
        game::testing::ConnectSession(partner, "partner");
        ASSERT_TRUE(game::testing::MeetInRoom(  // this device first in: the host
            {group.Client(), &partner},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        // The client's copy was fetched in SetUp, before the server's flag was changed, so it is
        // set here as well.
        Users->UserStatus().AllChapterUnlocked = c.own;
        Open(1);
        ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
        ASSERT_TRUE(TapObject("RubyButton"));
        Frames(10);
        EXPECT_FALSE(Shown(screen->NextPanel().Parent)) << "nothing goes on before the partner's flag";
        ASSERT_TRUE(partner.GetLocalPlayer()->SendChapterPurchaseEvent(*partner.Client(), c.partner));
        RunUntil([&] { return screen->PartnerDataReceived(); }, 60);
        EXPECT_TRUE(screen->PartnerDataReceived());
        // Comparing the whole list checks the value and the count together: a flag sent twice
        // would give two entries.
        EXPECT_EQ(partnerHeard, std::vector<bool>{c.own}) << "the partner heard this player's flag once";
        Frames(5);
        EXPECT_EQ(ui->IsShowModal<ModalMessage>(), c.message) << Ui().TextOf("message").value_or("");
        if (c.message) {
            EXPECT_EQ(Ui().TextOf("message"),
                      MasterDataManager::Localised("CHAPTER_PURCHASE_HOST_POPUP_DETAIL"));
            EXPECT_FALSE(Shown(screen->NextPanel().Parent));
            ASSERT_TRUE(TapObject("ok"));
            ChapterPurchaseUI* purchase = nullptr;
            RunUntil(
                [&] {
                    // The panel is a sibling of the clear screen, so the search starts at their
                    // common parent; a search below the screen would not find it.
                    purchase = screen->GetTransform()
                                   .Parent()
                                   ->GetGameObject()
                                   .GetComponentInChildren<ChapterPurchaseUI>(false);
                    return purchase != nullptr;
                },
                60);
            ASSERT_NE(purchase, nullptr) << "the purchase panel opens beside the screen";
            // Half a second with the panel open, to show that neither it nor the next-chapter
            // panel moves on without the partner's news.
            Frames(30);
            EXPECT_TRUE(purchase->GetGameObject().ActiveSelf());
            EXPECT_FALSE(NextTappable()) << "the next chapter waits for the purchase";
            // The true says that the partner bought. This is a different event from the unlock
            // flag sent above, and it is what closes the panel.
            ASSERT_TRUE(partner.GetLocalPlayer()->SendChapterPurchaseEndEvent(*partner.Client(), true));
            RunUntil([&] { return !purchase->GetGameObject().ActiveSelf(); }, 60);
            EXPECT_FALSE(purchase->GetGameObject().ActiveSelf()) << "the partner bought: the panel closes";
        }
        // All three rows end here: the first two directly, the third by way of the message and the
        // purchase panel.
        EXPECT_TRUE(RunUntil([&] { return NextTappable(); }, 600));
        EXPECT_FALSE(TicketModalOpen()) << "a chapter-locked drama offers no ticket bonus";
        service.Uninstall();
    }
}

// Group play, the next-chapter button: both devices must choose the next chapter; then the
// counter takes the ticket and the finish callback runs. A partner that does not choose within
// the limit brings the "GSD18_DLG_2" message over the game screen, whose OK makes the button
// usable again.
TEST_F(GameClearUITest, GroupNextChapterNeedsThePartnersChoiceToo) {
    for (const bool partnerChooses : {true, false}) {
        SCOPED_TRACE(partnerChooses ? "the partner chooses" : "the partner never chooses");
        TearDown();
        SetUp();
        game::testing::LoopbackService service;
        GroupScenarioPlaybackController* playback = nullptr;
        GroupScenarioPlaybackController* partnerPlayback = nullptr;
        ASSERT_NO_FATAL_FAILURE(PlayTogether(service, playback, partnerPlayback));

        Open(2);
        ASSERT_TRUE(RunUntil([&] { return RubyTappable(); }, 600));
        ASSERT_TRUE(TapObject("RubyButton"));
        ASSERT_TRUE(RunUntil([&] { return NextTappable(); }, 600));
        ASSERT_TRUE(TapObject("NextButton"));
        bool partnerDone = false;
        if (partnerChooses) {
            // The partner has no screen in this process, so its choice is made on its controller.
            // It comes after this device's tap, which means the screen has to wait for it.
            ASSERT_TRUE(partnerPlayback->StartSyncNextScenarioChoice([&](bool) { partnerDone = true; }));
        }
        auto errorMessage = [&] { return ErrorLayerMessage(); };
        // The limit is in seconds; times 60 gives frames, and 120 more leave 2 s of slack. The
        // wait ends on either outcome, so a wrong one fails at the checks below and not after the
        // full time.
        ASSERT_TRUE(
            RunUntil([&] { return !finished.empty() || errorMessage(); },
                     static_cast<int>(GroupScenarioPlaybackController::NextScenarioChoiceLimit * 60) + 120));
        if (partnerChooses) {
            ASSERT_EQ(finished.size(), 1u);
            EXPECT_EQ(finished.front(), Chapter(3));
            EXPECT_EQ(screen->CommonPanel().assetInfo->ShownNum(), StandinTickets - 1);
            EXPECT_TRUE(partnerDone);
        } else {
            EXPECT_TRUE(finished.empty());
            EXPECT_FALSE(NextTappable()) << "the button waits for the message";
            ASSERT_NE(errorMessage(), nullptr) << "the failure shows over the game screen";
            Step();  // the dialog binds its data a frame after it opened
            EXPECT_EQ(Ui().TextOf("message"), MasterDataManager::Localised("GSD18_DLG_2_MESSAGE"));
            ASSERT_TRUE(TapObject("ok"));
            // Usable again means that the player can retry the choice on the same panel, without
            // clearing the chapter again.
            EXPECT_TRUE(RunUntil([&] { return NextTappable(); }, 60));
            EXPECT_FALSE(ui->IsShowModal<ModalWaitingScenario>()) << "the waiting modal is gone";
        }
        service.Uninstall();
    }
}

// A group game's error (here the client giving up) shows its message on the game screen's error
// layer; its OK ends the matching.
TEST_F(GameClearUITest, AGroupErrorShowsItsMessageOnTheErrorLayerAndItsOkEndsTheMatching) {
    game::testing::LoopbackService service;
    GroupScenarioPlaybackController* playback = nullptr;
    GroupScenarioPlaybackController* partnerPlayback = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayTogether(service, playback, partnerPlayback));
    std::vector<bool> ended;
    GroupPlayHooks::EndMatching = [&](bool goTitle) { ended.push_back(goTitle); };
    // The outer Client() is the session and the inner one the connection beneath it. Dropping that
    // raises the error from below, with no call to the controller.
    playback->Client()->Client()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return ErrorLayerMessage() != nullptr; }, 10));
    EXPECT_EQ(playback->State(), PlaybackState::Error);
    Step();  // the dialog binds its data a frame after it opened
    EXPECT_EQ(Ui().TextOf("message"), MasterDataManager::Localised("GSD31_DLG_10_DESC"));
    // The matching has to go on until the player has confirmed the message.
    EXPECT_TRUE(ended.empty());
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return !ended.empty(); }, 120));
    EXPECT_EQ(ended, std::vector<bool>{false});
    // The hook captures the local list by reference and is shared by the process, so it has to be
    // cleared before the test returns.
    GroupPlayHooks::EndMatching = nullptr;
    service.Uninstall();
}

namespace {

using ui_test::ScreenCase;

// The chapter-clear template on a phone screen: each panel alone with the widest texts it
// shows, the counter and the menu button around it.
class GameClearUILayout : public game::testing::GameTestEngine,
                          public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The screen size goes in at construction, because the engine is already set up with its
    // options when SetUp runs.
    GameClearUILayout() : GameTestEngine(ui_test::ScreenOptions(GetParam())) {}
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        auto& canvas = CreateObject("GameCanvas", true);
        ui_test::MakeGameCanvas(canvas);
        // Loaded straight onto a canvas, without GameUIManager or a server: the layout needs only
        // the template, and the test switches the panels itself.
        screen = TRUIManager::LoadUIBase<GameClearUI>(EngineV1PrefabTable::GAME_CLEAR_UI(),
                                                      &canvas.GetTransform(), nullptr, true);
        ASSERT_NE(screen, nullptr) << Log().Tail();
    }
    static void SetText(const platform::Ref<platform::ui::Text>& text, const std::string& content) {
        ASSERT_TRUE(text);
        text->SetContent(content);
    }
    // Texts hold their content inside their rects on the screen; no two buttons or texts
    // overlap, a button's own texts counting as the button.
    void ExpectReadable() {
        using platform::scene::Rect;
        GameObject& root = screen->GetGameObject();
        const Rect shown = ui_test::ScreenRectOf(GetParam());
        ui_test::PlacedRects placed;
        // The walk starts at the parent, so a button does not count as inside itself and only
        // objects nested in another button are left out.
        auto inButton = [](GameObject& o) {
            for (auto* t = o.GetTransform().Parent(); t; t = t->Parent())
                if (t->GetGameObject().GetComponent<platform::ui::Button>()) return true;
            return false;
        };
        // Inactive objects are skipped, so the panels switched off for this round neither take up
        // space nor collide with the one on show.
        for (auto* text : root.GetComponentsInChildren<platform::ui::Text>(false)) {
            GameObject& o = text->GetGameObject();
            const std::string path = Ui().PathOf(o);
            auto* rect = o.GetTransform().AsRect();
            ASSERT_NE(rect, nullptr) << path;
            EXPECT_LE(text->PreferredHeight(), rect->Size().y) << path << " spills out of its rect";
            const auto onScreen = Ui().ScreenRect(o);
            ASSERT_TRUE(onScreen) << path;
            ui_test::ExpectOnScreen(*onScreen, shown, path);
            // A label lies inside its button by design and would be reported as an overlap. It is
            // still checked for size and position above, while the button's rect stands for both
            // in the overlap check.
            if (!inButton(o)) placed.emplace_back(path, *onScreen);
        }
        for (auto* button : root.GetComponentsInChildren<platform::ui::Button>(false)) {
            const std::string path = Ui().PathOf(button->GetGameObject());
            const auto onScreen = Ui().ScreenRect(button->GetGameObject());
            ASSERT_TRUE(onScreen) << path;
            // Half a unit of tolerance keeps a button that sits exactly on the edge from failing
            // through rounding.
            EXPECT_GE(onScreen->yMin(), shown.yMin() - 0.5f) << path << " is off the screen";
            EXPECT_LE(onScreen->yMax(), shown.yMax() + 0.5f) << path << " is off the screen";
            if (!inButton(button->GetGameObject())) placed.emplace_back(path, *onScreen);
        }
        ui_test::ExpectNoOverlap(placed);
    }

    GameClearUI* screen = nullptr;
};

}  // namespace

TEST_P(GameClearUILayout, EachPanelReadsWellWithTheCounterAndTheMenu) {
    const auto& ruby = screen->RubyPanel();
    const auto& ticket = screen->TicketPanel();
    const auto& next = screen->NextPanel();
    for (const char* panel :
         {"chapter complete", "chapter complete with rubies", "tickets", "next chapter"}) {
        SCOPED_TRACE(panel);
        const std::string name = panel;
        // rfind with position 0 is a starts-with test, so the panel is on for both "chapter
        // complete" and "chapter complete with rubies". The other two names are compared in full.
        ruby.Parent->SetActive(name.rfind("chapter complete", 0) == 0);
        ticket.Parent->SetActive(name == "tickets");
        next.Parent->SetActive(name == "next chapter");
        const bool rubies = name == "chapter complete with rubies";
        SetText(ruby.TextHigh, "Chapter 12 complete!");
        SetText(ruby.TextLow, "Chapter 12 complete!");
        // Exactly one of the two texts shows, as on the real screen: the high one without rubies,
        // the low one when the ruby images need the room.
        ruby.TextHigh->GetGameObject().SetActive(!rubies);
        ruby.TextLow->GetGameObject().SetActive(rubies);
        ruby.RubyImages->SetActive(rubies);
        SetText(ruby.RubyNumText, "999");
        SetText(ticket.TicktNumText, "99");
        SetText(next.Text, "Chapter 12 The Longest Night");
        SetText(screen->CommonPanel().assetInfo->TextAssetNum, "99999");
        auto* cost = next.Button->GetGameObject().GetComponentInChildren<FrameAssetNumber>(true);
        ASSERT_NE(cost, nullptr);
        // The next chapter costs tickets, so the frame is measured with the ticket icon and a
        // two-digit cost.
        cost->SetRubyFlag(false);
        cost->SetAssetNum(99);
        // One frame for the new texts and active flags to reach the layout; the rects measured
        // next would otherwise still be those of the round before.
        Step();
        ExpectReadable();
    }
}

// The same width at 16:9 and at 18:9, so anchoring to the top and bottom is tried at two heights.
// With four panel states each, that makes eight layouts.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, GameClearUILayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);
