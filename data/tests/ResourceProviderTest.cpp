// The resource-provider facade (current provider, byte-order-mark decoding, pack unpacking),
// DramaAssetProvider over a manifest and the cache folder, ZipResourceProvider over an archive
// and PackFolderProvider over a folder prefix: names resolve only where they should.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "data/DramaAssetProvider.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "data/ZipResourceProvider.h"
#include "data/tests/RawPack.h"
#include "engine/CommandEngine.h"
#include "platform/core/Text.h"
#include "platform/formats/Zip.h"
#include "platform/net/FakeTransport.h"
#include "platform/testing/TestEngine.h"

using namespace game;
using game::testing::Bytes;
using game::testing::OneChunkPack;
namespace fs = std::filesystem;

namespace {

// The view is built from a char pointer, so a literal with a NUL inside would be cut there. Byte
// strings that need a NUL must be written as braced lists instead.
Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Parent folders are made first because an ofstream creates the file but not its directories. The
// stream is a temporary, so it is flushed and closed when the statement ends and a provider called
// next sees the whole file.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stands in for a real source. The stored bytes go through Unpack, so a test can put plain bytes
// or a pack under a name and get the treatment a file would get.
class MapProvider : public ResourceProvider {
public:
    // The transparent comparator lets find take the string_view directly, without building a
    // std::string for each lookup.
    std::map<std::string, Bytes, std::less<>> Files;
    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override {
        auto it = Files.find(name);
        // An unknown name gives nullopt, which stays distinct from a known name that holds zero
        // bytes.
        if (it == Files.end()) return std::nullopt;
        return Unpack(it->second, name);
    }
};

}  // namespace

