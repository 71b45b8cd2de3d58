// The runner's status machine and automatic advance, driven on the TestClock.
#include <gtest/gtest.h>

#include "base/ServerLogContext.h"
#include "app/testing/GameTestEngine.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "engine/CommandV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"

using namespace game;

namespace {

// A runner whose Next stands for "the next line is also a message": it counts and waits again.
class ScriptedRunner : public CommandThread {
    PF_COMPONENT(ScriptedRunner, CommandThread)
public:
    int nexts = 0;
    std::vector<int> nextFrames;
    // Lets the base class initialize first, then replaces the command list with two fixed
    // commands. A test so picks its case by commandId alone: 1 is a message holding the given
    // text, 2 is a wait for input.
    void Init(CommandEngine& e, const std::string& text, int commandId) override {
        CommandThread::Init(e, text, commandId);
        m_commands.clear();
        auto& message = m_commands.Append<MessageCommand>();
        message.Id = 1;
        message.Text = m_commands.Keep(text);
        auto& wait = m_commands.Append<WaitCommand>();
        wait.Id = 2;
        wait.WaitForInput = true;
    }
    void Jump(int id) override { m_commandId = id; }
    // Leaves m_commandId alone, so the same command is still the current one when a test calls
    // Wait again.
    void Next() override {
        ++nexts;
        nextFrames.push_back(platform::loop::Time::FrameCount());
        status = COMMAND_STATUS::PLAYING;
    }
    void Load(int) override { status = COMMAND_STATUS::READY_TO_PLAY; }
    void Run() override { status = COMMAND_STATUS::PLAYING; }
    void Pause() override { m_isPaused = true; }
    void Resume() override { m_isPaused = false; }
    // A runner that has already ended keeps END; from any other status it goes to TERMINATING.
    void Terminate() override {
        if (status != COMMAND_STATUS::END) status = COMMAND_STATUS::TERMINATING;
    }
    // Starts the base class's input wait directly, so a test can enter it without playing any
    // command.
    void Wait() { StartRoutine(WaitInput()); }
};

class Runner : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        engine = &DramaEngine();
        NewRunner();
    }
    void NewRunner() { runner = &AddRunner<ScriptedRunner>(); }
    // Runs frames until the runner advanced or the cap; the frames waited.
    int FramesUntilNext(int cap = 400) {
        // Counts from the advances already made, so it can be called again after another Wait. A
        // result of -1 means the cap was reached without an advance.
        int start = runner->nexts;
        for (int i = 1; i <= cap; ++i) {
            Step();
            if (runner->nexts > start) return i;
        }
        return -1;
    }
    CommandEngine* engine = nullptr;
    ScriptedRunner* runner = nullptr;
};

}  // namespace

TEST_F(Runner, StatusMachineFromInitToWaitingAndBack) {
    runner->Init(*engine, "hello", 1);
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::INITIALIZING);
    runner->Load(1);
    EXPECT_TRUE(runner->IsReadyToPlay());
    runner->Run();
    runner->Wait();
    // No frame has run since Wait: starting the routine is enough to set WAITING.
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING);
    // No automatic mode was started, so passing frames alone must not end the wait.
    Frames(3);
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::WAITING);
    runner->Next();
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::PLAYING);
}

TEST_F(Runner, InitReadsTheAutoPlayPreference) {
    runner->Init(*engine, "x", 1);
    // Before auto_play is stored, automatic advance starts out paused, and ServerLogContext
    // carries the same flag.
    EXPECT_TRUE(runner->PausedAutoMode());
    EXPECT_TRUE(ServerLogContext::PausedAutoMode);
    platform::storage::Preferences::SetInt("auto_play", 1);
    // The preference is read during Init, so the runner is initialized again after the value is
    // stored.
    runner->Init(*engine, "x", 1);
    EXPECT_FALSE(runner->PausedAutoMode());
    EXPECT_FALSE(ServerLogContext::PausedAutoMode);
}

struct AutoCase {
    const char* name;
    std::string text;  // message text; empty: the current command is the input wait
    float perChar;
    float minimum;
    int expectedFrames;  // at 64 frames a second
};

