// The rapid-tap QTE on two in-process devices, each with its own page, item and playback
// controller in one loopback room: both count down together, the gauge shows the taps of both
// and the host's result decides for both; a partner away from the room stops the QTE, offers to
// leave the story every 30 s, and once back restarts the QTE the first time and fails it the
// second. This device's taps go through the input path; the partner's touch area is switched
// off and its taps go to its item's touch callback, so that one tap counts on one device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "groupplay/GroupPlayHooks.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEPageWindow.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/core/Value.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "ui/ModalMessage.h"

using namespace game;

namespace {

class BarrageGroup : public game::testing::GroupPlayStage<game::testing::LivePageStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
        command.Id = 7;
        command.TimeLimit = 0;
    }

    // This device's page through the game screen, the partner's under its own screen on its
    // own controller; both controllers in the rapid-tap phase, as their runners start it.
    void OpenBoth(int target) {
        command.TargetCount = target;
        ASSERT_TRUE(playback->StartQTEBarrage());
        ASSERT_TRUE(partnerPlayback->StartQTEBarrage());
        page = ui->OpenBarrageQTE(&command);
        OpenPartner();
    }
    void OpenPartner() {
        auto data = std::make_shared<UIDataMap>();
        (*data)[QTEPageWindow::KeyParam] = std::make_shared<const QTEPageParam>(
            QTEPageParam{&command, platform::Ref<GroupScenarioPlaybackController>(partnerPlayback)});
        partnerPage =
            TRUIManager::LoadUIBase<QTEPageWindow>("Windows/QTEPage", &partnerScreen->GetTransform(), nullptr, false);
        ASSERT_NE(partnerPage, nullptr);
        TRUIManager::InitialiseUI(*partnerPage, data, nullptr);
        ASSERT_NE(Partner(), nullptr);
        Partner()->touchArea->SetEnabled(false);
    }
    QTEBarrageItem* Self() const { return page ? dynamic_cast<QTEBarrageItem*>(page->QteItem()) : nullptr; }
    QTEBarrageItem* Partner() const {
        return partnerPage ? dynamic_cast<QTEBarrageItem*>(partnerPage->QteItem()) : nullptr;
    }
    bool BothAt(QTESyncState state, int frames) {
        return RunUntil([&] { return Self()->State() == state && Partner()->State() == state; }, frames);
    }
    void Taps(int n) {
        for (int i = 0; i < n; ++i) {
            TapScreen({300.0f + 40.0f * static_cast<float>(i % 10), 900});
            Step();
        }
    }
    void PartnerTaps(int n) {
        for (int i = 0; i < n; ++i) Partner()->OnTouch();
    }
    static std::size_t EffectsOut(const QTEBarrageItem& item) {
        return item.HitEffectPool()->AllCount() - item.HitEffectPool()->FreeCount();
    }
    // The message dialogs open now, in the order they were opened.
    static std::vector<ModalMessage*> Messages() {
        std::vector<ModalMessage*> found;
        platform::scene::World::Current().ForEachActiveObject([&](platform::scene::GameObject& o) {
            if (auto* message = o.GetComponent<ModalMessage>(); message && !message->Finalized())
                found.push_back(message);
            return true;
        });
        return found;
    }
    static std::string TextOf(ModalMessage& message) {
        platform::scene::GameObject* text = FindDescendant(message.GetTransform(), "message");
        const auto* label = text ? text->GetComponent<platform::ui::Text>() : nullptr;
        return label ? label->GetTextContent() : std::string();
    }
    // The service reports the partner away from the room to this device (its connection
    // dropped), then back.
    void PartnerAwayOnThisDevice() {
        game::testing::ServiceOf(*group->Client()).InjectPlayerLeft(PartnerSeenBy(group)->ActorNumber, true);
    }
    void PartnerBackOnThisDevice() {
        game::testing::ServiceOf(*group->Client()).InjectPlayerEntered(PartnerSeenBy(group)->ActorNumber);
    }
    // A connection error on this device's side: both devices end at the error message with this
    // text, whose OK both press.
    void ConnectionError(const char* key) {
        ASSERT_TRUE(RunUntil([&] { return playback->QTEBarragePhase_() == QTEBarragePhase::Play; }, 10));
        PartnerAwayOnThisDevice();
        ASSERT_TRUE(RunUntil([&] { return Self()->State() == QTESyncState::WaitForPartnerReconnect; }, 90));
        Frames(10);
        PartnerBackOnThisDevice();
        // One message on each device; in one process the second waits behind the first.
        const std::string text = MasterDataManager::Localised(key);
        for (int device = 0; device < 2; ++device) {
            SCOPED_TRACE(device);
            ASSERT_TRUE(RunUntil([&] { return !Messages().empty(); }, 120));
            // Both open within a room delivery of each other; each fills its texts a frame later.
            Frames(game::testing::DeliveryFrames);
            ModalMessage* message = Messages().back();
            EXPECT_EQ(TextOf(*message), text);
            const platform::Ref<ModalMessage> answered(message);
            message->OnClickOk();
            ASSERT_TRUE(RunUntil([&] { return !answered || answered->Finalized(); }, 120));
        }
    }

    BarrageQteCommand command;
    QTEPageWindow* page = nullptr;
    QTEPageWindow* partnerPage = nullptr;
};

}  // namespace

