// The download manager against the stand-in object store on a loopback port: the shared queue,
// retries, the digest check, the customer-key headers, at-rest encipherment, the image cache and
// dropping every download; WwwRequest and CoroutineWithData beside it.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "base/FileUtil.h"
#include "data/AssetCipher.h"
#include "data/CoroutineWithData.h"
#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "platform/formats/Base64.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"
#include "platform/render/ImageCodec.h"
#include "platform/testing/MisbehavingHttpServer.h"
#include "tools/standin/StandinServer.h"

namespace game {
namespace {

using platform::Value;
using platform::ValueMap;
namespace routine = platform::routine;

// Serves both as the customer key of stored objects and as the at-rest key. For the latter the
// length matters, since AES-256 needs 32 bytes.
const std::string kKey = "0123456789abcdef0123456789abcdef";  // 32 bytes

// A late answer keeps a download running long enough for a test to look at the queue or to drop
// it.
standin::ScriptedReply Delayed(int ms) {
    standin::ScriptedReply reply;
    reply.DelayMs = ms;
    return reply;
}

ValueMap Params(std::initializer_list<std::pair<const char*, Value>> entries) {
    ValueMap m;
    for (const auto& [k, v] : entries) m.Set(k, v);
    return m;
}

// Gives each test its own object store server and one DownloadManager in the scene. Tests put
// objects into the store, start downloads and pump frames until the callbacks have come.
class DownloadManagerTest : public testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ASSERT_TRUE(Server.Start().Ok());
        // The test server is reached over plain HTTP on the loopback address, so the transport has
        // to be told to permit that.
        platform::net::ITransport::AllowInsecureLoopback = true;
        Manager = &CreateObject("GlobalScene").AddComponent<DownloadManager>();
        // One frame passes before a test queues anything, so the component has been through its
        // first step.
        Step();
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }
    std::string Url(const std::string& name) const { return Server.BaseUrl() + "/store/" + name; }
    // Targets have to lie below the temporary cache folder; the manager refuses paths outside it.
    std::string Target(const std::string& name) const {
        return FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), "dl", name});
    }
    // A digest of nullopt leaves the store to announce the body's own MD5, while an empty text
    // stands for an object without one. An empty key stores the object without a customer key.
    void Put(const std::string& name, std::string bytes, std::string key = {},
             std::optional<std::string> digest = std::nullopt) {
        Server.WithStore([&](standin::ObjectStore& s) { s.Put(name, std::move(bytes), key, digest); });
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs one asset download to its end: 1 success, 0 failure, -1 neither within the time.
    struct Outcome {
        int Successes = 0;
        int Failures = 0;
    };
    // Returns how often each callback ran, not a single verdict. If neither came before the pump
    // gave up, both counts are 0.
    Outcome Download(const std::string& name, ValueMap params, const std::string& target) {
        // The callbacks share ownership of the counts, so one that arrives after this method has
        // returned still writes to live memory.
        auto outcome = std::make_shared<Outcome>();
        Manager->DownloadAsset(
            Url(name), target, std::move(params), [outcome] { ++outcome->Successes; },
            [outcome] { ++outcome->Failures; });
        Pump([&] { return outcome->Successes + outcome->Failures > 0; });
        // A few more frames give a wrong second callback the chance to be counted, which is what
        // lets callers check for exactly one.
        Frames(3);
        return *outcome;
    }

    standin::StandinServer Server;
    DownloadManager* Manager = nullptr;
};