TEST(ResourceProvider, DecodesTextByByteOrderMark) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;
    };
    // The surrogate pair D83D DE00 decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is
    // F0 9F 98 80 in UTF-8. A byte that cannot be decoded becomes U+FFFD, or EF BF BD. The FF FE
    // case therefore gives two of these, then 'A' and a NUL: 8 bytes, a length passed explicitly
    // because of the NUL. The literals are split before "b" and "A" since a hex escape would
    // swallow those letters as further digits.
    const Case cases[] = {
        {"UTF-16 big-endian", {0xFE, 0xFF, 0x00, 0x41}, "A"},
        {"UTF-16 big-endian pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},
        {"UTF-16 big-endian odd byte", {0xFE, 0xFF, 0x00, 0x41, 0x00}, "A\xEF\xBF\xBD"},
        {"UTF-8 mark", {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}, "h\xC3\xA9"},
        {"UTF-8 mark twice keeps the second", {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'x'}, "\xEF\xBB\xBFx"},
        {"half a UTF-8 mark is text", {0xEF, 0xBB}, platform::Text::SanitizeUtf8("\xEF\xBB")},
        {"little-endian mark is not recognised", {0xFF, 0xFE, 'A', 0}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD" "A\0", 8)},
        {"no mark", Of("plain"), "plain"},
        {"bad UTF-8", {'a', 0xC0, 'b'}, "a\xEF\xBF\xBD" "b"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceProvider::DecodeText(c.bytes), c.text) << c.what;
}

TEST(ResourceProvider, SafeNamesAreRelativePathsOfPlainComponents) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Dots are judged by whole component: "..hidden." passes because it is not exactly "." or
    // "..". An empty component fails too, be it from a leading, doubled or trailing slash. The NUL
    // case needs its explicit length of 3; without it the string would be just "a", a name that is
    // accepted.
    const Case cases[] = {
        {"images/bg_room.png", true},
        {"a-b.c_d/E9", true},
        {"..hidden.", true},
        {"", false},
        {"../x", false},
        {"images/../x", false},
        {"./x", false},
        {"/etc/passwd", false},
        {"images/", false},
        {"images//bg.png", false},
        {"images\\bg.png", false},
        {"C:/x", false},
        {"~/x", false},
        {"my image.png", false},
        {"caf\xC3\xA9.png", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceProvider::IsSafeName(c.name), c.safe) << c.name;
}

TEST(ResourceProvider, FacadeAsksTheCurrentProviderAndUnpacks) {
    // The provider is static state, so this holds only while no earlier test in the process has
    // left one set. That is why the test clears it again at the end.
    EXPECT_FALSE(ResourceProvider::LoadBytes("a.txt")) << "no provider yet";
    auto owned = std::make_unique<MapProvider>();
    // Taken before the move empties the pointer. Moving a unique_ptr leaves the object at its
    // address, so files can still be added through this reference until the provider is replaced.
    MapProvider& map = *owned;
    ResourceProvider::SetProvider(std::move(owned));
    EXPECT_EQ(ResourceProvider::provider(), &map);

    map.Files["a.txt"] = Of("plain bytes");
    map.Files["empty.txt"] = {};
    // The mark sits inside the pack, so getting "inside" back shows that unpacking comes first and
    // text decoding second.
    map.Files["packed.txt"] = OneChunkPack(Of("\xEF\xBB\xBFinside"), true);
    Bytes broken = OneChunkPack(Of("zzzzzzzzzzzz"), true);
    // Only the checksum is spoiled; the compressed data before it is intact. The load must
    // therefore fail on verification, not on data that cannot be inflated.
    broken.back() ^= 0xff;  // the Adler-32 trailer
    map.Files["broken.txt"] = broken;
    Bytes versionTwo = OneChunkPack(Of("v2"), false);
    // With another version number the bytes no longer count as a known pack, so they come back
    // unchanged, header included. A pack that is recognised but damaged, like broken.txt, gives
    // nothing and logs its name.
    versionTwo[4] = 2;
    map.Files["v2.bin"] = versionTwo;

    platform::testing::LogCapture log;
    EXPECT_EQ(ResourceProvider::LoadText("a.txt"), "plain bytes");
    EXPECT_EQ(ResourceProvider::LoadText("empty.txt"), "") << "zero bytes are an empty text, not none";
    EXPECT_EQ(ResourceProvider::LoadText("packed.txt"), "inside");
    EXPECT_FALSE(ResourceProvider::LoadText("missing.txt"));
    EXPECT_FALSE(ResourceProvider::LoadBytes(""));
    EXPECT_FALSE(ResourceProvider::LoadBytes("broken.txt"));
    EXPECT_TRUE(log.Contains("broken.txt"));
    EXPECT_EQ(ResourceProvider::LoadBytes("v2.bin"), versionTwo) << "not a pack this reader knows: as it is";

    // Ownership went to the facade, so the map reference must not be used from here on.
    ResourceProvider::SetProvider(nullptr);
    EXPECT_FALSE(ResourceProvider::LoadBytes("a.txt"));
}

namespace {

// In each asset, path is the name a script asks for and hash is the name of the stored file. The
// entries cover a stored pack, a stored plain file, a hash with no file behind it, a hash that
// climbs out of the folder and an entry without a hash.
const char* kManifest = R"(<manifest name="Demo" package="net.sorvane.test">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" path="scripts/c1.txt">
      <assets>
        <asset hash="5f0c" path="scripts/c1.txt"/>
        <asset hash="ab12" path="images/bg.png"/>
        <asset hash="gone" path="images/missing.png"/>
        <asset hash="../../escape" path="images/evil.png"/>
        <asset path="images/nohash.png"/>
      </assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>)";

// Loads the manifest into a test engine before each test and works out the folder where the
// provider should look. The provider is given no engine or folder, so what it finds depends on the
// current engine's manifest and cache directory.
class DramaProvider : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use
        // engine without a null check.
        ASSERT_TRUE(LoadManifest(kManifest));
        engine = &DramaEngine();
        assets = Dirs().Cache() / "app" / "assets" / "net.sorvane.test";
    }
    // Not owned. Tests reach through it to change Manifest.Package after the manifest has been
    // loaded.
    CommandEngine* engine = nullptr;
    fs::path assets;
    DramaAssetProvider provider;
};

}  // namespace

