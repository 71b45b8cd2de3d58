// The sound module: script keywords into the scene state, and the state presented through the
// audio manager on the silent backend with clips decoded from in-memory WAV resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "data/testing/CountingProvider.h"
#include "engine/CommandV1.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SoundModule.h"
#include "base/AudioManager.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/testing/AudioTestWav.h"

using namespace game;

namespace {

// A 16-bit mono PCM WAV file of that length at 8 kHz.
std::vector<std::uint8_t> Wav(double seconds) {
    // Wav(5) asks for 40000 samples and Wav(2) for 16000; a fraction of a sample is cut off.
    return audio_test::Wav(static_cast<std::uint32_t>(seconds * 8000), 8000, 1);
}

// Commands are written into `working`, ApplyState presents it against `applied`, and the tests
// read the result back from the audio manager's channels and voices. Both states last for the
// whole test, so a later Run builds on what earlier ones left.
class Sound : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        files = game::testing::CountingProvider::Install();
        // Music, ambience and voices last 5 s and effects 2 s, so a wait of 2.5 s outlasts an
        // effect. A name outside these two lists, such as "nosuch", has no file here.
        for (const char* name : {"m1", "m2", "amb", "v1", "v2", "v3"}) files->Files[name] = Wav(5);
        for (const char* name : {"se1", "se2", "se3"}) files->Files[name] = Wav(2);
        CreateObject("AudioManager").AddComponent<AudioManager>();
        module = &CreateObject("SoundModule").AddComponent<SoundModule>();
    }

    // One step: the fragment's commands written into the working state, then presented, then
    // the immediate part emptied as the runner does. Returns the commands no module took.
    std::vector<std::string> Run(const std::string& script) {
        std::vector<std::string> refused;
        auto parsed = ScenarioScriptParserV1::Parse(script);
        EXPECT_TRUE(parsed.Ok()) << script;
        for (const auto& command : parsed.Commands) {
            auto* m = dynamic_cast<const ModuleCommand*>(command);
            // Parsed commands that are not module commands are passed over and do not count as
            // refused.
            if (!m) continue;
            if (!module->ApplyCommandToState(std::string(m->Name),
                                             std::vector<std::string>(m->Args.begin(), m->Args.end()),
                                             working, DramaEngine()))
                refused.emplace_back(m->Name);
        }
        Present();
        return refused;
    }
    void Present() {
        // The state is applied before its immediate part is emptied, or the effects and voices of
        // the step would be lost. Without the emptying, the next Present would play them again.
        // The permanent part stays, so music and ambience need not be repeated in each script.
        module->ApplyState(DramaEngine(), working, applied);
        working.ResetImmediate();
        Step();
    }

    // The clip names that sound now, in start order.
    std::vector<std::string> Sounding() {
        std::vector<std::string> out;
        for (const auto& v : Audio().Voices()) out.push_back(v.Clip->Name());
        return out;
    }
    // A missing channel, a channel without a source and a source without a clip all read as "-".
    // This is the channel's own view: music that fades out has left its channel while its voice is
    // still in Sounding.
    std::string ClipOn(AudioGroupType type, const char* channel) {
        auto c = AudioManager::getChannel(type, channel);
        return c && c->source && c->source->Clip() ? c->source->Clip()->Name() : "-";
    }

    game::testing::CountingProvider* files = nullptr;
    SoundModule* module = nullptr;
    // Written by commands; its permanent part carries over from one Run to the next.
    SceneState working;
    // What has been presented so far. A name that already stands here is not started again.
    SceneState applied;
};

}  // namespace

