// The pack writer against the reader (raw and deflated, one and several chunks, scrambled
// headers, the reader's error texts), and the folder and drama packers: output names, the
// manifest they write, and a packed drama read back through DramaAssetProvider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <numeric>
#include <string>

#include <unistd.h>

#include "app/testing/GameTestEngine.h"
#include "data/DramaAssetProvider.h"
#include "data/PackFolderProvider.h"
#include "data/PackReader.h"
#include "engine/DramaManifest.h"
#include "platform/formats/Md5.h"
#include "platform/formats/Zlib.h"
#include "tools/packer/DramaPacker.h"
#include "tools/packer/PackWriter.h"

using namespace game;
using namespace game::tools;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Noise(std::size_t n, std::uint32_t seed = 1) {
    Bytes b(n);
    for (auto& x : b) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<std::uint8_t>(seed >> 16);
    }
    return b;
}

Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PackWriter, RoundTripsThroughTheReader) {
    struct Case {
        const char* what;
        std::size_t size;
        PackCompression compression;
        std::uint32_t chunkSize;
        std::optional<std::uint8_t> seed;
        std::size_t chunks;
    };
    const Case cases[] = {
        {"raw, one chunk", 3000, PackCompression::RAW, 0, std::nullopt, 1},
        {"deflate, one chunk", 3000, PackCompression::DEFLATE, 0, std::nullopt, 1},
        {"raw, several chunks", 3500, PackCompression::RAW, 1000, std::nullopt, 4},
        {"deflate, several chunks", 3500, PackCompression::DEFLATE, 1000, std::nullopt, 4},
        {"deflate, exact chunks", 4000, PackCompression::DEFLATE, 1000, std::nullopt, 4},
        {"raw, scrambled", 3500, PackCompression::RAW, 1000, 0x5A, 4},
        {"deflate, scrambled, seed 0", 3500, PackCompression::DEFLATE, 700, 0, 5},
        {"empty", 0, PackCompression::DEFLATE, 1000, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Half noise, half repeats, so deflated chunks differ in size from their data.
        Bytes data = Noise(c.size / 2);
        data.resize(c.size, 'z');
        PackOptions options;
        options.Compression = c.compression;
        options.ChunkSize = c.chunkSize;
        options.ScrambleSeed = c.seed;
        auto pack = WritePack("images/bg.png", data, options);
        ASSERT_TRUE(pack) << pack.Message();

        PackReader reader;
        ASSERT_TRUE(reader.Open(*pack)) << reader.Error();
        EXPECT_EQ(reader.Version(), 1);
        EXPECT_EQ(reader.TargetPlatform(), PackPlatform::UNIVERSAL);
        const PackHeader* header = reader.GetHeader();
        ASSERT_NE(header, nullptr) << reader.Error();
        EXPECT_EQ(header->name, "images/bg.png");
        EXPECT_EQ(header->dataSize, c.size);
        EXPECT_EQ(header->dataCRC32, platform::formats::Zlib::Crc32(data));
        EXPECT_EQ(header->dataCompression, c.compression);
        EXPECT_EQ(header->chunks.size(), c.chunks);
        EXPECT_TRUE(header->extraBytes.empty());
        auto read = reader.ReadData();
        ASSERT_TRUE(read) << reader.Error();
        EXPECT_EQ(*read, data);

        EXPECT_EQ((*pack)[12], c.seed ? 1 : 0) << "header encryption byte";
        if (c.seed) {
            EXPECT_EQ((*pack)[13], *c.seed);
            // The block on disk is not the plain one: the name does not appear in it.
            const std::string text(pack->begin(), pack->begin() + 64);
            EXPECT_EQ(text.find("images/bg.png"), std::string::npos);
        }
    }
}

TEST(PackWriter, ReaderErrorTextsOnWrittenPacks) {
    auto good = WritePack("a.txt", Of("hello"), PackOptions{});
    ASSERT_TRUE(good);
    PackOptions v2;
    v2.Version = 2;
    auto newer = WritePack("a.txt", Of("hello"), v2);
    ASSERT_TRUE(newer);
    Bytes unknownEncryption = *good;
    unknownEncryption[12] = 2;

    PackReader reader;
    EXPECT_FALSE(reader.Open(std::unique_ptr<PackStream>()));
    EXPECT_EQ(reader.Error(), "invalid reader");
    EXPECT_FALSE(reader.ReadData());
    EXPECT_EQ(reader.Error(), "invalid reader");
    EXPECT_FALSE(reader.Open(Of("PNG, not a pack")));
    EXPECT_EQ(reader.Error(), "not a qova pack");
    EXPECT_FALSE(reader.Open(*newer));
    EXPECT_EQ(reader.Error(), "incompatible version");
    ASSERT_TRUE(reader.Open(unknownEncryption));
    EXPECT_EQ(reader.GetHeader(), nullptr);
    EXPECT_EQ(reader.Error(), "unsupported header encryption");
    EXPECT_FALSE(reader.IsOpen());
}

#ifdef SORVANE_PACK_TOOL
TEST(PackerCommandLine, OptionsReachThePackItWrites) {
    const fs::path root = fs::path(::testing::TempDir()) / ("packer-cli-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const Bytes data = Noise(10000);
    WriteFile(root / "in" / "bg.png", data);
    struct Case {
        std::string options;
        PackCompression compression;
        std::size_t chunks;
        std::uint8_t headerEncryption;
    };
    const Case cases[] = {
        {"", PackCompression::DEFLATE, 1, 0},
        {"--raw --chunk-size 4096", PackCompression::RAW, 3, 0},
        {"--chunk-size 0 --scramble 200", PackCompression::DEFLATE, 1, 1},
        {"--raw --chunk-size 1000 --scramble 0", PackCompression::RAW, 10, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path out = root / ("out" + std::to_string(index++) + ".qova");
        const std::string command = std::string("\"") + SORVANE_PACK_TOOL + "\" " + c.options + " file \"" +
                                    (root / "in" / "bg.png").string() + "\" \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes pack = ReadAll(out);
        ASSERT_GE(pack.size(), 16u);
        EXPECT_EQ(pack[12], c.headerEncryption);
        PackReader reader;
        ASSERT_TRUE(reader.Open(pack)) << reader.Error();
        const PackHeader* header = reader.GetHeader();
        ASSERT_NE(header, nullptr) << reader.Error();
        EXPECT_EQ(header->name, "bg.png");
        EXPECT_EQ(header->dataCompression, c.compression);
        EXPECT_EQ(header->chunks.size(), c.chunks);
        EXPECT_EQ(reader.ReadData(), data);
    }
    // Bad options and inputs fail without writing.
    const std::pair<const char*, const char*> bad[] = {
        {"--scramble 256 file", "bg.png"}, {"--chunk-size x file", "bg.png"}, {"file", "none.png"}};
    for (const auto& [options, input] : bad) {
        const std::string command = std::string("\"") + SORVANE_PACK_TOOL + "\" " + options + " \"" +
                                    (root / "in" / input).string() + "\" \"" + (root / "bad.qova").string() +
                                    "\" 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << options << " " << input;
    }
    EXPECT_FALSE(fs::exists(root / "bad.qova"));
    fs::remove_all(root);
}
#endif

TEST(PackWriter, RefusesWhatTheFormatCannotHold) {
    PackOptions tiny;
    tiny.ChunkSize = 1;
    auto tooMany = WritePack("a", Bytes(70000), tiny);
    EXPECT_FALSE(tooMany);
    auto longName = WritePack(std::string(70000, 'n'), Of("x"), PackOptions{});
    EXPECT_FALSE(longName);
    tiny.ChunkSize = 2;
    EXPECT_TRUE(WritePack("a", Bytes(70000), tiny)) << "35,000 chunks fit";
}

TEST(PackFolder, WritesEveryFileUnderItsPackName) {
    const fs::path root = fs::path(::testing::TempDir()) / ("packfolder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    WriteFile(root / "in" / "images" / "a.png", Of("png bytes"));
    WriteFile(root / "in" / "README", Of("no extension"));
    WriteFile(root / "in" / "b.qova", Of("already a pack name"));
    PackOptions options;
    options.ScrambleSeed = 3;
    auto packed = PackFolder(root / "in", root / "out", options);
    ASSERT_TRUE(packed) << packed.Message();
    ASSERT_EQ(packed->size(), 3u);
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "images" / "a.qova"));
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "README"));
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "b.qova"));
    for (const PackedFile& f : *packed) EXPECT_EQ(f.Md5, platform::formats::Md5::Hex(ReadAll(f.Output))) << f.Path;

    // The folder provider finds a.png under its pack name and unpacks it.
    PackFolderProvider::SetRootPrefix((root / "out").string() + "/");
    auto asset = PackFolderProvider::LoadAssetFromURL("images/a.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Data, Of("png bytes"));
    EXPECT_EQ(asset->Header.name, "images/a.png");
    PackFolderProvider::SetRootPrefix("");
    fs::remove_all(root);
}

