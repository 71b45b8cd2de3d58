// Test fixture of the chapter tests against the stand-in server, answering in process on the next
// frame: the game scene a chapter plays in (the game manager, downloads, the scene managers,
// modals that record the dialogs, the in-game UI) and a drama of one episode published on the
// server (its master data, its manifest enciphered in the object store, its files there and in
// the catalogue), and the server's copy of a chapter's save.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "api/testing/ApiTestServer.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/StartTestModals.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/MasterDataManager.h"
#include "data/ResourceProvider.h"
#include "gamescreen/GameUIManager.h"

namespace game::testing {

// A drama of one episode and where the server keeps it: the object store's folder and the
// manifest's hash and key.
struct PublishedDrama {
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    const char* Package = "";
    const char* Folder = "";
    const char* ManifestHash = "";
    const char* Key = "";
};

// A file of the drama: its hash and its bytes.
using DramaFile = std::pair<const char*, std::string>;

template <class Manager>
class DramaServerTest : public ApiTestServer {
protected:
    DramaServerTest() : ApiTestServer(ServerLink::InProcess) {}

    // The game scene, its game manager playing `package` solo.
    void SetUpGameScene(const char* package) {
        Game = &AddGameManager<Manager>();
        Game->SetPackageName(package, true);
        CreateObject("Downloads").AddComponent<DownloadManager>();
        CreateObject("SceneManagers").AddComponent<GlobalSceneManager>();
        // Made before the first frame, so that no scene change of the start unloads it.
        Modals = &CreateObject("Modals").AddComponent<RecordingStartModals>();
        CreateObject("GameUI").AddComponent<GameUIManager>().BuildScreen();
        ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
    }

    // The drama in the master data, its manifest in the object store enciphered with its key,
    // and each file in the object store and the catalogue's resources.
    void PublishDrama(const PublishedDrama& drama, const std::string& manifest, std::span<const DramaFile> files) {
        const std::string folder = drama.Folder;
        DramaMasterData master;
        master.DramaId = drama.DramaId;
        master.PackageName = drama.Package;
        master.EpisodeList.push_back(EpisodeMasterData{});
        master.EpisodeList.back().EpisodeId = drama.EpisodeId;
        ManifestData manifestData;
        manifestData.drama_id = drama.DramaId;
        manifestData.url = Server.BaseUrl() + "/store/" + folder + "/manifest.xml";
        manifestData.hash = drama.ManifestHash;
        manifestData.encryption_key = drama.Key;
        manifestData.serial = 1;
        master.ManifestList.push_back(manifestData);
        Master->SetDramaMasterData(std::move(master));

        Server.WithStore([&](standin::ObjectStore& store) {
            store.Put(folder + "/manifest.xml", manifest, drama.Key);
            for (const auto& [hash, bytes] : files) store.Put(folder + "/" + hash, bytes);
        });
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            auto& catalogue = h.State().Catalogue;
            for (const auto& [hash, bytes] : files)
                catalogue.Resources[hash] = platform::ValueArray{
                    platform::Value("/store/" + folder + "/" + hash), platform::Value(hash),
                    platform::Value(hash), platform::Value(""), platform::Value(std::int32_t{1})};
        });
    }

    // The server's copy of save slot 1 of the drama's chapter 1 stands at `command`.
    void PutServerSave(const PublishedDrama& drama, int command) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            bool ok = false;
            h.State().Catalogue.Saves[{drama.DramaId, drama.EpisodeId, 1}] = standin::StandinHandlers::FromJson(
                R"({"drama_id": )" + std::to_string(drama.DramaId) + R"(, "episode_id": )" +
                    std::to_string(drama.EpisodeId) +
                    R"(, "story_id": 1, "language_id": 1, "chapter_id": 1, "command_id": )" +
                    std::to_string(command) +
                    R"(, "save_slot": 1, "point": 0, "last_played_at": "", "serial": 1, "version": "1"})",
                ok);
            ASSERT_TRUE(ok);
        });
    }

    Manager* Game = nullptr;
    RecordingStartModals* Modals = nullptr;
};

}  // namespace game::testing