TEST_F(DownloadManagerTest, SixRequestsInOneFrameRunFiveAtOnceAndAllFinish) {
    int done = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "p" + std::to_string(i);
        Put(name, "pack " + name);
        // The 300 ms delay keeps the first five downloads from finishing before they are counted.
        Server.Script("/store/" + name, Delayed(300));
        Manager->DownloadAsset(Url(name), Target(name), {}, [&] { ++done; });
    }
    ASSERT_EQ(Manager->DownloadQueue().size(), 6u);
    Step();  // the queue's next pass
    int started = 0;
    // Adds up the started flags, each counting as 0 or 1, over all six entries of the queue.
    for (const auto& [id, request] : Manager->DownloadQueue()) started += request->IsStarted();
    EXPECT_EQ(started, 5);
    // The entry left waiting is the last one queued. It gets its turn when one of the five
    // finishes, so the final pump sees all six done.
    EXPECT_FALSE(Manager->DownloadQueue().back().second->IsStarted());
    ASSERT_TRUE(Pump([&] { return done == 6; }));
    EXPECT_EQ(ReadFile(Target("p5")), "pack p5");
}

TEST_F(DownloadManagerTest, RunningBytesSumTheReceivedAndAnnouncedBytesOfRunningDownloads) {
    int done = 0;
    // The server pauses after 50000 of 200000 bytes and after 20000 of 100000. During the pause
    // the received sum stands at 70000 and the announced sum at 300000.
    for (const auto& [name, size, stallAfter] : {std::tuple{"a", std::size_t{200000}, std::size_t{50000}},
                                                 std::tuple{"b", std::size_t{100000}, std::size_t{20000}}}) {
        Put(name, std::string(size, 'x'));
        standin::ScriptedReply stall;
        stall.StallAfterBytes = stallAfter;
        stall.StallMs = 1500;
        Server.Script(std::string("/store/") + name, stall);
        Manager->DownloadAsset(Url(name), Target(name), {}, [&] { ++done; });
    }
    // The sum passes through many values, and the 1500 ms pause is what holds it at exactly 70000
    // long enough for the pump to see it.
    ASSERT_TRUE(Pump([&] { return Manager->RunningBytes().Received == 70000; }));
    EXPECT_EQ(Manager->RunningBytes().Total, 300000);
    ASSERT_TRUE(Pump([&] { return done == 2; }));
    // A finished download no longer counts, so both sums return to 0 and do not stay at 300000.
    EXPECT_EQ(Manager->RunningBytes().Received, 0);
    EXPECT_EQ(Manager->RunningBytes().Total, 0);
}

TEST_F(DownloadManagerTest, RetryThreeMakesFourAttemptsThenFailsOnce) {
    const auto outcome = Download("missing", Params({{"retry", Value(std::int32_t{3})}}), Target("missing"));
    EXPECT_EQ(outcome.Failures, 1);
    EXPECT_EQ(outcome.Successes, 0);
    // The retry value counts the attempts after the first one: 1 + 3 = 4 requests, with a single
    // failure report after the last.
    EXPECT_EQ(Server.Requests("/store/missing").size(), 4u);
}