namespace {

const char* kDrama = R"({
  "name": "Test & Drama", "package": "net.sorvane.packtest", "version": "3", "engine": "1",
  "resolution": {"width": 1080, "height": 1920},
  "episodes": [{"id": 1, "name": "One", "chapters": [
    {"id": 1, "name": "First", "script": "scripts/c1.txt", "canvas": "canvas/c1.xml",
     "assets": ["images/bg.png", "scripts/c1.txt"]},
    {"id": 2, "name": "Second", "script": "scripts/c2.txt", "assets": ["images/bg.png"]}]}],
  "characters": [{"id": "mia", "name": "Mia", "avatarIndex": 2}]
})";

class DramaPacking : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        source = Dirs().Root() / "drama";
        out = Dirs().Root() / "packs";
        WriteFile(source / "drama.json", Of(kDrama));
        WriteFile(source / "scripts" / "c1.txt", Of("\xEF\xBB\xBF(Mia) Hello."));
        WriteFile(source / "scripts" / "c2.txt", Of("(Mia) Again."));
        WriteFile(source / "canvas" / "c1.xml", Of("<canvas/>"));
        WriteFile(source / "images" / "bg.png", Noise(5000));
    }
    fs::path source, out;
};

}  // namespace

TEST_F(DramaPacking, ManifestListsPackedAssetsByHash) {
    PackOptions options;
    options.ChunkSize = 2048;
    options.ScrambleSeed = 42;
    auto drama = PackDrama(source, out, options);
    ASSERT_TRUE(drama) << drama.Message();
    EXPECT_EQ(drama->Folder, out / "net.sorvane.packtest");
    ASSERT_EQ(drama->Assets.size(), 4u);

    const Bytes text = ReadAll(drama->Manifest);
    auto manifest = DramaManifest::FromXml(std::string(text.begin(), text.end()));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->Name, "Test & Drama");
    EXPECT_EQ(manifest->Package, "net.sorvane.packtest");
    EXPECT_EQ(manifest->Engine->Version, "1");
    EXPECT_FLOAT_EQ(manifest->Resolution->Height, 1920);
    ASSERT_EQ(manifest->Episodes.size(), 1u);
    ASSERT_EQ(manifest->Episodes[0].Chapters.size(), 2u);
    const ManifestScene& first = manifest->Episodes[0].Chapters[0];
    EXPECT_EQ(first.Path, "scripts/c1.txt");
    EXPECT_EQ(first.Canvas, "canvas/c1.xml");
    ASSERT_EQ(first.Assets.size(), 3u) << "script, canvas, then the listed assets, each once";
    EXPECT_EQ(first.Assets[0].Path, "scripts/c1.txt");
    EXPECT_EQ(first.Hash, first.Assets[0].Hash);
    EXPECT_EQ(manifest->Episodes[0].Chapters[1].Assets.size(), 2u);
    ASSERT_EQ(manifest->Characters.size(), 1u);
    EXPECT_EQ(manifest->Characters[0].AvatarIndex, 2);

    // Every asset is stored under the MD5 of its packed file, as the download names it.
    for (const ManifestAsset& asset : manifest->GetAllAssets()) {
        const fs::path file = drama->Folder / "assets" / *asset.Hash;
        ASSERT_TRUE(fs::is_regular_file(file)) << *asset.Path;
        EXPECT_EQ(platform::formats::Md5::Hex(ReadAll(file)), *asset.Hash);
    }
    const Bytes digests = ReadAll(drama->Folder / "digests.json");
    EXPECT_NE(std::string(digests.begin(), digests.end()).find(drama->Assets[0].Md5), std::string::npos);

    // Packing again gives the same files.
    auto again = PackDrama(source, out, options);
    ASSERT_TRUE(again);
    for (std::size_t i = 0; i < again->Assets.size(); ++i) EXPECT_EQ(again->Assets[i].Md5, drama->Assets[i].Md5);
}