TEST_F(Runner, NormalAutoWaitsPerCharacterOrTheMinimum) {
    // 1/64 s frames add up exactly in a float, so the frame counts are exact: the first check
    // sees 0 s, the k-th (k - 1)/64 s.
    Clock().SetStep(1.0 / 64.0);
    // Has to be stored before Init, or the runner would start with automatic advance paused and
    // run into the cap.
    platform::storage::Preferences::SetInt("auto_play", 1);
    // Expected frames are the wait in seconds times 64, plus one because the first check sees 0 s.
    // 30 x 0.05 = 1.5 s gives 96 + 1 = 97. Ten characters give only 0.5 s, so the 1 s minimum
    // holds: 64 + 1 = 65. The two characters of the third case take three bytes each but count as
    // 2, so 2 x 0.5 = 1 s and again 65; counting bytes would give 3 s.
    const AutoCase cases[] = {
        {"30 characters at 0.05 s: 1.5 s", std::string(30, 'a'), 0.05f, 1.0f, 97},
        {"10 characters: the 1 s minimum", std::string(10, 'a'), 0.05f, 1.0f, 65},
        {"characters count in UTF-16 units", "\xE3\x81\x82\xE3\x81\x84", 0.5f, 0.1f, 65},
        {"an input wait waits the minimum", "", 0.05f, 1.0f, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runner per case, so no interval or mode carries over from the one before.
        NewRunner();
        // An empty text selects the input wait, command 2; "unused" then only fills the message
        // that is not current.
        runner->Init(*engine, c.text.empty() ? "unused" : c.text, c.text.empty() ? 2 : 1);
        runner->StartAuto(c.perChar, c.minimum);
        runner->Wait();
        EXPECT_EQ(FramesUntilNext(), c.expectedFrames);
    }
}

TEST_F(Runner, DebugAutoAdvancesEveryTwoHundredthOfASecond) {
    platform::storage::Preferences::SetInt("auto_play", 1);
    runner->Init(*engine, "x", 1);
    runner->StartAutoDebug();
    runner->Wait();
    // 1/60 s frames: the interval passes 0.02 s on every second check.
    EXPECT_EQ(FramesUntilNext(), 3);
    runner->Wait();
    EXPECT_EQ(FramesUntilNext(), 2);
}

TEST_F(Runner, PausedAutoNeitherAdvancesNorAccumulates) {
    platform::storage::Preferences::SetInt("auto_play", 1);
    runner->Init(*engine, "x", 1);
    // Zero seconds per character leaves the 0.5 s minimum to decide the wait.
    runner->StartAuto(0.0f, 0.5f);
    runner->Wait();
    runner->PauseAuto();
    Frames(120);
    EXPECT_EQ(runner->nexts, 0);
    EXPECT_FLOAT_EQ(runner->AutoInterval(), 0.0f);
    EXPECT_TRUE(ServerLogContext::PausedAutoMode);
    runner->ResumeAuto();
    // The 120 paused frames count for nothing: 0.5 s is 30 frames of 1/60 s, and the first check
    // at 0 s makes it 31.
    EXPECT_EQ(FramesUntilNext(), 31);
}

TEST_F(Runner, StopAutoInGroupPlayKeepsTheModeAndRestartsTiming) {
    auto& group = CreateObject("Group").AddComponent<GroupScenarioManager>();
    group.IsEnabledAutoMode = true;
    runner->Init(*engine, "x", 1);
    runner->StartAutoDebug();
    runner->StopAuto();
    EXPECT_EQ(runner->AutoPlayMode(), AutoMode::AUTO_DEBUG);
    // The same call now disables the mode, so the group's flag is read at each StopAuto and not
    // remembered from the start.
    group.IsEnabledAutoMode = false;
    runner->StopAuto();
    EXPECT_EQ(runner->AutoPlayMode(), AutoMode::AUTO_DISABLED);
}

TEST_F(Runner, EngineHandleReadsNullOnceTheEngineIsDestroyed) {
    // A runner outside the engine's object, so it outlives the engine.
    auto& loose = CreateObject("Loose").AddComponent<ScriptedRunner>();
    loose.Init(*engine, "hello", 1);
    EXPECT_EQ(loose.Engine(), engine);
    platform::scene::Destroy(engine->GetGameObject());
    EXPECT_EQ(loose.Engine(), engine);  // only marked until the end of the frame
    // Finishing the frame carries out the destruction; from here on the handle must give null and
    // not the old address.
    Step();
    EXPECT_EQ(loose.Engine(), nullptr);
}

TEST_F(Runner, GetCommandFindsByIdAndNothingPastTheEnd) {
    runner->Init(*engine, "x", 1);
    EXPECT_EQ(CommandThread::GetCommand(2, runner->Commands())->Id, 2);
    // Init made commands 1 and 2, so 3 is the first id past the end.
    EXPECT_EQ(CommandThread::GetCommand(3, runner->Commands()), nullptr);
}

TEST_F(Runner, EngineVersionReadsTheManifestText) {
    // Text that does not start with a number and an absent value both read as version 0.
    const std::pair<std::optional<std::string>, int> cases[] = {
        {"1", 1}, {"2", 2}, {"x1", 0}, {std::nullopt, 0}};
    for (const auto& [text, expected] : cases) {
        engine->Manifest.Engine = ManifestEngineInfo{text};
        EXPECT_EQ(engine->EngineVersion(), expected);
    }
}