TEST_F(DramaProvider, ListedNamesReadTheirStoredFile) {
    WriteFile(assets / "5f0c", OneChunkPack(Of("(Aoi) hello"), true, "scripts/c1.txt"));
    WriteFile(assets / "ab12", Of("\x89PNG not a pack"));
    // A decoy at the listed path. If the provider joined the requested name to the folder instead
    // of going through the hash, the next checks would return this text.
    WriteFile(assets / "images" / "bg.png", Of("the listed name's own path is not read"));

    EXPECT_EQ(provider.LoadResourceBytes("scripts/c1.txt"), Of("(Aoi) hello"));
    EXPECT_EQ(provider.LoadResourceBytes("images/bg.png"), Of("\x89PNG not a pack"));
    // A listed name whose stored file is absent gives nothing, and so does one with no hash at
    // all.
    EXPECT_FALSE(provider.LoadResourceBytes("images/missing.png"));
    EXPECT_FALSE(provider.LoadResourceBytes("images/nohash.png"));
    EXPECT_FALSE(provider.LoadResourceBytes(""));

    // A stored name that would leave the package folder is refused, even when the file exists.
    WriteFile(Dirs().Cache() / "app" / "escape", Of("outside"));
    // From the package folder, ../../escape leads to app/escape, the file just written. The
    // refusal must therefore come from the stored name itself, not from a missing file.
    EXPECT_FALSE(provider.LoadResourceBytes("images/evil.png"));
}

TEST_F(DramaProvider, UnlistedNamesResolveOnlyInsideThePackageFolder) {
    WriteFile(assets / "loose" / "notes.txt", Of("inside the package folder"));
    const fs::path outside = Dirs().Root() / "outside.txt";
    WriteFile(outside, Of("anywhere else"));

    EXPECT_EQ(provider.LoadResourceBytes("loose/notes.txt"), Of("inside the package folder"));
    // The name that passes through net.sorvane.test leads back to the very file that loaded above,
    // and is still refused. Names are judged by their components, not by where the joined path
    // would end.
    for (const std::string& name : {outside.string(), std::string("../../../outside.txt"),
                                    std::string("loose/../../net.sorvane.test/loose/notes.txt"),
                                    std::string("loose//notes.txt"), std::string("loose\\notes.txt")})
        EXPECT_FALSE(provider.LoadResourceBytes(name)) << name;

    // Without a package name there is no folder to look in.
    engine->Manifest.Package.reset();
    // The file is still on disk and loaded a moment ago, so the package alone decides this. It
    // also shows that the package is looked up on each call and not remembered by the provider.
    EXPECT_FALSE(provider.LoadResourceBytes("loose/notes.txt"));
}

TEST_F(DramaProvider, HostilePackageNamesFindNothing) {
    // A file where each hostile package name would lead, were it joined as it is.
    WriteFile(Dirs().Cache() / "app" / "assets" / "loose" / "notes.txt", Of("one level up"));
    // Joined to app/assets, the package ".." would lead to this file, "." to the one above and "a
    // b" to the one below. For these three a missing file cannot explain the empty result.
    WriteFile(Dirs().Cache() / "app" / "loose" / "notes.txt", Of("two levels up"));
    WriteFile(Dirs().Cache() / "app" / "assets" / "a b" / "loose" / "notes.txt", Of("a spaced folder"));
    for (const char* package : {".", "..", "../..", "a/b", "a\\b", "/tmp", "a b"}) {
        engine->Manifest.Package = package;
        EXPECT_FALSE(provider.LoadResourceBytes("loose/notes.txt")) << package;
        // The static path builder must refuse as well, so that code which asks only for a path
        // gets the same rule as a load.
        EXPECT_FALSE(DramaAssetProvider::ToDramaAssetPath("loose/notes.txt", package)) << package;
    }
    // The control case: the same file name with a plain package gives a path, so the refusals
    // above are due to the package alone.
    auto path = DramaAssetProvider::ToDramaAssetPath("loose/notes.txt", "net.sorvane.test");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, assets / "loose" / "notes.txt");
}

TEST_F(DramaProvider, LocalOverrideReplacesAListedFile) {
    WriteFile(assets / "ab12", Of("downloaded"));
    // The override lies outside the package folder and is a pack. It is read and unpacked all the
    // same, so the path a resolver returns is not confined to that folder.
    const fs::path local = Dirs().Root() / "LocalOverload" / "bg.png";
    WriteFile(local, OneChunkPack(Of("local copy"), false));
    std::string asked;
    // The resolver is handed the package and the listed name, not the hash. Returning nullopt
    // leaves the name to the ordinary lookup.
    DramaAssetProvider::SetOverrideResolver(
        [&](std::string_view package, std::string_view name) -> std::optional<fs::path> {
            asked = std::string(package) + "|" + std::string(name);
            if (name == "images/bg.png") return local;
            return std::nullopt;
        });
    EXPECT_EQ(provider.LoadResourceBytes("images/bg.png"), Of("local copy"));
    EXPECT_EQ(asked, "net.sorvane.test|images/bg.png");
    EXPECT_FALSE(provider.LoadResourceBytes("images/missing.png")) << "the download must exist first";
}

