// The demo chapter resumed at any of its message lines shows the same lasting scene as playing
// the chapter from its start to that line: the permanent scene state (working and applied) and
// the canvas objects are equal, with every scene module and the audio manager on the live canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/BackgroundModule.h"
#include "engine/CameraModule.h"
#include "engine/CanvasModule.h"
#include "engine/CharacterModule.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThreadV1.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SoundModule.h"
#include "engine/tests/ModuleStage.h"
#include "base/AudioManager.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
const fs::path kDemo = fs::path(SORVANE_SOURCE_DIR) / "content" / "demo";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Script() { return ReadText(kDemo / "scripts" / "chapter1.txt"); }

// The ids of the message lines the runner reaches: those before the first choice.
std::vector<int> MessageIds() {
    std::vector<int> ids;
    const ScriptParseResult parsed = ScenarioScriptParserV1::Parse(Script());
    for (const auto& command : parsed.Commands) {
        if (dynamic_cast<const ChoiceStartCommand*>(command)) break;
        if (dynamic_cast<const MessageCommand*>(command)) ids.push_back(command->Id);
    }
    return ids;
}

struct Scene {
    std::string state;
    std::string applied;
    std::vector<std::string> objects;
};

class DemoChapterResume : public engine_test::ModuleStage, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        for (const auto& entry : fs::recursive_directory_iterator(kDemo))
            if (entry.is_regular_file()) {
                const std::string text = ReadText(entry.path());
                Put(entry.path().lexically_relative(kDemo).generic_string(),
                    std::vector<std::uint8_t>(text.begin(), text.end()));
            }
        ASSERT_TRUE(Manager::Load("canvas/chapter1.xml"));
        CreateObject("AudioManager").AddComponent<AudioManager>();
        AddModule<BackgroundModule>();
        AddModule<CameraModule>();
        AddModule<CanvasModule>();
        AddModule<CharacterModule>();
        AddModule<SoundModule>();
    }

    // Starts a runner at `start` and advances through the message lines up to `target`.
    Scene PlayTo(const char* name, int start, int target) {
        auto& runner = AddRunner<CommandThreadV1>(name);
        runner.Init(*engine, Script(), start);
        runner.Load(start);
        runner.Run();
        for (;;) {
            const bool waiting = RunUntil([&] { return runner.STATUS() == COMMAND_STATUS::WAITING; }, 900);
            EXPECT_TRUE(waiting) << "no wait point after command " << runner.CommandId();
            if (!waiting || runner.CommandId() >= target) break;
            runner.Next();
        }
        EXPECT_EQ(runner.CommandId(), target);
        EXPECT_TRUE(RunUntil([] { return !SceneStateManager::Busy(); }, 600));
        // Once exits and fades of the line have played out, the objects as a set: the drawing order between
        // objects of different modules follows the order in which they were first shown.
        std::vector<std::string> objects = ObjectIds();
        std::sort(objects.begin(), objects.end());
        Scene scene{SceneStateManager::GetState().permanent.ToJson(),
                    SceneStateManager::GetAppliedState().permanent.ToJson(), objects};
        runner.Terminate();
        runner.Next();
        EXPECT_TRUE(RunUntil([&] { return runner.IsTerminated(); }, 60));
        return scene;
    }
};

}  // namespace

TEST_P(DemoChapterResume, LoadingAtAMessageShowsTheSceneThatPlayingToItShows) {
    const int id = GetParam();
    const Scene loaded = PlayTo("Loaded", id, id);
    const Scene played = PlayTo("Played", 1, id);
    EXPECT_EQ(loaded.state, played.state);
    EXPECT_EQ(loaded.applied, played.applied);
    EXPECT_EQ(loaded.objects, played.objects);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoChapterResume, ::testing::ValuesIn(MessageIds()));