TEST_F(DownloadManagerTest, DigestMustBePresentAndMatchInLowerCase) {
    const std::string body = "manifest body";
    const std::string md5 = FileUtil::Md5Hex(body);
    std::string upper = md5;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* Name;
        std::string Digest;
        bool Accepted;
    } cases[] = {
        {"matching", md5, true},
        {"upper-case", upper, false},
        {"other", FileUtil::Md5Hex(std::string_view("other")), false},
        {"absent", "", false},
    };
    // Kept as it comes and kept enciphered: the digest is the plain body's either way.
    const auto enciphered = AssetCipher::Encrypt(std::vector<std::uint8_t>(body.begin(), body.end()),
                                                 AssetCipher::GetKey(), kKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(enciphered);
    for (const bool atRest : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (atRest ? ", enciphered" : ""));
            const std::string target = Target(std::string(c.Name) + (atRest ? "-e" : ""));
            // The file already at the target must survive a refused body, so it is written first
            // and expected to read "old" afterwards.
            ASSERT_TRUE(FileIOManagerBase().Write(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
            // The empty text in the "absent" case makes the store announce no digest, which is
            // refused just like a wrong one.
            Put(c.Name, body, {}, c.Digest);
            const auto outcome =
                Download(c.Name, atRest ? Params({{"encryption_key", Value(kKey)}}) : ValueMap{}, target);
            EXPECT_EQ(outcome.Successes, c.Accepted ? 1 : 0);
            EXPECT_EQ(outcome.Failures, c.Accepted ? 0 : 1);
            const std::string accepted = atRest ? std::string(enciphered->begin(), enciphered->end()) : body;
            EXPECT_EQ(ReadFile(target), c.Accepted ? accepted : "old");
        }
    }
    // Refused bodies leave no partial file beside the targets.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(Target("x")).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(DownloadManagerTest, CustomerKeyHeadersAreSentOnlyWithAKeyAndMustNameTheObjectsKey) {
    Put("locked", "secret pack", kKey);
    Put("open", "open pack");
    struct Case {
        const char* Object;
        std::string Key;
        bool Accepted;
    } cases[] = {
        {"locked", kKey, true},
        {"locked", "another key", false},
        {"locked", "", false},
        {"open", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Object) + " with key '" + c.Key + "'");
        const std::size_t before = Server.Requests().size();
        const auto outcome =
            Download(c.Object, Params({{"s3_encryption_key", Value(c.Key)}}), Target(c.Object));
        EXPECT_EQ(outcome.Successes, c.Accepted ? 1 : 0);
        const auto requests = Server.Requests();
        // Without a retry parameter there is one attempt only, so even a refused download adds
        // exactly one request.
        ASSERT_EQ(requests.size(), before + 1);
        const auto& sent = requests.back();
        // The three headers belong together: all are sent when there is a key, and none when the
        // key is empty.
        for (const char* h :
             {"x-amz-server-side-encryption-customer-algorithm", "x-amz-server-side-encryption-customer-key",
              "x-amz-server-side-encryption-customer-key-MD5"})
            EXPECT_EQ(sent.HasHeader(h), !c.Key.empty()) << h;
        if (!c.Key.empty()) {
            // The header carries the key's bytes in Base64, not the key as written.
            EXPECT_EQ(sent.Header("x-amz-server-side-encryption-customer-key"),
                      platform::formats::Base64::Encode(c.Key));
        }
    }
}

TEST_F(DownloadManagerTest, ManifestIsStoredEncipheredAndDeciphersToTheOriginal) {
    const std::string body = "<manifest>forty-one bytes of manifest text</manifest>";
    Put("manifest.xml", body, kKey);
    const auto outcome = Download(
        "manifest.xml", Params({{"s3_encryption_key", Value(kKey)}, {"encryption_key", Value(kKey)}}),
        Target("manifest.xml"));
    ASSERT_EQ(outcome.Successes, 1);
    const std::string stored = ReadFile(Target("manifest.xml"));
    // The cipher works on whole blocks of 32 bytes. This body has 53 bytes, so (53 + 31) / 32 * 32
    // rounds it up to 64.
    EXPECT_EQ(stored.size(), (body.size() + 31) / 32 * 32);
    EXPECT_NE(stored.substr(0, 10), body.substr(0, 10));
    auto plain = AssetCipher::Decrypt(std::vector<std::uint8_t>(stored.begin(), stored.end()),
                                      AssetCipher::GetKey(), kKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(plain.Ok());
    std::string text(plain->begin(), plain->end());
    EXPECT_EQ(text.substr(0, body.size()), body);
    // The deciphered text is longer than the body, because the fill bytes come back with it: 11 of
    // them here, all zero. Whoever reads such a file has to expect them after the text.
    EXPECT_EQ(text.find_first_not_of('\0', body.size()), std::string::npos);
}

TEST_F(DownloadManagerTest, AnAtRestKeyOfTheWrongLengthFailsEachAttemptAndReportsFailure) {
    Put("manifest.xml", "text");
    const auto outcome =
        Download("manifest.xml",
                 Params({{"encryption_key", Value(std::string("short"))}, {"retry", Value(std::int32_t{1})}}),
                 Target("manifest.xml"));
    EXPECT_EQ(outcome.Failures, 1);
    // Each attempt sends its request although the key can never fit, so one retry makes two
    // requests.
    EXPECT_EQ(Server.Requests("/store/manifest.xml").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Target("manifest.xml")));
}

