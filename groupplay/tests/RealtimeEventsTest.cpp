// The group-play events between two devices: the 100 ms batch (one event per changed kind, the
// latest value, code order), nothing while the partner is away and the resend on its return,
// strict receipt (missing keys, kinds and values outside their tables change nothing), the
// at-once kinds and their actions, the partner's flag assignments and the server-log marks.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ServerLogContext.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/tests/RealtimeTwoDevices.h"
#include "ui/AnnouncePresent.h"
#include "ui/UIManager.h"

namespace {

using namespace game;
using platform::Value;
using realtime_test::Payload;
using realtime_test::TwoDevices;

// Two devices joined in one room, with A as the sender in nearly every step and B as the observer.
// A test sets a value through Local(), or raises a hand-built payload with RaiseFromA, then runs
// frames until AOnB() shows the effect. What A put on the wire is read from ServiceOf(*a), so
// sending and receipt are checked apart.
class RealtimeEvents : public TwoDevices {
protected:
    void SetUp() override {
        // The base has to run first, because Meet() and the lambdas below already use a and b. A
        // failed ASSERT here also keeps the test body from running on devices that never met.
        TwoDevices::SetUp();
        ASSERT_TRUE(Meet());
        // The first batches (every kind once) are out of the way.
        ASSERT_TRUE(
            FramesUntil([&] { return AllSent(*a->GetLocalPlayer()) && AllSent(*b->GetLocalPlayer()); }));
        // The extra run comes before the record is emptied, so an event still being raised lands
        // in the discarded part. Tests that expect exactly one event, or an exact list of codes,
        // count from this point.
        Run(20);
        ServiceOf(*a).TakeCodes();
    }
    // True once none of the thirteen batched kinds is waiting to be raised. A setter lowers its
    // kind's flag and the batch lifts it again. A new batched kind belongs in this list too, or
    // its first event could land in the record of the test that follows.
    static bool AllSent(const RealtimePlayer& p) {
        return p.IsSendState() && p.IsSendSyncCommandState() && p.IsSendChoiceCommandId() &&
               p.IsSendChoiceStartCommandId() && p.IsSendChoiceJudgeResult() && p.IsSendGameEndState() &&
               p.IsSendMatcingSceneState() && p.IsSendPresentAsset() && p.IsSendAppVersion() &&
               p.IsSendQTEState() && p.IsSendQTEResult() && p.IsSendQTEBarrageState() &&
               p.IsSendQTEMagicState();
    }
    // Values set here go the normal way: the setter marks the kind as unsent and a later batch
    // raises it. RaiseFromA skips that, which is how payloads that no setter would produce get
    // sent.
    RealtimePlayer& Local() { return *a->GetLocalPlayer(); }
    // A as B sees it.
    RealtimePlayer& AOnB() { return *b->Room()->FindPlayer("nick-a"); }
    // A raises the event as it stands, past the batch.
    void RaiseFromA(std::uint8_t code, Value payload) { ASSERT_TRUE(a->Client()->RaiseEvent(code, payload)); }
};

// No frame runs between the two setters, so the batch finds only the 6. The 5 is overwritten in
// place and must never reach the wire.
TEST_F(RealtimeEvents, TwoChoiceIdsBeforeABatchRaiseEventThreeOnceWithTheSecond) {
    Local().SetChoiceCommandId(5);
    Local().SetChoiceCommandId(6);
    EXPECT_FALSE(Local().IsSendChoiceCommandId());
    ASSERT_TRUE(FramesUntil([&] { return AOnB().ChoiceCommandId() == 6; }));
    // Arrival of the 6 proves only that one event came. Running on gives a second, unwanted event
    // time to be raised before the count is checked.
    Run(20);
    auto& raised = ServiceOf(*a).raised;
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].Code, 3);
    // The payload is a map with the id under the number key 1, as an int32. Receipt depends on
    // this shape, so it is compared whole.
    EXPECT_EQ(raised[0].Content, Payload({{1, Value(std::int32_t{6})}}));
    EXPECT_TRUE(Local().IsSendChoiceCommandId());
}

