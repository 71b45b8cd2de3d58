// The demo drama from the stand-in object store over loopback, as the game gets it: the
// manifest downloaded through DownloadManager and kept enciphered at rest, the chapter's packs
// downloaded by their hashes, and every resource read back through DramaAssetProvider equal to
// the committed file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/testing/GameTestEngine.h"
#include "data/AssetCipher.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/ResourceProvider.h"
#include "engine/CommandEngine.h"
#include "platform/net/ITransport.h"
#include "tools/standin/StandinServer.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Build output: the content_packs step must have filled this folder, which SetUp checks by looking
// for the package's manifest.
const fs::path kPacks = SORVANE_CONTENT_PACKS_DIR;
// The committed files before packing, so comparing against them covers the packing step as well as
// the download.
const fs::path kSource = fs::path(SORVANE_SOURCE_DIR) / "content" / "demo";
constexpr const char* kPackage = "net.sorvane.demo";
// Exactly 32 characters, since CheckSizes accepts no other key length for AES_256.
const std::string kRestKey = "demo-manifest-key-of-32-bytes-xx";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class StoreDownload : public game::testing::GameTestEngine {
protected:
    // The store is filled before the server starts, and loopback is allowed before the first
    // download. A failed ASSERT returns from here at once; googletest then skips the test body but
    // still calls TearDown.
    void SetUp() override {
        GameTestEngine::SetUp();
        ASSERT_TRUE(fs::is_regular_file(kPacks / kPackage / "manifest.xml")) << "content_packs has not run";
        platform::Status added;
        // The status is carried out of the lambda because an ASSERT inside it would return from
        // the lambda alone, not from SetUp.
        Server.WithStore([&](standin::ObjectStore& store) { added = store.AddFolder(kPacks); });
        ASSERT_TRUE(added.Ok()) << added.Message();
        ASSERT_TRUE(Server.Start().Ok());
        platform::net::ITransport::AllowInsecureLoopback = true;
        Downloads = &CreateObject("Downloads").AddComponent<DownloadManager>();
        Step();
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }
    // Downloads one object of the package; true on success.
    bool Fetch(const std::string& object, const fs::path& target, platform::ValueMap parameters = {}) {
        // 0 while pending, 1 on success, -1 on failure. A timeout leaves it at 0, so Fetch returns
        // false for that too.
        int outcome = 0;
        Downloads->DownloadAsset(
            Server.BaseUrl() + "/store/" + kPackage + "/" + object, target.string(), std::move(parameters),
            [&] { outcome = 1; }, [&] { outcome = -1; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (outcome == 0 && std::chrono::steady_clock::now() < until) {
            // The test drives the engine's frames itself, so the wait must keep stepping; the
            // short sleep keeps the loop from spinning at full speed.
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return outcome == 1;
    }
    standin::StandinServer Server;
    DownloadManager* Downloads = nullptr;
};

}  // namespace

TEST_F(StoreDownload, DemoDramaDownloadsAndReadsBackThroughTheDramaProvider) {
    const fs::path manifestPath = *DramaAssetProvider::ToDramaAssetPath("manifest.xml", kPackage);
    platform::ValueMap atRest;
    atRest.Set("encryption_key", platform::Value(kRestKey));
    ASSERT_TRUE(Fetch("manifest.xml", manifestPath, atRest));
    const std::string stored = ReadAll(manifestPath);
    const std::string original = ReadAll(kPacks / kPackage / "manifest.xml");
    EXPECT_EQ(stored.find("<manifest"), std::string::npos) << "the manifest is kept enciphered";
    // GetKey supplies the IV here, despite its name; the key is kRestKey, the text handed to the
    // download above.
    auto plain = AssetCipher::Decrypt(std::vector<std::uint8_t>(stored.begin(), stored.end()),
                                      AssetCipher::GetKey(), kRestKey, AssetCipherMode::AES_256);
    ASSERT_TRUE(plain);
    std::string text(plain->begin(), plain->end());
    // For a 100-byte manifest stored as four 32-byte blocks, the last non-zero byte is at 99, so
    // erasing from 100 drops the 28 zeros. If nothing but zeros came back, npos + 1 would wrap to
    // 0 and empty the text.
    text.erase(text.find_last_not_of('\0') + 1);  // the cipher's zero padding
    ASSERT_EQ(text, original);
    ASSERT_TRUE(LoadManifest(text));

    const ManifestScene* chapter = FindScene(1);
    ASSERT_TRUE(chapter);
    // With no assets both loops below would pass without checking anything.
    ASSERT_FALSE(chapter->Assets.empty());
    for (const ManifestAsset& asset : chapter->Assets) {
        ASSERT_TRUE(asset.Hash && asset.Path);
        EXPECT_TRUE(
            Fetch("assets/" + *asset.Hash, *DramaAssetProvider::ToDramaAssetPath(*asset.Hash, kPackage)))
            << *asset.Path;
    }
    // Packs lie on disk under their hashes but are asked for by path from here on, so the provider
    // has to map one to the other.
    ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
    for (const ManifestAsset& asset : chapter->Assets) {
        auto bytes = ResourceProvider::LoadBytes(*asset.Path);
        ASSERT_TRUE(bytes) << *asset.Path;
        const std::string committed = ReadAll(kSource / *asset.Path);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), committed) << *asset.Path;
    }
    // A pack the store does not hold fails and leaves nothing behind.
    const fs::path missing =
        *DramaAssetProvider::ToDramaAssetPath("0123456789abcdef0123456789abcdef", kPackage);
    EXPECT_FALSE(Fetch("assets/0123456789abcdef0123456789abcdef", missing));
    EXPECT_FALSE(fs::exists(missing));
}