// The first two targets leave the temporary cache folder, one through a parent step and one
// outright; the third address has a scheme that is not supported.
TEST_F(DownloadManagerTest, BadTargetsAndAddressesFailWithoutARequest) {
    Put("a", "x");
    struct Case {
        std::string Url;
        std::string Target;
    } cases[] = {
        {Url("a"), FileIOManagerBase::TemporaryCachePath() + "/../escape"},
        {Url("a"), "/tmp/elsewhere/a"},
        {"ftp://127.0.0.1/a", Target("a")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url + " -> " + c.Target);
        int failures = 0;
        // The success callback is left empty on purpose: the failure path has to work without one.
        // The two retries must not multiply the failure report.
        Manager->DownloadAsset(c.Url, c.Target, Params({{"retry", Value(std::int32_t{2})}}), {},
                               [&] { ++failures; });
        Frames(2);
        EXPECT_EQ(failures, 1);
    }
    EXPECT_TRUE(Server.Requests().empty());
}

// Many reads, the last one ending inside a cipher block: the file kept enciphered is the whole
// body enciphered at once, byte for byte.
TEST_F(DownloadManagerTest, ABodyOfManyReadsIsStoredWholeUnderItsDigest) {
    // Five bytes beyond 3 MiB, so the last cipher block is only partly filled and needs padding.
    std::string body((std::size_t{3} << 20) + 5, '\0');
    // Varied bytes let a lost or misplaced piece of the body show up in the comparison.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
    Put("large", body);
    const auto outcome = Download("large", {}, Target("large"));
    EXPECT_EQ(outcome.Successes, 1);
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print megabytes of binary
    // data.
    EXPECT_TRUE(ReadFile(Target("large")) == body);

    const auto whole = AssetCipher::Encrypt(std::vector<std::uint8_t>(body.begin(), body.end()),
                                            AssetCipher::GetKey(), kKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(whole);
    const auto atRest = Download("large", Params({{"encryption_key", Value(kKey)}}), Target("large-e"));
    EXPECT_EQ(atRest.Successes, 1);
    EXPECT_TRUE(ReadFile(Target("large-e")) == std::string(whole->begin(), whole->end()));
}

// A pack whose body has no end, one past the size its record announces, a manifest held in
// memory past its bound, and a server that accepts and sends nothing: each attempt fails
// within its bound, is retried, and the download fails once, leaving no file in the folder.
TEST_F(DownloadManagerTest, AnAttemptPastItsBoundsFailsAndLeavesNoFile) {
    using platform::net::ExchangeKind;
    using platform::net::TransferLimits;
    using Answer = platform::testing::MisbehavingHttpServer::Answer;
    struct Case {
        const char* name;
        Answer answer;
        ValueMap params;
        std::string error;
    };
    // Small limits keep the test quick. Packs written straight to a file fall under FileDownload,
    // here 8 MiB; bodies held in memory to be enciphered fall under Download, here 1 MiB. Both
    // also end a transfer slower than 1 byte a second for 1 s. With size_kb 1 the bound drops to
    // 2048 bytes.
    TransferLimits::Of(ExchangeKind::FileDownload) = {8 << 20, 1, 1, 30};
    TransferLimits::Of(ExchangeKind::Download) = {1 << 20, 1, 1, 30};
    const Case cases[] = {
        {"an endless pack past its record's 1 KiB", Answer::Endless,
         Params({{"retry", Value(std::int32_t{1})}, {"size_kb", Value(std::int32_t{1})}}),
         "The answer is larger than its limit of 2048 bytes"},
        {"an endless pack with no record", Answer::Endless, Params({{"retry", Value(std::int32_t{1})}}),
         "The answer is larger than its limit of 8388608 bytes"},
        {"an endless manifest held in memory", Answer::Endless,
         Params({{"retry", Value(std::int32_t{1})}, {"encryption_key", Value(kKey)}}),
         "The answer is larger than its limit of 1048576 bytes"},
        {"a server that never answers", Answer::Silent, Params({{"retry", Value(std::int32_t{1})}}),
         "The transfer was slower than 1 bytes a second for 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::MisbehavingHttpServer server(c.answer);
        ASSERT_TRUE(server.Listening());
        const std::string target = Target("pack");
        const std::string url = server.BaseUrl() + "/store/pack";
        auto outcome = std::make_shared<Outcome>();
        Manager->DownloadAsset(
            url, target, c.params, [outcome] { ++outcome->Successes; }, [outcome] { ++outcome->Failures; });
        ASSERT_TRUE(Pump([&] { return outcome->Failures + outcome->Successes > 0; }, 20));
        Frames(3);
        EXPECT_EQ(outcome->Failures, 1);
        EXPECT_EQ(outcome->Successes, 0);
        // One retry gives two connections, which also shows that the first attempt really ended
        // and did not hang.
        EXPECT_EQ(server.Connections(), 2) << "the failed attempt is retried";
        EXPECT_TRUE(
            Log().Contains("Download " + platform::net::ITransport::LogTarget(url) + " failed: " + c.error));
        // An empty folder means that neither the target nor a partly written file was left behind.
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(target).parent_path()));
    }
}

