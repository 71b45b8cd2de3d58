// The shared event countdown, the lives row and the time-is-up notice, built from their
// templates and run on the game fixture with frames advanced: the whole seconds shown and the
// warning colour, time-up firing once, the countdown across the 32-bit tick's wrap, the room
// "et" shared with a partner device on the in-process realtime service, the lives marks and
// the notice's display time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameManager.h"
#include "app/testing/GameTestEngine.h"
#include "base/ServerLogContext.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/EventTimerItem.h"
#include "pages/LifeItem.h"
#include "platform/loop/Time.h"
#include "platform/templates/Instantiate.h"
#include "platform/testing/HookHost.h"

namespace {

using namespace game;
using platform::render::Color;

class PageItemsTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // 0.1 s is a whole number of milliseconds, so the real tick lands on exact times.
        Clock().SetStep(0.1);
        Holder = &CreateObject("PageItems", true);
    }
    void TearDown() override {
        GameTestEngine::TearDown();
        Partner.reset();
        Service.Uninstall();
    }
    template <class T>
    T& Load(const std::string& path) {
        auto made = platform::templates::Instantiate(path, &Holder->GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        T* item = (*made)->GetComponent<T>();
        if (!item) std::abort();
        Step();
        return *item;
    }
    EventTimerItem& Timer() { return Load<EventTimerItem>("Prefabs/Items/EventTimerItem"); }
    // Runs frames until `seconds` of real time passed since `from` (the tick at the start).
    void RunTo(std::int64_t from, double seconds) {
        const auto target = from + static_cast<std::int64_t>(seconds * 1000 + 0.5);
        for (int i = 0; i < 10000 && platform::loop::Time::TickCount64() < target; ++i) Step();
    }
    // This device in room "group_1" of the in-process service with a partner device (its session
    // stepped each frame), as group play sets it up.
    void JoinGroupRoom() {
        Service.Install();
        Partner = std::make_unique<RealtimeSession>();
        RealtimeSession* partner = Partner.get();
        CreateObject("PartnerDevice").AddComponent<platform::testing::HookHost>().onUpdate =
            [partner](platform::testing::HookHost&) { partner->UpdateSession(); };
        game::testing::ConnectSession(*Partner, "nick-partner");
        auto& group = CreateObject("GroupScenarioManager").AddComponent<GroupScenarioManager>();
        group.SetClient(std::make_unique<RealtimeSession>());
        Self = group.Client();
        game::testing::ConnectSession(*Self, "nick-self");
        Game().GroupScenarioPlaybackController =
            CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
        // The partner first in: the room's master client.
        ASSERT_TRUE(game::testing::MeetInRoom(
            {partner, Self},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    }
    // The room time as the partner's device reads it.
    float PartnerEt() { return Partner->Room()->RoomProperties.EventTimerSec.GetValue(); }
    float SelfEt() { return Self->Room()->RoomProperties.EventTimerSec.GetValue(); }
    // The partner writes the room time; true once the room echoed it to the partner.
    bool PartnerWritesEt(float seconds) {
        Partner->Room()->RoomProperties.EventTimerSec.SetValue(seconds);
        return RunUntil([&] { return PartnerEt() == seconds; }, game::testing::DeliveryFrames);
    }
    // The room reports this time to this device at its next frame.
    void RoomReportsEt(float seconds) {
        platform::Value changes = platform::Value::Map();
        changes.Set("et", platform::Value(seconds));
        game::testing::ServiceOf(*Self).InjectRoomProperties(changes);
    }

    platform::scene::GameObject* Holder = nullptr;
    game::testing::LoopbackService Service;
    std::unique_ptr<RealtimeSession> Partner;
    RealtimeSession* Self = nullptr;
};

TEST_F(PageItemsTest, CountdownShowsWholeSecondsLeftAndWarnsInTheLastTen) {
    EventTimerItem& timer = Timer();
    ASSERT_TRUE(timer.TimerText && timer.TimerGauge) << "the template's children are found by name";
    int timeUps = 0;
    timer.OnTimeIsUp.Add([&] { ++timeUps; });
    const auto start = platform::loop::Time::TickCount64();
    timer.StartTimer(30, true, false);
    struct Case {
        double elapsed;
        const char* text;
        bool warning;
    };
    const Case cases[] = {
        {0.0, "30", false}, {0.1, "30", false}, {19.9, "11", false},
        {20.0, "10", true}, {29.2, "1", true},  {29.9, "1", true},
    };
    for (const Case& c : cases) {
        RunTo(start, c.elapsed);
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(timer.TimerText->Content(), c.text);
        EXPECT_EQ(timer.TimerText->GetColor(),
                  c.warning ? EventTimerItem::WarningColor : EventTimerItem::NormalColor);
        EXPECT_EQ(timer.TimerGauge->GetColor(), timer.TimerText->GetColor());
        EXPECT_NEAR(timer.TimerGauge->FillAmount(), (30 - c.elapsed) / 30, 1e-4);
        EXPECT_EQ(ServerLogContext::RemainTime, std::stoi(c.text));
        EXPECT_FALSE(timer.IsStopped());
    }
    RunTo(start, 30.0);
    EXPECT_TRUE(timer.IsStopped());
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(timer.TimerText->Content(), "0");
    EXPECT_EQ(timer.TimerGauge->FillAmount(), 0.0f);
    Seconds(2);
    EXPECT_EQ(timeUps, 1) << "time-up fires once per countdown";

    // A new countdown from STOP; a handler that was removed is not called.
    int second = 0;
    const auto id = timer.OnTimeIsUp.Add([&] { ++second; });
    timer.OnTimeIsUp.Remove(id);
    timer.StartTimer(1, true, false);
    Seconds(1.5);
    EXPECT_EQ(timeUps, 2);
    EXPECT_EQ(second, 0);

    timer.ResetTimer();
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_EQ(timer.TimeLimitSec(), 0.0f);
}

TEST_F(PageItemsTest, CountdownRunsOnAcrossTheWrapOfTheThirtyTwoBitTick) {
    EventTimerItem& timer = Timer();
    // Almost 2^31 ms since start: the device tick is about to turn negative.
    platform::loop::Time::Advance(2147480.0);
    Step();
    const auto start = platform::loop::Time::TickCount64();
    timer.StartTimer(30, true, false);
    RunTo(start, 10.0);
    EXPECT_LT(platform::loop::Time::TickCount(), 0) << "the 32-bit tick has wrapped";
    EXPECT_EQ(timer.TimerText->Content(), "20");
    EXPECT_NEAR(timer.ElapsedTotal(), 10.0f, 1e-3);
    EXPECT_FALSE(timer.IsStopped());
}

TEST_F(PageItemsTest, NonHostAdoptsTheRoomTimeOnlyWhenItIsHalfASecondAhead) {
    JoinGroupRoom();
    EventTimerItem& timer = Timer();
    const auto start = platform::loop::Time::TickCount64();
    timer.StartTimer(30, false, true);
    RunTo(start, 9.8);
    RoomReportsEt(10.2f);  // arrives for the frame at 9.9 s
    Frames(2);
    ASSERT_EQ(SelfEt(), 10.2f);
    EXPECT_NEAR(timer.ElapsedTotal(), 10.0f, 1e-3) << "0.2 s ahead: the local time stays";
    RoomReportsEt(10.55f);
    Frames(1);
    EXPECT_NEAR(timer.ElapsedTotal(), 10.1f, 1e-3) << "0.45 s ahead: still the local time";
    RoomReportsEt(11.0f);
    Frames(1);
    EXPECT_EQ(timer.ElapsedTotal(), 11.0f);
    EXPECT_EQ(timer.TimerText->Content(), "19");

    // The partner's own write travels the room and is taken the same way.
    ASSERT_TRUE(PartnerWritesEt(25.0f));
    ASSERT_TRUE(RunUntil([&] { return timer.ElapsedTotal() == 25.0f; }, game::testing::DeliveryFrames));

    // Without a game manager the room is not read: the device runs on its own clock.
    Game().GroupScenarioPlaybackController = platform::Ref<GroupScenarioPlaybackController>();
    ASSERT_TRUE(PartnerWritesEt(28.0f));
    ASSERT_TRUE(RunUntil([&] { return SelfEt() == 28.0f; }, game::testing::DeliveryFrames));
    Frames(2);
    EXPECT_LT(timer.ElapsedTotal(), 25.0f);
}

TEST_F(PageItemsTest, OnlyTheSyncedHostWritesTheRoomTime) {
    struct Case {
        const char* name;
        bool isHost, synced;
        bool writes;
    };
    const Case cases[] = {
        {"synced host", true, true, true},
        {"host without room sync (solo play)", true, false, false},
        {"synced viewer", false, true, false},
    };
    JoinGroupRoom();
    EventTimerItem& timer = Timer();
    const int deliveryFrames = game::testing::DeliveryFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PartnerWritesEt(5.0f));
        ASSERT_TRUE(RunUntil([&] { return SelfEt() == 5.0f; }, deliveryFrames));
        timer.StartTimer(30, c.isHost, c.synced);
        if (c.writes)
            ASSERT_TRUE(RunUntil([&] { return PartnerEt() == 0.0f; }, deliveryFrames))
                << "the start writes 0";
        else
            Frames(deliveryFrames);
        EXPECT_EQ(PartnerEt(), c.writes ? 0.0f : 5.0f) << "the start writes 0";
        Seconds(1.2);
        const float written = PartnerEt();
        if (c.writes) {
            EXPECT_GT(written, 0.4f);
            EXPECT_LE(written, timer.ElapsedTotal());
        } else {
            EXPECT_EQ(written, 5.0f);
        }
        // (A host's own writes may overtake the partner's here.)
        if (c.writes)
            Partner->Room()->RoomProperties.EventTimerSec.SetValue(7.0f);
        else
            ASSERT_TRUE(PartnerWritesEt(7.0f));
        Frames(1);
        timer.ResetTimer();
        if (c.writes)
            ASSERT_TRUE(RunUntil([&] { return PartnerEt() == 0.0f; }, deliveryFrames))
                << "the reset writes 0";
        else
            Frames(deliveryFrames);
        EXPECT_EQ(PartnerEt(), c.writes ? 0.0f : 7.0f) << "the reset writes 0";
    }
}

