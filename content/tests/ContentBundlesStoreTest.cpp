// The content build's bundles from the stand-in object store over loopback, through the desktop
// content-bundle package as the image test gets them: the version list names each bundle with
// the digest of the file the build wrote, a download lands in the cache under that digest, and
// the pictures and the scene of the bundles load; the second scene opens from them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/testing/GameTestEngine.h"
#include "platform/drive/UiQuery.h"
#include "platform/formats/Md5.h"
#include "platform/net/ITransport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DesktopContentBundles.h"
#include "tools/standin/StandinServer.h"

namespace fs = std::filesystem;
using platform::services::ContentBundle;
using platform::services::DesktopContentBundles;

namespace {

// SetUp serves this folder's parent, so the folder's own name stays in the store path
// (/store/bundles).
const fs::path kBundles = fs::path(SORVANE_CONTENT_PACKS_DIR) / "bundles";

// Both transfers report through callbacks, so a test starts one and then steps frames in Wait
// until its result arrives. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
class BundlesFromTheStore : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ASSERT_TRUE(fs::is_regular_file(kBundles / "versions.txt")) << "content_bundles has not run";
        platform::Status added;
        // The status is carried out by reference and asserted below, because an ASSERT inside the
        // lambda would return only from the lambda and SetUp would go on.
        Server.WithStore(
            [&](standin::ObjectStore& store) { added = store.AddFolder(kBundles.parent_path()); });
        ASSERT_TRUE(added.Ok()) << added.Message();
        ASSERT_TRUE(Server.Start().Ok());
        // This is a static switch of the transport, not a setting of Package, and it is set before
        // the first request goes to the loopback server.
        platform::net::ITransport::AllowInsecureLoopback = true;
        Package.SetStoreBase(Server.BaseUrl() + "/store/bundles");
        Package.SetCacheFolder(Dirs().Cache() / "bundles");
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }
    // Frames (with a real-time cap, the transfers run on the transport's thread) until done.
    bool Wait(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Asking once more counts a condition that came true in the last frame even when the
        // deadline has passed. The predicate therefore runs many times and must have no side
        // effects.
        return done();
    }
    std::optional<ContentBundle> Download(const std::string& name) {
        std::optional<ContentBundle> bundle;
        std::optional<std::string> error;
        Package.DownloadBundle(
            name, [&](const ContentBundle& b) { bundle = b; }, [&](const std::string& e) { error = e; });
        EXPECT_TRUE(Wait([&] { return bundle || error; }));
        // The message is evaluated only when the check fails, so error is dereferenced only when
        // it holds a value. An ASSERT cannot be used here, since it needs a function returning
        // void.
        EXPECT_FALSE(error) << *error;
        return bundle;
    }
    standin::StandinServer Server;
    DesktopContentBundles Package;
};

TEST_F(BundlesFromTheStore, TheBuiltBundlesDownloadAndOpenTheSecondScene) {
    std::optional<std::string> versions;
    Package.RequestVersions([&](const std::string& text) { versions = text; },
                            [](const std::string& e) { ADD_FAILURE() << e; });
    ASSERT_TRUE(Wait([&] { return versions.has_value(); }));
    ASSERT_EQ(Package.Versions().size(), 3u) << *versions;
    // The expected digest is computed afresh from each built file, so a version list that
    // disagrees with its bundles fails here.
    for (const char* name : {"images.hd", "images.sd", "scenes"})
        EXPECT_EQ(Package.Versions().at(name),
                  *platform::formats::Md5::FileHex(kBundles / (std::string(name) + ".bundle")))
            << name;

    // Of the two picture bundles only this one is downloaded; images.hd is checked by its listed
    // digest alone.
    ASSERT_TRUE(Download("images.sd"));
    const auto scenes = Download("scenes");
    ASSERT_TRUE(scenes);
    EXPECT_EQ(scenes->Scenes, std::vector<std::string>{"ImagesTest2"});
    // Together with the loop above, this shows that the cached file has the same digest as the
    // built one.
    EXPECT_EQ(*platform::formats::Md5::FileHex(Package.CacheFolder() / "scenes.bundle"),
              Package.Versions().at("scenes"));

    platform::scene::SceneManager::AddBundleScene("ImagesTest2");
    // The returned operation is not kept; the wait below judges by the active scene's name, and
    // there may be no active scene for a while.
    platform::scene::SceneManager::LoadSceneAsync("ImagesTest2", false);
    ASSERT_TRUE(RunUntil(
        [] {
            const auto* scene = platform::scene::SceneManager::GetActiveScene();
            return scene && scene->Name() == "ImagesTest2";
        },
        10))
        << Log().Tail();
    Step();
    auto* floor = platform::drive::UiQuery::Find("FloorImage");
    ASSERT_NE(floor, nullptr);
    auto* sprite = floor->GetComponent<platform::render::SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->GetSprite());
    EXPECT_EQ(sprite->GetSprite()->GetTexture()->Width(), 256);

    // Clearing comes last because it removes the cached file that the digest check above reads.
    EXPECT_TRUE(Package.ClearCache());
    EXPECT_FALSE(fs::exists(Package.CacheFolder() / "scenes.bundle"));
}

}  // namespace