TEST_F(DownloadManagerTest, APackOfItsAnnouncedSizeIsKept) {
    const std::string body(1500, 'p');  // listed as 2 KiB, rounded up; or 1 KiB, rounded down
    // Taken literally, 1 KiB would be 1024 bytes and refuse this body of 1500. The bound for a
    // size of 1 is 2048, which leaves room for a record that was rounded down.
    for (std::int32_t kb : {1, 2}) {
        Put("listed", body);
        const auto outcome = Download("listed", Params({{"size_kb", Value(kb)}}), Target("listed"));
        EXPECT_EQ(outcome.Successes, 1) << kb;
        EXPECT_EQ(ReadFile(Target("listed")), body);
        // The file is removed so that the next round cannot pass by reading the previous round's
        // result.
        std::filesystem::remove(Target("listed"));
    }
    // The size is given as text instead of a number. The download fails before any request, so the
    // count stays at the two from the loop.
    const auto wrongType = Download("listed", Params({{"size_kb", Value("1")}}), Target("listed"));
    EXPECT_EQ(wrongType.Failures, 1);
    EXPECT_TRUE(Server.Requests("/store/listed").size() == 2u) << "a wrong parameter asks nothing";
}

TEST_F(DownloadManagerTest, ATargetThatCannotBeWrittenFails) {
    Put("a", "x");
    const std::string blocker = Target("blocker");  // a file where the target's folder would be
    ASSERT_TRUE(FileIOManagerBase().Write(blocker, std::vector<std::uint8_t>{'b'}));
    // Runs once for a body written as it arrives and once for one enciphered first, since both
    // have to notice that the folder cannot be created.
    for (const ValueMap& params : {ValueMap{}, Params({{"encryption_key", Value(kKey)}})}) {
        const auto outcome = Download("a", params, blocker + "/a");
        EXPECT_EQ(outcome.Successes, 0);
        EXPECT_EQ(outcome.Failures, 1);
        EXPECT_TRUE(Log().Contains("cannot be written"));
        EXPECT_EQ(ReadFile(blocker), "b");
    }
}