// Each row pairs a setter used on A with a predicate read on B's entry for A, so a kind passes
// only if its value survives packing, raising and unpacking.
TEST_F(RealtimeEvents, EveryBatchedKindArrivesOnThePartnersEntry) {
    struct Case {
        const char* name;
        std::function<void(RealtimePlayer&)> set;
        std::function<bool(const RealtimePlayer&)> arrived;
    };
    // The values differ from what B holds beforehand, and several would not survive a narrower
    // type: 70000 needs more than 16 bits, 300 more than a byte, and -4 needs a sign.
    const Case cases[] = {
        {"state", [](auto& p) { p.SetState(PlayerPlayState::Playing); },
         [](const auto& p) { return p.State() == PlayerPlayState::Playing; }},
        {"sync command", [](auto& p) { p.SetSyncCommandState(SyncCommandState::Synced); },
         [](const auto& p) { return p.SyncCommandState() == SyncCommandState::Synced; }},
        {"choice start", [](auto& p) { p.SetChoiceStartCommandId(70000); },
         [](const auto& p) { return p.ChoiceStartCommandId() == 70000; }},
        {"choice judge", [](auto& p) { p.SetChoiceJudgeResult(ChoiceJudgeResult::Abort); },
         [](const auto& p) { return p.ChoiceJudgeResult() == ChoiceJudgeResult::Abort; }},
        {"game end", [](auto& p) { p.SetGameEndState(GameEndStateAll); },
         [](const auto& p) {
             // All four end-state flags together are 1 + 2 + 4 + 8 = 15. Testing one flag and the
             // whole number shows that the bits arrive as a set and not as a single state.
             return p.HasGameEndState(GameEndState::SelectedScenario) && p.GameEndState() == 15;
         }},
        {"matching scene", [](auto& p) { p.SetMatchingSceneState(MatchingSceneState::VersionErrorAll); },
         [](const auto& p) { return p.MatchingSceneState() == MatchingSceneState::VersionErrorAll; }},
        {"present", [](auto& p) { p.SetPresentAsset(3, 300); },
         [](const auto& p) { return p.PresentAssetGroupId() == 3 && p.PresentAssetNum() == 300; }},
        {"app version", [](auto& p) { p.SetAppVersion("1.2.3", "2"); },
         [](const auto& p) { return p.AppVersion() == "1.2.3" && p.OSType() == "2"; }},
        {"qte state", [](auto& p) { p.SetQTEState(QTEState::End); },
         [](const auto& p) { return p.QTEState() == QTEState::End; }},
        {"qte result", [](auto& p) { p.SetQTEResult(QTEResultState::Failed); },
         [](const auto& p) { return p.QTEResult() == QTEResultState::Failed && p.HasQTEResult(); }},
        {"barrage",
         [](auto& p) {
             // Three setters feed one event, code 14, which carries the count, the sync phase and
             // the result under the keys 1, 2 and 3. The predicate needs all three, so a partly
             // filled event does not pass.
             p.SetQTESyncState(QTESyncState::NetworkErrorFail);
             p.SetQTEBarrageCount(-4);
             p.SetQTEBarrageResult(QTEResultState::Success);
         },
         [](const auto& p) {
             return p.QTESyncState() == QTESyncState::NetworkErrorFail && p.QTEBarrageCount() == -4 &&
                    p.QTEBarrageResult() == QTEResultState::Success;
         }},
        {"magic", [](auto& p) { p.SetQTEMagicState(QTEMagicState::End); },
         [](const auto& p) { return p.QTEMagicState() == QTEMagicState::End; }},
    };
    // The rows share one pair of devices and earlier values stay in place. Checking first that the
    // value is not there yet ties its arrival to this row's setter. EXPECT instead of ASSERT lets
    // the remaining kinds run after one fails.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.arrived(AOnB())) << c.name;
        c.set(Local());
        EXPECT_TRUE(FramesUntil([&] { return c.arrived(AOnB()); }, 120)) << c.name;
    }
}

