// The sound manager on the silent backend: what its operations hand the system, the groups made
// by name and their players per label, the play modes, fades, ducking under a voice, tagged
// voice volumes and the volume formula, checked through the voices that actually sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "gamescreen/SoundAudio.h"
#include "gamescreen/SoundAudioPlayer.h"
#include "gamescreen/SoundGroup.h"
#include "gamescreen/SoundManager.h"
#include "gamescreen/SoundManagerSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using namespace game;
using platform::audio::AudioClip;

namespace {

// Checks the sound manager from two sides: first with a system that only writes down its calls,
// then with the real one, whose groups, players and voices are inspected. A play goes from the
// manager to its system, on to the group of that name and to the player of the label, which holds
// the sounds. Tests let time pass with Step and Seconds and then compare how many voices of a clip
// sound and at what gain. Clips get a length in seconds, chosen to end within a test or to outlast
// it.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds = 5.0) {
    return std::make_shared<AudioClip>(AudioClip::Create(name, seconds));
}

const char* ModeName(SoundPlayMode mode) {
    switch (mode) {
        case SoundPlayMode::Add: return "Add";
        case SoundPlayMode::Replay: return "Replay";
        case SoundPlayMode::NotPlaySame: return "NotPlaySame";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// A system that writes down what it is asked, one line per call.
class RecordingSystem : public ISoundManagerSystem {
public:
    // Keeps a reference to the caller's list, which has to outlive the system.
    explicit RecordingSystem(std::vector<std::string>& calls) : m_calls(calls) {}
    void Init(SoundManager& manager, const std::vector<std::string>& names) override {
        std::ostringstream line;
        line << "Init " << manager.GetGameObject().Name();
        for (const auto& n : names) line << " " << n;
        m_calls.push_back(line.str());
    }
    SoundGroup* GetGroup(std::string_view) override { return nullptr; }
    void Play(std::string_view group, std::string_view label, const SoundData& d, float delay,
              float fade) override {
        std::ostringstream line;
        // A missing clip is written as "-". The stream prints flags as 1 or 0 and floats without
        // trailing zeros, so the expected lines read "loop=1" and "fade=0.2".
        line << "Play " << group << " " << label << " " << (d.Clip ? d.Clip->Name() : "-") << " "
             << ModeName(d.PlayMode) << " v=" << d.PlayVolume << " loop=" << d.IsLoop << " delay=" << delay
             << " fade=" << fade << " tag=" << d.Tag;
        m_calls.push_back(line.str());
    }
    void Stop(std::string_view group, std::string_view label, float fade) override {
        Add("Stop", group, label, fade);
    }
    void StopGroup(std::string_view group, float fade) override { Add("StopGroup", group, "", fade); }
    void StopIgnoreLoop(std::string_view group, float fade) override {
        Add("StopIgnoreLoop", group, "", fade);
    }
    void StopAll(float fade) override { Add("StopAll", "", "", fade); }
    // Answers true, so the test can see that the manager hands the system's answer on.
    bool IsPlaying(std::string_view group, std::string_view label) override {
        Add("IsPlaying", group, label, 0);
        return true;
    }
    bool IsLoading() override { return false; }
    void SetVolume(std::string_view group, float volume) override { Add("SetVolume", group, "", volume); }
    float GetVolume(std::string_view) override { return 1; }
    void SetMultiPlay(std::string_view group, bool on) override { Add("SetMultiPlay", group, "", on); }
    bool GetMultiPlay(std::string_view) override { return false; }

private:
    // Empty names are left out, which makes a StopAll read "StopAll 0.2". A flag passed as the
    // value is written as 1 or 0.
    void Add(const char* what, std::string_view group, std::string_view label, float value) {
        std::ostringstream line;
        line << what;
        if (!group.empty()) line << " " << group;
        if (!label.empty()) line << " " << label;
        line << " " << value;
        m_calls.push_back(line.str());
    }
    std::vector<std::string>& m_calls;
};

class SoundManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        manager = &CreateObject("SoundManager").AddComponent<SoundManager>();
    }

    // Null when there is no such group; Players counts that as 0.
    SoundGroup* Group(const char* name) { return manager->System().GetGroup(name); }
    std::size_t Players(const char* name) { return Group(name) ? Group(name)->Players().size() : 0; }

    SoundManager* manager = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, OperationsHandTheSystemTheirGroupLabelAndDefaults) {
    std::vector<std::string> calls;
    int raised = 0;
    // Raised when the manager makes its system. The listener puts the recorder in place, and the
    // count shows whether that happens again.
    manager->OnCreateSoundSystem().Add([&](SoundManager& m) {
        ++raised;
        m.SetSystem(std::make_unique<RecordingSystem>(calls));
    });
    // Only "mia" gets a volume of her own, so her voice carries the tag "mia" while ken's falls
    // back to "Others".
    manager->SetTaggedMasterVolume("mia", 0.5f);
    auto clip = Clip("c");
    // The rows run in order on one manager and build on each other: "IsPlaying Voice ken" holds
    // because ken was the last voice played, and the stops in between do not change that.
    const struct {
        const char* what;
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {"PlayBgm", [&] { manager->PlayBgm(clip, true); },
         "Play Bgm Bgm c NotPlaySame v=1 loop=1 delay=0 fade=0.2 tag="},
        {"PlayAmbience", [&] { manager->PlayAmbience(clip, false); },
         "Play Ambience Ambience c NotPlaySame v=1 loop=0 delay=0 fade=0.2 tag="},
        {"PlayAmbience delayed", [&] { manager->PlayAmbience(clip, true, 1.5f, 0.7f); },
         "Play Ambience Ambience c NotPlaySame v=1 loop=1 delay=1.5 fade=0.7 tag="},
        {"PlayVoice tagged", [&] { manager->PlayVoice("mia", clip, false); },
         "Play Voice mia c Replay v=1 loop=0 delay=0 fade=0.05 tag=mia"},
        {"PlayVoice untagged", [&] { manager->PlayVoice("ken", clip, true, 0.25f, 0.5f); },
         "Play Voice ken c Replay v=1 loop=1 delay=0.25 fade=0.5 tag=Others"},
        {"PlaySe unnamed", [&] { manager->PlaySe(clip, "", SoundPlayMode::Add, false); },
         "Play Se c c Add v=1 loop=0 delay=0 fade=0.02 tag="},
        {"PlaySe with volume", [&] { manager->PlaySe(clip, 0.25f, "hit", SoundPlayMode::Replay, true); },
         "Play Se hit c Replay v=0.25 loop=1 delay=0 fade=0.02 tag="},
        {"PlaySe without clip", [&] { manager->PlaySe(nullptr, "hit", SoundPlayMode::Add, false); }, ""},
        {"StopBgm", [&] { manager->StopBgm(); }, "StopGroup Bgm 0.2"},
        {"StopBgm 0.3", [&] { manager->StopBgm(0.3f); }, "StopGroup Bgm 0.3"},
        {"StopAmbience", [&] { manager->StopAmbience(); }, "StopGroup Ambience 0.2"},
        {"StopVoice", [&] { manager->StopVoice(); }, "StopGroup Voice 0.05"},
        {"StopVoice label", [&] { manager->StopVoice("mia"); }, "Stop Voice mia 0.05"},
        {"StopVoice label fade", [&] { manager->StopVoice("mia", 1.0f); }, "Stop Voice mia 1"},
        {"StopVoiceIgnoreLoop", [&] { manager->StopVoiceIgnoreLoop(); }, "StopIgnoreLoop Voice 0.05"},
        {"StopSeAll", [&] { manager->StopSeAll(); }, "StopGroup Se 0.2"},
        {"StopSe", [&] { manager->StopSe("hit", 0.1f); }, "Stop Se hit 0.1"},
        {"StopGroups",
         [&] {
             manager->StopGroups({"Bgm", "Extra"});
         },
         "StopGroup Bgm 0.2|StopGroup Extra 0.2"},
        {"StopAll", [&] { manager->StopAll(); }, "StopAll 0.2"},
        {"IsPlayingVoice", [&] { EXPECT_TRUE(manager->IsPlayingVoice()); }, "IsPlaying Voice ken 0"},
        {"SeVolume", [&] { manager->SetSeVolume(0.4f); }, "SetVolume Se 0.4"},
        {"VoiceVolume", [&] { manager->SetVoiceVolume(0.3f); }, "SetVolume Voice 0.3"},
        {"MultiVoice", [&] { manager->SetMultiVoice(true); }, "SetMultiPlay Voice 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        c.call();
        std::string joined;
        for (const auto& line : calls) {
            // The Init line belongs to the making of the system and not to the call under test, so
            // it is checked on its own at the end.
            if (line.rfind("Init", 0) == 0) continue;
            joined += (joined.empty() ? "" : "|") + line;
        }
        EXPECT_EQ(joined, c.expected);
    }
    EXPECT_EQ(raised, 1) << "the system is made once";
    EXPECT_EQ(manager->CurrentVoiceCharacterLabel(), "ken");

    // Init came with the manager and the two groups, once.
    calls.clear();
    // Without a system the next call makes a new one, which raises the listener again. StopAll is
    // that call, so Init has to be the first line written.
    manager->SetSystem(nullptr);
    manager->StopAll(0);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Init SoundManager Bgm Ambience");
}

TEST_F(SoundManagerTest, WithoutAListenerTheManagerMakesItsOwnSystemAndStopsMakeNoGroup) {
    // Stops come first, while no group exists, to show that they do not make one just to stop it.
    manager->StopBgm(0.3f);
    manager->StopVoice("mia");
    manager->StopAll();
    EXPECT_NE(dynamic_cast<SoundManagerSystem*>(&manager->System()), nullptr);
    EXPECT_EQ(manager->GetTransform().ChildCount(), 0) << "no group was made";
    EXPECT_FALSE(manager->IsPlayingVoice());
    EXPECT_FALSE(manager->IsLoading());
    // With no group to ask, the manager answers with the defaults: full volume, one label at a
    // time.
    EXPECT_FLOAT_EQ(manager->BgmVolume(), 1);
    EXPECT_FALSE(manager->MultiVoice());
    EXPECT_EQ(manager->GetTransform().ChildCount(), 0) << "reading makes no group either";

    // Setters make the group.
    manager->SetAmbienceVolume(0.25f);
    EXPECT_FLOAT_EQ(manager->AmbienceVolume(), 0.25f);
    ASSERT_NE(Group(SoundManager::IdAmbience), nullptr);
}

TEST_F(SoundManagerTest, GroupsAreSetUpByName) {
    // A child that already carries a group is taken as it is.
    auto& existing = CreateObject("Custom", false, &manager->GetTransform());
    auto& custom = existing.AddComponent<SoundGroup>();
    // Both values differ from a new group's 1, so it shows which of them the system overwrites
    // when it takes the group over.
    custom.masterVolume = 0.5f;
    custom.SetDuckVolume(0.3f);

    const struct {
        const char* name;
        bool multiPlay, autoDestroy, ducksUnderVoice;
    } cases[] = {
        {"Bgm", false, false, true}, {"Ambience", false, false, true}, {"Voice", false, true, false},
        {"Se", true, true, false},   {"Other", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Playing under a name is what makes the group.
        manager->System().Play(c.name, "x", SoundData(Clip("a"), SoundPlayMode::Add, 1, false), 0, 0);
        SoundGroup* group = Group(c.name);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetTransform().Parent(), &manager->GetTransform());
        EXPECT_EQ(group->GetGameObject().Name(), c.name);
        EXPECT_EQ(group->multiPlay, c.multiPlay);
        EXPECT_EQ(group->autoDestroyPlayer, c.autoDestroy);
        ASSERT_EQ(group->duckGroups.size(), c.ducksUnderVoice ? 1u : 0u);
        if (c.ducksUnderVoice) {
            // Bgm is the first row, so its voice group has to be made along with it, before
            // anything has been played there.
            EXPECT_EQ(group->duckGroups[0].Get(), Group(SoundManager::IdVoice));
        }
        EXPECT_FLOAT_EQ(group->DuckVolume(), 1);
        EXPECT_EQ(group->Owner(), &manager->System());
    }
    manager->System().SetVolume("Custom", 0.75f);
    EXPECT_EQ(Group("Custom"), &custom);
    EXPECT_FLOAT_EQ(custom.masterVolume, 0.75f);
    EXPECT_FLOAT_EQ(custom.DuckVolume(), 1) << "the system resets the duck factor";
    // Custom, Bgm, Ambience, Voice, Se and Other make 6. A second Voice would make 7.
    EXPECT_EQ(manager->GetTransform().ChildCount(), 6) << "Voice was made once, for Bgm";
}

TEST_F(SoundManagerTest, MusicPlaysTheSameClipOnceAndCrossFadesToAnother) {
    // All three plays fall in the same frame, so the first clip is replaced and the second
    // repeated before any fade has moved.
    manager->PlayBgm(Clip("theme"), true);
    manager->PlayBgm(Clip("theme2"), true);
    manager->PlayBgm(Clip("theme2"), true);
    Step();
    EXPECT_EQ(Sounding("theme2"), 1) << "a second play of the same clip on its way in does nothing";
    Seconds(0.3);
    EXPECT_EQ(Sounding("theme"), 0);
    EXPECT_FLOAT_EQ(GainOf("theme2"), 1);
    // Clip makes a new object on each call. The clip the player holds is fetched here, so the next
    // play passes the very same object.
    auto theme2 = Group(SoundManager::IdBgm)->GetPlayer(SoundManager::IdBgm)->Audio()->Data().Clip;
    manager->PlayBgm(theme2, true);
    Step();
    EXPECT_EQ(Sounding("theme2"), 1) << "nor once it plays";

    manager->PlayBgm(Clip("next"), true);
    // Half of the 0.2 s cross-fade, so both clips stand near 0.5; the margin allows for the length
    // of a frame.
    Seconds(0.1);
    EXPECT_NEAR(GainOf("theme2"), 0.5f, 0.1f) << "fading out over the default 0.2 s";
    EXPECT_NEAR(GainOf("next"), 0.5f, 0.1f) << "fading in meanwhile";
    Seconds(0.15);
    EXPECT_EQ(Sounding("theme2"), 0);
    EXPECT_FLOAT_EQ(GainOf("next"), 1);
    // Music has the one label, so both clips went through the same player.
    EXPECT_EQ(Players(SoundManager::IdBgm), 1u);
    EXPECT_TRUE(manager->System().IsPlaying(SoundManager::IdBgm, SoundManager::IdBgm));
}

TEST_F(SoundManagerTest, PlayModesOfAPlayer) {
    // Add keeps the first sound beside another clip, while the other two modes replace it. The
    // same clip added twice within one frame counts once, which is why that row expects 1 and not
    // 2.
    const struct {
        SoundPlayMode mode;
        bool sameClip;
        int sounds;  // the player's sounds after a second play, the first one included
        int firstSounds;
    } cases[] = {
        {SoundPlayMode::Add, false, 2, 1},        {SoundPlayMode::Add, true, 1, 1},
        {SoundPlayMode::Replay, true, 1, 1},      {SoundPlayMode::Replay, false, 1, 0},
        {SoundPlayMode::NotPlaySame, true, 1, 1}, {SoundPlayMode::NotPlaySame, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + (c.sameClip ? " same clip" : " other clip"));
        auto first = Clip("first");
        // No delay and no fade, and no Step between the two plays, so the result depends on the
        // mode alone.
        manager->System().Play("G", "label", SoundData(first, c.mode, 1, false), 0, 0);
        manager->System().Play("G", "label", SoundData(c.sameClip ? first : Clip("second"), c.mode, 1, false),
                               0, 0);
        Step();
        SoundAudioPlayer* player = Group("G")->GetPlayer("label");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(static_cast<int>(player->Audios().size()), c.sounds);
        EXPECT_EQ(Sounding("first"), c.sameClip ? 1 : c.firstSounds);
        // The label is used again in the next case, so its sounds have to be gone by then.
        manager->StopAll(0);
        Step();
        EXPECT_TRUE(Audio().Voices().empty());
    }
    // Add plays the same clip again in a later frame.
    auto clip = Clip("again");
    manager->System().Play("G", "label", SoundData(clip, SoundPlayMode::Add, 1, false), 0, 0);
    // The Step puts the second play in another frame, where Add no longer takes it for a repeat.
    Step();
    manager->System().Play("G", "label", SoundData(clip, SoundPlayMode::Add, 1, false), 0, 0);
    Step();
    EXPECT_EQ(Sounding("again"), 2);

    // A voice replaced at once leaves its player empty for a moment; the player stays for the
    // new sound although the voice group drops silent players.
    manager->PlayVoice("ken", Clip("take1"), true, 0, 0);
    Step();
    manager->PlayVoice("ken", Clip("take2"), true, 0, 0);
    Step();
    EXPECT_EQ(Sounding("take1"), 0);
    EXPECT_EQ(Sounding("take2"), 1);
    EXPECT_TRUE(manager->IsPlayingVoice());

    manager->System().Play("G", "label", SoundData(nullptr, SoundPlayMode::Add, 1, false), 0, 0);
    EXPECT_TRUE(Log().Contains("nothing to play for label (no clip)"));
}

TEST_F(SoundManagerTest, EffectsPlaySeveralLabelsAndOtherGroupsOneAtATime) {
    // Without a name the clip's own name becomes the label, so "hit" and "step" get a player each.
    manager->PlaySe(Clip("hit"), "", SoundPlayMode::Add, false);
    manager->PlaySe(Clip("step"), "", SoundPlayMode::Add, false);
    manager->PlayAmbience(Clip("rain"), true);
    manager->PlayAmbience(Clip("wind"), true);
    Seconds(0.3);
    EXPECT_EQ(Sounding("hit") + Sounding("step"), 2);
    EXPECT_EQ(Players(SoundManager::IdSe), 2u);
    EXPECT_EQ(Sounding("rain"), 0) << "ambience has the one label";
    EXPECT_EQ(Sounding("wind"), 1);
    EXPECT_EQ(Players(SoundManager::IdAmbience), 1u);

    // A group that plays one label at a time stops the others with the new sound's fade.
    manager->PlayVoice("mia", Clip("mia1"), true);
    // Longer than the voice's default fade of 0.05 s, so mia is at full level when ken starts. One
    // Step later she is still fading, and after another 0.1 s she is gone.
    Seconds(0.1);
    manager->PlayVoice("ken", Clip("ken1"), true);
    Step();
    EXPECT_EQ(Sounding("mia1"), 1) << "fading out";
    Seconds(0.1);
    EXPECT_EQ(Sounding("mia1"), 0);
    EXPECT_EQ(Sounding("ken1"), 1);
    // From here on a new label leaves the others alone, so ken goes on beside mia.
    manager->SetMultiVoice(true);
    manager->PlayVoice("mia", Clip("mia2"), true);
    Seconds(0.1);
    EXPECT_EQ(Sounding("mia2") + Sounding("ken1"), 2) << "with MultiVoice both speak";
}

TEST_F(SoundManagerTest, EndedSoundsLeaveTheirPlayerAndSilentVoiceAndEffectPlayersGo) {
    manager->PlaySe(Clip("hit", 0.2), "hit", SoundPlayMode::Add, false);
    manager->PlayVoice("mia", Clip("line", 0.3), false);
    manager->PlayBgm(Clip("jingle", 0.3), false);
    manager->PlayAmbience(Clip("rain", 0.3), true);
    Step();
    EXPECT_TRUE(manager->IsPlayingVoice());
    // Music keeps its player, so a plain pointer will do to compare it later. The voice player is
    // expected to be destroyed, so the next line holds it by a Ref, which then turns false; a
    // plain pointer would dangle.
    SoundAudioPlayer* bgm = Group(SoundManager::IdBgm)->GetPlayer(SoundManager::IdBgm);
    platform::Ref<SoundAudioPlayer> voice(Group(SoundManager::IdVoice)->GetPlayer("mia"));
    // Outlasts every clip above; only the looped rain has to start over.
    Seconds(0.5);
    EXPECT_FALSE(manager->IsPlayingVoice());
    EXPECT_FALSE(voice) << "the voice player went with its last sound";
    EXPECT_EQ(Group(SoundManager::IdSe)->GetPlayer("hit"), nullptr);
    EXPECT_EQ(Group(SoundManager::IdBgm)->GetPlayer(SoundManager::IdBgm), bgm) << "music keeps its player";
    EXPECT_TRUE(bgm->Audios().empty());
    EXPECT_EQ(bgm->GetTransform().ChildCount(), 0) << "the ended sound's object is gone";
    EXPECT_EQ(Sounding("rain"), 1) << "a loop does not end";

    // The label is made anew on its next play.
    manager->PlayVoice("mia", Clip("line2"), false);
    ASSERT_NE(Group(SoundManager::IdVoice)->GetPlayer("mia"), nullptr);
    EXPECT_TRUE(manager->IsPlayingVoice());
    Step();
    EXPECT_EQ(Sounding("line2"), 1);
}

TEST_F(SoundManagerTest, StopsFadeOutFromTheCurrentLevelAndStopIgnoreLoopKeepsLoops) {
    manager->PlayBgm(Clip("music", 30), true);
    Seconds(0.3);
    manager->StopBgm(0.3f);
    // A sound on its way out no longer counts as playing, although it can still be heard.
    EXPECT_FALSE(manager->System().IsPlaying(SoundManager::IdBgm, SoundManager::IdBgm));
    // Half of the 0.3 s fade, so the gain is near 0.5.
    Seconds(0.15);
    EXPECT_NEAR(GainOf("music"), 0.5f, 0.07f);
    manager->StopBgm(0);  // a running fade-out goes on
    Step();
    EXPECT_EQ(Sounding("music"), 1);
    Seconds(0.2);
    EXPECT_EQ(Sounding("music"), 0);

    // Both voices have to sound at once for this check; otherwise the second label would stop the
    // first.
    manager->SetMultiVoice(true);
    manager->PlayVoice("loop", Clip("breath"), true);
    manager->PlayVoice("line", Clip("words"), false);
    Step();
    manager->StopVoiceIgnoreLoop(0);
    Step();
    EXPECT_EQ(Sounding("breath"), 1);
    EXPECT_EQ(Sounding("words"), 0);
}

TEST_F(SoundManagerTest, DelayedSoundsAreLoadingUntilTheyStart) {
    // Delayed by 0.5 s and without a fade, so the sound goes from silent to full level in one
    // frame.
    manager->PlayAmbience(Clip("rain"), true, 0.5f, 0);
    Step();
    EXPECT_TRUE(manager->IsLoading());
    EXPECT_EQ(Sounding("rain"), 0);
    Seconds(0.55);
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(Sounding("rain"), 1);
    EXPECT_FLOAT_EQ(GainOf("rain"), 1) << "no fade: full volume at once";

    // Stopped before it starts, it never sounds.
    manager->PlayBgm(Clip("late"), true);
    manager->System().Play(SoundManager::IdBgm, "other",
                           SoundData(Clip("later"), SoundPlayMode::Add, 1, true), 0.3f, 0);
    // The stop comes before the 0.3 s delay is over, and its fade of 0.5 s is longer than that
    // delay. The wait below runs past the moment the sound would have started.
    manager->StopBgm(0.5f);
    Seconds(0.5);
    EXPECT_EQ(Sounding("later"), 0);
    EXPECT_FALSE(manager->IsLoading());
}

TEST_F(SoundManagerTest, MusicAndAmbienceDipWhileAVoicePlays) {
    // The clips of 30 s outlast the test, so a lower gain comes from the dip and not from an ended
    // sound.
    manager->PlayBgm(Clip("music", 30), true);
    manager->PlayAmbience(Clip("rain", 30), true);
    manager->PlaySe(Clip("door", 30), "", SoundPlayMode::Add, false);
    Seconds(0.3);
    manager->PlayVoice("mia", Clip("line", 1.0), false);
    // The dip is gradual: 0.1 s into the voice the factor is on its way from 1 down to 0.5.
    Seconds(0.1);
    const float early = Group(SoundManager::IdBgm)->DuckVolume();
    EXPECT_LT(early, 0.8f);
    EXPECT_GT(early, 0.5f);
    // 0.6 s into a voice of 1 s, so the dip is complete and the voice still plays.
    Seconds(0.5);
    for (const char* name : {SoundManager::IdBgm, SoundManager::IdAmbience}) {
        SCOPED_TRACE(name);
        EXPECT_FLOAT_EQ(Group(name)->DuckVolume(), 0.5f);
    }
    EXPECT_FLOAT_EQ(GainOf("music"), 0.5f);
    EXPECT_FLOAT_EQ(GainOf("rain"), 0.5f);
    EXPECT_FLOAT_EQ(GainOf("door"), 1) << "effects do not dip";
    EXPECT_FLOAT_EQ(GainOf("line"), 1);
    // 1.6 s after its start the voice is over by about 0.6 s, time enough for the levels to come
    // back up.
    Seconds(1.0);  // the voice ended
    EXPECT_FLOAT_EQ(GainOf("music"), 1);
    EXPECT_FLOAT_EQ(GainOf("rain"), 1);

    // A duck volume of 1 turns the dip off.
    manager->SetDuckVolume(1);
    manager->PlayVoice("mia", Clip("line2", 1.0), false);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(GainOf("music"), 1);
}

TEST_F(SoundManagerTest, VoicesFollowTheVolumeOfTheirTag) {
    manager->SetTaggedMasterVolume("mia", 0.8f);
    // Setting the same tag again replaces its value, so the list keeps a single entry.
    manager->SetTaggedMasterVolume("mia", 0.5f);
    ASSERT_EQ(manager->TaggedMasterVolumes().size(), 1u);
    EXPECT_FLOAT_EQ(manager->TaggedMasterVolumes()[0].volume, 0.5f);
    manager->SetMultiVoice(true);
    // "Others" stays set once it is given, so the rows without it come first. It applies to ken,
    // who has no volume of his own, and takes him from 1 to 0.25; mia keeps her 0.5.
    const struct {
        const char* label;
        bool withOthers;
        float gain;
    } cases[] = {{"mia", false, 0.5f}, {"ken", false, 1}, {"mia", true, 0.5f}, {"ken", true, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.withOthers ? " with Others" : ""));
        if (c.withOthers) manager->SetTaggedMasterVolume(SoundManager::TaggedMasterVolumeOthers, 0.25f);
        // Without a fade the gain has its final value after one Step.
        manager->PlayVoice(c.label, Clip(c.label), true, 0, 0);
        Step();
        EXPECT_FLOAT_EQ(GainOf(c.label), c.gain);
        manager->StopVoice(0);
        Step();
    }
}