// The rows also fix the less obvious results: bgm() writes an empty name, while music never
// mentioned stays null; a fade time that is missing or unreadable goes back to 0.5 instead of
// keeping the earlier 2; se() without a name adds nothing; and a stop drops the names queued
// before it in the same step, so se1, stop, se2 leaves se2.
TEST_F(Sound, KeywordsWriteTheState) {
    const struct {
        const char* script;
        const char* permanent;  // the "sound" part's JSON, or "" for none
        const char* immediate;
    } cases[] = {
        {"bgm(m1)\nambient(amb)", R"({"bgm":"m1","bgmLoop":true,"ambient":"amb","bgmFadeTime":0.5})", ""},
        {"bgm(m1)\nbgm()", R"({"bgm":"","bgmLoop":true,"ambient":null,"bgmFadeTime":0.5})", ""},
        {"bgm_fade_time(2)", R"({"bgm":null,"bgmLoop":true,"ambient":null,"bgmFadeTime":2.0})", ""},
        {"bgm_fade_time(2)\nbgm_fade_time(soon)",
         R"({"bgm":null,"bgmLoop":true,"ambient":null,"bgmFadeTime":0.5})", ""},
        {"bgm_fade_time(2)\nbgm_fade_time()",
         R"({"bgm":null,"bgmLoop":true,"ambient":null,"bgmFadeTime":0.5})", ""},
        {"se(se1)\nse()\nse(se2)", "",
         R"({"voiceStop":false,"voices":[],"seStop":false,"ses":["se1","se2"]})"},
        {"se(se1)\nse_stop()\nse(se2)", "", R"({"voiceStop":false,"voices":[],"seStop":true,"ses":["se2"]})"},
        {"voice(v1)\nvoice(v2)", "", R"({"voiceStop":false,"voices":["v1","v2"],"seStop":false,"ses":[]})"},
        {"voice(v1)\nvoice_stop()", "", R"({"voiceStop":true,"voices":[],"seStop":false,"ses":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh state for each row, so nothing from the row before can show up in the JSON.
        SceneState state;
        for (const auto& command : ScenarioScriptParserV1::Parse(c.script).Commands) {
            auto* m = dynamic_cast<const ModuleCommand*>(command);
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(module->ApplyCommandToState(std::string(m->Name),
                                                    std::vector<std::string>(m->Args.begin(), m->Args.end()),
                                                    state, DramaEngine()));
        }
        // Find gives null for a part no command has written. That reads as "" here, which also
        // proves that a music keyword leaves the immediate part alone and an effect or voice
        // keyword the permanent one.
        auto* p = state.permanent.Find<SoundState>();
        auto* i = state.immediate.Find<SoundEvents>();
        EXPECT_EQ(p ? p->ToJson() : "", c.permanent);
        EXPECT_EQ(i ? i->ToJson() : "", c.immediate);
    }
    // "sound" is the key of the state part in JSON, not a keyword, so it is refused like any
    // unknown name.
    EXPECT_EQ(Run("bgmx(m1)\nsound(m1)"), (std::vector<std::string>{"bgmx", "sound"}));
    EXPECT_EQ(module->GetOrder(), 0);
    EXPECT_TRUE(module->IsReady());
}

TEST_F(Sound, MusicAndAmbiencePlayOnUntilTheirNamesChange) {
    Run("bgm(m1)\nambient(amb)");
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
    EXPECT_EQ(ClipOn(AudioGroupType::SFX, "ambient"), "amb");
    EXPECT_TRUE(AudioManager::getChannel(AudioGroupType::BGM, "music")->source->Loop());
    EXPECT_TRUE(AudioManager::getChannel(AudioGroupType::SFX, "ambient")->source->Loop());
    // One step into the default fade of 0.5 s the volume is still close to zero; the 0.6 s below
    // carry it past the end.
    EXPECT_LT(AudioManager::GetVolume("music", AudioGroupType::BGM), 0.1f) << "fading in";
    Seconds(0.6);
    EXPECT_EQ(AudioManager::GetVolume("music", AudioGroupType::BGM), 1);
    EXPECT_EQ(AudioManager::GetVolume("ambient", AudioGroupType::SFX), 1);
    // A copy, since the list is read again after the next steps and compared with this one.
    const auto before = Audio().Voices();

    // The same names, and a step with nothing for sound, restart nothing.
    Run("bgm(m1)\nambient(amb)");
    Present();
    const auto& after = Audio().Voices();
    ASSERT_EQ(after.size(), before.size());
    // Equal ids show that the same voices play on; comparing names alone would miss a restart.
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].Id, before[k].Id);

    Run("bgm(m2)\nambient()");
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m2");
    EXPECT_EQ(ClipOn(AudioGroupType::SFX, "ambient"), "-");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"m2"}))
        << "a new music cuts the old; the ambience stops at once";
}