TEST_F(DownloadManagerTest, DestroyAllDownloadEndsRunningDownloadsWithoutCallbacks) {
    int callbacks = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "slow" + std::to_string(i);
        Put(name, "slow pack");
        // The long delay makes sure that these downloads are still unanswered when they are
        // dropped.
        Server.Script("/store/" + name, Delayed(2000));
        Manager->DownloadAsset(
            Url(name), Target(name), {}, [&] { ++callbacks; }, [&] { ++callbacks; });
    }
    Put("awaited", "pack");
    Server.Script("/store/awaited", Delayed(2000));
    auto awaited = Manager->DownloadAssetAsync(Url("awaited"), Target("awaited"), {});
    Frames(2);
    ASSERT_EQ(Manager->DownloadQueue().size(), 4u);
    Manager->DestroyAllDownload();
    // Dropping takes some frames. IsDestroying stays set until it is complete, so the queue is
    // checked only after the flag has cleared.
    ASSERT_TRUE(Pump([&] { return !DownloadManager::IsDestroying && awaited.IsDone(); }, 5));
    Frames(5);
    EXPECT_TRUE(Manager->DownloadQueue().empty());
    EXPECT_FALSE(DownloadManager::IsQueueChecking);
    // Neither success nor failure is reported for a dropped download.
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(awaited.Result().Ok());
    // The awaited download must still complete, with false as its outcome, or the code awaiting it
    // would wait for ever.
    EXPECT_FALSE(*awaited.Result());
    // Idle again: dropping nothing changes nothing.
    Manager->DestroyAllDownload();
    EXPECT_FALSE(DownloadManager::IsDestroying);
}

TEST_F(DownloadManagerTest, AwaitableDownloadCompletesWithTheOutcome) {
    Put("ok", "pack");
    auto good = Manager->DownloadAssetAsync(Url("ok"), Target("ok"), {});
    auto bad = Manager->DownloadAssetAsync(Url("nothing"), Target("nothing"), {});
    ASSERT_TRUE(Pump([&] { return good.IsDone() && bad.IsDone(); }));
    EXPECT_TRUE(*good.Result());
    // A failed download is a completed result holding false, so callers have to look at the value
    // and not only at whether it is done.
    EXPECT_FALSE(*bad.Result());
}

// The width serves as a mark that tells one image from another after decoding. If encoding fails
// the text is empty, which the caller checks before using it.
std::string PngOfWidth(int width) {
    platform::render::RgbaImage image{width, 2, {}};
    image.Pixels.assign(static_cast<std::size_t>(width) * 2, {10, 20, 30, 255});
    auto png = platform::render::ImageCodec::EncodePng(image);
    return png ? std::string(png->begin(), png->end()) : std::string();
}