TEST(ZipProvider, ReadsEntriesByNameWithoutCase) {
    platform::testing::TempDirs dirs;
    platform::formats::ZipWriter writer;
    ASSERT_TRUE(writer.Add("Canvas.XML", Of("<canvas/>")));
    // Differs from the first entry only in case, so a lookup that ignores case matches both.
    ASSERT_TRUE(writer.Add("canvas.xml", Of("second of the same name")));
    ASSERT_TRUE(writer.Add("scripts/c1.qova", OneChunkPack(Of("packed script"), true)));
    const fs::path path = dirs.Root() / "drama.zip";
    WriteFile(path, writer.Finish().Value());

    ZipResourceProvider zip(path);
    ASSERT_TRUE(zip.IsOpen());
    // The request has the second entry's exact spelling but gets the first entry's bytes: an exact
    // match has no priority over archive order.
    EXPECT_EQ(zip.LoadResourceBytes("canvas.xml"), Of("<canvas/>")) << "the first match in archive order";
    EXPECT_EQ(zip.LoadResourceBytes("SCRIPTS/C1.QOVA"), Of("packed script"));
    // Tidied up, each of these names would match an entry in the archive. They must be refused as
    // written, not normalised and then looked up.
    for (const char* hostile : {"scripts/../Canvas.XML", "/Canvas.XML", "./Canvas.XML", "scripts\\c1.qova",
                                "scripts//c1.qova"})
        EXPECT_FALSE(zip.LoadResourceBytes(hostile)) << hostile;
    EXPECT_FALSE(zip.LoadResourceBytes("missing.txt"));
    EXPECT_FALSE(zip.LoadResourceBytes(""));

    // Capturing starts before the provider is built, so the message is caught whether opening or
    // loading writes it. A missing archive shows through IsOpen, and later loads simply find
    // nothing.
    platform::testing::LogCapture log;
    ZipResourceProvider missing(dirs.Root() / "nothing.zip");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.LoadResourceBytes("canvas.xml"));
    EXPECT_TRUE(log.Contains("nothing.zip"));
}