TEST_F(BarrageGroup, BothCountDownTogetherTheGaugeShowsBothAndTheGuestTakesTheHostsResult) {
    ASSERT_TRUE(group->IsHost());
    command.TargetCount = 10;
    page = ui->OpenBarrageQTE(&command);
    ASSERT_TRUE(playback->StartQTEBarrage());
    ASSERT_NE(Self(), nullptr);
    ASSERT_TRUE(Self()->IsConnected());
    Frames(30);
    EXPECT_EQ(Self()->State(), QTESyncState::Init) << "the countdown waits for the partner's QTE";
    ASSERT_NE(Self()->WaitingModal(), nullptr);
    OpenPartner();
    ASSERT_TRUE(partnerPlayback->StartQTEBarrage());
    ASSERT_TRUE(RunUntil([&] { return Self()->State() == QTESyncState::CountDown; }, 120));
    EXPECT_LE(Self()->CountDownDigit(), 3);
    ASSERT_TRUE(RunUntil([&] { return Partner()->State() == QTESyncState::CountDown; },
                         game::testing::DeliveryFrames))
        << "both count down together, a room delivery apart";
    EXPECT_EQ(Self()->State(), QTESyncState::CountDown);
    EXPECT_EQ(Self()->WaitingModal(), nullptr);
    ASSERT_TRUE(BothAt(QTESyncState::Play, 240));

    Taps(3);
    PartnerTaps(2);
    ASSERT_TRUE(RunUntil(
        [&] { return Self()->CurrentTargetCount() == 5 && Partner()->CurrentTargetCount() == 5; }, 90))
        << "each gauge shows the taps of both";
    EXPECT_EQ(Self()->TapCount(), 3);
    EXPECT_EQ(Self()->PartnerTapCount(), 2);

    // Both tap within one frame, before either hears of the other's taps: the partner's 4 new
    // taps arrive at once, more than the 2 this gauge has left. One effect per new tap, and
    // the gauge below 0.
    Seconds(0.2);
    ASSERT_EQ(EffectsOut(*Self()), 0u) << "the earlier effects have faded";
    for (int i = 0; i < 3; ++i) Self()->OnTouch();
    PartnerTaps(4);
    EXPECT_EQ(Self()->CurrentTargetCount(), 2);
    EXPECT_EQ(Partner()->CurrentTargetCount(), 1);
    ASSERT_EQ(EffectsOut(*Self()), 3u);
    ASSERT_TRUE(RunUntil([&] { return Self()->CurrentTargetCount() < 2; }, 90));
    EXPECT_EQ(Self()->CurrentTargetCount(), -2);
    EXPECT_EQ(EffectsOut(*Self()), 3u + 4u) << "one effect per new partner tap";

    ASSERT_TRUE(BothAt(QTESyncState::Result, 120));
    EXPECT_EQ(Self()->Result(), QTEResultState::Success);
    EXPECT_EQ(Partner()->Result(), QTEResultState::Success) << "the host's result";
    EXPECT_EQ(Self()->TapCount(), 6) << "the host keeps its count";
    EXPECT_EQ(Partner()->TapCount(), 4) << "the guest's count is the target minus the host's";
    ASSERT_TRUE(RunUntil([&] { return Self()->partnerCountText->GetGameObject().ActiveSelf(); }, 90));
    EXPECT_TRUE(Self()->selfCountText->IsHighlighted()) << "the host counts more";
    EXPECT_FALSE(Self()->partnerCountText->IsHighlighted());
    ASSERT_TRUE(RunUntil([&] { return page->IsFinished() && partnerPage->IsFinished(); }, 300));
    EXPECT_TRUE(Game().GetScenarioFlag("SYS_QTE_RESULT==1", false));
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
    EXPECT_EQ(partnerPlayback->State(), PlaybackState::Playing);
    EXPECT_EQ(ServerLogContext::TotalTapNum, 10);
}