TEST_F(SoundManagerTest, TheSoundVolumeMultipliesEveryLevel) {
    manager->PlaySe(Clip("hit", 30), 0.5f, "hit", SoundPlayMode::Add, false);
    Seconds(0.05);  // past the effect's short fade-in
    EXPECT_FLOAT_EQ(GainOf("hit"), 0.5f);
    manager->SetSeVolume(0.5f);
    manager->SetMasterVolume(0.8f);
    Step();
    EXPECT_FLOAT_EQ(GainOf("hit"), 0.2f) << "0.5 x 0.5 x 0.8, applied in the next frame";

    // The play volume 0.5, the clip's own 0.5, the master 0.8 and the tag 0.5 give 0.1. The sound
    // plays in another group, so the effects' volume of 0.5 set above does not count.
    SoundData data(Clip("quiet", 30), SoundPlayMode::Add, 0.5f, false);
    data.ResourceVolume = 0.5f;
    data.Tag = "mia";
    manager->SetTaggedMasterVolume("mia", 0.5f);
    manager->System().Play("Extra", "q", data, 0, 0);
    Step();
    EXPECT_FLOAT_EQ(GainOf("quiet"), 0.1f) << "0.5 x 0.5 x 0.8 x 0.5";
}

TEST_F(SoundManagerTest, DefaultsKeepApproximatelyEqualValues) {
    const struct {
        const char* what;
        std::function<void(float)> set;
        std::function<float()> get;
        float initial;
    } cases[] = {
        {"DefaultVolume", [&](float v) { manager->SetDefaultVolume(v); },
         [&] { return manager->DefaultVolume(); }, 1.0f},
        {"DefaultFadeTime", [&](float v) { manager->SetDefaultFadeTime(v); },
         [&] { return manager->DefaultFadeTime(); }, 0.2f},
        {"DefaultVoiceFadeTime", [&](float v) { manager->SetDefaultVoiceFadeTime(v); },
         [&] { return manager->DefaultVoiceFadeTime(); }, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.get(), c.initial);
        // One or two float steps away from the initial value. The assertion below makes sure that
        // rounding has not brought it back to the same number, which would leave nothing to check.
        const float near = c.initial * (1 + 1e-7f);
        ASSERT_NE(near, c.initial);
        c.set(near);
        EXPECT_EQ(c.get(), c.initial) << "within a millionth: kept";
        // A change of one percent is well outside the margin and is taken over exactly.
        c.set(c.initial * 1.01f);
        EXPECT_EQ(c.get(), c.initial * 1.01f);
    }
    // Next to 0 a relative margin shrinks to nothing, so only a tiny absolute one is left: the
    // smallest positive float still counts as equal, 1e-40 does not.
    EXPECT_TRUE(SoundApproximately(0, 1e-45f));
    EXPECT_FALSE(SoundApproximately(0, 1e-40f));
}