TEST(PackFolder, ToPackNameChangesOnlyOtherExtensions) {
    struct Case {
        const char* path;
        bool changed;
        const char* out;
    };
    // Only the last extension is replaced, so a.tar.gz becomes a.tar.qova, and a dot in a folder
    // name does not count as one. An extension that is already the pack's, in either case, leaves
    // the name as it is and returns false.
    const Case cases[] = {
        {"images/a.png", true, "images/a.qova"},
        {"images/a", false, "images/a"},
        {"images/a.QOVA", false, "images/a.QOVA"},
        {"images/a.qova", false, "images/a.qova"},
        {"dir.v2/file", false, "dir.v2/file"},
        {"a.tar.gz", true, "a.tar.qova"},
        {"http://host/x/a.txt", true, "http://host/x/a.qova"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, because out must be filled even when nothing changes; a string left
        // from the previous case could hide that.
        std::string out;
        EXPECT_EQ(PackFolderProvider::ToPackName(c.path, out), c.changed) << c.path;
        EXPECT_EQ(out, c.out);
    }
}

TEST(PackFolder, ReadsFilesAndPackNamesUnderThePrefix) {
    platform::testing::TempDirs dirs;
    const fs::path root = dirs.Root() / "packs";
    // There is no images/a.png on disk. The request for it succeeds only because the provider goes
    // on to try the same name with the pack extension.
    WriteFile(root / "images" / "a.qova", OneChunkPack(Of("image bytes"), true, "images/a.png"));
    WriteFile(root / "plain.txt", Of("plain"));
    WriteFile(root / "pre_b.txt", Of("prefix without a separator"));
    WriteFile(dirs.Root() / "secret.txt", Of("outside the prefix"));

    // The prefix is put in front of the name as plain text, so a folder needs its trailing slash
    // here. Further down "pre_" and "b.txt" join to "pre_b.txt", which would not work if a
    // separator were added.
    PackFolderProvider::SetRootPrefix(root.string() + "/");
    auto image = PackFolderProvider::LoadAssetFromURL("images/a.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Data, Of("image bytes"));
    EXPECT_EQ(image->Header.name, "images/a.png");
    auto plain = PackFolderProvider::LoadAssetFromURL("plain.txt");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Data, Of("plain"));
    // An empty chunk list is how a caller can tell that the file was not a pack.
    EXPECT_TRUE(plain->Header.chunks.empty());
    EXPECT_FALSE(PackFolderProvider::LoadAssetFromURL("images/none.png"));
    // Joined to the prefix this would reach the secret.txt written above, so the name is refused
    // although the file exists.
    EXPECT_FALSE(PackFolderProvider::LoadAssetFromURL("../secret.txt"));

    // The instance has no prefix of its own; it reads through the static one set above.
    PackFolderProvider provider;
    EXPECT_EQ(provider.LoadResourceBytes("images/a.png"), Of("image bytes"));

    PackFolderProvider::SetRootPrefix((root / "pre_").string());
    EXPECT_EQ(provider.LoadResourceBytes("b.txt"), Of("prefix without a separator"));
}

// A link in the drama folder reads what it resolves to only while that stays inside the folder.
TEST(PackFolder, LinksThatLeadOutOfTheFolderAreRefusedAndLogged) {
    platform::testing::TempDirs dirs;
    const fs::path root = dirs.Root() / "drama";
    const fs::path outside = dirs.Root() / "elsewhere";
    WriteFile(root / "scripts" / "real.txt", Of("inside"));
    WriteFile(outside / "passwd", Of("outside"));
    WriteFile(outside / "canvas" / "stage.xml", Of("outside canvas"));
    fs::create_directories(root / "scripts");
    fs::create_symlink(outside / "passwd", root / "scripts" / "chapter.txt");
    // Here stage.xml is an ordinary file and the link is the folder above it. Checking only the
    // last component would miss this, so the whole path has to be resolved.
    fs::create_directory_symlink(outside / "canvas", root / "canvas");
    fs::create_symlink(root / "scripts" / "real.txt", root / "scripts" / "alias.txt");
    // A relative target is resolved from the link's own folder: out of scripts, out of drama, then
    // into elsewhere.
    fs::create_symlink(fs::path("..") / ".." / "elsewhere" / "passwd", root / "scripts" / "relative.txt");
    PackFolderProvider::SetRootPrefix(root.string() + "/");

    struct Case {
        const char* name;
        const char* expected;  // null: refused
    } cases[] = {
        {"scripts/chapter.txt", nullptr}, {"canvas/stage.xml", nullptr},  {"scripts/relative.txt", nullptr},
        {"scripts/alias.txt", "inside"},  {"scripts/real.txt", "inside"},
    };
    for (const Case& c : cases) {
        // One capture per case, so that the error count of an accepted link is not raised by a
        // refusal from an earlier case.
        platform::testing::LogCapture log;
        auto asset = PackFolderProvider::LoadAssetFromURL(c.name);
        if (c.expected) {
            ASSERT_TRUE(asset) << c.name << "\n" << log.Tail();
            EXPECT_EQ(asset->Data, Of(c.expected)) << c.name;
            EXPECT_EQ(log.Count(platform::log::LogType::Error), 0) << c.name;
        } else {
            EXPECT_FALSE(asset) << c.name;
            EXPECT_TRUE(log.Contains(std::string("The resource ") + c.name + " is refused",
                                     platform::log::LogType::Error))
                << c.name << "\n"
                << log.Tail();
            EXPECT_TRUE(log.Contains("leads out of the folder")) << log.Tail();
        }
    }
}

TEST(PackFolder, HttpPrefixFetchesAndFallsBackToThePackName) {
    std::vector<std::string> asked;
    PackFolderProvider::SetRootPrefix("https://assets.example/drama/");
    // The fetcher is static and holds a reference to asked, so it has to be taken out before this
    // test returns.
    PackFolderProvider::SetHttpFetcher([&](const std::string& url) -> platform::Result<ResourceBytes> {
        asked.push_back(url);
        if (url.ends_with(".qova")) return OneChunkPack(Of("from the pack"), false);
        return platform::MakeError(platform::ErrorCode::NotFound, "HTTP/1.1 404 Not Found");
    });
    platform::testing::LogCapture log;
    auto asset = PackFolderProvider::LoadAssetFromURL("images/a.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Data, Of("from the pack"));
    EXPECT_EQ(asset->Header.name, "resource") << "a fetched pack gives its header too";
    // The name is asked for as given first, and the pack name only after that request has failed.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://assets.example/drama/images/a.png",
                                               "https://assets.example/drama/images/a.qova"}));

    // Without an extension there is no pack name to try, so the first answer's error is the one
    // that gets logged.
    EXPECT_FALSE(PackFolderProvider::LoadAssetFromURL("noext"));
    EXPECT_TRUE(log.Contains("LoadAssetFromURL error: HTTP/1.1 404 Not Found"));
    PackFolderProvider::SetHttpFetcher(nullptr);
}

