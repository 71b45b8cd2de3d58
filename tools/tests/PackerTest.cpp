// The pack writer against the reader (raw and deflated, one and several chunks, scrambled
// headers, the reader's error texts), and the folder and drama packers: output names, the
// manifest they write, a packed drama read back through DramaAssetProvider, and the inputs
// they refuse (links out of the folder, pipes, oversized files, clashing names, texts the
// manifest cannot hold) without touching what an earlier run wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/testing/GameTestEngine.h"
#include "data/DramaAssetProvider.h"
#include "data/PackFolderProvider.h"
#include "data/PackReader.h"
#include "engine/DramaManifest.h"
#include "platform/formats/Md5.h"
#include "platform/formats/Zlib.h"
#include "platform/testing/TempDirs.h"
#include "tools/packer/DramaPacker.h"
#include "tools/packer/PackWriter.h"

using namespace game;
using namespace game::tools;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Fills n bytes from a linear congruential step, so equal arguments give equal bytes. Tests lean
// on that: they write Noise(5000) as an input and later compare what was unpacked with a fresh
// Noise(5000), without keeping a copy. For one seed a shorter run is a prefix of a longer one, so
// use another seed where two inputs must differ throughout.
Bytes Noise(std::size_t n, std::uint32_t seed = 1) {
    Bytes b(n);
    for (auto& x : b) {
        // The arithmetic is on unsigned 32-bit values, so overflow wraps modulo 2^32 by definition
        // and the sequence is the same on each platform.
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 become the byte. The low bits of such a generator repeat after very short
        // periods (bit 0 simply alternates), which would give deflate patterns to shrink and
        // defeat the purpose of noise.
        x = static_cast<std::uint8_t>(seed >> 16);
    }
    return b;
}

// A literal passes through string_view, so the terminating NUL is not among the bytes and the size
// equals the visible text.
Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Makes missing parent folders and replaces an existing file. The stream is a temporary, so it is
// flushed and closed by the end of the statement and the next call can read the whole file.
// Opening follows a symbolic link, which means that writing to a linked path changes the link's
// target.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives empty bytes, not an error, so callers that index into the
// result or depend on the file being there check its size or existence themselves.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Writes one pack per case and reads it back with the reader, comparing header fields, data and
// the two header bytes about scrambling. The cases cross raw and deflated data with one or several
// chunks and with or without a seed, so a change to one of these paths in either writer or reader
// shows under the case's name.
TEST(PackWriter, RoundTripsThroughTheReader) {
    struct Case {
        const char* what;
        std::size_t size;
        PackCompression compression;
        std::uint32_t chunkSize;
        // No value means a plain header. Zero is a seed like the others, so presence has to be
        // tested with the optional, not with the number.
        std::optional<std::uint8_t> seed;
        // The expected count is the data size divided by the chunk size, rounded up: 3500 by 1000
        // gives 4, 4000 by 1000 gives exactly 4 with no empty fifth, 3500 by 700 gives 5. A chunk
        // size of 0 keeps the data in one chunk, and empty data still has one.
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
        // For 3500 bytes in chunks of 1000 this gives 1750 bytes of noise and 1750 of 'z': the
        // first chunk is pure noise, the second is mixed (750 and 250), and the last two are pure
        // repeats. Deflated lengths therefore vary widely, and a reader that assumed equal stored
        // sizes would fail.
        data.resize(c.size, 'z');
        PackOptions options;
        options.Compression = c.compression;
        options.ChunkSize = c.chunkSize;
        options.ScrambleSeed = c.seed;
        auto pack = WritePack("images/bg.png", data, options);
        ASSERT_TRUE(pack) << pack.Message();

        // A reader of its own for each case, so no header or error text from an earlier pack can
        // satisfy the checks.
        PackReader reader;
        ASSERT_TRUE(reader.Open(*pack)) << reader.Error();
        // The options set neither version nor platform, so these two lines pin the defaults of
        // PackOptions.
        EXPECT_EQ(reader.Version(), 1);
        EXPECT_EQ(reader.TargetPlatform(), PackPlatform::UNIVERSAL);
        const PackHeader* header = reader.GetHeader();
        ASSERT_NE(header, nullptr) << reader.Error();
        EXPECT_EQ(header->name, "images/bg.png");
        // Size and checksum describe the unpacked data, not the stored bytes, so the expected
        // values are the same whether the case is raw or deflated.
        EXPECT_EQ(header->dataSize, c.size);
        EXPECT_EQ(header->dataCRC32, platform::formats::Zlib::Crc32(data));
        EXPECT_EQ(header->dataCompression, c.compression);
        EXPECT_EQ(header->chunks.size(), c.chunks);
        EXPECT_TRUE(header->extraBytes.empty());
        auto read = reader.ReadData();
        ASSERT_TRUE(read) << reader.Error();
        EXPECT_EQ(*read, data);

        // Bytes 12 and 13 lie outside the scrambled block, since the reader needs them before it
        // can undo the scrambling. The condition asks whether a seed is present, so the case with
        // seed 0 expects a 1 here.
        EXPECT_EQ((*pack)[12], c.seed ? 1 : 0) << "header encryption byte";
        if (c.seed) {
            EXPECT_EQ((*pack)[13], *c.seed);
            // The block on disk is not the plain one: the name does not appear in it.
            const std::string text(pack->begin(), pack->begin() + 64);
            EXPECT_EQ(text.find("images/bg.png"), std::string::npos);
        }
    }
}

