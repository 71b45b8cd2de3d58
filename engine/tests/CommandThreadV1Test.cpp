// The version-1 runner against a probe module: what it offers to the responders, when it
// presents the state, how it fast-forwards to a start id, and how its controls act.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "engine/SceneState.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/scene/World.h"

using namespace game;

namespace {

// Plays small scripts through the version-1 runner with probe modules in the place of real scene
// modules, and compares what they were offered and shown. A probe is registered both as responder
// and as scene module, so the same object first writes commands into the state and later receives
// that state for presentation. Permanent lines carry over between presentations until a clear,
// while one-shot lines belong to a single step. A typical test starts a chapter, calls Run, then
// alternates Next and Settle and reads the recorded presentations in between.
struct ProbePart : SceneStatePart {
    std::vector<std::string> lines;
    std::string GetName() const override { return "probe"; }
    std::string ToJson() const override { return "{}"; }
};
// A type and name of its own let the one-shot lines be found apart from the permanent ones.
struct ProbeFlash : SceneStatePart {
    std::vector<std::string> lines;
    std::string GetName() const override { return "probeFlash"; }
    std::string ToJson() const override { return "{}"; }
};

// One presentation: the permanent lines and this step's one-shot lines.
struct Shown {
    std::vector<std::string> permanent;
    std::vector<std::string> immediate;
};

// "probe(x)" adds x to the permanent part, "flash(x)" to the immediate part, "busy(n)" keeps the
// module presenting for n frames, and "content" adds the message text (when takeContent).
class ProbeModule : public SceneModule, public CommandResponder {
public:
    // With takeContent false the probe answers false to "content", which leaves the message text
    // to a later responder.
    explicit ProbeModule(int order, bool takeContent = true) : m_order(order), m_takeContent(takeContent) {}

    std::vector<Shown> shown;
    std::vector<std::string> offered;
    int busyFrames = 0;
    std::vector<bool> forced;

    void Init() override {}
    // Each not-ready answer uses up one busy frame, so the hold is counted in polls: with
    // busyFrames at 2 the answers are false, false, true.
    bool IsReady() override {
        if (busyFrames == 0) return true;
        --busyFrames;
        return false;
    }
    int GetOrder() override { return m_order; }
    void ApplyState(CommandEngine&, SceneState& state, SceneState&) override {
        // The lines are copied because the state goes on changing after the presentation. Find may
        // give null, which leaves that list empty.
        Shown s;
        if (auto* p = state.permanent.Find<ProbePart>()) s.permanent = p->lines;
        if (auto* f = state.immediate.Find<ProbeFlash>()) s.immediate = f->lines;
        shown.push_back(s);
    }
    void StateFromJSON(const std::string&, SceneState&) override {}
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine&) override {
        // Recorded before the name is matched, so the list also holds commands this module
        // declines.
        offered.push_back(name);
        // Used by probe, flash and busy. A message's text comes as the second argument instead,
        // and a character line joins its first two, so "@mia show()" adds "mia.show".
        const std::string arg = args.empty() ? "" : args[0];
        if (name == "probe")
            state.GetPermanent<ProbePart>().lines.push_back(arg);
        else if (name == "flash")
            state.GetImmediate<ProbeFlash>().lines.push_back(arg);
        else if (name == "busy")
            busyFrames = std::stoi(arg);
        else if (name == "content" && m_takeContent)
            state.GetPermanent<ProbePart>().lines.push_back(args.at(1));
        else if (name == "character")
            state.GetPermanent<ProbePart>().lines.push_back(args.at(0) + "." + args.at(1));
        else
            return false;
        return true;
    }
    void Force(bool playing) override { forced.push_back(playing); }

private:
    int m_order;
    bool m_takeContent;
};

class CountingGame : public GameManager {
    PF_COMPONENT(CountingGame, GameManager)
public:
    int saves = 0;
    std::vector<int> history;
    void SaveGame(bool) override { ++saves; }
    void AddHistoryLog(int id) override { history.push_back(id); }
};