// Three stages: a full room takes every changed kind, an absent partner stops all raising, and its
// return brings a shorter list. The setters are called out of code order, with the scene state (7)
// first, so the sorted lists come from the batch and not from the calls.
TEST_F(RealtimeEvents, NothingLeavesWhileThePartnerIsAwayAndItsReturnBringsTheResendKindsInCodeOrder) {
    // Non-zero values of every kind except the state (Setup).
    Local().SetMatchingSceneState(MatchingSceneState::GotoAvatar);
    Local().SetGameEndState(1);
    Local().SetSyncCommandState(SyncCommandState::Syncing);
    Local().SetChoiceCommandId(7);
    Local().SetChoiceStartCommandId(4);
    Local().SetChoiceJudgeResult(ChoiceJudgeResult::Match);
    Local().SetPresentAsset(1, 1);
    Local().SetAppVersion("1.0", "2");
    Local().SetQTEState(QTEState::Play);
    Local().SetQTEResult(QTEResultState::Success);
    Local().SetQTEBarrageCount(3);
    Local().SetQTEMagicState(QTEMagicState::Play);
    // The magic state has the highest code, 15. Once it has arrived, the kinds before it in the
    // batch have been raised too, and the record can be read.
    ASSERT_TRUE(FramesUntil([&] { return AOnB().QTEMagicState() == QTEMagicState::Play; }));
    // Code 1 is missing because the play state was not touched. The other twelve kinds each appear
    // once.
    EXPECT_EQ(ServiceOf(*a).TakeCodes(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15}));

    // The entry is looked up before the loss and the same pointer is read until B is back. This
    // relies on the room keeping an absent player's entry and only turning it inactive, not
    // removing it.
    RealtimePlayer* bOnA = a->Room()->FindPlayer("nick-b");
    Lose(*b);
    ASSERT_TRUE(FramesUntil([&] { return !bOnA->IsActive(); }));
    // This change is made while B is away. It has to stay pending, with its flag down, and neither
    // be raised into a room that is not full nor be forgotten.
    Local().SetChoiceCommandId(8);
    Run(30);
    EXPECT_EQ(ServiceOf(*a).TakeCodes(), std::vector<int>{}) << "the room is not full";
    EXPECT_FALSE(Local().IsSendChoiceCommandId());

    ASSERT_TRUE(FramesUntil([&] { return bOnA->IsActive(); }));
    // The record is read as soon as it is not empty, so the whole resend has to be raised in one
    // go. Spread over several frames, the list below would come out short.
    ASSERT_TRUE(FramesUntil([&] { return !ServiceOf(*a).raised.empty(); }));
    // Codes 7, 8, 11 and 14 went out earlier but are not repeated on a return. Code 3 appears
    // once, although it is both a resend kind and has a pending change.
    EXPECT_EQ(ServiceOf(*a).TakeCodes(), (std::vector<int>{2, 3, 4, 5, 6, 12, 13, 15}));
    // B had 7 before it left. The resend must carry the current 8, not the value that was last
    // sent.
    EXPECT_TRUE(FramesUntil([&] { return AOnB().ChoiceCommandId() == 8; }));
}