TEST_F(Sound, MusicStopsWithTheFadeTimeWhenEmptiedOrMissing) {
    const struct { const char* stop; } cases[] = {{"bgm()"}, {"bgm(nosuch)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        // The second case starts with the fade time of 2 left in the working state, so it is set
        // to 0 again. With no fade, m1 is at full gain when the stop begins.
        Run("bgm_fade_time(0)\nbgm(m1)");
        ASSERT_EQ(Sounding(), (std::vector<std::string>{"m1"}));
        Run(std::string("bgm_fade_time(2)\n") + c.stop);
        // The channel gives up the clip at once, although the voice goes on sounding until its
        // fade ends.
        EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "-");
        Seconds(1);
        EXPECT_EQ(Sounding(), (std::vector<std::string>{"m1"})) << "still fading";
        // One second of a two-second fade leaves half the gain; the tolerance allows for the
        // length of the steps. The next 1.1 s bring the total to 2.1 s, past the end.
        EXPECT_NEAR(Audio().Voices().front().Gain, 0.5f, 0.05f);
        Seconds(1.1);
        EXPECT_TRUE(Sounding().empty());
    }
}

TEST_F(Sound, EffectsOfAStepOverlapAndAStopClearsThemFirst) {
    Run("se(se1)\nse(se2)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"se1", "se2"}));
    Run("se(se3)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"se1", "se2", "se3"}));
    // The stop silences the three effects of the earlier steps, then se1 starts, so the new effect
    // is not cut by the stop of its own step.
    Run("se_stop()\nse(se1)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"se1"}));
    Run("ambient(amb)");
    Run("se_stop()");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"amb"}))
        << "the ambience shares the group, not the channel";
    // Longer than the 2 s effect clips. Channels of effects that are over must be gone from the
    // group by then, which leaves the one for the ambience.
    Seconds(2.5);
    EXPECT_EQ(AudioManager::GetGroup(AudioGroupType::SFX)->channels.size(), 1u);
}

TEST_F(Sound, ANewVoiceCutsThePlayingOneAndVoiceStopLeavesTheMusic) {
    // Voices of one step overlap. The cut comes with the next step that has a voice, and it ends
    // both v1 and v2.
    Run("bgm(m1)\nvoice(v1)\nvoice(v2)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"m1", "v1", "v2"}));
    Run("voice(v3)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"m1", "v3"}));
    Run("voice_stop()");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(ClipOn(AudioGroupType::BGM, "music"), "m1");
    Run("voice(nosuch)\nvoice(v1)");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"m1", "v1"})) << "a missing voice plays nothing";
}

TEST_F(Sound, StateReadFromTextIsPresented) {
    SceneState loaded;
    module->StateFromJSON(
        R"({"permanent":{"sound":{"bgm":"m2","bgmLoop":false,"ambient":"amb","bgmFadeTime":0}},)"
        R"("immediate":{"sound":{"voiceStop":false,"voices":["v1"],"seStop":false,"ses":["se1"]}}})",
        loaded);
    ASSERT_NE(loaded.permanent.Find<SoundState>(), nullptr);
    EXPECT_FALSE(loaded.permanent.Find<SoundState>()->bgmLoop);
    // The loaded state is presented directly, without Run, so nothing here depends on script
    // keywords. The start order that follows is ambience, music, voices, effects.
    module->ApplyState(DramaEngine(), loaded, applied);
    Step();
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"amb", "m2", "v1", "se1"}));
    EXPECT_EQ(AudioManager::GetVolume("music", AudioGroupType::BGM), 1) << "no fade";
    EXPECT_FALSE(applied.permanent.Find<SoundState>()->bgmLoop);
    EXPECT_EQ(applied.permanent.Find<SoundState>()->bgm, "m2");
}

TEST_F(Sound, AnExternalPlayerLeavesOnlyTheVoiceStop) {
    Run("voice(v1)");
    // The flag is static and would outlast this fixture, so it is set back below before the test
    // ends.
    SoundModule::useExternalPlayer = true;
    Run("bgm(m1)\nambient(amb)\nse(se1)\nvoice(v2)");
    EXPECT_TRUE(Sounding().empty()) << "the voice channel stop still runs";
    EXPECT_EQ(applied.permanent.Find<SoundState>()->bgm, "m1") << "the applied state follows all the same";
    SoundModule::useExternalPlayer = false;
    // m1 was recorded as applied while the flag was on. The same name is no change, so switching
    // the flag off does not start the music or the ambience late.
    Run("bgm(m1)");
    EXPECT_TRUE(Sounding().empty()) << "presented already";
}