TEST_F(BarrageGroup, APartnersTapCountIsTakenOnlyWithinTheTarget) {
    OpenBoth(10);
    ASSERT_TRUE(BothAt(QTESyncState::Play, 300));
    const int partner = PartnerSeenBy(group)->ActorNumber;
    const struct {
        std::int32_t count;
        std::int32_t taken;
        std::int32_t gauge;
    } cases[] = {{-5, 0, 10}, {1000, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Log().Clear();
        platform::Value payload = platform::Value::Map();
        payload.Set(std::uint8_t{1}, platform::Value(c.count));
        payload.Set(std::uint8_t{2}, platform::Value(static_cast<std::int16_t>(QTESyncState::Play)));
        payload.Set(std::uint8_t{3}, platform::Value(static_cast<std::uint8_t>(QTEResultState::Init)));
        // As the service reports the partner's event to this device.
        game::testing::ServiceOf(*group->Client())
            .InjectEvent(partner, static_cast<std::uint8_t>(RealtimeEventCode::QTETapData), payload);
        Frames(3);
        EXPECT_EQ(Self()->PartnerTapCount(), c.taken);
        EXPECT_EQ(Self()->CurrentTargetCount(), c.gauge);
        EXPECT_TRUE(Log().Contains("outside 0..10")) << Log().Tail();
        EXPECT_LE(EffectsOut(*Self()), static_cast<std::size_t>(QTEBarrageItem::MaxEffectsPerFrame));
    }
    EXPECT_EQ(Self()->Result(), QTEResultState::Success) << "a full gauge of partner taps";
}

TEST_F(BarrageGroup, TheFirstConnectionErrorRestartsTheQteAndTheSecondFailsIt) {
    OpenBoth(20);
    ASSERT_TRUE(BothAt(QTESyncState::Play, 300));
    Taps(2);
    PartnerTaps(3);
    ASSERT_TRUE(RunUntil([&] { return Self()->CurrentTargetCount() == 15; }, 90));

    ConnectionError("QTE_BARRAGE_ERR_1");
    ASSERT_TRUE(BothAt(QTESyncState::CountDown, 120)) << "both restart with a new countdown";
    EXPECT_EQ(Self()->TapCount(), 0);
    EXPECT_EQ(Self()->CurrentTargetCount(), 20);
    EXPECT_EQ(Self()->NetworkErrorCount(), 1);
    EXPECT_EQ(Partner()->NetworkErrorCount(), 1);
    ASSERT_TRUE(BothAt(QTESyncState::Play, 300));
    Taps(1);
    ASSERT_TRUE(RunUntil([&] { return Partner()->CurrentTargetCount() == 19; }, 90));

    ConnectionError("QTE_BARRAGE_ERR_2");
    ASSERT_TRUE(BothAt(QTESyncState::Result, 120));
    EXPECT_EQ(Self()->Result(), QTEResultState::Failed);
    EXPECT_EQ(Partner()->Result(), QTEResultState::Failed);
    EXPECT_TRUE(RunUntil([&] { return Sounding("Audio/se_qte_timeout") == 2; }, 60)) << "the time-out sound on both";
    ASSERT_TRUE(RunUntil([&] { return page->IsFinished() && partnerPage->IsFinished(); }, 300));
    EXPECT_FALSE(Game().GetScenarioFlag("SYS_QTE_RESULT==1", true));
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
}

TEST_F(BarrageGroup, ThePartnerAlertOpensEachTimeTheWaitRunsOutAndItsCancelWaitsAgain) {
    OpenBoth(20);
    ASSERT_TRUE(BothAt(QTESyncState::Play, 300));
    ASSERT_TRUE(RunUntil([&] { return playback->QTEBarragePhase_() == QTEBarragePhase::Play; }, 10));
    PartnerAwayOnThisDevice();
    ASSERT_TRUE(RunUntil([&] { return Self()->State() == QTESyncState::WaitForPartnerReconnect; }, 90));
    EXPECT_NE(Self()->WaitingModal(), nullptr);
    Seconds(29);
    EXPECT_TRUE(Messages().empty());
    Seconds(1.1);
    std::vector<ModalMessage*> open = Messages();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(TextOf(*open.front()), MasterDataManager::Localised("GSD24_SESSION_ALERT1_DESC"));
    Seconds(5);
    EXPECT_EQ(Messages().size(), 1u) << "once per wait";
    open.front()->OnClickCancel();
    ASSERT_TRUE(RunUntil([&] { return Messages().empty(); }, 120));
    EXPECT_GT(Self()->PartnerWaitTimer(), 29.0f) << "another 30 s";
    Seconds(29);
    EXPECT_TRUE(Messages().empty());
    Seconds(1.1);
    ASSERT_EQ(Messages().size(), 1u) << "and the alert again";
    EXPECT_EQ(Self()->State(), QTESyncState::WaitForPartnerReconnect);

    // Its OK leaves the story for the matching screen.
    std::vector<bool> ended;
    GroupPlayHooks::EndMatching = [&](bool goTitle) { ended.push_back(goTitle); };
    Messages().front()->OnClickOk();
    ASSERT_TRUE(RunUntil([&] { return !ended.empty(); }, 120));
    EXPECT_EQ(ended, std::vector<bool>{false});
    GroupPlayHooks::EndMatching = nullptr;
}
