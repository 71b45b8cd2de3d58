// Test stage of the ending list page: the out-game UI with the demo texts, the API client against
// the stand-in server in process, the download manager, the demo drama in the master data (its
// first episode FirstEpisodeId) and the group roads faked. Tests set the server's endings, the
// player's reached endings and wallet, then open the page as its openers do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "base/SceneHelpers.h"
#include "data/DownloadManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "outgame/AdItem.h"
#include "outgame/EndingListItem.h"
#include "outgame/EndingListManager.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/ModalEndingList.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/drive/InputDriver.h"
#include "platform/loop/Time.h"
#include "tools/standin/StandinEndings.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalMessage.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace game::testing {

class EndingListStage : public ui_test::OutGameUITest {
protected:
    explicit EndingListStage(platform::testing::TestOptions options = {}) : OutGameUITest(options) {}

    static constexpr const char* PagePath = "Windows/EndingListPage";
    static constexpr std::int32_t DramaId = standin::DemoDramaId;
    static constexpr std::int32_t FirstEpisodeId = 101;

    void SetUp() override {
        OutGameUITest::SetUp();
        UseFakeTransport(Server);
        ApiManager::BaseAddress = Server.BaseUrl();
        m_managers->AddComponent<NetworkManager>();
        m_managers->AddComponent<ApiManager>();
        CreateObject("Downloads").AddComponent<DownloadManager>();
        DramaMasterData drama;
        drama.DramaId = DramaId;
        drama.PackageName = standin::DemoPackage;
        for (std::int32_t episode : {FirstEpisodeId, FirstEpisodeId + 1}) {
            EpisodeMasterData e;
            e.EpisodeId = episode;
            e.DramaId = DramaId;
            drama.EpisodeList.push_back(e);
        }
        Master().SetDramaMasterData(std::move(drama));
        roads.solo = true;
        roads.Install();
        Step();
        bool authorised = false;
        NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
    }

    MasterDataManager& Master() { return *m_managers->GetComponent<MasterDataManager>(); }
    UserDataManager& Users() { return *m_managers->GetComponent<UserDataManager>(); }

    // The server lists these endings of the demo drama, in this order.
    void ServerEndings(std::vector<standin::StandinEnding> endings) {
        Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Endings.Lists[DramaId] = endings; });
    }
    // The player has reached these endings (none: no player record at all).
    void Reached(std::vector<std::int32_t> ids, std::int32_t playerId = 77) {
        PlayerEndingSaveData player;
        player.PlayerId = playerId;
        player.OpenEndingIds = std::move(ids);
        Users().PlayerData = std::move(player);
    }
    void Wallet(std::int32_t tickets, std::int32_t rubies) {
        Users().UserStatus().Ticket = tickets;
        Users().UserStatus().Ruby = rubies;
    }

    // Opens the page with the data and runs it until it is usable or shows its notice.
    EndingListPageWindow* Open(UIData data) {
        UIManager::ChangeWindow(PagePath, std::move(data), [this](const UIData&) { ++closed; });
        auto* page = dynamic_cast<EndingListPageWindow*>(UIManager::FindWindow(PagePath));
        if (!page) {
            ADD_FAILURE() << "the page did not open";
            return nullptr;
        }
        RunUntil(
            [&] { return page->State() == EndingListState::Wait || page->State() == EndingListState::Modal; },
            240);
        Frames(2);
        return page;
    }
    static UIData Data(const char* key, bool value) {
        auto data = std::make_shared<UIDataMap>();
        (*data)[key] = value;
        return data;
    }
    EndingListPageWindow* OpenFromTitle() { return Open(Data(EndingListPageWindow::KeyIsTitle, true)); }

    // The page's row at the index, and a part of it.
    static platform::scene::GameObject* Row(EndingListPageWindow& page, int index) {
        const auto& rows = page.List()->Rows();
        return index < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index)].Get() : nullptr;
    }
    template <class T>
    static T* PartOf(EndingListPageWindow& page, int index, const std::string& name) {
        platform::scene::GameObject* row = Row(page, index);
        platform::scene::Transform* part =
            row ? SceneHelpers::Child(&row->GetTransform(), name, true) : nullptr;
        return part ? part->GetGameObject().GetComponent<T>() : nullptr;
    }
    static bool Shown(EndingListPageWindow& page, int index, const std::string& name) {
        platform::scene::GameObject* row = Row(page, index);
        platform::scene::Transform* part =
            row ? SceneHelpers::Child(&row->GetTransform(), name, true) : nullptr;
        return part && part->GetGameObject().ActiveInHierarchy();
    }
    // A tap through the input path on the row's part.
    bool TapPart(EndingListPageWindow& page, int index, const std::string& name) {
        platform::scene::GameObject* row = Row(page, index);
        platform::scene::Transform* part =
            row ? SceneHelpers::Child(&row->GetTransform(), name, true) : nullptr;
        if (!part) {
            ADD_FAILURE() << "row " << index << " has no " << name;
            return false;
        }
        const auto tapped = platform::drive::InputDriver::TapObject(part->GetGameObject());
        EXPECT_TRUE(tapped) << tapped.Message();
        RunQueuedInput();
        Frames(2);
        return static_cast<bool>(tapped);
    }

    // The shop on screen: its "tab", with "+not_enough" when the data hold it; empty when none.
    std::string OpenShop() {
        auto* shop = ModalFacade::FindOpenModal<ModalAssetShop>();
        if (!shop || !shop->GetGameObject().ActiveInHierarchy()) return {};
        const auto tab = shop->Data().GetItem("tab");
        return (tab ? ui_data::AsText(*tab) : std::string()) +
               (shop->Data().GetItem("not_enough") ? "+not_enough" : "");
    }
    // The message modal on screen; null when none.
    ModalMessage* ActiveMessage() const {
        for (const auto& [order, entry] : m_manager->Modals().Entries())
            if (auto* message = dynamic_cast<ModalMessage*>(entry.ui.Get()))
                if (message->GetGameObject().ActiveInHierarchy()) return message;
        return nullptr;
    }
    // Closes the shop and every other modal at once.
    void CloseModals() {
        for (const auto& [order, entry] : m_manager->Modals().Entries())
            if (entry.ui && entry.ui->GetGameObject().ActiveSelf()) entry.ui->HideImmediately();
        Frames(2);
    }

    // The game starts the calls asked for: "DeleteSlotSave:..." and "RequestGroupGameStart:...".
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        for (const std::string& c : roads.calls)
            if (c.rfind("DeleteSlotSave", 0) == 0 || c.rfind("RequestGroupGameStart", 0) == 0 ||
                c.rfind("SetIdentity", 0) == 0)
                out.push_back(c);
        return out;
    }
    static std::string StartOf(std::int32_t ending) {
        return "RequestGroupGameStart:" + std::to_string(DramaId) + "," + std::to_string(FirstEpisodeId) +
               "," + std::to_string(ending) + ",0";
    }
    static std::string DeletionOfFirstEpisode() {
        return "DeleteSlotSave:" + std::to_string(DramaId) + "," + std::to_string(FirstEpisodeId);
    }

    standin::StandinServer Server;
    FakeGroupRoads roads;
    int closed = 0;
};

}  // namespace game::testing
