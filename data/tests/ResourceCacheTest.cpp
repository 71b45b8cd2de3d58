// The resource caches over a counting provider: least-recently-used eviction by count, weak
// revival of objects still held elsewhere, remembered failures, Clear and ClearAll, and the
// curve and audio loaders (container by magic, streaming of large data, decoder failures).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/AudioClipCache.h"
#include "data/CurveAnimationCache.h"
#include "data/ResourceProvider.h"
#include "platform/core/StaticRegistry.h"
#include "platform/testing/LogCapture.h"

using namespace game;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

class CountingProvider : public ResourceProvider {
public:
    std::map<std::string, Bytes, std::less<>> Files;
    std::map<std::string, int, std::less<>> Reads;
    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override {
        ++Reads[std::string(name)];
        auto it = Files.find(name);
        if (it == Files.end()) return std::nullopt;
        return it->second;
    }
};

std::string Curve(int seconds) {
    return "<animation loop='false'><curve name='v' type='float'><k t='" + std::to_string(seconds) +
           "' v='1'/></curve></animation>";
}

class Caches : public ::testing::Test {
protected:
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        auto owned = std::make_unique<CountingProvider>();
        files = owned.get();
        ResourceProvider::SetProvider(std::move(owned));
        for (const char* name : {"a", "b", "c", "d"}) files->Files[name] = Of(Curve(name[0] - 'a' + 1));
    }
    void TearDown() override { platform::StaticRegistry::ResetAll(); }
    CountingProvider* files = nullptr;
};

}  // namespace

TEST_F(Caches, EvictsLeastRecentAndRevivesObjectsHeldElsewhere) {
    CurveAnimationCache cache;
    cache.SetMaxCount(2);
    auto a = cache.Load("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Length, 1000);
    cache.Load("b");
    cache.Load("c");
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"b", "c"}));

    // a was evicted but is still held here: it comes back without another read.
    auto again = cache.Load("a");
    EXPECT_EQ(again, a);
    EXPECT_EQ(files->Reads["a"], 1);
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"c", "a"}));

    // b was evicted and nobody holds it: it is read again.
    cache.Load("b");
    EXPECT_EQ(files->Reads["b"], 2);
}

TEST_F(Caches, LoadingAPresentNameMakesItMostRecent) {
    CurveAnimationCache cache;
    cache.SetMaxCount(2);
    cache.Load("a");
    cache.Load("b");
    cache.Load("a");
    cache.Load("c");
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(files->Reads["a"], 1);

    cache.SetMaxCount(1);
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{}))
        << "Trim evicts while the count is at the limit, so a new entry fits";
}

TEST_F(Caches, CountZeroMeansNoLimitForCurvesAndAudio) {
    CurveAnimationCache curves;
    for (const char* name : {"a", "b", "c", "d"}) curves.Load(name);
    EXPECT_EQ(curves.Count(), 4u);

    AudioClipCache audio;
    for (const char* name : {"a", "b", "c", "d"}) audio.Load(name);
    EXPECT_EQ(audio.Count(), 4u);
    audio.SetMaxCount(3);
    EXPECT_EQ(audio.Count(), 2u);
}

TEST_F(Caches, FailedLoadsAreRememberedUntilEvicted) {
    CurveAnimationCache cache;
    cache.SetMaxCount(2);
    files->Files["empty"] = {};
    files->Files["bad"] = Of("<not-animation/>");
    EXPECT_FALSE(cache.Load("missing"));
    EXPECT_FALSE(cache.Load("missing"));
    EXPECT_EQ(files->Reads["missing"], 1);
    EXPECT_TRUE(cache.Contains("missing"));
    EXPECT_FALSE(cache.Load("empty"));
    EXPECT_FALSE(cache.Load(""));

    // Text that does not parse still gives an animation, and it is kept.
    auto bad = cache.Load("bad");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->curves.empty());

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(cache.Load("missing"));
    EXPECT_EQ(files->Reads["missing"], 2) << "cleared failures are tried again";
    EXPECT_EQ(cache.Load("bad"), bad) << "weak entries survive Clear";
}

