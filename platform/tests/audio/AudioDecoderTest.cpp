// The audio decoder on SDL's dummy driver: each container decodes from memory with its
// length, rate and channels; bad bytes fail with the clip's name; header reads stay inside
// the bytes. Ogg, MP3 and AIFF fixtures are in data/audio (made with libsndfile: a 440 Hz
// tone; the MP3 carries an ID3v2 tag in front).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioTypes.h"
#include "platform/scene/TypeInfo.h"
#include "platform/storage/Resources.h"
#include "platform/templates/AssetResolvers.h"
#include "platform/testing/AudioTestWav.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TestEngine.h"

using platform::ErrorCode;
using platform::audio::AudioContainer;
using platform::audio::AudioDecoder;
using platform::log::LogType;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A file that cannot be opened gives an empty vector, because the stream iterator then equals the
// end iterator at once. Nothing is reported here, so the decode test checks for empty bytes
// itself.
Bytes Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(SORVANE_SOURCE_DIR) / "platform/tests/data/audio" / name,
                     std::ios::binary);
    // istreambuf_iterator copies raw bytes without skipping whitespace, and binary mode rules out
    // newline translation; either would damage encoded audio.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using audio_test::Wav;

struct ContainerCase {
    const char* name;
    Bytes bytes;
    AudioContainer container;
    int frequency, channels;
    // Both are in seconds and the tolerance is absolute: 0.05 s for the MP3 is 1200 frames at
    // 24000 Hz, while 1e-3 s for the WAV is about 11 frames at 11025 Hz.
    double length, tolerance;  // MP3 decodes whole frames, less the encoder delay
};

// The WAV is generated and the other three are read from disk on every call. Wav takes frames per
// channel, then rate, then channels, so 3300 stereo frames at 11025 Hz last about 0.299 s, not
// half of that.
std::vector<ContainerCase> Containers() {
    return {
        {"tone.wav", Wav(3300, 11025, 2), AudioContainer::Wav, 11025, 2, 3300.0 / 11025, 1e-3},
        {"tone.ogg", Fixture("tone.ogg"), AudioContainer::OggVorbis, 22050, 1, 0.5, 1e-3},
        {"tone.mp3", Fixture("tone.mp3"), AudioContainer::Mp3, 24000, 1, 0.5, 0.05},
        {"tone.aiff", Fixture("tone.aiff"), AudioContainer::Aiff, 8000, 2, 0.25, 1e-3},
    };
}

}  // namespace

TEST(AudioDecoder, DecodesEachContainerFromMemory) {
    for (const ContainerCase& c : Containers()) {
        SCOPED_TRACE(c.name);
        // ASSERT leaves the whole test, so an absent fixture is reported as such and not as a
        // decoder failure.
        ASSERT_FALSE(c.bytes.empty()) << "fixture missing";
        auto clip = AudioDecoder::Decode(c.bytes, c.container, c.name, false);
        ASSERT_TRUE(clip) << clip.Message();
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Container(), c.container);
        EXPECT_FALSE(clip->Streamed());
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_NEAR(clip->Length(), c.length, c.tolerance);
        // Samples counts per channel: the stereo WAV gives 3300, not 6600. The margin of one
        // sample covers rounding in the length.
        EXPECT_NEAR(static_cast<double>(clip->Samples()), clip->Length() * c.frequency, 1.0);
        EXPECT_TRUE(clip->Data()) << "samples are held";
    }
}

