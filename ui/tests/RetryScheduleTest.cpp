// The retry schedule of requests: resends after 1, 2 and 4 s on later frames, then the network
// error whose OK starts over; one success ends it; late and repeated answers are dropped; a
// destroyed host sends nothing more.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "ui/ModalMessage.h"
#include "ui/RetrySchedule.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::RetrySchedule;
using platform::loop::Time;

class RetryScheduleTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        host = &CreateObject("Host").AddComponent<platform::scene::Behaviour>();
    }
    // An attempt that records the time of each send and answers as `answer` says.
    RetrySchedule::Attempt Recording(std::function<bool(int send)> answer) {
        return [this, answer](std::function<void()> ok, std::function<void()> fail) {
            sends.push_back(Time::RealtimeSinceStartup() - start);
            if (answer(static_cast<int>(sends.size())))
                ok();
            else
                fail();
        };
    }
    // The seconds between sends, rounded to a tenth.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < sends.size(); ++i)
            gaps.push_back(std::round((sends[i] - sends[i - 1]) * 10) / 10);
        return gaps;
    }

    platform::scene::Behaviour* host = nullptr;
    double start = Time::RealtimeSinceStartup();
    std::vector<double> sends;
    int succeeded = 0;
};

TEST(RetryScheduleDelays, OneTwoFourSecondsThenThePlayer) {
    const struct {
        int failures;
        std::optional<double> delay;
    } cases[] = {{0, std::nullopt}, {1, 1.0}, {2, 2.0}, {3, 4.0}, {4, std::nullopt}, {9, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(RetrySchedule::DelayAfter(c.failures), c.delay) << c.failures;
}

TEST_F(RetryScheduleTest, ResendsAfterTheDelaysThenAsksAndItsOkStartsOver) {
    start = Time::RealtimeSinceStartup();
    RetrySchedule::Run(*host, "The test request", Recording([](int send) { return send == 6; }),
                       [this] { ++succeeded; });
    ASSERT_EQ(sends.size(), 1u) << "the first send goes out at once";
    Seconds(0.5);
    EXPECT_EQ(sends.size(), 1u) << "no resend in the same breath";
    Seconds(7);
    EXPECT_EQ(Gaps(), (std::vector<double>{1, 2, 4}));
    EXPECT_EQ(ModalCount(), 1) << "the fourth failure asks the player";
    EXPECT_EQ(Ui().TextOf("message"), game::MasterDataManager::Localised("NETWORK_DEFAULT_ERROR"));
    Seconds(10);
    EXPECT_EQ(sends.size(), 4u) << "nothing is sent while the message waits";

    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return sends.size() == 5; }, 30)) << "OK sends again at once";
    Seconds(1.5);
    ASSERT_EQ(sends.size(), 6u) << "after OK the delays start over at 1 s";
    EXPECT_EQ(succeeded, 1);
    Seconds(10);
    EXPECT_EQ(sends.size(), 6u) << "a success ends the schedule";
    EXPECT_EQ(succeeded, 1);
}

TEST_F(RetryScheduleTest, OnlyTheFirstAnswerOfASendCounts) {
    // A send that reports failure and then success (or twice) must not resend twice or
    // succeed after it was already being resent.
    std::vector<std::function<void()>> late;
    RetrySchedule::Run(
        *host, "The test request",
        [&](std::function<void()> ok, std::function<void()> fail) {
            sends.push_back(0);
            if (sends.size() == 1) {
                fail();
                fail();
                late.push_back(ok);
            } else {
                ok();
                ok();
            }
        },
        [this] { ++succeeded; });
    late.front()();
    EXPECT_EQ(succeeded, 0) << "the failed send's later success is dropped";
    Seconds(3);
    EXPECT_EQ(sends.size(), 2u) << "one failure, one resend";
    EXPECT_EQ(succeeded, 1);
}

TEST_F(RetryScheduleTest, ADestroyedHostSendsNothingMore) {
    std::function<void()> answer;
    RetrySchedule::Run(
        *host, "The test request",
        [&](std::function<void()>, std::function<void()> fail) {
            sends.push_back(0);
            answer = fail;
        },
        [this] { ++succeeded; });
    answer();  // fails: the resend waits 1 s
    platform::scene::Destroy(host->GetGameObject());
    Seconds(10);
    EXPECT_EQ(sends.size(), 1u);
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_EQ(succeeded, 0);
}

}  // namespace
