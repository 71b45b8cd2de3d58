// The game's mixer asset and mixer texts: groups and their paths, exposed decibel
// parameters, group matching, and clear errors for broken mixer files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/storage/Resources.h"
#include "platform/testing/TestEngine.h"

using platform::audio::AudioMixer;

namespace {
class AudioMixerTest : public platform::testing::TestEngine {};
}  // namespace

TEST_F(AudioMixerTest, MainMixerHasTheGameGroupsAndParameters) {
    auto mixer = AudioMixer::Load("Audio/MainMixer");
    ASSERT_TRUE(mixer) << mixer.Message();
    std::vector<std::string> paths;
    // The order is part of the check: the parent comes first, then its children.
    for (const auto& g : (*mixer)->Groups()) paths.push_back(g->Path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Master", "Master/BGM", "Master/SFX", "Master/VOICE",
                                               "Master/MOVIE"}));
    for (const char* group : {"Master", "BGM", "SFX", "VOICE", "MOVIE"}) {
        SCOPED_TRACE(group);
        // Starting at 1 makes the 0 dB check meaningful: a GetFloat that returned true without
        // writing would leave 1 behind.
        float db = 1;
        EXPECT_TRUE((*mixer)->GetFloat(std::string(group) + "_V", db));
        EXPECT_EQ(db, 0.0f);
        auto found = (*mixer)->FindMatchingGroups(group);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front()->Name(), group) << "the first match is the group itself";
    }
    // Matching works on the path and not on the name alone, so "Master" also finds "Master/BGM"
    // and the rest. Code that wants the group itself takes the first match.
    EXPECT_EQ((*mixer)->FindMatchingGroups("Master").size(), 5u) << "every path runs through Master";
    EXPECT_TRUE((*mixer)->FindMatchingGroups("AMBIENCE").empty());

    auto again = AudioMixer::Load("Audio/MainMixer");
    ASSERT_TRUE(again);
    // Because the mixer is shared, a SetFloat through one handle is seen by the other holders too.
    EXPECT_EQ(again->get(), mixer->get()) << "one shared mixer per path";
}

TEST_F(AudioMixerTest, ParametersHoldDecibelsAsWritten) {
    auto mixer = AudioMixer::Load("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    AudioMixer& m = **mixer;
    float db = 0;
    EXPECT_TRUE(m.SetFloat("SFX_V", -144.0f));
    EXPECT_TRUE(m.GetFloat("SFX_V", db));
    EXPECT_EQ(db, -144.0f) << "no clamping: the game reads -144 back";
    // Decibels become a factor as 10^(dB / 20): -144 / 20 is -7.2, and 10^-7.2 is about 6.3e-8,
    // tiny but not zero.
    EXPECT_NEAR(std::pow(10.0f, db / 20.0f), 6.3e-8f, 1e-9f);
    // The exposed parameter is the group's own volume under another name, so writing SFX_V shows
    // up in the group at once.
    EXPECT_EQ(m.FindMatchingGroups("SFX").front()->VolumeDb(), -144.0f);

    EXPECT_FALSE(m.SetFloat("AMBIENCE_V", -3));
    EXPECT_FALSE(m.GetFloat("AMBIENCE_V", db));
    // NaN or infinity would spread into the gain of every voice routed through the group, so both
    // are refused and the old value stays.
    EXPECT_FALSE(m.SetFloat("BGM_V", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(m.SetFloat("BGM_V", std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(m.GetFloat("BGM_V", db));
    EXPECT_EQ(db, 0.0f) << "a refused value changes nothing";
}

TEST_F(AudioMixerTest, BrokenMixerTextsFailNamingTheSource) {
    // Builds 40 nested groups, g0 to g39. The first loop opens 39 below g0, the second closes
    // them, and the last append closes g0. The JSON is valid and the names differ, so depth is the
    // only fault.
    std::string deep = R"({"name":"g0","children":[)";
    for (int i = 1; i < 40; ++i) deep += R"({"name":"g)" + std::to_string(i) + R"(","children":[)";
    for (int i = 1; i < 40; ++i) deep += "]}";
    deep += "]}";
    struct Case {
        std::string text;
        // A piece of text that the error message must contain, so the wording around it may change
        // freely.
        const char* fault;
    };
    const Case cases[] = {
        {"{not json", ""},
        {"[]", "expected an object"},
        {R"({"name":"M"})", "no \"groups\""},
        {R"({"groups":{"volume":0}})", "needs a \"name\""},
        {R"({"groups":{"name":"A","children":[{"name":"A"}]}})", "two groups named A"},
        {R"({"groups":{"name":"A","volume":"loud"}})", "\"volume\""},
        {R"({"groups":{"name":"A","volume":1e39}})", "\"volume\""},  // past a float's range
        {R"({"groups":{"name":"A","children":{"name":"B"}}})", "\"children\""},
        {R"({"groups":{"name":"A"},"exposed":{"B_V":"B"}})", "no group B"},
        {R"({"groups":{"name":"A"},"exposed":{"A_V":3}})", "expected a group name"},
        {R"({"groups":)" + deep + "}", "too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Parse needs no resource; its second argument only says where the text came from, and the
        // error must repeat it.
        auto mixer = AudioMixer::Parse(c.text, "Audio/Broken");
        ASSERT_FALSE(mixer);
        EXPECT_NE(mixer.Message().find("Audio/Broken"), std::string::npos) << mixer.Message();
        EXPECT_NE(mixer.Message().find(c.fault), std::string::npos) << mixer.Message();
    }

    // Load adds .mixer.json to the path it is given. This text is valid JSON with a number where
    // the group object belongs, so it fails on its shape.
    platform::storage::Resources::AddVirtual("Audio/Broken.mixer.json", std::string_view("{\"groups\":1}"));
    EXPECT_FALSE(AudioMixer::Load("Audio/Broken"));
    EXPECT_TRUE(Log().Contains("Audio/Broken"));
    EXPECT_FALSE(AudioMixer::Load("Audio/Missing"));
    EXPECT_TRUE(Log().Contains("Audio/Missing"));
}