// A streamed clip holds its file's bytes, not its samples, and knows its length, rate and
// channels all the same; bytes the music decoder cannot open fail as a whole decode does.
TEST(AudioDecoder, AStreamedClipKeepsItsEncodedBytesAndNoSamples) {
    for (const ContainerCase& c : Containers()) {
        SCOPED_TRACE(c.name);
        auto clip = AudioDecoder::Decode(c.bytes, c.container, c.name, true);
        ASSERT_TRUE(clip) << clip.Message();
        EXPECT_TRUE(clip->Streamed());
        EXPECT_FALSE(clip->Data()) << "no decoded samples are held";
        ASSERT_TRUE(clip->Encoded());
        EXPECT_EQ(*clip->Encoded(), c.bytes);
        EXPECT_EQ(clip->Container(), c.container);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Channels(), c.channels);
        // The streamed length gets 0.03 s more room than the decoded one: the MP3 may be off by
        // 0.08 s, the others by 0.031 s.
        EXPECT_NEAR(clip->Length(), c.length, c.tolerance + 0.03);
        auto copy = *clip;
        // The handles are compared here, not the bytes behind them, so a copy that duplicated the
        // encoded data would fail even with equal contents.
        EXPECT_EQ(copy.Encoded(), clip->Encoded()) << "copies share the bytes";
    }
    platform::testing::LogCapture log;
    Bytes broken = Fixture("tone.ogg");
    // Forty bytes keep the leading OggS tag, so the data still looks like Ogg and it is the music
    // decoder that has to refuse it.
    broken.resize(40);
    auto bad = AudioDecoder::Decode(broken, AudioContainer::OggVorbis, "broken.ogg", true);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.Err().Code, ErrorCode::Format);
    EXPECT_TRUE(log.Contains("broken.ogg", LogType::Error));
}