// Walks one reader through its failures in turn, so it also shows that a failed Open does not stop
// the next Open from working and that the error text is replaced by the latest one. The texts are
// compared whole: rewording one in the reader breaks this test.
TEST(PackWriter, ReaderErrorTextsOnWrittenPacks) {
    auto good = WritePack("a.txt", Of("hello"), PackOptions{});
    ASSERT_TRUE(good);
    PackOptions v2;
    // The writer stores the version it is told without objecting; refusing an unknown one is left
    // to the reader. That makes the writer usable here to produce a pack from a newer format.
    v2.Version = 2;
    auto newer = WritePack("a.txt", Of("hello"), v2);
    ASSERT_TRUE(newer);
    Bytes unknownEncryption = *good;
    // Patches the header encryption byte of a valid pack. The writer puts 0 or 1 there, so 2 is a
    // scheme the reader does not know, while everything else in the pack stays valid.
    unknownEncryption[12] = 2;

    PackReader reader;
    // The pointer is spelled with its type because Open also accepts bytes; this picks the
    // overload taking a stream and hands it a null one.
    EXPECT_FALSE(reader.Open(std::unique_ptr<PackStream>()));
    EXPECT_EQ(reader.Error(), "invalid reader");
    // Reading with nothing open fails with the same text as opening nothing.
    EXPECT_FALSE(reader.ReadData());
    EXPECT_EQ(reader.Error(), "invalid reader");
    EXPECT_FALSE(reader.Open(Of("PNG, not a pack")));
    EXPECT_EQ(reader.Error(), "not a qova pack");
    EXPECT_FALSE(reader.Open(*newer));
    EXPECT_EQ(reader.Error(), "incompatible version");
    // The encryption byte is judged when the header is read, not on opening, so Open succeeds here
    // and GetHeader is the call that fails. That failure also closes the reader, as the last check
    // of the test shows.
    ASSERT_TRUE(reader.Open(unknownEncryption));
    EXPECT_EQ(reader.GetHeader(), nullptr);
    EXPECT_EQ(reader.Error(), "unsupported header encryption");
    EXPECT_FALSE(reader.IsOpen());
}

#ifdef SORVANE_PACK_TOOL
// Runs the built program through the shell and inspects the file it wrote with the library's
// reader, so it covers the parsing of options and not the pack format again. It is compiled only
// where the build defines the program's path.
TEST(PackerCommandLine, OptionsReachThePackItWrites) {
    // The process id keeps test processes running at the same time out of each other's folder. The
    // folder is still cleared first, since an interrupted earlier run may have had the same id.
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
    // The row without options pins the program's defaults: deflated, plain header, and 10000 bytes
    // in one chunk. The counts of the others follow from the same size: 4096 + 4096 + 1808 makes
    // 3, and chunks of 1000 make 10.
    const Case cases[] = {
        {"", PackCompression::DEFLATE, 1, 0},
        {"--raw --chunk-size 4096", PackCompression::RAW, 3, 0},
        {"--chunk-size 0 --scramble 200", PackCompression::DEFLATE, 1, 1},
        {"--raw --chunk-size 1000 --scramble 0", PackCompression::RAW, 10, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // A new output name for each case, so a run that wrote nothing cannot pass by means of the
        // previous case's file.
        const fs::path out = root / ("out" + std::to_string(index++) + ".qova");
        // The paths are quoted so that spaces in the temporary folder survive the shell, while the
        // options are left bare because they have to split into separate arguments.
        const std::string command = std::string("\"") + SORVANE_PACK_TOOL + "\" " + c.options + " file \"" +
                                    (root / "in" / "bg.png").string() + "\" \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes pack = ReadAll(out);
        // Checked before bytes are indexed, because a missing output reads as an empty vector.
        ASSERT_GE(pack.size(), 16u);
        EXPECT_EQ(pack[12], c.headerEncryption);
        PackReader reader;
        ASSERT_TRUE(reader.Open(pack)) << reader.Error();
        const PackHeader* header = reader.GetHeader();
        ASSERT_NE(header, nullptr) << reader.Error();
        // Packing a single file stores its bare name, without the folders of the path given on the
        // command line.
        EXPECT_EQ(header->name, "bg.png");
        EXPECT_EQ(header->dataCompression, c.compression);
        EXPECT_EQ(header->chunks.size(), c.chunks);
        EXPECT_EQ(reader.ReadData(), data);
    }
    // Bad options and inputs fail without writing.
    const std::pair<const char*, const char*> bad[] = {
        {"--scramble 256 file", "bg.png"}, {"--chunk-size x file", "bg.png"}, {"file", "none.png"}};
    // 256 is one past what the single seed byte can hold, "x" is not a number, and none.png does
    // not exist. The three runs share one output name, so a single existence check after the loop
    // covers them all.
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
    // One byte per chunk would need 70,000 chunks, which is refused. The same data at two bytes
    // per chunk is accepted further down, so it is the count of chunks that is too large and not
    // the data.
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
    // The reported MD5 is that of the packed file on disk, not of the input, which is what a
    // download of the pack would be compared with.
    for (const PackedFile& f : *packed) EXPECT_EQ(f.Md5, platform::formats::Md5::Hex(ReadAll(f.Output))) << f.Path;

    // The folder provider finds a.png under its pack name and unpacks it.
    PackFolderProvider::SetRootPrefix((root / "out").string() + "/");
    // The caller asks by the source name with its .png extension and the provider works out the
    // .qova file, so game code does not need to know about pack names.
    auto asset = PackFolderProvider::LoadAssetFromURL("images/a.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Data, Of("png bytes"));
    // The file name on disk has lost the original extension; the header is where the full source
    // path is kept.
    EXPECT_EQ(asset->Header.name, "images/a.png");
    // The prefix is set on the class and so outlives this test. It is put back before the folder
    // it points to is deleted, or later users of the provider in the same process would look
    // there.
    PackFolderProvider::SetRootPrefix("");
    fs::remove_all(root);
}

namespace {

// The description the drama tests start from. Chapter 1 lists its own script again and both
// chapters share bg.png, so the paths named more than once must come down to four distinct assets.
// The ampersand in the name has to be escaped in XML. Some tests swap parts of this text by exact
// match, so changing its spacing or the order of a list breaks their searches.
const char* kDrama = R"({
  "name": "Test & Drama", "package": "net.sorvane.packtest", "version": "3", "engine": "1",
  "resolution": {"width": 1080, "height": 1920},
  "episodes": [{"id": 1, "name": "One", "chapters": [
    {"id": 1, "name": "First", "script": "scripts/c1.txt", "canvas": "canvas/c1.xml",
     "assets": ["images/bg.png", "scripts/c1.txt"]},
    {"id": 2, "name": "Second", "script": "scripts/c2.txt", "assets": ["images/bg.png"]}]}],
  "characters": [{"id": "mia", "name": "Mia", "avatarIndex": 2}]
})";

// Gives each test a small complete drama folder and the path of an output folder that does not
// exist yet. Tests that break the source in several ways call WriteSource between cases to start
// again.
class DramaPacking : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        source = Dirs().Root() / "drama";
        out = Dirs().Root() / "packs";
        WriteSource();
    }
    // The drama folder as it starts, and no output.
    void WriteSource() {
        // Links and pipes left by an earlier case go with the folder. remove_all deletes a link
        // itself and not what it points to, so files that a case linked to from elsewhere are
        // still there for the next one.
        fs::remove_all(source);
        fs::remove_all(out);
        WriteFile(source / "drama.json", Of(kDrama));
        // The script starts with a UTF-8 byte order mark. The test that reads the drama back
        // expects the text without it.
        WriteFile(source / "scripts" / "c1.txt", Of("\xEF\xBB\xBF(Mia) Hello."));
        WriteFile(source / "scripts" / "c2.txt", Of("(Mia) Again."));
        WriteFile(source / "canvas" / "c1.xml", Of("<canvas/>"));
        // The size matters to the test of the input limit, which allows 4999 bytes and so refuses
        // this file by a single byte.
        WriteFile(source / "images" / "bg.png", Noise(5000));
    }
    fs::path source, out;
};

}  // namespace