class RunnerV1 : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        game = &AddGameManager<CountingGame>();
        SceneStateManager::Init();
        Register(probe);
    }
    void TearDown() override {
        for (ProbeModule* m : registered) {
            CommandThreadV1::UnregisterResponder(*m);
            SceneStateManager::UnregisterModule(*m);
        }
        GameTestEngine::TearDown();
    }
    void Register(ProbeModule& m) {
        CommandThreadV1::RegisterResponder(m);
        SceneStateManager::RegisterModule(m);
        registered.push_back(&m);
    }
    // Leaves the chapter loaded but not playing, so the test still has to call Run. Command ids
    // count from 1, one per script command, and a higher start id fast-forwards over the commands
    // before it.
    CommandThreadV1& Start(const std::string& script, int at = 1) {
        runner = &StartChapter<CommandThreadV1>(script, at);
        runner->Load(at);
        return *runner;
    }
    // Frames until the runner waits for input, ends or stops; false on the cap.
    bool Settle(int cap = 200) {
        // Also true for a runner that has ended or stopped, so a test that cares which it was
        // checks STATUS afterwards.
        return RunUntil(
            [&] {
                return runner->STATUS() == COMMAND_STATUS::WAITING ||
                       runner->STATUS() == COMMAND_STATUS::READY_TO_PLAY || !runner->IsRunning();
            },
            cap);
    }

    ProbeModule probe{10};
    std::vector<ProbeModule*> registered;
    CountingGame* game = nullptr;
    CommandThreadV1* runner = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(RunnerV1, PlaysFromTheStartPresentingAtEachMessage) {
    Start("probe(a)\n@mia show()\n(Mia)Hello\nprobe(b)\nflash(x)\n()Bye\n");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::READY_TO_PLAY) << "the first wait point holds until Run";
    Frames(3);
    EXPECT_TRUE(probe.shown.empty());
    runner->Run();
    // Settle accepts READY_TO_PLAY as well, so a frame is run first; without it Settle could
    // return on the state the runner is just leaving.
    Step();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING);
    ASSERT_EQ(probe.shown.size(), 1u);
    EXPECT_EQ(probe.shown[0].permanent, (Lines{"a", "mia.show", "Hello"}))
        << "changes collect until the wait point";
    EXPECT_EQ(game->saves, 1);

    runner->Next();
    Step();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(probe.shown.size(), 2u);
    EXPECT_EQ(probe.shown[1].permanent, (Lines{"a", "mia.show", "Hello", "b", "Bye"}));
    // flash(x) comes after the first message, so x belongs to this step and was absent from the
    // one before.
    EXPECT_EQ(probe.shown[1].immediate, Lines{"x"});
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return runner->IsEnd(); }, 20));
    // Only messages enter the history: Hello is command 3 and Bye is command 6.
    EXPECT_EQ(game->history, (std::vector<int>{3, 6}));
    EXPECT_EQ(game->saves, 2);
}

TEST_F(RunnerV1, LoadAtAStartIdPresentsEverythingEarlierOnce) {
    // Commands 1-5 are fast-forwarded: no wait, no presentation, no save; the one-shot part of
    // the fast-forwarded message is dropped, the later one stays.
    Start("probe(a)\nflash(x)\n()First\nprobe(b)\nflash(y)\n()Second\n()Third\n", 6);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::READY_TO_PLAY);
    EXPECT_TRUE(probe.shown.empty());
    EXPECT_EQ(game->saves, 0);
    runner->Run();
    Step();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(probe.shown.size(), 1u);
    // First is part of the permanent lines although it was never presented on its own:
    // fast-forwarding skips the presentation but still applies the commands.
    EXPECT_EQ(probe.shown[0].permanent, (Lines{"a", "First", "b", "Second"}));
    EXPECT_EQ(probe.shown[0].immediate, Lines{"y"});
    // Each probe and flash line takes an id too, so First is 3 and Second is 6.
    EXPECT_EQ(runner->CommandId(), 6);
    EXPECT_TRUE(game->history.empty()) << "fast-forwarded messages add no history";
}