TEST_F(DownloadManagerTest, ImageCacheFileServesWithinThreeHundredHoursAndIsRefreshedAfter) {
    namespace fs = std::filesystem;
    const std::string first = PngOfWidth(3);
    ASSERT_FALSE(first.empty());
    Put("banner.png", first);
    const std::string url = Url("banner.png");
    const std::string cacheFile = DownloadManager::GetCachePath(url);
    const ValueMap params = Params({{"retry", Value(std::int32_t{0})}});

    int textures = 0;
    int failures = 0;
    std::shared_ptr<platform::render::Texture> last;
    // The same request is repeated for each stage. The counters live outside the lambda, so they
    // run on over all stages and later checks compare with an earlier count.
    const auto request = [&] {
        Manager->DownloadTexture(
            url, params,
            [&](std::shared_ptr<platform::render::Texture> t) {
                ++textures;
                last = std::move(t);
            },
            {}, [&] { ++failures; });
    };
    request();
    ASSERT_TRUE(Pump([&] { return textures + failures > 0; }));
    ASSERT_EQ(textures, 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Width(), 3);
    // The cache keeps the bytes exactly as the server sent them, not a re-encoded image.
    EXPECT_EQ(ReadFile(cacheFile), first);
    ASSERT_EQ(Server.Requests("/store/banner.png").size(), 1u);

    // The stored image changes; only a stale cache file leads to fetching it again.
    const std::string second = PngOfWidth(4);
    // Store and cache now differ, four pixels wide against three, so the content of the file shows
    // which one answered.
    Put("banner.png", second);
    struct Case {
        int AgeHours;
        bool Fresh;
    } cases[] = {{299, true}, {301, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.AgeHours) + " hours old");
        const auto written = fs::file_time_type::clock::now() - std::chrono::hours(c.AgeHours);
        // The file's modification time decides its freshness, so setting it back stands in for
        // waiting.
        fs::last_write_time(cacheFile, written);
        EXPECT_EQ(DownloadManager::IsCached(url), c.Fresh);
        const std::size_t before = Server.Requests("/store/banner.png").size();
        const int texturesBefore = textures;
        request();
        // A fresh file calls back within the request itself, before any frame runs. For a stale
        // one nothing has come yet at this point.
        EXPECT_EQ(textures, texturesBefore + (c.Fresh ? 1 : 0));  // a fresh file answers at once
        ASSERT_TRUE(Pump([&] { return textures > texturesBefore || failures > 0; }));
        Frames(3);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(textures, texturesBefore + 1);
        EXPECT_EQ(Server.Requests("/store/banner.png").size(), before + (c.Fresh ? 0 : 1));
        EXPECT_EQ(ReadFile(cacheFile), c.Fresh ? first : second);
        if (!c.Fresh) {
            // The file was dated 301 hours back, so adding 300 gives one hour ago. Only a file
            // written anew just now is later than that, which restarts its period of freshness.
            EXPECT_GT(fs::last_write_time(cacheFile), written + std::chrono::hours(300));
            EXPECT_TRUE(DownloadManager::IsCached(url));
        }
    }
}

// An image that fails for good is logged and reported once: to on-failure when the caller gave
// one, otherwise to on-texture with no texture, so that no caller waits for ever.
TEST_F(DownloadManagerTest, AnImageThatFailsForGoodIsReportedOnceWithOrWithoutAFailureCallback) {
    for (const bool withFailure : {true, false}) {
        SCOPED_TRACE(withFailure ? "with on-failure" : "without on-failure");
        Log().Clear();
        const std::size_t before = Server.Requests("/store/gone.png").size();
        int textures = 0;
        int nullTextures = 0;
        int failures = 0;
        DownloadManager::Callback onFailure;
        // Otherwise the callback stays empty, and the manager must fall back to on-texture.
        if (withFailure) onFailure = [&] { ++failures; };
        Manager->DownloadTexture(
            Url("gone.png"), Params({{"retry", Value(std::int32_t{2})}}),
            [&](std::shared_ptr<platform::render::Texture> t) {
                ++textures;
                nullTextures += t ? 0 : 1;
            },
            {}, onFailure);
        ASSERT_TRUE(Pump([&] { return textures + failures > 0; }));
        Frames(3);
        // Two retries after the first attempt make three requests. The count from before the round
        // is added because the server remembers the first round's requests.
        EXPECT_EQ(Server.Requests("/store/gone.png").size(), before + 3);
        EXPECT_EQ(failures, withFailure ? 1 : 0);
        EXPECT_EQ(textures, withFailure ? 0 : 1);
        // Whatever reached on-texture carried no image, so a caller has to check the pointer
        // before using it.
        EXPECT_EQ(nullTextures, textures);
        EXPECT_TRUE(Log().Contains("failed after 3 attempt(s)", platform::log::LogType::Warning));
    }
}