TEST_F(Caches, ClearAllEmptiesEveryLiveCacheOfTheType) {
    CurveAnimationCache first, second;
    first.Load("a");
    second.Load("b");
    AudioClipCache audio;
    audio.Load("c");
    {
        CurveAnimationCache gone;
        gone.Load("d");
    }
    CurveAnimationCache::ClearAll();
    EXPECT_EQ(first.Count(), 0u);
    EXPECT_EQ(second.Count(), 0u);
    EXPECT_EQ(audio.Count(), 1u) << "another element type";
}

TEST_F(Caches, AudioContainerFollowsTheFirstBytes) {
    struct Case {
        Bytes bytes;
        AudioContainer container;
    };
    const Case cases[] = {
        {Of("OggS\0\x02"), AudioContainer::OggVorbis}, {Of("RIFF....WAVE"), AudioContainer::Wav},
        {Of("FORM....AIFF"), AudioContainer::Aiff},    {Of("ID3\x04"), AudioContainer::Mp3},
        {Of("Ogg"), AudioContainer::Mp3},              {{}, AudioContainer::Mp3},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioClipCache::ContainerOf(c.bytes), c.container);
    EXPECT_TRUE(AudioClipCache::HasMagic(Of("abc"), ""));
    EXPECT_FALSE(AudioClipCache::HasMagic(Of("ab"), "abc"));
}

TEST_F(Caches, AudioClipsCarryNameContainerAndStreaming) {
    files->Files["voice.wav"] = Of("RIFF....WAVEfmt ");
    Bytes big(AudioClipCache::StreamThreshold + 1, 0);
    std::copy_n("OggS", 4, big.begin());
    files->Files["bgm.ogg"] = big;
    files->Files["edge.mp3"] = Bytes(AudioClipCache::StreamThreshold, 0xff);
    files->Files["empty.wav"] = {};

    AudioClipCache cache;
    auto voice = cache.Load("voice.wav");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->Name(), "voice.wav");
    EXPECT_EQ(voice->Container(), AudioContainer::Wav);
    EXPECT_FALSE(voice->Streamed());
    EXPECT_EQ(dynamic_cast<const EncodedAudioClip&>(*voice).Bytes(), files->Files["voice.wav"]);
    EXPECT_TRUE(cache.Load("bgm.ogg")->Streamed());
    EXPECT_FALSE(cache.Load("edge.mp3")->Streamed());
    EXPECT_FALSE(cache.Load("empty.wav")) << "the decoder refuses empty data";
}

TEST_F(Caches, AudioDecoderFailuresFailTheLoad) {
    files->Files["bad.wav"] = Of("RIFFbad");
    files->Files["broken.ogg"] = Of("OggSbroken");
    files->Files["null.mp3"] = Of("ID3");
    AudioClipCache::SetDecoder([](ResourceBytes, AudioContainer container, const std::string&,
                                  bool) -> platform::Result<std::shared_ptr<IAudioClip>> {
        if (container == AudioContainer::Wav)
            return platform::MakeError(platform::ErrorCode::InvalidArgument, "bad header");
        if (container == AudioContainer::OggVorbis) return platform::MakeError(platform::ErrorCode::Format, "crc");
        return std::shared_ptr<IAudioClip>();
    });
    platform::testing::LogCapture log;
    AudioClipCache cache;
    EXPECT_FALSE(cache.Load("bad.wav"));
    EXPECT_FALSE(log.Contains("bad.wav"));
    EXPECT_FALSE(cache.Load("broken.ogg"));
    EXPECT_TRUE(log.Contains("broken.ogg"));
    EXPECT_FALSE(cache.Load("null.mp3"));
    EXPECT_EQ(cache.Count(), 3u);
}