TEST_F(RunnerV1, ClearResetsTheStateAlsoWhenFastForwarded) {
    // Here is command 4, so clear, command 2, is fast-forwarded and must still drop the "a" set
    // before it.
    Start("probe(a)\nclear\nprobe(b)\n()Here\n", 4);
    runner->Run();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(probe.shown.size(), 1u);
    EXPECT_EQ(probe.shown[0].permanent, (Lines{"b", "Here"}));
}

TEST_F(RunnerV1, FirstResponderToAcceptHidesTheCommandFromLaterOnes) {
    // Both its order, 20 against 10, and its later registration put this probe behind the
    // fixture's.
    ProbeModule late{20};
    Register(late);
    Start("()Hello\nunknown_thing(1)\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(late.offered, Lines{}) << "content went to the earlier responder";
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return runner->IsEnd(); }, 20));
    EXPECT_EQ(probe.offered, (Lines{"content", "unknown_thing"}));
    EXPECT_EQ(late.offered, Lines{"unknown_thing"}) << "a command nobody accepts reaches every responder";
}

TEST_F(RunnerV1, NextCompletesTypingThenEndsTheWaitAndResumesWhenPaused) {
    auto& ui = CreateObject("GameUI").AddComponent<GameUIManager>();
    ui.BuildScreen();
    ui.SetTextBoxHidden(false);
    Start("()Hello\n()Bye\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    // The probe puts nothing on the screen, so a line is typed by hand once the runner waits. It
    // has nothing to do with the script's own text.
    ui.AddTextDialog("Mia", "", "", "left");
    ui.ChangeText("A line long enough to still be typing", true);
    Step();
    ASSERT_TRUE(ui.GameText()->TypeWriting());
    runner->Next();
    EXPECT_FALSE(ui.GameText()->TypeWriting());
    EXPECT_EQ(ui.GameText()->GetContext(), "A line long enough to still be typing");
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING) << "the first tap only completes the typing";

    runner->Pause();
    EXPECT_TRUE(ui.Paused());
    runner->Next();
    EXPECT_FALSE(runner->IsPaused());
    EXPECT_FALSE(ui.Paused());
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING) << "a tap while paused resumes";

    // With no typing left to complete and no pause to lift, this tap ends the wait and the script
    // moves on to Bye, command 2.
    runner->Next();
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::PLAYING);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(runner->CommandId(), 2);
}

TEST_F(RunnerV1, TypingRevealsOneCharacterPerHundredthOfASecond) {
    auto& ui = CreateObject("GameUI").AddComponent<GameUIManager>();
    ui.BuildScreen();
    ui.SetTextBoxHidden(false);
    ui.AddTextDialog("", "", "", "");
    ui.ChangeText("h\xC3\xA9llo", true);  // five characters, six bytes
    EXPECT_EQ(ui.GameText()->GetContext(), "");
    // At 0.01 s a character, one frame of 0.02 s reveals two: the h and the two-byte character
    // after it. Counting bytes would cut that character in half.
    Clock().SetStep(0.02);
    Step();
    EXPECT_EQ(ui.GameText()->GetContext(), "h\xC3\xA9<color=#00000000>llo</color>")
        << "the rest of the word takes its place unseen";
    // Two more frames add 0.04 s, time for four characters where only three are left.
    Frames(2);
    EXPECT_EQ(ui.GameText()->GetContext(), "h\xC3\xA9llo");
    EXPECT_FALSE(ui.GameText()->TypeWriting());
}