// Failures come in two kinds. Bytes that do not match the claimed container are the caller's
// mistake: InvalidArgument, with nothing logged. Bytes that pass that check but do not decode give
// Format and a logged error. Both kinds carry the clip's name in the message.
TEST(AudioDecoder, BadBytesGiveAnErrorNamingTheClip) {
    const Bytes ogg = Fixture("tone.ogg");
    Bytes truncatedWav = Wav(400, 8000, 1);
    // The cut keeps the RIFF/WAVE tag at the front but ends before any samples, so the case is a
    // damaged WAV rather than a wrong container.
    truncatedWav.resize(30);
    struct Case {
        const char* name;
        Bytes bytes;
        AudioContainer container;
        ErrorCode code;
        bool logged;
    };
    // The AIFF row is a well-formed FORM whose size of 4 covers only the form type, so it has no
    // format or sound chunk. The text row expects Format because bytes without a known tag count
    // as MP3 and fail only when decoded.
    const Case cases[] = {
        {"empty.wav", {}, AudioContainer::Wav, ErrorCode::InvalidArgument, false},
        {"claims-wav.wav", ogg, AudioContainer::Wav, ErrorCode::InvalidArgument, false},
        {"claims-ogg.ogg", Wav(10, 8000, 1), AudioContainer::OggVorbis, ErrorCode::InvalidArgument, false},
        {"short.wav", truncatedWav, AudioContainer::Wav, ErrorCode::Format, true},
        {"half.ogg", Bytes(ogg.begin(), ogg.begin() + 60), AudioContainer::OggVorbis, ErrorCode::Format,
         true},
        {"form.aiff",
         {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'},
         AudioContainer::Aiff,
         ErrorCode::Format,
         true},
        {"text.mp3", Bytes(300, 'x'), AudioContainer::Mp3, ErrorCode::Format, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::LogCapture log;
        auto clip = AudioDecoder::Decode(c.bytes, c.container, c.name, false);
        ASSERT_FALSE(clip);
        EXPECT_EQ(clip.Err().Code, c.code) << clip.Message();
        EXPECT_NE(clip.Message().find(c.name), std::string::npos) << clip.Message();
        // Compared in both directions: a row with logged set to false also fails if an error
        // naming the clip does appear.
        EXPECT_EQ(log.Contains(c.name, LogType::Error), c.logged);
    }
}

TEST(AudioDecoder, HeaderProbeReadsOnlyWithinTheBytes) {
    for (const ContainerCase& c : Containers()) {
        SCOPED_TRACE(c.name);
        int frequency = 0, channels = 0;
        EXPECT_EQ(AudioDecoder::ContainerOf(c.bytes), c.container) << "named by the first bytes";
        ASSERT_TRUE(AudioDecoder::ProbeFormat(c.bytes, c.container, frequency, channels));
        EXPECT_EQ(frequency, c.frequency);
        EXPECT_EQ(channels, c.channels);
        // Every cut of the header either reads the same values or fails; none reads past
        // the end (the sanitizer would say).
        const std::size_t span = std::min<std::size_t>(c.bytes.size(), 160);
        for (std::size_t n = 0; n < span; ++n) {
            // Each cut is copied into a buffer of its own size, so a read beyond n leaves the
            // allocation and the sanitizer can see it. A view into the full clip would hide such a
            // read.
            Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            int f = 0, ch = 0;
            if (AudioDecoder::ProbeFormat(cut, c.container, f, ch)) {
                EXPECT_EQ(f, c.frequency) << n;
            }
        }
    }
    // Three bytes cannot hold the four of OggS. MP3 is the answer when no tag matches, so this
    // result does not mean that MP3 data was found.
    EXPECT_EQ(AudioDecoder::ContainerOf(Bytes{'O', 'g', 'g'}), AudioContainer::Mp3) << "shorter than a magic";
    int f = 0, ch = 0;
    // ID3v2 sizes use seven bits per byte, so this tag claims 268435455 bytes in a 12-byte buffer.
    // A frame sync follows the 10-byte tag header, and a probe that ignored the size would wrongly
    // accept it.
    Bytes hugeId3 = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f, 0xff, 0xfb};
    EXPECT_FALSE(AudioDecoder::ProbeFormat(hugeId3, AudioContainer::Mp3, f, ch)) << "tag size past the end";
    // With a rate of 0 the length would be 10 / 0 seconds, so the probe has to refuse the header
    // although its layout is complete.
    Bytes zeroRate = Wav(10, 0, 1);
    EXPECT_FALSE(AudioDecoder::ProbeFormat(zeroRate, AudioContainer::Wav, f, ch));
}

namespace {
class AudioClipResources : public platform::testing::TestEngine {};
}  // namespace

TEST_F(AudioClipResources, TemplatesResolveClipsByResourcePath) {
    // The resource is stored with its extension but looked up without it, and the clip takes the
    // lookup path as its name. 4000 frames at 8000 Hz make the 0.5 s checked below.
    platform::storage::Resources::AddVirtual("Sounds/beep.wav", Wav(4000, 8000, 1));
    platform::storage::Resources::AddVirtual("Sounds/broken.ogg", std::string_view("OggS-not-really"));
    const std::type_index type = typeid(platform::audio::AudioClip);

    auto resolved = platform::templates::AssetResolvers::Resolve(type, "AudioClip", {"Sounds/beep", ""});
    ASSERT_TRUE(resolved) << resolved.Message();
    // The resolver returns an untyped pointer and this cast is unchecked, so the type index passed
    // to Resolve must be that of AudioClip.
    auto beep = std::static_pointer_cast<platform::audio::AudioClip>(*resolved);
    EXPECT_EQ(beep->Name(), "Sounds/beep");
    EXPECT_NEAR(beep->Length(), 0.5, 1e-3);
    auto again = platform::audio::LoadClipResource("Sounds/beep");
    ASSERT_TRUE(again);
    // Pointer identity shows the sharing. It depends on beep still holding the clip at this point.
    EXPECT_EQ(again->get(), beep.get()) << "a clip in use is not decoded twice";

    EXPECT_FALSE(platform::templates::AssetResolvers::Resolve(type, "AudioClip", {"Sounds/missing", ""}));
    auto broken = platform::templates::AssetResolvers::Resolve(type, "AudioClip", {"Sounds/broken", ""});
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.Message().find("Sounds/broken"), std::string::npos);

    const auto* source = platform::scene::TypeRegistry::Find("AudioSource");
    // ASSERT is needed because the lines below dereference the entry.
    ASSERT_NE(source, nullptr);
    for (const char* field : {"Clip", "Volume", "Loop", "Mute"})
        EXPECT_NE(source->FindField(field), nullptr) << field;
    EXPECT_NE(source->FindMethod("Play"), nullptr);
    EXPECT_NE(platform::scene::TypeRegistry::Find("VideoPlayer"), nullptr);
}