// Packs the sample drama, parses the manifest that was written with the game's own parser, and
// follows its hashes to the stored files. The two sides are tied together here: the packer must
// write what DramaManifest reads.
TEST_F(DramaPacking, ManifestListsPackedAssetsByHash) {
    PackOptions options;
    options.ChunkSize = 2048;
    options.ScrambleSeed = 42;
    auto drama = PackDrama(source, out, options);
    ASSERT_TRUE(drama) << drama.Message();
    EXPECT_EQ(drama->Folder, out / "net.sorvane.packtest");
    // The two scripts, the canvas and the image. The image is used by both chapters and the first
    // script is named twice, yet neither is stored a second time.
    ASSERT_EQ(drama->Assets.size(), 4u);

    const Bytes text = ReadAll(drama->Manifest);
    auto manifest = DramaManifest::FromXml(std::string(text.begin(), text.end()));
    ASSERT_TRUE(manifest);
    // The plain ampersand comes back only if the packer escaped it when writing the XML.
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
    // A chapter's own hash is that of its script, the same value as on the script's entry in the
    // asset list.
    EXPECT_EQ(first.Hash, first.Assets[0].Hash);
    // Its script and the image. The second chapter has no canvas, so no entry stands in for one.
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
    // Equal hashes at equal positions mean that neither the packed bytes nor the order of the
    // assets depend on the run. Anything variable in a pack, such as a time stamp, would fail
    // here.
    for (std::size_t i = 0; i < again->Assets.size(); ++i) EXPECT_EQ(again->Assets[i].Md5, drama->Assets[i].Md5);
}

// Plays the part of the download: the packed files are copied to where the game caches a drama,
// the manifest is loaded, and the contents are requested by source path as a running script would.
TEST_F(DramaPacking, PackedDramaReadsBackThroughTheProvider) {
    PackOptions options;
    options.ChunkSize = 1024;
    options.ScrambleSeed = 7;
    auto drama = PackDrama(source, out, options);
    ASSERT_TRUE(drama) << drama.Message();
    // The download stores each asset as received under the package's asset folder.
    const fs::path cache = Dirs().Cache() / "app" / "assets" / drama->Package;
    fs::create_directories(cache);
    // The cached name is the hash alone, without path or extension. copy_file fails on an existing
    // target, so the assets must also have distinct hashes for this loop to succeed.
    for (const PackedFile& f : drama->Assets) fs::copy_file(f.Output, cache / f.Md5);

    // Requests come in as paths while the cached files are named by hash; the manifest is what
    // connects the two, so it has to be loaded before the reads below.
    ASSERT_TRUE(LoadManifestFile(drama->Manifest));

    ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
    // The source file begins with a byte order mark that is gone here, so a script's first line is
    // parsed as text and not with stray bytes before it.
    EXPECT_EQ(ResourceProvider::LoadText("scripts/c1.txt"), "(Mia) Hello.");
    EXPECT_EQ(ResourceProvider::LoadText("canvas/c1.xml"), "<canvas/>");
    EXPECT_EQ(ResourceProvider::LoadBytes("images/bg.png"), Noise(5000));
    EXPECT_FALSE(ResourceProvider::LoadBytes("images/other.png"));
}