TEST_F(DownloadManagerTest, WwwRequestReportsHeadersProgressAndReadsLocalFiles) {
    Put("doc", "hello");
    // Such a request does not pass through the manager's queue, so nothing runs until the test
    // calls Start itself.
    auto remote = WwwRequest::CreateUnqueued(Url("doc"));
    EXPECT_EQ(remote->FileName, "doc");
    // The id has the length of a GUID written with dashes. The display key shortens it to five
    // characters and adds the file name.
    EXPECT_EQ(remote->Id.size(), 36u);
    EXPECT_EQ(remote->DisplayKey, remote->Id.substr(0, 5) + "|doc");
    EXPECT_FALSE(remote->IsLocal);
    EXPECT_FALSE(remote->IsDone());
    remote->Start();
    ASSERT_TRUE(Pump([&] { return remote->IsDone(); }));
    EXPECT_EQ(remote->GetError(), "");
    EXPECT_EQ(remote->GetText(), "hello");
    // The name is asked for in capitals, as HTTP header names ignore case. The store announces the
    // MD5 of the body it holds.
    EXPECT_EQ(remote->ResponseHeader("X-AMZ-META-CUSTOMHASH"), FileUtil::Md5Hex(std::string_view("hello")));
    EXPECT_FLOAT_EQ(remote->Progress(), 1.0f);

    const std::string path = Target("local.txt");
    ASSERT_TRUE(FileIOManagerBase().Write(path, std::vector<std::uint8_t>{'a', 'b'}));
    struct Case {
        std::string Path;
        bool Found;
    } cases[] = {{path, true}, {path + ".missing", false}};
    for (const auto& c : cases) {
        auto local = WwwRequest::CreateUnqueued("file://" + c.Path);
        EXPECT_TRUE(local->IsLocal);
        local->Start();
        // A local file is read within Start, so the request is done with no frame in between. A
        // missing file is done as well, with an error and an empty text.
        EXPECT_TRUE(local->IsDone());
        EXPECT_EQ(local->GetError().empty(), c.Found);
        EXPECT_EQ(local->GetText(), c.Found ? "ab" : "");
    }
    auto disposed = WwwRequest::CreateUnqueued(Url("doc"));
    disposed->Start();
    disposed->Dispose();
    // Disposing of a running request also ends it, so a loop waiting for IsDone does not wait for
    // ever.
    EXPECT_TRUE(disposed->IsDone());
    EXPECT_TRUE(disposed->IsDisposed());
}

routine::Routine EndsAtOnce() { co_return; }
// The four routines differ in the last value they yield, and that value is what the outcome is
// judged by.
routine::Routine EndsOnNextFrame() { co_yield routine::Wait::NextFrame(); }
routine::Routine EndsWaitingOneSecond() {
    co_yield routine::Wait::NextFrame();
    co_yield routine::Wait::Seconds(1);
}
routine::Routine EndsWithAnError() { co_yield routine::Wait::Value(std::string("download failed")); }

TEST_F(DownloadManagerTest, CoroutineWithDataTellsHowTheRoutineEnded) {
    struct Case {
        const char* Name;
        // Holding functions instead of routines gives each case a fresh routine to run.
        routine::Routine (*Make)();
        bool Success;
    } cases[] = {
        {"ends at once", EndsAtOnce, true},
        {"ends on a next-frame wait", EndsOnNextFrame, true},
        {"ends waiting one second", EndsWaitingOneSecond, false},
        {"ends on an error value", EndsWithAnError, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The manager serves as the component on which the routine runs, so the frames pumped
        // below carry it forward.
        CoroutineWithData runner(*Manager, c.Make());
        ASSERT_TRUE(RunUntil([&] { return runner.RoutineHandle.IsDone(); }, 200));
        // A routine that yielded nothing, or a next-frame wait last, counts as a success. A last
        // wait in seconds or a text value does not, even though the routine ran to its end.
        EXPECT_EQ(runner.IsSuccess(), c.Success);
    }
    CoroutineWithData waiting(*Manager, EndsWaitingOneSecond());
    ASSERT_TRUE(RunUntil([&] { return waiting.RoutineHandle.IsDone(); }, 200));
    ASSERT_TRUE(waiting.result().has_value());
    // The routine yields a next-frame wait and then one in seconds; the result holds the later
    // one.
    EXPECT_EQ(waiting.result()->kind, routine::Wait::Kind::Seconds);
}

}  // namespace
}  // namespace game
