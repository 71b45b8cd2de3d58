// The content-bundle package: bundles loaded as resources and unloaded again, and the desktop
// form over an in-process transport: the version list (names checked, odd lines left out), a
// download into the cache checked against the store's digest, the cache taken while current and
// emptied on demand, refused names and a missing store that send nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/formats/Md5.h"
#include "platform/formats/Zip.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/ITransport.h"
#include "platform/services/ContentBundleMount.h"
#include "platform/services/DesktopContentBundles.h"
#include "platform/storage/Resources.h"
#include "platform/testing/TestEngine.h"

using namespace platform::services;
using platform::net::FakeReply;
using platform::net::FakeTransport;
using platform::net::HttpRequest;
using platform::storage::Resources;
namespace fs = std::filesystem;

namespace {

// Covers content bundles at two levels: mounting an archive's entries as resources, and the
// desktop package that downloads, checks, caches and mounts them. Archives are built in memory
// from name and text pairs, and a fixture plays the store through a fake transport that answers
// from a map of bundles. A download is requested, frames run until a callback sets the outcome,
// and the tests then look at the resources, the cache folder and the number of requests sent.
// Changing the map changes the store at once, but the package learns of a new version when the
// version list is requested again.
std::vector<std::uint8_t> Zip(const std::map<std::string, std::string>& files) {
    platform::formats::ZipWriter zip;
    // EXPECT is used because this helper returns a value: the fatal ASSERT forms compile only in
    // functions that return void.
    for (const auto& [name, text] : files)
        EXPECT_TRUE(zip.Add(name, std::vector<std::uint8_t>(text.begin(), text.end())).Ok());
    return *zip.Finish();
}

class ContentBundles : public platform::testing::TestEngine {};

TEST_F(ContentBundles, AMountedBundlesEntriesAreResourcesUntilItIsUnmounted) {
    // Belongs to no bundle; it is here to show that unmounting removes the bundle's own entries
    // and leaves the rest.
    Resources::AddVirtual("Other/kept.txt", "kept");
    auto mounted = ContentBundleMount::Mount(
        "scenes",
        Zip({{"Scenes/Two.scene.json", "{}"}, {"Scenes/Deep/No.scene.json", "{}"}, {"Pics/a.png", "A"}}));
    ASSERT_TRUE(mounted) << mounted.Message();
    EXPECT_EQ(mounted->Scenes, std::vector<std::string>{"Two"}) << "only a scene file right under Scenes/";
    EXPECT_EQ(mounted->Assets.size(), 3u);
    EXPECT_EQ(*Resources::LoadText("Pics/a"), "A") << "found by its path without extension";
    ASSERT_TRUE(ContentBundleMount::Find("scenes"));

    // Refused whole, nothing added: the same name again, a path another bundle holds, no archive.
    struct Refused {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // Each of the first two archives also holds a path that is free, Else/b.txt. Its absence
    // afterwards shows that the refusal comes before anything is added, not halfway through.
    const Refused refused[] = {
        {"scenes", Zip({{"Else/b.txt", "B"}}), "already loaded"},
        {"images", Zip({{"Else/b.txt", "B"}, {"Pics/a.png", "other"}}),
         "which the loaded bundle scenes holds"},
        {"broken", {'n', 'o', 't', ' ', 'z', 'i', 'p'}, "is no archive"},
    };
    for (const Refused& r : refused) {
        auto again = ContentBundleMount::Mount(r.name, r.bytes);
        ASSERT_FALSE(again) << r.name;
        EXPECT_NE(again.Message().find(r.error), std::string::npos) << again.Message();
    }
    EXPECT_FALSE(Resources::Exists("Else/b")) << "a refused bundle adds nothing";
    EXPECT_EQ(*Resources::LoadText("Pics/a"), "A");

    EXPECT_TRUE(ContentBundleMount::Unmount("scenes", true));
    EXPECT_FALSE(Resources::Exists("Pics/a"));
    EXPECT_FALSE(Resources::Exists("Scenes/Two.scene.json"));
    EXPECT_TRUE(Resources::Exists("Other/kept")) << "entries of others stay";
    EXPECT_FALSE(ContentBundleMount::Unmount("scenes", true)) << "nothing of that name is loaded";
    EXPECT_TRUE(ContentBundleMount::Mount("images", Zip({{"Pics/a.png", "other"}})))
        << "the path is free again";
}

// A store of bundles by name, with its version list and digest headers.
class DesktopBundles : public ContentBundles {
protected:
    void SetUp() override {
        // The base goes first, since the cache folder set below lies under the directories it
        // prepares.
        ContentBundles::SetUp();
        Bundles["pics"] = Zip({{"Pics/a.png", "A"}});
        Bundles["scenes"] = Zip({{"Scenes/Two.scene.json", "{}"}});
        // The handler calls Answer for each request, so a test can change Bundles, VersionsExtra
        // or WrongDigest between two requests and the next reply shows it.
        Transport =
            std::make_unique<FakeTransport>([this](const HttpRequest& request) { return Answer(request); });
        platform::net::ITransport::SetCurrent(Transport.get());
        // The store address is plain http on the loopback address, which has to be allowed
        // explicitly.
        platform::net::ITransport::AllowInsecureLoopback = true;
        Package.SetStoreBase("http://127.0.0.1:9/store/bundles/");
        Package.SetCacheFolder(Dirs().Cache() / "bundles");
    }
    void TearDown() override {
        // The transport is owned by this fixture and registered by bare pointer, so the
        // registration ends before the object does.
        platform::net::ITransport::SetCurrent(nullptr);
        ContentBundles::TearDown();
    }
    FakeReply Answer(const HttpRequest& request) {
        const std::string prefix = "http://127.0.0.1:9/store/bundles/";
        // Cuts by length and does not compare the start, so it counts on every request lying under
        // the store address set in SetUp.
        const std::string name = request.Url.substr(prefix.size());
        if (name == "versions.txt") {
            // The extra lines come before the real ones, so a reader that stopped at the first odd
            // line would miss the bundles.
            std::string list = VersionsExtra;
            for (const auto& [bundle, bytes] : Bundles)
                list += bundle + " " + platform::formats::Md5::Hex(bytes) + "\n";
            return FakeReply::Text(200, list);
        }
        for (const auto& [bundle, bytes] : Bundles)
            if (name == bundle + ".bundle") {
                // The header carries the MD5 of the body. WrongDigest puts in another value of the
                // same 32-character form, so the download has to fail on the comparison and not on
                // the header's shape.
                FakeReply reply{200,
                                {{"x-amz-meta-customhash",
                                  WrongDigest ? std::string(32, '0') : platform::formats::Md5::Hex(bytes)}},
                                bytes,
                                {}};
                return reply;
            }
        return FakeReply::Text(404, "no such object");
    }
    // Runs frames until the answer came; the answer never comes inside the call.
    struct Outcome {
        std::optional<ContentBundle> bundle;
        std::optional<std::string> error;
        // Asks whether either optional is set, not what it holds, so an error with an empty text
        // would still count as an answer.
        bool Done() const { return bundle || error; }
    };
    Outcome Download(const std::string& name) {
        // Shared with both callbacks, so an answer that comes after the wait has given up still
        // writes into a living object.
        auto outcome = std::make_shared<Outcome>();
        auto request = Package.DownloadBundle(
            name, [outcome](const ContentBundle& b) { outcome->bundle = b; },
            [outcome](const std::string& e) { outcome->error = e; });
        EXPECT_FALSE(outcome->Done()) << "answered inside the call";
        // The wait is limited to 20, so a lost answer makes the test fail and does not hang it.
        EXPECT_TRUE(RunUntil([&] { return outcome->Done(); }, 20));
        EXPECT_TRUE(request->IsDone());
        return *outcome;
    }
    std::string Versions() {
        std::optional<std::string> text, error;
        Package.RequestVersions([&](const std::string& t) { text = t; },
                                [&](const std::string& e) { error = e; });
        EXPECT_TRUE(RunUntil([&] { return text || error; }, 20));
        // Errors come back as text with a prefix, so a failed request shows its reason in the
        // caller's assertion.
        return text ? *text : "error: " + error.value_or("");
    }
    int Fetches(const std::string& object) const {
        int n = 0;
        // The slash in front makes the whole object name match: "pics.bundle" would not count a
        // request for "otherpics.bundle".
        for (const HttpRequest& r : Transport->Requests()) n += r.Url.ends_with("/" + object);
        return n;
    }

    std::map<std::string, std::vector<std::uint8_t>> Bundles;
    std::string VersionsExtra;
    bool WrongDigest = false;
    std::unique_ptr<FakeTransport> Transport;
    DesktopContentBundles Package;
};

TEST_F(DesktopBundles, AListedBundleDownloadsIntoTheCacheAndIsTakenFromItWhileCurrent) {
    // Three lines that must be dropped: a name that is a path, a name without a digest, and a
    // digest that is too short. The two bundles from SetUp remain, hence the size of 2 below.
    VersionsExtra = "../evil 0123456789abcdef0123456789abcdef\nbroken\nshort 12\n";
    const std::string list = Versions();
    EXPECT_NE(list.find("pics "), std::string::npos) << list;
    EXPECT_EQ(Package.Versions().size(), 2u) << "the lines of other forms are left out";
    EXPECT_TRUE(Log().Contains("a version line of another form is left out"));

    Outcome first = Download("pics");
    ASSERT_TRUE(first.bundle) << first.error.value_or("");
    EXPECT_EQ(*Resources::LoadText("Pics/a"), "A");
    EXPECT_TRUE(fs::is_regular_file(Package.CacheFolder() / "pics.bundle"));
    // The baseline for the checks that follow: the count stays at 1 when the cached file is used
    // and rises to 2 when the store has a new version.
    EXPECT_EQ(Fetches("pics.bundle"), 1);

    // Unloaded and loaded again: the cached file is the listed version, so nothing is fetched.
    EXPECT_TRUE(Package.UnloadBundle("pics", true));
    EXPECT_FALSE(Resources::Exists("Pics/a"));
    ASSERT_TRUE(Download("pics").bundle);
    EXPECT_EQ(Fetches("pics.bundle"), 1);

    // A new version in the store is fetched again.
    EXPECT_TRUE(Package.UnloadBundle("pics", false));
    Bundles["pics"] = Zip({{"Pics/a.png", "A2"}});
    // Without this request the package would still hold the old digest, the cached file would
    // match it, and the old "A" would be loaded again.
    Versions();
    ASSERT_TRUE(Download("pics").bundle);
    EXPECT_EQ(Fetches("pics.bundle"), 2);
    EXPECT_EQ(*Resources::LoadText("Pics/a"), "A2");

    // A loaded bundle is not loaded twice; the cache empties while it stays loaded.
    Outcome twice = Download("pics");
    EXPECT_NE(twice.error.value_or("").find("already loaded"), std::string::npos);
    EXPECT_TRUE(Package.ClearCache());
    EXPECT_FALSE(fs::exists(Package.CacheFolder() / "pics.bundle"));
    // Emptying the cache deletes files; the loaded bundle does not depend on them and is still
    // found.
    EXPECT_TRUE(Package.LoadedBundle("pics"));
}

TEST_F(DesktopBundles, FailuresAreAnsweredAsErrorsAndLoadNothing) {
    struct Case {
        const char* what;
        std::string name;
        bool wrongDigest;
        const char* error;
        // Tells whether a request may go out at all. Names that are not plain bundle names are
        // refused before anything is sent, so they reach neither the store nor a path in the
        // cache.
        bool fetched;
    };
    const Case cases[] = {
        {"a bundle the store lacks", "missing", false, "404", true},
        {"bytes that do not match the digest", "pics", true, "do not match", true},
        {"a name that leaves the cache folder", "../pics", false, "not a bundle name", false},
        {"a name with a slash", "a/b", false, "not a bundle name", false},
        {"an empty name", "", false, "not a bundle name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the download, since the store reads it when it answers. It affects the header
        // of the bundle's reply and leaves the version list correct.
        WrongDigest = c.wrongDigest;
        // The transport keeps the requests of all cases, so each case compares with the count from
        // before its own download.
        const std::size_t before = Transport->Requests().size();
        Outcome outcome = Download(c.name);
        ASSERT_TRUE(outcome.error);
        EXPECT_NE(outcome.error->find(c.error), std::string::npos) << *outcome.error;
        EXPECT_EQ(Transport->Requests().size() > before, c.fetched);
        EXPECT_FALSE(Resources::Exists("Pics/a"));
    }
    EXPECT_FALSE(fs::exists(Package.CacheFolder() / "pics.bundle")) << "a mismatched body is never kept";

    // Without a store address nothing is sent and every request says so.
    DesktopContentBundles none;
    const std::size_t before = Transport->Requests().size();
    std::optional<std::string> error;
    none.RequestVersions([](const std::string&) {}, [&](const std::string& e) { error = e; });
    // The refusal is also delivered through frames, so callers can treat it like any other answer.
    // The request count below stays the same, which shows that the transport was not used.
    ASSERT_TRUE(RunUntil([&] { return error.has_value(); }, 5));
    EXPECT_NE(error->find("unsupported"), std::string::npos);
    EXPECT_EQ(Transport->Requests().size(), before);
}

}  // namespace
