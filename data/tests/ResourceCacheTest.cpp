// The resource caches over a counting provider: least-recently-used eviction by count, weak
// revival of objects still held elsewhere, remembered failures, Clear and ClearAll, and the
// curve and audio loaders (container by magic, streaming of large data, decoder failures).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/AudioClipCache.h"
#include "data/CurveAnimationCache.h"
#include "data/ResourceProvider.h"
#include "data/testing/CountingProvider.h"
#include "platform/core/StaticRegistry.h"
#include "platform/testing/LogCapture.h"

using namespace game;
using game::testing::CountingProvider;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One key at the given second sets the length of the animation, which the cache reports in
// milliseconds: Curve(1) has a Length of 1000.
std::string Curve(int seconds) {
    return "<animation loop='false'><curve name='v' type='float'><k t='" + std::to_string(seconds) +
           "' v='1'/></curve></animation>";
}

class Caches : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset runs before Install, so it can't undo what Install sets up, and no state from
        // an earlier test reaches this one.
        platform::StaticRegistry::ResetAll();
        files = CountingProvider::Install();
        // The letter gives the seconds, a = 1 up to d = 4, so each file has a length of its own.
        for (const char* name : {"a", "b", "c", "d"}) files->Files[name] = Of(Curve(name[0] - 'a' + 1));
    }
    void TearDown() override { platform::StaticRegistry::ResetAll(); }
    // Set afresh by SetUp and never deleted by the fixture. Tests use it to add files and to count
    // reads by name.
    CountingProvider* files = nullptr;
};

}  // namespace

TEST_F(Caches, EvictsLeastRecentAndRevivesObjectsHeldElsewhere) {
    CurveAnimationCache cache;
    cache.SetMaxCount(2);
    // This pointer keeps the object alive after eviction. The results for b and c are dropped, so
    // only the cache holds those.
    auto a = cache.Load("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Length, 1000);
    cache.Load("b");
    // Two entries are at the limit, so a, the oldest, goes before c is added.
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
    // The hit moves a behind b, so b is the one evicted when c arrives. Without the move, a would
    // be lost.
    cache.Load("a");
    cache.Load("c");
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(files->Reads["a"], 1);

    // With a limit of 1, trimming goes on from two entries past one down to none.
    cache.SetMaxCount(1);
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{}))
        << "Trim evicts while the count is at the limit, so a new entry fits";
}

TEST_F(Caches, CountZeroMeansNoLimitForCurvesAndAudio) {
    CurveAnimationCache curves;
    for (const char* name : {"a", "b", "c", "d"}) curves.Load(name);
    EXPECT_EQ(curves.Count(), 4u);

    AudioClipCache audio;
    // The names hold curve text, not audio, but a failed load takes up an entry too, so the count
    // is still 4.
    for (const char* name : {"a", "b", "c", "d"}) audio.Load(name);
    EXPECT_EQ(audio.Count(), 4u);
    audio.SetMaxCount(3);
    // Trimming stops below the limit, not at it: 4 entries go to 3, then to 2.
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
    // Contains tells only that the name has an entry. For a failure it is true although Load gives
    // null.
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
        // This cache is destroyed before ClearAll runs, so ClearAll must no longer reach it. A
        // stale entry would mean a call into a dead object.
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
    // MP3 is the fallback when no other magic matches, so three bytes of "Ogg" and empty data both
    // end up there.
    const Case cases[] = {
        {Of("OggS\0\x02"), AudioContainer::OggVorbis}, {Of("RIFF....WAVE"), AudioContainer::Wav},
        {Of("FORM....AIFF"), AudioContainer::Aiff},    {Of("ID3\x04"), AudioContainer::Mp3},
        {Of("Ogg"), AudioContainer::Mp3},              {{}, AudioContainer::Mp3},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioClipCache::ContainerOf(c.bytes), c.container);
    EXPECT_TRUE(AudioClipCache::HasMagic(Of("abc"), ""));
    // Data shorter than the magic is no match, and the comparison must not read past its end.
    EXPECT_FALSE(AudioClipCache::HasMagic(Of("ab"), "abc"));
}