// Each malformed payload has to be dropped whole: the receiver logs the drop and B's entry for A
// stays as it was. Valid payloads at the end show that the same route does change the entry.
TEST_F(RealtimeEvents, PayloadsWithoutAValidValueChangeNothing) {
    // The starting values differ from those in the bad payloads, so a partial read would show. The
    // barrage event without key 3 carries a count of 9: if key 1 were stored before key 3 was
    // checked, the 2 set here would turn into 9.
    Local().SetQTEBarrageCount(2);
    Local().SetQTEState(QTEState::Init);
    Local().SetGameEndState(2);
    Local().SetChoiceCommandId(11);
    ASSERT_TRUE(FramesUntil([&] { return AOnB().ChoiceCommandId() == 11 && AOnB().QTEBarrageCount() == 2; }));
    // Flattens the entry into numbers so that one comparison covers many fields. It looks the
    // entry up anew on each call and therefore always reads B's present state.
    const auto snapshot = [this] {
        const RealtimePlayer& p = AOnB();
        return std::vector<int>{static_cast<int>(p.State()),
                                static_cast<int>(p.SyncCommandState()),
                                p.ChoiceCommandId(),
                                static_cast<int>(p.ChoiceJudgeResult()),
                                p.GameEndState(),
                                static_cast<int>(p.MatchingSceneState()),
                                static_cast<int>(p.QTEState()),
                                static_cast<int>(p.QTEResult()),
                                p.QTEBarrageCount(),
                                static_cast<int>(p.QTESyncState()),
                                static_cast<int>(p.QTEMagicState()),
                                p.PresentAssetNum()};
    };
    const std::vector<int> before = snapshot();

    struct Case {
        const char* name;
        std::uint8_t code;
        Value payload;
    };
    // Several rows sit close to a limit. End state 16 is the first bit above the valid 15, and -1
    // has every bit set, the valid four included. State 4 follows the valid 3. The id 1 << 33 has
    // low 32 bits of zero, so cutting it to an int32 would quietly give choice 0.
    const Case cases[] = {
        {"barrage without key 3", 14, Payload({{1, Value(std::int32_t{9})}, {2, Value(std::int16_t{1})}})},
        {"qte state without key 1", 12, Payload({{2, Value(std::uint8_t{1})}})},
        {"a state outside its table", 1, Payload({{1, Value(std::uint8_t{4})}})},
        {"a judge result outside its table", 5, Payload({{1, Value(std::uint8_t{6})}})},
        {"an end-state bit outside the flags", 6, Payload({{1, Value(std::int32_t{16})}})},
        {"a negative end state", 6, Payload({{1, Value(std::int32_t{-1})}})},
        {"a scene state outside its table", 7, Payload({{1, Value(std::uint8_t{8})}})},
        {"a sync phase outside its table", 14,
         Payload({{1, Value(std::int32_t{9})}, {2, Value(std::int16_t{14})}, {3, Value(std::uint8_t{0})}})},
        {"a magic state outside its table", 15, Payload({{1, Value(std::int16_t{5})}})},
        {"a negative choice start", 4, Payload({{1, Value(std::int32_t{-3})}})},
        {"an app version that is no text", 11, Payload({{1, Value(std::int32_t{1})}, {2, Value("2")}})},
        {"a choice id of text", 3, Payload({{1, Value("12")}})},
        {"a choice id past int32", 3, Payload({{1, Value(std::int64_t{1} << 33)}})},
        {"code 18", 18, Payload({{1, Value(std::int32_t{1})}})},
        {"code 199", 199, Payload({{1, Value(std::int32_t{1})}})},
    };
    for (const Case& c : cases) {
        // Several rows share a code, such as 3, 6 and 14. Without clearing, the log line of an
        // earlier row would end the wait before this event had come in.
        Log().Clear();
        RaiseFromA(c.code, c.payload);
        const std::string dropped = "event " + std::to_string(c.code) + " dropped";
        // Waiting for the drop message proves that the event was received. An unchanged snapshot
        // alone could also mean that it was still on its way.
        EXPECT_TRUE(FramesUntil([&] { return Log().Contains(dropped); }, 120)) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    // The same shapes with valid values do change the entry.
    RaiseFromA(
        14, Payload({{1, Value(std::int32_t{9})}, {2, Value(std::int16_t{1})}, {3, Value(std::uint8_t{3})}}));
    RaiseFromA(1, Payload({{1, Value(std::uint8_t{3})}}));
    EXPECT_TRUE(
        FramesUntil([&] { return AOnB().QTEBarrageCount() == 9 && AOnB().State() == PlayerPlayState::End; }));
}

// Code 16 and code 17 are raised at once and end in hooks instead of fields of the player's entry,
// so the test records the calls in the order they come.
TEST_F(RealtimeEvents, TheChapterPurchaseNewsReachesTheScreensHooks) {
    std::vector<std::string> heard;
    // Both hooks are static and capture the local vector by reference. They must be cleared before
    // the test returns, or a later event would write to a vector that no longer exists.
    GroupPlayHooks::OnChapterPurchase = [&](bool v) { heard.push_back(v ? "purchase 1" : "purchase 0"); };
    // This hook is also given the receiving session. Comparing it with b shows that the partner's
    // session is passed and not the sender's.
    GroupPlayHooks::OnChapterPurchaseEnd = [&](RealtimeSession& receiver, bool v) {
        heard.push_back(std::string(v ? "end 1" : "end 0") + (&receiver == b ? " on b" : " elsewhere"));
    };
    ASSERT_TRUE(Local().SendChapterPurchaseEvent(*a->Client(), true));
    // The flag is true only for 1, so the 2 is heard as "purchase 0". The next two events have no
    // usable flag, one lacking key 1 and one being too wide, and call no hook.
    RaiseFromA(16, Payload({{1, Value(std::int32_t{2})}}));
    RaiseFromA(16, Payload({{2, Value(std::int32_t{1})}}));
    RaiseFromA(16, Payload({{1, Value(std::int64_t{1} << 32 | 1)}}));
    ASSERT_TRUE(Local().SendChapterPurchaseEndEvent(*a->Client(), true));
    RaiseFromA(17, Payload({{1, Value(std::uint8_t{0})}}));
    EXPECT_TRUE(FramesUntil([&] { return heard.size() >= 4; }));
    // Four calls are expected. The extra run lets a fifth one, from a payload that should have
    // been dropped, spoil the comparison below.
    Run(20);
    EXPECT_EQ(heard, (std::vector<std::string>{"purchase 1", "purchase 0", "end 1 on b", "end 0 on b"}));
    EXPECT_TRUE(Log().Contains("event 16 dropped (no flag: {2b:1})")) << Log().Tail();
    // 4294967297 is 2^32 + 1, whose low 32 bits are 1. Narrowed before the range check, it would
    // pass as a true flag.
    EXPECT_TRUE(Log().Contains("event 16 dropped (no flag: {1b:4294967297L})"))
        << "never read as its low bits";
    GroupPlayHooks::OnChapterPurchase = nullptr;
    GroupPlayHooks::OnChapterPurchaseEnd = nullptr;
}

TEST_F(RealtimeEvents, APresentArrivesWholeAndIsAnnouncedWithTheSendersName) {
    // 300 does not fit in a byte: its low eight bits are 300 - 256 = 44. Seeing 300 on B shows
    // that the number travels in a wider form.
    Local().SetPresentAsset(5, 300);
    ASSERT_TRUE(FramesUntil([&] { return AOnB().PresentAssetNum() == 300; }));
    EXPECT_EQ(AOnB().PresentAssetGroupId(), 5);
    // A byte, as a sender of the narrow form wrote it, is taken as well.
    RaiseFromA(8, Payload({{1, Value(std::uint8_t{3})}, {2, Value(std::uint8_t{44})}}));
    ASSERT_TRUE(FramesUntil([&] { return AOnB().PresentAssetNum() == 44; }));
    EXPECT_EQ(AOnB().PresentAssetGroupId(), 3);

    std::vector<std::tuple<std::string, int, int>> announced;
    // Exactly two entries are expected, one for each arrival on B and in that order. A setting its
    // own present therefore adds no banner.
    for (const auto& [order, entry] : UIManager::Instance()->Announces().Entries()) {
        ASSERT_TRUE(entry.data);
        EXPECT_NE(dynamic_cast<game::AnnouncePresent*>(entry.announce.Get()), nullptr)
            << "the present banner";
        // any_cast needs the exact stored type, so the banner data must hold a std::string and two
        // ints. A char pointer or a byte stored there would throw instead of converting.
        announced.emplace_back(std::any_cast<std::string>(entry.data->at("sender_name")),
                               std::any_cast<int>(entry.data->at("asset_group_id")),
                               std::any_cast<int>(entry.data->at("asset_num")));
    }
    EXPECT_EQ(announced,
              (std::vector<std::tuple<std::string, int, int>>{{"nick-a", 5, 300}, {"nick-a", 3, 44}}));
}

TEST_F(RealtimeEvents, ThePartnersFlagAssignmentsAreSetOnlyWhenEachIsANameAndAFiniteNumber) {
    // Only the first four are valid. Each of the others breaks the form in its own way: a bad or
    // empty name, a second statement, an expression, a bare dot, a plus sign, a trailing space, or
    // a value that is not finite as a float. "big" stays just under the largest float, about
    // 3.4028e38.
    const std::vector<std::string> endFlags = {
        "EFLG_A=1",  "b_2=-3.5", "C9=0",       "big=340282000000000000000000000000000000000",
        "my flag=1", "f(x)=1",   "x=1;y=2",    "x=nan",
        "x=1e999",   "x==1",     "y=EFLG_A+1", "=1",
        "z=",        "z=1.",     "z=.5",       "w=999999999999999999999999999999999999999999",
        "u=+1",      "v=1 "};
    const std::vector<std::string> chapterFlags = {"SYS_PARTNER_FAILURE_DISPLAYED=1", "SYS_X++"};
    ASSERT_TRUE(Local().SendFlagEvent(*a->Client(), endFlags, chapterFlags));
    // Only the chapter flags are waited for, yet the end flags are checked straight after. The
    // receiver must have applied both lists by then.
    ASSERT_TRUE(FramesUntil([&] { return !AOnB().ChapterFlags.NumericFlags.empty(); }));

    const std::map<std::string, float, std::less<>> expectedEnd = {
        {"EFLG_A", 1.0f}, {"b_2", -3.5f}, {"C9", 0.0f}, {"big", 340282000000000000000000000000000000000.0f}};
    // The whole map is compared, so a rejected text that still left a name behind fails here as
    // well.
    EXPECT_EQ(AOnB().EndFlags.NumericFlags, expectedEnd) << "nothing else, nothing computed";
    const std::map<std::string, float, std::less<>> expectedChapter = {
        {"SYS_PARTNER_FAILURE_DISPLAYED", 1.0f}};
    EXPECT_EQ(AOnB().ChapterFlags.NumericFlags, expectedChapter);
    for (const char* bad :
         {"my flag=1", "f(x)=1", "x=1;y=2", "x=nan", "x=1e999", "x==1", "y=EFLG_A+1", "SYS_X++"})
        EXPECT_TRUE(Log().Contains("the flag assignment \"" + std::string(bad) +
                                   "\" is not a name and a finite number"))
            << bad << "\n"
            << Log().Tail();
    // Conditions on B read the partner's flags from both lists: the first name is a chapter flag
    // and b_2 an end flag. Had "y=EFLG_A+1" been evaluated, y would be 1 + 1 = 2 and the last
    // check would hold.
    EXPECT_TRUE(b->AnyConditionalExpressions("SYS_PARTNER_FAILURE_DISPLAYED==1"));
    EXPECT_TRUE(b->AnyConditionalExpressions("b_2<0"));
    EXPECT_FALSE(b->AnyConditionalExpressions("y==2"));
}

// The marks are static and shared, so every pass resets them before it sets a value and reads them
// only once the event counts as sent.
TEST_F(RealtimeEvents, SendingAChoiceOrARestartMarksTheServerLog) {
    struct Case {
        const char* name;
        ChoiceAnswerType answerType;
        int choiceId;
        const char* isSelect;
    };
    // The mark is "1" only when a solo answer type meets a choice other than 0. Group and viewer
    // answers leave it empty, and so does a solo answer with the id 0.
    const Case cases[] = {{"solo", ChoiceAnswerType::Solo, 5, "1"},
                          {"solo without sync", ChoiceAnswerType::SoloNoSync, 6, "1"},
                          {"group", ChoiceAnswerType::Group, 7, ""},
                          {"viewer", ChoiceAnswerType::Viewer, 8, ""},
                          {"solo, no choice", ChoiceAnswerType::Solo, 0, ""}};
    for (const Case& c : cases) {
        ServerLogContext::ChoiceAnswerType = c.answerType;
        // Without this, the "1" left by the solo rows would still be there when the group row
        // expects an empty mark.
        ServerLogContext::IsSelect.clear();
        Local().SetChoiceCommandId(c.choiceId);
        ASSERT_TRUE(FramesUntil([&] { return Local().IsSendChoiceCommandId(); })) << c.name;
        EXPECT_EQ(ServerLogContext::IsSelect, c.isSelect) << c.name;
    }

    // Both scene states are sent the same way, but only the restart may set the pending mark. The
    // first pair shows that sending a scene state is not enough by itself.
    for (const auto& [state, marks] : {std::pair{MatchingSceneState::GotoAvatar, false},
                                       std::pair{MatchingSceneState::GotoRestartEpisode, true}}) {
        ServerLogContext::RestartLogPending = false;
        Local().SetMatchingSceneState(state);
        ASSERT_TRUE(FramesUntil([&] { return Local().IsSendMatcingSceneState(); }));
        EXPECT_EQ(ServerLogContext::RestartLogPending, marks) << static_cast<int>(state);
    }
}

}  // namespace