TEST_F(RunnerV1, TerminateWhileWaitingEndsTheStepWithHistory) {
    Start("()Hello\n()Never\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    runner->Terminate();
    ASSERT_TRUE(RunUntil([&] { return !runner->IsRunning(); }, 20));
    EXPECT_TRUE(runner->IsTerminated());
    // Terminating during the wait still logs the message that was showing, but does not play on to
    // the next one.
    EXPECT_EQ(game->history, std::vector<int>{1});
    EXPECT_EQ(probe.shown.size(), 1u) << "Never is not reached";
}

TEST_F(RunnerV1, TerminateDuringATimedWaitStopsAtThatStep) {
    Start("()Hello\nwait(5)\n()Never\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    runner->Next();
    // Lets the runner get past Hello and into the 5 s wait before it is terminated.
    Frames(3);
    runner->Terminate();
    // 600 frames of 1/60 s are 10 s, more than the whole wait, so the test passes whether the wait
    // is cut short or runs out first.
    ASSERT_TRUE(RunUntil([&] { return !runner->IsRunning(); }, 600));
    EXPECT_TRUE(runner->IsTerminated());
    // The wait itself is command 2; the id has already moved past it.
    EXPECT_EQ(runner->CommandId(), 3);
}

TEST_F(RunnerV1, LoadAndStopPresentsOnceMoreAfterTheStartAndEnds) {
    Start("probe(a)\n()One\n()Two\n()Three\n", 1);
    // Takes the place of the Load(1) made by Start, so play begins at Two, command 3, and One is
    // only fast-forwarded.
    runner->LoadAndStop(3);
    runner->Run();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING);
    EXPECT_EQ(runner->CommandId(), 3);
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return !runner->IsRunning(); }, 20));
    // The runner stops after presenting Three without waiting there, so the status stays PLAYING
    // and only IsRunning tells that it has stopped. The two presentations are those of Two and
    // Three.
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::PLAYING);
    EXPECT_EQ(probe.shown.size(), 2u);
    EXPECT_EQ(runner->CommandId(), 4);
}

TEST_F(RunnerV1, APresentingModuleHoldsTheRunnerAtTheStepEnd) {
    Start("()Go\nbusy(5)\nprobe(after)\n()End\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    runner->Next();
    // Three frames are fewer than the five not-ready answers set up by busy(5), so the check falls
    // inside the hold.
    Frames(3);
    EXPECT_EQ(runner->CommandId(), 3) << "probe(after) waits until the module is ready";
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(probe.shown.empty());
    // The line "after" in the last presentation shows that the held command was delayed and not
    // dropped.
    EXPECT_EQ(probe.shown.back().permanent, (Lines{"Go", "after", "End"}));
}

TEST_F(RunnerV1, TimedWaitPresentsThenHoldsForGameTime) {
    Start("probe(a)\nwait(0.5)\nprobe(b)\n()End\n");
    runner->Run();
    Frames(2);
    ASSERT_EQ(probe.shown.size(), 1u);
    EXPECT_EQ(probe.shown[0].permanent, Lines{"a"});
    // With the two frames before it this makes about 0.33 s, still inside the 0.5 s wait, so the
    // id must not have moved.
    Seconds(0.3);
    EXPECT_EQ(runner->CommandId(), 2);
    // 60 frames of 1/60 s are a full second, enough for the rest of the wait and the message after
    // it.
    ASSERT_TRUE(Settle(60));
    EXPECT_EQ(runner->CommandId(), 4);
}

TEST_F(RunnerV1, EndsAtTheEndOfTheScriptOrABadJump) {
    struct Case {
        const char* name;
        std::string script;
        int jumpTo;  // 0: no jump
    } cases[] = {
        {"empty", "", 0},
        {"comments only", "// nothing\n", 0},
        {"jump past the end", "()Hello\n()Never\n", 99},
    };
    // The first two scripts give the runner no command to play, and the jump leads to an id that
    // does not exist; all three have to end the chapter in the same way.
    for (const auto& c : cases) {
        Start(c.script);
        runner->Run();
        Step();
        if (c.jumpTo) {
            ASSERT_TRUE(Settle()) << c.name;
            // The jump is made while the runner waits at Hello; Next then ends that wait and lets
            // it go on from 99.
            runner->Jump(c.jumpTo);
            runner->Next();
        }
        EXPECT_TRUE(RunUntil([&] { return runner->IsEnd(); }, 20)) << c.name;
        EXPECT_FALSE(runner->IsRunning()) << c.name;
    }
}

TEST_F(RunnerV1, AScriptThatFailsToParseNeverStarts) {
    auto& log = Log();
    auto& r = AddRunner<CommandThreadV1>();
    // Set before Init, so the name is already in place when parsing fails and the log entry can
    // carry it.
    r.ScriptName = "scripts/broken.txt";
    r.Init(DramaEngine(), "()Hello\nwait(1)\ntiming_QTE(pointInterval:abc)\n", 1);
    ASSERT_TRUE(r.ParseFailure());
    EXPECT_EQ(r.ParseFailure()->LineNumber, 3);
    // One bad line empties the whole list: the two good lines before it are not kept either.
    EXPECT_TRUE(r.Commands().empty());
    // Load and Run are called all the same, to show that neither gets the runner going.
    r.Load(1);
    r.Run();
    Frames(10);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_FALSE(r.IsEnd()) << "a broken script is not a finished chapter";
    EXPECT_EQ(r.STATUS(), COMMAND_STATUS::INITIALIZING);
    EXPECT_EQ(game->saves, 0);
    EXPECT_TRUE(probe.shown.empty());
    EXPECT_TRUE(log.Contains("scripts/broken.txt"));
    EXPECT_TRUE(log.Contains("timing_QTE(pointInterval:abc)"));
}

TEST_F(RunnerV1, StopsAtAStepItDoesNotPlay) {
    auto& log = Log();
    Start("()Hello\nchoice\n{\nA\n{\nprobe(a)\n}\n}\n()After\n");
    runner->Run();
    ASSERT_TRUE(Settle());
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return !runner->IsRunning(); }, 20));
    // Hello is command 1 and the choice is command 2. The probe(a) inside the option is never
    // applied, so the last presentation holds Hello alone.
    EXPECT_EQ(runner->StoppedAtCommand(), 2);
    EXPECT_FALSE(runner->IsEnd());
    EXPECT_TRUE(log.Contains("does not play"));
    ASSERT_FALSE(probe.shown.empty());
    EXPECT_EQ(probe.shown.back().permanent, Lines{"Hello"});
}