TEST_F(SoundManagerTest, ASecondManagerGivesWayAndAReplacedSystemLeavesItsGroups) {
    auto& second = CreateObject("SoundManager2").AddComponent<SoundManager>();
    // Turns false when the second manager is destroyed, which has to happen within the next Step.
    // The first one stays the instance.
    platform::Ref<SoundManager> ref(second);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(SoundManager::Instance(), manager);

    manager->PlayBgm(Clip("music", 30), true);
    SoundGroup* bgm = Group(SoundManager::IdBgm);
    ASSERT_NE(bgm, nullptr);
    // The group stays behind as a child of the manager but loses its owner and, with it, its way
    // to the manager.
    manager->SetSystem(std::make_unique<SoundManagerSystem>());
    EXPECT_EQ(bgm->Owner(), nullptr);
    EXPECT_EQ(bgm->Manager(), nullptr);
    Step();  // an orphaned group neither ducks nor fails
    EXPECT_FLOAT_EQ(bgm->DuckVolume(), 1);
    // Leaves the manager without a system, so the next play makes one. That one has to find the
    // Bgm child and take it over.
    manager->SetSystem(nullptr);
    manager->PlayBgm(Clip("music2", 30), true);
    EXPECT_EQ(Group(SoundManager::IdBgm), bgm) << "a new system takes the group from the children";
    // Music is still playing here, so the empty voice list shows that its sounds end with the
    // manager.
    platform::scene::Destroy(manager->GetGameObject());
    Step();
    EXPECT_TRUE(Audio().Voices().empty());
}