// Without a fetcher of its own the provider fetches through the game's transport: a GET, the
// pack name tried after an error answer, and the error logged when both fail.
TEST(PackFolder, HttpPrefixFetchesThroughTheGamesTransport) {
    platform::net::FakeTransport transport([](const platform::net::HttpRequest& request) {
        if (request.Url.ends_with("/images/a.qova")) {
            const ResourceBytes pack = OneChunkPack(Of("from the pack"), false);
            return platform::net::FakeReply{200, {}, pack, {}};
        }
        if (request.Url.ends_with("/scripts/b.txt"))
            return platform::net::FakeReply::Text(200, "plain bytes");
        return platform::net::FakeReply::Text(404, "not here");
    });
    // Only a pointer to a local object is installed, so it must be cleared before the transport
    // goes out of scope.
    platform::net::ITransport::SetCurrent(&transport);
    PackFolderProvider::SetRootPrefix("https://assets.example/drama/");
    // A null fetcher is what makes the provider turn to the current transport.
    PackFolderProvider::SetHttpFetcher(nullptr);
    platform::testing::LogCapture log;

    auto packed = PackFolderProvider::LoadAssetFromURL("images/a.png");
    ASSERT_TRUE(packed) << log.Tail();
    EXPECT_EQ(packed->Data, Of("from the pack"));
    auto plain = PackFolderProvider::LoadAssetFromURL("scripts/b.txt");
    ASSERT_TRUE(plain) << log.Tail();
    EXPECT_EQ(plain->Data, Of("plain bytes"));
    EXPECT_FALSE(PackFolderProvider::LoadAssetFromURL("images/missing.png"));
    // The logged address is that of the second attempt, the pack name, and it is written without
    // its scheme.
    EXPECT_TRUE(log.Contains("LoadAssetFromURL error: assets.example/drama/images/missing.qova:",
                             platform::log::LogType::Error))
        << log.Tail();

    std::vector<std::string> asked;
    for (const auto& request : transport.Requests()) {
        EXPECT_EQ(request.Method, "GET") << request.Url;
        asked.push_back(request.Url);
    }
    // Three loads make five requests: b.txt succeeds at once and needs one, while the other two
    // each go on to the pack name.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://assets.example/drama/images/a.png",
                                               "https://assets.example/drama/images/a.qova",
                                               "https://assets.example/drama/scripts/b.txt",
                                               "https://assets.example/drama/images/missing.png",
                                               "https://assets.example/drama/images/missing.qova"}));
    platform::net::ITransport::SetCurrent(nullptr);
}

TEST(PackFolder, PackWithoutChunksIsNoResource) {
    platform::testing::LogCapture log;
    game::testing::RawPack empty;
    // The header claims four bytes of data, yet no chunk follows to supply them. The bytes are
    // still recognised as a pack, so Unpack has to fail and may not return them as a plain file.
    empty.DataSize = 4;
    EXPECT_FALSE(ResourceProvider::Unpack(empty.Build(), "images/empty.png"));
    EXPECT_TRUE(log.Contains("resource images/empty.png: unreadable pack: it holds no chunks")) << log.Tail();
}