TEST_F(DramaPacking, PackedDramaReadsBackThroughTheProvider) {
    PackOptions options;
    options.ChunkSize = 1024;
    options.ScrambleSeed = 7;
    auto drama = PackDrama(source, out, options);
    ASSERT_TRUE(drama) << drama.Message();
    // The download stores each asset as received under the package's asset folder.
    const fs::path cache = Dirs().Cache() / "app" / "assets" / drama->Package;
    fs::create_directories(cache);
    for (const PackedFile& f : drama->Assets) fs::copy_file(f.Output, cache / f.Md5);

    ASSERT_TRUE(LoadManifestFile(drama->Manifest));

    ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
    EXPECT_EQ(ResourceProvider::LoadText("scripts/c1.txt"), "(Mia) Hello.");
    EXPECT_EQ(ResourceProvider::LoadText("canvas/c1.xml"), "<canvas/>");
    EXPECT_EQ(ResourceProvider::LoadBytes("images/bg.png"), Noise(5000));
    EXPECT_FALSE(ResourceProvider::LoadBytes("images/other.png"));
}

TEST_F(DramaPacking, RefusesUnsafeNamesBeforeWritingAnything) {
    struct Case {
        const char* what;
        std::string json;
    };
    const Case cases[] = {
        {"escaping asset", R"({"package": "p", "episodes": [{"chapters": [{"assets": ["../secret.txt"]}]}]})"},
        {"absolute script", R"({"package": "p", "episodes": [{"chapters": [{"script": "/etc/passwd"}]}]})"},
        {"package with a slash", R"({"package": "a/b"})"},
        {"no package", R"({"episodes": []})"},
        {"not json", "{"},
        {"missing file", R"({"package": "p", "episodes": [{"chapters": [{"assets": ["none.png"]}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(source / "drama.json", Of(c.json));
        auto drama = PackDrama(source, out, PackOptions{});
        EXPECT_FALSE(drama);
        EXPECT_FALSE(fs::exists(out / "p" / "manifest.xml"));
    }
}