// Replaces the description by a bad one per case and expects the pack to fail with no package
// folder at all, not even an empty one. This holds the packer to checking the whole description
// and its inputs before it creates anything.
TEST_F(DramaPacking, RefusesUnsafeNamesBeforeWritingAnything) {
    struct Case {
        const char* what;
        std::string json;
    };
    const Case cases[] = {
        {"escaping asset",
         R"({"package": "p", "episodes": [{"chapters": [{"id": 1, "assets": ["../secret.txt"]}]}]})"},
        {"absolute script",
         R"({"package": "p", "episodes": [{"chapters": [{"id": 1, "script": "/etc/passwd"}]}]})"},
        {"package with a slash", R"({"package": "a/b"})"},
        {"no package", R"({"episodes": []})"},
        {"not json", "{"},
        {"missing file",
         R"({"package": "p", "episodes": [{"chapters": [{"id": 1, "assets": ["none.png"]}]}]})"},
        // Texts the manifest cannot hold as they are.
        {"control character in the name", R"({"package": "p", "name": "Bad\u0007Name"})"},
        {"escape in an episode name", R"({"package": "p", "episodes": [{"name": "\u001b[31mred"}]})"},
        {"line break in a character name", R"({"package": "p", "characters": [{"id": "a", "name": "x\ny"}]})"},
        {"tab in a chapter name",
         R"({"package": "p", "episodes": [{"chapters": [{"id": 1, "name": "a\tb"}]}]})"},
        // Shapes the description must have.
        {"not an object", "[1, 2]"},
        {"episodes not a list", R"({"package": "p", "episodes": {"id": 1}})"},
        {"episode not an object", R"({"package": "p", "episodes": [3]})"},
        {"asset not a text", R"({"package": "p", "episodes": [{"chapters": [{"id": 1, "assets": [7]}]}]})"},
        {"name a list", R"({"package": "p", "name": ["a"]})"},
        {"id a text", R"({"package": "p", "episodes": [{"id": "one"}]})"},
        {"resolution a number", R"({"package": "p", "resolution": 5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(source / "drama.json", Of(c.json));
        auto drama = PackDrama(source, out, PackOptions{});
        EXPECT_FALSE(drama);
        EXPECT_FALSE(fs::exists(out / "p" / "manifest.xml"));
        EXPECT_FALSE(fs::exists(out / "p"));
    }
    // The message says which text and why.
    WriteFile(source / "drama.json", Of(R"({"package": "p", "episodes": [{"name": "ok"}, {"name": "a\u0001"}]})"));
    // Entries are counted from 1 in messages: the first episode is fine and the second has the bad
    // name, so the text must say "episode 2" and name the field.
    auto drama = PackDrama(source, out, PackOptions{});
    ASSERT_FALSE(drama);
    EXPECT_NE(drama.Message().find("episode 2: \"name\""), std::string::npos) << drama.Message();
    EXPECT_NE(drama.Message().find("control character"), std::string::npos) << drama.Message();
}

namespace {

// Every file under a folder with its bytes, to show that a failed run changed nothing.
std::map<std::string, Bytes> Snapshot(const fs::path& folder) {
    // Keys are paths relative to the folder with forward slashes. Folders get an entry of their
    // own with a marker as content, so an empty folder left behind by a failed run shows up as a
    // difference too.
    std::map<std::string, Bytes> files;
    // A folder that does not exist gives the same empty map as one with nothing in it. The check
    // is needed because the directory iterator throws on a missing path.
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().lexically_relative(folder).generic_string()] =
            e.is_regular_file() ? ReadAll(e.path()) : Of("<folder>");
    return files;
}

void MakeFifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // A fatal assertion returns from the function it stands in, so this helper has to return void,
    // and a caller carries on after a failure here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

}  // namespace

// Lists one unsuitable input per case in the first chapter and expects a refusal that names the
// reason and leaves no output. The last part shows the other side of the rule: what counts is
// where a link ends, not that it is a link.
TEST_F(DramaPacking, InputsMustBeRegularFilesInsideTheDramaFolder) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string asset;       // listed in the first chapter
        std::uint64_t limit = 0;  // PackOptions::MaxInputBytes
        const char* message;
    };
    // A sibling of the drama folder. Its files exist and can be read, and its description is a
    // valid one, so being outside is the sole ground for refusing them.
    const fs::path outside = Dirs().Root() / "outside";
    WriteFile(outside / "secret.txt", Of("not for the pack"));
    WriteFile(outside / "drama.json", Of(kDrama));
    const Case cases[] = {
        {"a linked folder leading out",
         [&] { fs::create_directory_symlink(outside, source / "linked"); }, "linked/secret.txt", 0,
         "leads out of the input folder"},
        {"a linked file leading out",
         [&] { fs::create_symlink(outside / "secret.txt", source / "images" / "secret.png"); }, "images/secret.png", 0,
         "leads out of the input folder"},
        {"a linked description leading out",
         [&] {
             // The real description has to go first, since a link cannot be created over an
             // existing name.
             fs::remove(source / "drama.json");
             fs::create_symlink(outside / "drama.json", source / "drama.json");
         },
         "images/bg.png", 0, "leads out of the input folder"},
        // Without the check a pipe blocks the packer for good, and /dev/zero exhausts memory.
        {"a pipe", [&] { MakeFifo(source / "sounds" / "pipe.wav"); }, "sounds/pipe.wav", 0, "a pipe"},
        {"a device linked from inside", [&] { fs::create_symlink("/dev/zero", source / "zero.bin"); }, "zero.bin", 0,
         "leads out of the input folder"},
        {"a file past the size limit", [] {}, "images/bg.png", 4999, "more than the 4999 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the source for each case, because the previous one may have left a link or a
        // pipe in it that would fail the next case for the wrong reason.
        WriteSource();
        c.arrange();
        std::string description = kDrama;
        const std::string listed = R"("assets": ["images/bg.png", "scripts/c1.txt"])";
        // Puts the case's asset in the place of the repeated script in the first chapter's list.
        // The script itself is still packed through the chapter's "script" field, so the drama
        // differs from the good one by this asset alone.
        description.replace(description.find(listed), listed.size(),
                            R"("assets": ["images/bg.png", ")" + c.asset + "\"]");
        // When the description is a link, writing to it would go through the link: the file
        // outside would be overwritten and the case would lose its point.
        if (!fs::is_symlink(source / "drama.json")) WriteFile(source / "drama.json", Of(description));
        PackOptions options;
        options.MaxInputBytes = c.limit;
        auto drama = PackDrama(source, out, options);
        ASSERT_FALSE(drama);
        EXPECT_NE(drama.Message().find(c.message), std::string::npos) << drama.Message();
        EXPECT_EQ(Snapshot(out), (std::map<std::string, Bytes>{})) << "nothing is written";
    }

    // A link that stays inside the folder is an ordinary input.
    WriteSource();
    // The target is relative, so it resolves from the link's own folder and ends at images/bg.png.
    fs::create_symlink("bg.png", source / "images" / "alias.png");
    std::string description = kDrama;
    // 17 is the length of the searched text: 14 characters of path, two quotes and the closing
    // bracket. The bracket makes the search find the last entry of the asset list and not the
    // "script" field, which has the same path followed by a comma.
    description.replace(description.find("\"scripts/c1.txt\"]"), 17, "\"images/alias.png\"]");
    WriteFile(source / "drama.json", Of(description));
    auto drama = PackDrama(source, out, PackOptions{});
    ASSERT_TRUE(drama) << drama.Message();
}

