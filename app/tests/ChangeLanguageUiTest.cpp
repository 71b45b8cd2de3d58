// The change of language through the real UI against the stand-in server: the list preselects
// the user's language, a pick asks for confirmation first (the notice's background backs out),
// the confirmed pick goes to the server behind the loading modal and reports the change once;
// a pick the server refuses closes the loading modal after the error dialog and reports nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/testing/TestValues.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/MsgPack.h"
#include "platform/net/ITransport.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalLanguage.h"
#include "ui/ModalMessage.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::GlobalSceneManager;
using platform::Value;

using game::testing::Json;

class ChangeLanguageUiTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        ASSERT_TRUE(Server.Start().Ok());
        game::ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
        Network = &m_managers->AddComponent<game::NetworkManager>();
        m_managers->AddComponent<game::ApiManager>();
        m_managers->AddComponent<GlobalSceneManager>();
        const Value languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
            {"id": 2, "title": "Deutsch", "version": "1", "iso": "de"},
            {"id": 3, "title": "Français", "version": "1", "iso": "fr"}])");
        ASSERT_TRUE(game::MasterDataManager::Instance()->ResponseLanguageList(languages).Ok());
        game::UserDataManager::Instance()->UserStatus().Lang = 2;
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Languages = languages;
            h.State().UserStatus.Set("lang", Value(std::int32_t{2}));
        });
        Step();
        bool authed = false;
        Network->OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
    }
    void TearDown() override {
        Server.Stop();
        OutGameUITest::TearDown();
    }
    // Notes whether the loading display showed on any frame.
    bool Pump(const std::function<bool()>& done) {
        return GameTestEngine::Pump(done, 10, [this] {
            if (LoadingOpen()) m_sawLoading = true;
        });
    }
    bool LoadingOpen() const {
        for (const auto& [order, entry] : m_manager->Modals().Entries())
            if (entry.ui && entry.ui->GetGameObject().Name() == "ModalWaitingCommon") return true;
        return false;
    }
    // The "language_id" of every language selection the server received.
    std::vector<std::string> Selections() {
        std::vector<std::string> out;
        for (const platform::Value& call : standin::RecordedCalls(Server, "050007"))
            out.push_back(call["language_id"].AsString());
        return out;
    }
    bool NoticeOpen() { return Ui().TextOf("message") == std::string(game::ModalLanguage::NOTICE_MESSAGE); }
    // Opens the list, moves the drop-down from the preselected German to French and presses
    // select, which shows the notice.
    game::ModalList* PickFrench(int& changed) {
        game::ModalList* list = GlobalSceneManager::ShowChangeLanguage([&changed] { ++changed; });
        if (!list) return nullptr;
        Step();
        EXPECT_TRUE(dynamic_cast<game::ModalLanguage*>(list));
        EXPECT_EQ(ModalCount(), 0) << "the list stays beside the modal stack";
        EXPECT_EQ(Ui().TextOf("m_message"), std::optional<std::string>("Choose your language"));
        EXPECT_EQ(list->dropdownField->Value(), 1);
        EXPECT_EQ(Ui().TextOf("m_dropdown/Label"), std::optional<std::string>("Deutsch"));
        EXPECT_TRUE(Ui().IsActive("BtnHide"));
        EXPECT_TRUE(TapObject("m_dropdown"));
        EXPECT_EQ(Ui().TextOf("m_dropdown/Label"), std::optional<std::string>("Français"));
        EXPECT_TRUE(TapObject("BtnSelect"));
        EXPECT_TRUE(Pump([&] { return NoticeOpen(); }));
        return list;
    }

    standin::StandinServer Server;
    game::NetworkManager* Network = nullptr;
    bool m_sawLoading = false;
};

TEST_F(ChangeLanguageUiTest, AConfirmedPickIsSentAndReportedOnce) {
    int changed = 0;
    game::ModalList* picked = PickFrench(changed);
    ASSERT_NE(picked, nullptr);
    platform::Ref<game::ModalList> list(picked);

    // The notice's background backs out: nothing is sent and the list stays.
    TapScreen({40, 40});
    ASSERT_TRUE(Pump([&] { return !NoticeOpen(); }));
    Frames(3);
    EXPECT_TRUE(Selections().empty());
    ASSERT_TRUE(list);
    EXPECT_EQ(Ui().TextOf("m_dropdown/Label"), std::optional<std::string>("Français"));

    ASSERT_TRUE(TapObject("BtnSelect"));
    ASSERT_TRUE(Pump([&] { return NoticeOpen(); }));
    EXPECT_TRUE(Selections().empty()) << "nothing goes out before the notice is confirmed";
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] { return changed > 0 && !LoadingOpen(); }));
    Frames(5);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(m_sawLoading);
    EXPECT_EQ(Selections(), std::vector<std::string>{"3"});
    EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Lang, 3);
    EXPECT_FALSE(list) << "the list closes with the confirmed pick";
    EXPECT_FALSE(NoticeOpen());
}

TEST_F(ChangeLanguageUiTest, ARefusedPickClosesTheLoadingModalAndReportsNothing) {
    // The server no longer offers French.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().Languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
            {"id": 2, "title": "Deutsch", "version": "1", "iso": "de"}])");
    });
    int changed = 0;
    ASSERT_NE(PickFrench(changed), nullptr);
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] {
        return Selections().size() == 1 && m_sawLoading && NoticeOpen() == false &&
               m_manager->IsActiveModal<game::ModalMessage>();
    }));
    // The transport's error dialog; its OK ends the request.
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] { return !LoadingOpen(); }));
    Frames(5);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Lang, 2);
}

}  // namespace
