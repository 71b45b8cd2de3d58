// A chapter played by the version-1 runner with the real scene modules on the live canvas (null
// backend) and the audio manager (silent backend): at each message's wait point the canvas holds
// the right objects and the mixer the right channels, and a background fade holds the runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/BackgroundModule.h"
#include "engine/CanvasModule.h"
#include "engine/CharacterModule.h"
#include "engine/CommandThreadV1.h"
#include "engine/SoundModule.h"
#include "engine/tests/ModuleStage.h"
#include "base/AudioManager.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/testing/AudioTestWav.h"

using namespace game;

namespace {

// A 16-bit mono PCM WAV file of that length at 8 kHz.
std::vector<std::uint8_t> SilentWav(double seconds) {
    // 5 seconds give 40000 samples; a fraction of a sample is cut off.
    return audio_test::Wav(static_cast<std::uint32_t>(seconds * 8000), 8000, 1);
}

// Joins the runner, the modules, the canvas and the mixer. `SetUp` leaves `runner` null: each test
// adds its own and must do so before it calls `WaitsAt`.
class ChapterEndToEnd : public engine_test::ModuleStage {
protected:
    void SetUp() override {
        ModuleStage::SetUp();
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can count on
        // these nodes.
        ASSERT_TRUE(LoadCanvas(R"(<image name="room" w="4" h="4"/><image name="street" w="4" h="4"/>
                                  <image name="box" w="2" h="2"/>)"));
        Put("m1", SilentWav(5));
        Put("se1", SilentWav(2));
        CreateObject("AudioManager").AddComponent<AudioManager>();
        background = &AddModule<BackgroundModule>();
        AddModule<CanvasModule>();
        AddModule<SoundModule>();
    }

    // `?` stands for an object without a type and `none` for no object at all, so a failed
    // comparison tells the two apart.
    static std::string Background() {
        Entity* e = Manager::FindObject("background");
        return e ? e->Type.value_or("?") : "none";
    }
    // The channel, its source and the clip may each be missing, and all three cases read as `-`.
    static std::string ClipOn(AudioGroupType type, const char* channel) {
        auto c = AudioManager::getChannel(type, channel);
        return c && c->source && c->source->Clip() ? c->source->Clip()->Name() : "-";
    }
    // Asks the audio backend for its voices and not the manager for its channels, so it reports
    // what is really sounding.
    bool Playing(const std::string& clip) {
        const auto voices = Audio().Voices();
        return std::any_of(voices.begin(), voices.end(),
                           [&](const auto& v) { return v.Clip && v.Clip->Name() == clip; });
    }
    // Runs frames until the runner waits at that command, and gives false when `cap` frames pass
    // first. Commands count from 1 in script order, messages included.
    bool WaitsAt(int id, int cap = 200) {
        return RunUntil(
            [&] { return runner->STATUS() == COMMAND_STATUS::WAITING && runner->CommandId() == id; }, cap);
    }

    BackgroundModule* background = nullptr;
    CommandThreadV1* runner = nullptr;
};

using canvas_test::SourceFile;

// The same stage with the character module and the demo character's skeleton as node "mia".
class CharacterChapter : public ChapterEndToEnd {
protected:
    // Calls the stage's own `SetUp` and passes over that of `ChapterEndToEnd`, because the canvas
    // and the set of modules differ: the character module takes the place of the canvas module.
    // The audio manager and the background module must therefore be set up again here.
    void SetUp() override {
        engine_test::ModuleStage::SetUp();
        for (const char* f : {"mia_ske.json", "mia_tex.json", "mia_tex.png"})
            Put(std::string("chara/") + f, SourceFile(std::string("content/demo/chara/") + f));
        ASSERT_TRUE(LoadCanvas(R"(<image name="room" w="4" h="4"/>
            <dragonbones name="mia" path="chara/mia_ske.json" armature="mia" animation="idle"/>)"));
        Put("m1", SilentWav(5));
        CreateObject("AudioManager").AddComponent<AudioManager>();
        background = &AddModule<BackgroundModule>();
        AddModule<CharacterModule>();
        AddModule<SoundModule>();
    }
};

}  // namespace

TEST_F(ChapterEndToEnd, EachMessageShowsTheSceneItsCommandsBuilt) {
    runner = &AddRunner<CommandThreadV1>();
    // Counted out, the messages are commands 4, 7 and 10. The fade time of 5 governs the
    // background change of 6, and 8 and 9 belong to the step of the third message.
    runner->Init(*engine,
                 "background(room)\ncanvas_add(a, box, 10, 20)\nbgm(m1)\n(Mia)First.\n"
                 "background_fade_time(1)\nbackground(street)\n(Mia)Second.\n"
                 "canvas_remove(a)\nse(se1)\n()Third.\n",
                 1);
    runner->Load(1);
    runner->Run();

    ASSERT_TRUE(WaitsAt(4));
    EXPECT_EQ(Background(), "room");
    EXPECT_TRUE(Manager::FindObject("a"));
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
    EXPECT_FALSE(Playing("se1"));

    runner->Next();
    // The fade does not delay the message itself: the runner waits at 7 while the street is still
    // fading in.
    ASSERT_TRUE(WaitsAt(7));
    EXPECT_FALSE(background->IsReady()) << "the fade to the street runs";
    runner->Next();
    // 20 frames are a third of a second, well inside the fade of one second.
    Frames(20);
    EXPECT_EQ(runner->STATUS(), COMMAND_STATUS::PLAYING);
    EXPECT_EQ(runner->CommandId(), 8) << "the fade holds the runner at the end of the message's step";
    // The removal is part of the step that has not been presented yet, so the box must still stand
    // while the fade holds the runner.
    EXPECT_TRUE(Manager::FindObject("a"));

    // 120 frames are two seconds, enough for the rest of the fade.
    ASSERT_TRUE(WaitsAt(10, 120));
    EXPECT_TRUE(background->IsReady());
    EXPECT_EQ(Background(), "street");
    EXPECT_FALSE(Manager::FindObject("a"));
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1") << "the music plays on";
    EXPECT_TRUE(Playing("se1"));

    const auto channelsBefore = Audio().Voices().size();
    const auto objectsBefore = ObjectIds();
    // Presents the unchanged state by hand. The load and the frame after it give a wrongly
    // repeated object or voice the chance to appear before the counts are compared, and one frame
    // is too short for the 2 second `se1` to run out.
    SceneStateManager::ApplyState(engine);
    Manager::ApplyLoad();
    Step();
    EXPECT_EQ(Audio().Voices().size(), channelsBefore) << "presenting the same state again plays nothing new";
    EXPECT_EQ(ObjectIds(), objectsBefore);
}

TEST_F(ChapterEndToEnd, LoadingAtAMessageBuildsTheSameStageAsPlayingToIt) {
    const std::string script =
        "background(room)\ncanvas_add(a, box, 10, 20)\nbgm(m1)\n(Mia)First.\nbackground(street)\n"
        "canvas_add(b, box, 30, 40)\ncanvas_remove(a)\n(Mia)Second.\n";
    runner = &AddRunner<CommandThreadV1>();
    // Starts at command 8, the second message, so the seven before it are fast-forwarded and their
    // results must appear at once.
    runner->Init(*engine, script, 8);
    runner->Load(8);
    runner->Run();
    ASSERT_TRUE(WaitsAt(8));
    EXPECT_EQ(Background(), "street");
    EXPECT_FALSE(Manager::FindObject("a"));
    EXPECT_TRUE(Manager::FindObject("b"));
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
    // The stage, compared; the canvas part of the state text keeps a never-shown removed item
    // when fast-forwarded, which the stage does not show.
    const auto loadedObjects = ObjectIds();
    const std::string loadedBackground = Background();

    // The first runner must have ended before the second starts, or two runners would drive the
    // same stage.
    runner->Terminate();
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return runner->IsTerminated(); }, 20));
    runner = &AddRunner<CommandThreadV1>("Runner2");
    runner->Init(*engine, script, 1);
    runner->Load(1);
    runner->Run();
    // This time the runner stops at the first message on the way, so a is really shown before it
    // is removed, unlike in the fast-forwarded run.
    ASSERT_TRUE(WaitsAt(4));
    runner->Next();
    ASSERT_TRUE(WaitsAt(8));
    EXPECT_EQ(ObjectIds(), loadedObjects);
    EXPECT_EQ(Background(), loadedBackground);
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
}

TEST_F(CharacterChapter, CharactersEnterAndLeaveBetweenMessages) {
    runner = &AddRunner<CommandThreadV1>();
    runner->Init(*engine,
                 "background(room)\nbgm(m1)\n@mia enter(casual, smile, 100, 200)\n(Mia)Hello.\n"
                 "@mia exit()\n()She has gone.\n",
                 1);
    runner->Load(1);
    runner->Run();

    ASSERT_TRUE(WaitsAt(4));
    // The object carries the character's name, and its position comes from the third and fourth
    // arguments of `enter`.
    Entity* mia = Manager::FindObject("mia");
    ASSERT_NE(mia, nullptr) << "the character stands on the stage at her line";
    EXPECT_EQ(mia->Type.value_or("?"), "mia");
    EXPECT_FLOAT_EQ(mia->Transform.Position.x, 100.0f);
    EXPECT_FLOAT_EQ(mia->Transform.Position.y, 200.0f);
    EXPECT_EQ(Background(), "room");
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");

    runner->Next();
    ASSERT_TRUE(WaitsAt(6, 300));
    // Looked up afresh, since the pointer taken above must not be used once the object is gone.
    EXPECT_EQ(Manager::FindObject("mia"), nullptr) << "she has left by the next line";
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
}