// Takes a snapshot after a good pack, breaks the source, and compares the output byte for byte
// after the failed run. An update must therefore become visible as a whole or not at all.
TEST_F(DramaPacking, FailedRepackLeavesThePreviousOutputAsItWas) {
    PackOptions options;
    options.ChunkSize = 1024;
    ASSERT_TRUE(PackDrama(source, out, options));
    const auto before = Snapshot(out);
    // Without this, two empty snapshots would be equal and the comparison below would prove
    // nothing.
    ASSERT_FALSE(before.empty());

    // The first asset changes and packs; a later one then fails. Before, the new pack of the
    // first asset stood beside the old manifest, and a failure while writing the digests left
    // a new manifest with the old digests.
    WriteFile(source / "scripts" / "c1.txt", Of("(Mia) Changed."));
    fs::remove(source / "images" / "bg.png");
    // The pipe takes the image's exact path, so the description stays valid and the failure comes
    // from the input's type. The old file is removed first because mkfifo fails on an existing
    // name.
    MakeFifo(source / "images" / "bg.png");
    EXPECT_FALSE(PackDrama(source, out, options));
    EXPECT_EQ(Snapshot(out), before);

    // A first pack that fails leaves no assets without a manifest either.
    const fs::path fresh = Dirs().Root() / "fresh";
    // The source still holds the pipe, so this run fails in the same way, but with no earlier
    // output to preserve.
    EXPECT_FALSE(PackDrama(source, fresh, options));
    EXPECT_EQ(Snapshot(fresh), (std::map<std::string, Bytes>{}));

    // A good re-pack replaces the output whole: the old packs go, nothing is left beside it.
    fs::remove(source / "images" / "bg.png");
    // The pipe was removed first: opening it for writing would wait for a reader. The new size and
    // seed change the image's pack and so its hash, which gives the re-pack an old file to clear
    // away.
    WriteFile(source / "images" / "bg.png", Noise(4000, 9));
    auto again = PackDrama(source, out, options);
    ASSERT_TRUE(again) << again.Message();
    // The full list of what may be in the output, compared as a set. A leftover pack of the old
    // image or a temporary folder beside the package fails the test just as a missing file does.
    std::set<std::string> expected = {"net.sorvane.packtest", "net.sorvane.packtest/assets",
                                      "net.sorvane.packtest/manifest.xml", "net.sorvane.packtest/digests.json"};
    for (const PackedFile& f : again->Assets) expected.insert("net.sorvane.packtest/assets/" + f.Md5);
    std::set<std::string> listed;
    for (const auto& [name, bytes] : Snapshot(out)) listed.insert(name);
    EXPECT_EQ(listed, expected);
    for (const PackedFile& f : again->Assets) EXPECT_EQ(platform::formats::Md5::Hex(ReadAll(f.Output)), f.Md5);
}