namespace {

// A 16-bit PCM WAV file of `frames` silent frames.
Bytes Wav(std::uint32_t frames, std::uint32_t rate = 8000, std::uint16_t channels = 1) {
    // Two bytes per sample: 4000 mono frames give 8000 data bytes.
    const std::uint32_t data = frames * channels * 2;
    Bytes b;
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 for the rest of the 44-byte
    // header. The 16 is the length of the fmt chunk and the 1 after it means PCM.
    text("RIFF"), u32(36 + data), text("WAVE"), text("fmt "), u32(16), u16(1), u16(channels), u32(rate);
    u32(rate * channels * 2), u16(static_cast<std::uint16_t>(channels * 2)), u16(16), text("data"), u32(data);
    // In signed 16-bit samples zero is silence. The buffer must grow by exactly the size declared
    // in the data chunk.
    b.resize(b.size() + data, 0);
    return b;
}

// A file that can't be opened gives an empty vector and no error, so the caller checks the
// content.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(Caches, AudioClipsAreDecodedWithNameContainerAndStreaming) {
    files->Files["voice.wav"] = Wav(4000);
    files->Files["bgm.wav"] = Wav(20000, 8000, 2);     // 80,044 bytes: streamed
    // 32,746 frames make 65,492 data bytes, plus 44 of header. Streaming starts only above this
    // size.
    files->Files["edge.wav"] = Wav((65536 - 44) / 2);  // exactly 65,536 bytes: decoded at once
    files->Files["tone.mp3"] = FileBytes(SORVANE_SOURCE_DIR "/platform/tests/data/audio/tone.mp3");
    // Stops the test here if the sample is missing or lacks the tag, before a decode failure could
    // be blamed on the loader.
    ASSERT_TRUE(AudioClipCache::HasMagic(files->Files["tone.mp3"], "ID3"));

    AudioClipCache cache;
    auto voice = cache.Load("voice.wav");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->Name(), "voice.wav");
    EXPECT_EQ(voice->Container(), AudioContainer::Wav);
    EXPECT_FALSE(voice->Streamed());
    // 4000 frames at 8000 per second last half a second.
    EXPECT_NEAR(voice->Length(), 0.5, 1e-3);
    EXPECT_EQ(voice->Frequency(), 8000);
    ASSERT_TRUE(cache.Load("bgm.wav"));
    EXPECT_TRUE(cache.Load("bgm.wav")->Streamed());
    EXPECT_FALSE(cache.Load("bgm.wav")->Data()) << "a streamed clip is not held decoded";
    EXPECT_TRUE(voice->Data());
    EXPECT_FALSE(cache.Load("edge.wav")->Streamed());
    auto mp3 = cache.Load("tone.mp3");
    ASSERT_TRUE(mp3) << "bytes opening with an ID3 tag decode as MP3";
    EXPECT_EQ(mp3->Container(), AudioContainer::Mp3);
    EXPECT_GT(mp3->Length(), 0.4);
}

TEST_F(Caches, AudioDecoderFailuresFailTheLoad) {
    // The first four bytes pick the decoder, so each of these two gets past the container choice
    // and fails inside decoding.
    files->Files["bad.wav"] = Of("RIFFbad");
    files->Files["broken.ogg"] = Of("OggSbroken");
    files->Files["empty.wav"] = {};
    // Must exist before the first Load, or the messages checked below would not be captured.
    platform::testing::LogCapture log;
    AudioClipCache cache;
    EXPECT_FALSE(cache.Load("empty.wav"));
    EXPECT_FALSE(log.Contains("empty.wav")) << "no data is an argument failure: quiet";
    EXPECT_FALSE(cache.Load("bad.wav"));
    EXPECT_TRUE(log.Contains("bad.wav"));
    EXPECT_FALSE(cache.Load("broken.ogg"));
    EXPECT_TRUE(log.Contains("broken.ogg"));
    EXPECT_EQ(cache.Count(), 3u) << "failures are remembered";
    // The remembered failure answers, so the read count below stays at 1.
    EXPECT_FALSE(cache.Load("bad.wav"));
    EXPECT_EQ(files->Reads["bad.wav"], 1);
}