TEST_F(RunnerV1, LoadingAtEachMessageShowsWhatPlayingToItShowed) {
    const std::string script =
        "probe(a)\nflash(f1)\n(Mia)One\n@mia "
        "show()\nprobe(b)\n()Two\nflash(f2)\nwait(0.1)\n(Mia)Three\nclear\n"
        "probe(c)\nflash(f3)\n()Four\nunknown(1)\n()Five\n";
    std::vector<int> messages;
    {
        // This runner serves only for its parsed command list, from which the message ids are
        // taken: 3, 6, 9, 13 and 15. It is destroyed before the runs that are compared.
        auto& probeRunner = StartChapter<CommandThreadV1>(script);
        for (const auto& c : probeRunner.Commands())
            if (dynamic_cast<const MessageCommand*>(c)) messages.push_back(c->Id);
        platform::scene::Destroy(probeRunner.GetGameObject());
    }
    // Without this guard a script with no messages found would skip the loop below and pass
    // without comparing anything.
    ASSERT_EQ(messages.size(), 5u);
    // For each message k the script is first played from the start up to k, then loaded straight
    // at k, and the last presentation of the first run must equal the only one of the second.
    // Message 13 lies behind the clear, so there both ways have to drop the earlier permanent
    // lines.
    for (int k : messages) {
        probe.shown.clear();
        Start(script);
        runner->Run();
        ASSERT_TRUE(Settle()) << k;
        // The script has no jumps, so the id only grows and the loop stops once the runner waits
        // at k.
        while (runner->CommandId() < k) {
            runner->Next();
            ASSERT_TRUE(Settle()) << k;
        }
        ASSERT_FALSE(probe.shown.empty()) << k;
        // Taken as a copy, because shown is cleared before the second run.
        const Shown played = probe.shown.back();
        platform::scene::Destroy(runner->GetGameObject());
        // Destroy only marks the object until the end of the frame, so a frame is run to be rid of
        // this runner before the next one starts.
        Step();

        probe.shown.clear();
        Start(script, k);
        runner->Run();
        ASSERT_TRUE(Settle()) << k;
        ASSERT_EQ(probe.shown.size(), 1u) << k << ": one presentation";
        EXPECT_EQ(probe.shown[0].permanent, played.permanent) << "message " << k;
        EXPECT_EQ(probe.shown[0].immediate, played.immediate) << "message " << k;
        platform::scene::Destroy(runner->GetGameObject());
        Step();
    }
}