// The same rules for packing a plain folder, where names come from the file system and not from a
// description. Two clash cases are particular to it, because the output name drops the source's
// extension.
TEST(PackFolder, RefusesBadInputsBeforeWritingAnything) {
    struct Case {
        const char* what;
        // Receives the input folder and a second path that does not exist until a case writes to
        // it, for files that must lie outside.
        std::function<void(const fs::path& in, const fs::path& elsewhere)> arrange;
        std::uint64_t limit;
        // All the parts must be in the message. For a clash this means both sources and, in the
        // first case, the pack name they share, so the user can tell which file to rename.
        std::vector<std::string> inMessage;
    };
    const Case cases[] = {
        {"two sources for one pack name",
         [](const fs::path& in, const fs::path&) {
             WriteFile(in / "img" / "a.png", Of("png"));
             WriteFile(in / "img" / "a.jpg", Of("jpg"));
         },
         0, {"img/a.jpg", "img/a.png", "img/a.qova"}},
        {"a source named as another's pack",
         [](const fs::path& in, const fs::path&) {
             WriteFile(in / "b.png", Of("png"));
             WriteFile(in / "b.qova", Of("a pack name already"));
         },
         0, {"b.png", "b.qova"}},
        {"a link leading out",
         [](const fs::path& in, const fs::path& elsewhere) {
             WriteFile(elsewhere / "passwd", Of("root:x:0:0"));
             fs::create_symlink(elsewhere / "passwd", in / "passwd");
         },
         0, {"leads out of the input folder"}},
        {"a pipe", [](const fs::path& in, const fs::path&) { MakeFifo(in / "sounds" / "pipe.wav"); }, 0, {"a pipe"}},
        {"a dangling link",
         [](const fs::path& in, const fs::path&) { fs::create_symlink("gone.png", in / "dangling.png"); }, 0,
         {"dangling.png"}},
        {"a file past the size limit", [](const fs::path& in, const fs::path&) { WriteFile(in / "big.bin", Bytes(65)); },
         64, {"big.bin", "more than the 64 allowed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each turn of the loop, so no case sees another's files and nothing needs
        // cleaning up by hand.
        platform::testing::TempDirs dirs;
        const fs::path in = dirs.Root() / "in";
        // A good file stands beside the bad one. It comes before names such as img, passwd and
        // sounds, so a packer that wrote as it went would already have created the output folder
        // by the time it failed.
        WriteFile(in / "first.txt", Of("packed first in name order"));
        c.arrange(in, dirs.Root() / "elsewhere");
        PackOptions options;
        options.MaxInputBytes = c.limit;
        auto packed = PackFolder(in, dirs.Root() / "out", options);
        ASSERT_FALSE(packed);
        for (const std::string& part : c.inMessage)
            EXPECT_NE(packed.Message().find(part), std::string::npos) << packed.Message();
        EXPECT_FALSE(fs::exists(dirs.Root() / "out")) << "nothing is written";
    }

    // A link inside the folder is packed under its own name.
    platform::testing::TempDirs dirs;
    WriteFile(dirs.Root() / "in" / "a.txt", Of("shared"));
    fs::create_symlink("a.txt", dirs.Root() / "in" / "b.txt");
    auto packed = PackFolder(dirs.Root() / "in", dirs.Root() / "out", PackOptions{});
    ASSERT_TRUE(packed) << packed.Message();
    ASSERT_EQ(packed->size(), 2u);
    // Results come in name order, a.txt before b.txt. The link is reported and packed as b.txt,
    // not as the file it points to.
    EXPECT_EQ((*packed)[1].Path, "b.txt");
    EXPECT_TRUE(fs::is_regular_file(dirs.Root() / "out" / "b.qova"));
}

#ifdef SORVANE_PACK_TOOL
// Covers what the user sees of a failure: the exit status, the error text, and how a hostile file
// name is printed. Three of the four runs must fail and leave no output.
TEST(PackerCommandLine, BadInputsGetAClearMessageAndANonZeroExit) {
    platform::testing::TempDirs dirs;
    const fs::path root = dirs.Root();
    WriteFile(root / "in.png", Noise(100));
    MakeFifo(root / "pipe.png");
    const std::string esc = "\x1b[2J";  // clears the terminal when printed as it is
    // The file name itself contains the escape sequence. The matching case expects it in the
    // message spelled out as the characters \x1B, so the name can still be recognised.
    WriteFile(root / "names" / ("bad" + esc + ".png"), Of("x"));
    struct Case {
        std::string args;
        int exit;                   // 0, or any failure
        // An empty text is found in any string, so the successful case asserts nothing about the
        // error output here.
        std::string inErr;          // expected in the error output
        std::string written;        // a file the run writes (relative to the root), if any
    };
    const Case cases[] = {
        // A bare output name is written in the current folder.
        {"file in.png plain.qova", 0, "", "plain.qova"},
        {"file /dev/zero zero.qova", 1, "is a device, not a regular file", ""},
        {"file pipe.png pipe.qova", 1, "is a pipe, not a regular file", ""},
        {"folder names out", 1, "bad\\x1B[2J.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path err = root / "stderr.txt";
        // The run starts in the root folder, so the bare names in the cases resolve there and
        // plain.qova really has no parent folder in its path. Because of the cd, the program's own
        // path must not be a relative one. The shell's redirection empties the error file for each
        // run.
        const std::string command = "cd \"" + root.string() + "\" && \"" + SORVANE_PACK_TOOL + "\" " + c.args +
                                    " >/dev/null 2>\"" + err.string() + "\"";
        const int status = std::system(command.c_str());
        // The exit code can be taken from the status only when the process ended normally, so this
        // comes before WEXITSTATUS.
        ASSERT_TRUE(WIFEXITED(status));
        if (c.exit == 0) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            EXPECT_NE(WEXITSTATUS(status), 0);
        }
        const Bytes text = ReadAll(err);
        const std::string errText(text.begin(), text.end());
        EXPECT_NE(errText.find(c.inErr), std::string::npos) << errText;
        EXPECT_EQ(errText.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
        if (!c.written.empty()) {
            PackReader reader;
            const Bytes pack = ReadAll(root / c.written);
            ASSERT_TRUE(reader.Open(pack));
            EXPECT_EQ(reader.ReadData(), Noise(100));
        }
    }
    EXPECT_FALSE(fs::exists(root / "zero.qova"));
    EXPECT_FALSE(fs::exists(root / "pipe.qova"));
    EXPECT_FALSE(fs::exists(root / "out"));
}
#endif

// Each bad id must be refused with a message that leads with the description's path and gives the
// place as episode and chapter, counted from 1. The good ids at the end mark the borders of the
// range.
TEST_F(DramaPacking, RefusesChapterIdsNoChapterCouldBeStartedBy) {
    struct Case {
        const char* what;
        const char* episodes;
        const char* message;  // after the file's name, which leads
    };
    // 2147483648 is one past the largest signed 32-bit number. 2.0 is refused for how it is
    // written although its value is whole. Ids must be unique over the drama, not just within an
    // episode: in the last row the id 4 of episode 2, chapter 2 collides with episode 1, chapter
    // 1, and the message names both places.
    const Case cases[] = {
        {"a fraction", R"([{"chapters": [{"id": 1.5}]}])",
         "episode 1, chapter 1: \"id\" 1.5 is not a whole number"},
        {"zero", R"([{"chapters": [{"id": 0}]}])", "\"id\" 0 is not a whole number from 1 to 2147483647"},
        {"negative", R"([{"chapters": [{"id": -3}]}])", "\"id\" -3 is not"},
        {"past 32 bits", R"([{"chapters": [{"id": 2147483648}]}])", "\"id\" 2147483648 is not"},
        {"a whole number written as a fraction", R"([{"chapters": [{"id": 2.0}]}])", "\"id\" 2.0 is not"},
        {"a text", R"([{"chapters": [{"id": "1"}]}])", "\"id\" must be a number"},
        {"none", R"([{"chapters": [{"name": "x"}]}])", "episode 1, chapter 1 has no \"id\""},
        {"twice in an episode", R"([{"chapters": [{"id": 1}, {"id": 1}]}])",
         "episode 1, chapter 2: the chapter id 1 is already that of episode 1, chapter 1"},
        {"twice in the drama", R"([{"chapters": [{"id": 4}]}, {"chapters": [{"id": 2}, {"id": 4}]}])",
         "episode 2, chapter 2: the chapter id 4 is already that of episode 1, chapter 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(source / "drama.json",
                  Of(std::string(R"({"package": "p", "episodes": )") + c.episodes + "}"));
        auto drama = PackDrama(source, out, PackOptions{});
        ASSERT_FALSE(drama);
        // Searching backwards from position 0 can match at the very start only, so this checks
        // that the message begins with the path.
        EXPECT_EQ(drama.Message().rfind((source / "drama.json").string() + ": ", 0), 0u) << drama.Message();
        EXPECT_NE(drama.Message().find(c.message), std::string::npos) << drama.Message();
        EXPECT_FALSE(fs::exists(out / "p"));
    }
    // Ids from 1 up to the largest, once each over the drama.
    WriteFile(source / "drama.json", Of(std::string(R"({"package": "p", "episodes": )") +
                                        R"([{"chapters": [{"id": 1}]}, {"chapters": [{"id": 2147483647}]}]})"));
    // The smallest and the largest id are both accepted, which fixes the range from the inside as
    // the cases above do from the outside.
    auto drama = PackDrama(source, out, PackOptions{});
    EXPECT_TRUE(drama) << drama.Message();
}

// Puts something different at keys/p.key per case and asks for the key. A refusal must name the
// file and the reason, and must leave the file's type, mode and bytes alone: a key that cannot
// serve is for its owner to sort out, since replacing it could lose it.
TEST(ManifestKey, AKeyFileThatCannotServeIsRefusedAndLeftAsItIs) {
    platform::testing::TempDirs dirs;
    const fs::path keys = dirs.Root() / "keys";
    // Exactly 32 characters. The long case adds one to make 33, and the case with other characters
    // also has 32, so length and alphabet are tested apart.
    const std::string good = "0123456789abcdefghijABCDEFGHIJ01";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> arrange;  // makes keys/p.key
        const char* message;                           // empty: the key is taken
    };
    // Returns a step that writes the text and then sets the mode. Text and mode are captured by
    // value because the step runs long after this call has returned. The mode is set explicitly
    // since that of a new file depends on the umask.
    const auto file = [](std::string text, fs::perms mode) {
        return [text, mode](const fs::path& path) {
            WriteFile(path, Of(text));
            fs::permissions(path, mode);
        };
    };
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const Case cases[] = {
        {"a good key", file(good + "\n", ownerOnly), ""},
        {"a short key", file("too short\n", ownerOnly), "does not hold a key of 32 letters and digits"},
        {"a long key", file(good + "2\n", ownerOnly), "does not hold a key of 32"},
        {"a key with other characters", file("0123456789abcdefghijABCDEFGHIJ-!\n", ownerOnly),
         "letters and digits"},
        {"an empty file", file("", ownerOnly), "(it holds 0 bytes)"},
        {"a key others may read", file(good + "\n", ownerOnly | fs::perms::others_read), "(mode 0604)"},
        {"a key the group may write", file(good + "\n", ownerOnly | fs::perms::group_write), "chmod 600"},
        {"a folder", [](const fs::path& path) { fs::create_directories(path); }, "is not a regular file"},
        {"a pipe", [](const fs::path& path) { MakeFifo(path); }, "is not a regular file"},
        {"a link to a good key",
         [&](const fs::path& path) {
             // The target is a good key with the right mode, so the link itself is the reason for
             // the refusal.
             file(good + "\n", ownerOnly)(dirs.Root() / "elsewhere.key");
             fs::create_symlink(dirs.Root() / "elsewhere.key", path);
         },
         "is not a regular file (it is a link)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(keys);
        // The link's target lies beside the keys folder, so clearing that folder does not remove
        // it.
        fs::remove(dirs.Root() / "elsewhere.key");
        fs::create_directories(keys);
        const fs::path path = keys / "p.key";
        c.arrange(path);
        // symlink_status looks at the entry itself. With a following call the link case would
        // record the target, and a link replaced by a plain copy would go unnoticed.
        const auto before = fs::symlink_status(path);
        // Read for regular files only: opening the pipe would wait for a writer and hang the test.
        const Bytes bytes = fs::is_regular_file(before) ? ReadAll(path) : Bytes();
        auto key = EnsureManifestKey(keys, "p");
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(key) << key.Message();
            // The file ends in a newline and the key returned does not, so the line end is not
            // part of the key and does not count towards its length.
            EXPECT_EQ(*key, good);
            continue;
        }
        ASSERT_FALSE(key);
        EXPECT_NE(key.Message().find(path.string()), std::string::npos) << key.Message();
        EXPECT_NE(key.Message().find(c.message), std::string::npos) << key.Message();
        EXPECT_EQ(key.Message().find(good), std::string::npos) << "a key is never shown";
        // Left as it was: not replaced, not tightened.
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        EXPECT_EQ(fs::symlink_status(path).permissions(), before.permissions());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(ReadAll(path), bytes);
        }
    }
    // A missing key is made, readable by its owner only.
    fs::remove_all(keys);
    // The folder was just removed as well, so this call has to make both the folder and the key.
    auto made = EnsureManifestKey(keys, "p");
    ASSERT_TRUE(made) << made.Message();
    // The mask leaves the nine permission bits for owner, group and others, so special bits such
    // as setgid do not affect the comparison.
    EXPECT_EQ(fs::status(keys / "p.key").permissions() & fs::perms::all, ownerOnly);
}

TEST(ManifestKey, AKeyFolderInsideTheServedOutputIsRefused) {
    platform::testing::TempDirs dirs;
    const fs::path root = dirs.Root();
    fs::create_directories(root / "out");
    fs::create_directory_symlink(root / "out", root / "link-to-out");
    // "out-keys" starts with the same letters as "out" but is a sibling, so comparing paths as
    // plain text would be wrong. The output folder itself counts as inside. The last two rows
    // reach it through ".." and through a link, so paths have to be resolved before they are
    // compared. The key folders in these rows need not exist yet.
    const struct {
        fs::path keys;
        bool refused;
    } cases[] = {
        {root / "keys", false},
        {root / "out-keys", false},
        {root / "out" / "keys", true},
        {root / "out", true},
        {root / "out" / "a" / ".." / "keys", true},
        {root / "link-to-out" / "keys", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.string());
        const auto placed = CheckKeyFolder(c.keys, root / "out");
        EXPECT_EQ(!placed, c.refused);
        if (!placed) {
            EXPECT_NE(placed.Message().find("inside the output folder"), std::string::npos);
        }
    }
}

#ifdef SORVANE_PACK_TOOL
// The same rule through the program: with a key folder under the output, the run fails with the
// message, and the output folder is not even created. The fixture removed it during set-up, so its
// existence afterwards could only come from this run.
TEST_F(DramaPacking, TheCommandLineRefusesAKeyFolderInsideTheOutputBeforeWriting) {
    const fs::path err = Dirs().Root() / "stderr.txt";
    const std::string command = std::string("\"") + SORVANE_PACK_TOOL + "\" drama \"" + source.string() +
                                "\" \"" + out.string() + "\" --key-dir \"" + (out / "keys").string() +
                                "\" >/dev/null 2>\"" + err.string() + "\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const Bytes text = ReadAll(err);
    EXPECT_NE(std::string(text.begin(), text.end()).find("inside the output folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}
#endif