TEST_F(PageItemsTest, SyncedHostWritesAtMostEveryHalfSecondAndOnceAtTheEnd) {
    JoinGroupRoom();
    EventTimerItem& timer = Timer();
    std::vector<float> received;
    timer.StartTimer(2, true, true);
    float last = PartnerEt();
    for (int i = 0; i < 40 && !timer.IsStopped(); ++i) {
        Step();
        const float now = PartnerEt();
        if (now != last) received.push_back(now);
        last = now;
    }
    for (int i = 0; i < game::testing::DeliveryFrames; ++i) {
        Step();
        if (PartnerEt() != last) received.push_back(last = PartnerEt());
    }
    ASSERT_GE(received.size(), 3u);
    EXPECT_GT(received.front(), 0.5f);
    // Every write but the final one waits for more than 500 ms since the last.
    for (std::size_t i = 1; i + 1 < received.size(); ++i) EXPECT_GT(received[i] - received[i - 1], 0.5f) << i;
    EXPECT_EQ(received.back(), 2.0f) << "the final write carries the time at the limit";
}

TEST_F(PageItemsTest, LivesRowShowsHeldLostAndUnusedMarks) {
    auto& gauge = Load<LifeGaugeItem>("Prefabs/Items/LifeGaugeItem");
    ASSERT_EQ(gauge.Marks().size(), 4u);
    for (const auto& mark : gauge.Marks())
        EXPECT_FALSE(mark->GetGameObject().ActiveSelf()) << "new marks are hidden";
    struct Case {
        int current, max;
        const char* states;  // per mark: + on, - off, . hidden
        int missNum;
    };
    const Case cases[] = {
        {2, 4, "++--", 2}, {1, 2, "+-..", 1}, {0, 0, "....", 0}, {5, 5, "++++", 0}, {0, 3, "---.", 3},
    };
    for (const Case& c : cases) {
        gauge.SetLile(c.current, c.max);
        std::string got;
        for (const auto& mark : gauge.Marks()) {
            const bool shown = mark->GetGameObject().ActiveSelf();
            const bool on = mark->ImageLifeOn && mark->ImageLifeOn->ActiveSelf();
            got += !shown ? '.' : on ? '+' : '-';
            EXPECT_EQ(mark->State(), !shown ? LifeState::NONE : on ? LifeState::ON : LifeState::OFF);
        }
        EXPECT_EQ(got, c.states) << c.current << "/" << c.max;
        EXPECT_EQ(ServerLogContext::RemainLife, c.current);
        EXPECT_EQ(ServerLogContext::MissNum, c.missNum);
    }
}

TEST_F(PageItemsTest, TimeIsUpNoticeFinishesOnceAfterItsSeconds) {
    auto& notice = Load<CryptoTimeIsUpItem>("Prefabs/Items/TimeIsUpItem");
    ASSERT_TRUE(notice.NoticeText);
    const std::string templateText = notice.NoticeText->Content();
    EXPECT_FALSE(templateText.empty());
    int finished = 0;
    notice.OnDispFinish.Add([&] { ++finished; });
    notice.Open(2.0f, "");
    EXPECT_EQ(notice.NoticeText->Content(), templateText) << "an empty text keeps the template's";
    Seconds(1.8);
    EXPECT_EQ(finished, 0);
    Seconds(0.3);
    EXPECT_EQ(finished, 1);
    Seconds(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(notice.GetGameObject().ActiveSelf()) << "the owner hides the notice";

    notice.Open(0.5f, "Out of time");
    EXPECT_EQ(notice.NoticeText->Content(), "Out of time");
    Seconds(0.6);
    EXPECT_EQ(finished, 2);
}

}  // namespace
