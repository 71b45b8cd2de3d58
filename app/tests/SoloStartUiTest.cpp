// The solo start through the real UI against the stand-in server: a player without a name gets
// the name page, whose field keeps its OK off for an invalid name, and the typed name goes
// to the server with the default avatar before the first story is asked for; a server that
// keeps failing is asked again after growing delays, then the player chooses to retry or return.
#include <gtest/gtest.h>
#include <algorithm>

#include <chrono>
#include <thread>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/AppManager.h"
#include "app/GlobalSceneManager.h"
#include "outgame/InputNamePageWindow.h"
#include "platform/formats/MsgPack.h"
#include "platform/loop/Input.h"
#include "platform/net/ITransport.h"
#include "platform/ui/Button.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalInput.h"
#include "ui/ModalMessage.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::GlobalSceneManager;

class SoloStartUiTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        ASSERT_TRUE(Server.Start().Ok());
        game::ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
        Network = &m_managers->AddComponent<game::NetworkManager>();
        m_managers->AddComponent<game::ApiManager>();
        Scenes = &m_managers->AddComponent<GlobalSceneManager>();
        ASSERT_NE(game::AppManager::Instance(), nullptr);  // made by the scene manager
        Game().SetPackageName("net.sorvane.demo", true);
        game::DramaMasterData drama;
        drama.DramaId = 7;
        drama.PackageName = "net.sorvane.demo";
        drama.EpisodeList.push_back(game::EpisodeMasterData{});
        drama.EpisodeList.back().EpisodeId = 11;
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        game::UserDataManager::Instance()->UserLocal().DefaultName("");
        Step();
        bool authed = false;
        Network->OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
    }
    void TearDown() override {
        Server.Stop();
        OutGameUITest::TearDown();
    }
    std::vector<platform::Value> AvatarChoices() {
        std::vector<platform::Value> out;
        Server.WithHandlers([&](standin::StandinHandlers& h) { out = h.State().AvatarChoices; });
        return out;
    }
    bool OkEnabled() {
        auto* ok = Ui().Find("m_okButton");
        auto* button = ok ? ok->GetComponent<platform::ui::Button>() : nullptr;
        return button && button->Interactable();
    }

    bool DialogOpen() { return game::UIManager::Instance()->IsActiveModal<game::ModalMessage>(); }
    // Batches that carried the room confirmation (the error reports quote it, so the calls
    // are decoded).
    std::size_t Confirmations() const { return standin::RecordedCalls(Server, "010008").size(); }
    // The batches' calls of an id that name the drama and episode as decimal text.
    std::size_t EpisodeCalls(const std::string& apiId, const std::string& drama,
                             const std::string& episode) const {
        const std::vector<platform::Value> calls = standin::RecordedCalls(Server, apiId);
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const platform::Value& call) {
                return call["drama_id"].AsString() == drama && call["episode_id"].AsString() == episode;
            }));
    }
    // Confirms the open dialog with the button and waits until it has closed.
    bool Answer(const std::string& button) {
        if (!Pump([&] { return DialogOpen(); }) || !TapObject(button)) return false;
        return Pump([&] { return !DialogOpen(); });
    }

    standin::StandinServer Server;
    game::NetworkManager* Network = nullptr;
    GlobalSceneManager* Scenes = nullptr;
};

TEST_F(SoloStartUiTest, APlayerWithoutANameTypesOneThatTheAvatarAndTheStoryUse) {
    Scenes->StartSoloScenario();
    ASSERT_TRUE(Pump([] {
        return game::UIManager::IsInstantiated() &&
               dynamic_cast<game::InputNamePageWindow*>(game::UIManager::GetActiveWindow());
    }));
    Frames(2);
    EXPECT_FALSE(game::UIManager::Instance()->IsActiveModal<game::ModalInput>()) << "the page has its own field";
    EXPECT_TRUE(AvatarChoices().empty()) << "nothing is registered before the name is given";
    EXPECT_EQ(Ui().TextOf("m_inputField/Placeholder"), "Name");

    // The proposed name is the localised default; a name of eleven characters cannot be typed
    // and an emptied field disables OK.
    const std::string proposed = game::InputNamePageWindow::DefaultName();
    ASSERT_FALSE(proposed.empty());
    ASSERT_TRUE(TapObject("m_inputField"));
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        platform::loop::Input::QueueFrame(
            {platform::loop::InputEvent::KeyPress(platform::loop::Key::Backspace)});
        platform::loop::Input::QueueFrame(
            {platform::loop::InputEvent::KeyRelease(platform::loop::Key::Backspace)});
    }
    RunQueuedInput();
    EXPECT_EQ(Ui().TextOf("m_inputField/Text"), "");
    EXPECT_FALSE(OkEnabled());
    ASSERT_TRUE(TapObject("m_okButton"));
    Frames(3);
    EXPECT_TRUE(AvatarChoices().empty());
    ASSERT_TRUE(TypeText("m_inputField", "Aoi Tanaka-Ji"));
    EXPECT_TRUE(OkEnabled());
    ASSERT_TRUE(TapObject("m_okButton"));

    ASSERT_TRUE(Pump([&] { return !AvatarChoices().empty(); }));
    // The story starts: the episode start of the drama's first episode goes to the server.
    ASSERT_TRUE(Pump([&] { return EpisodeCalls("080001", "7", "11") > 0; }));
    const auto choices = AvatarChoices();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0]["chara_name"].AsString(), "Aoi Tanaka");
    EXPECT_EQ(choices[0]["chara_resource_id"].AsString(), ",style_0");
    EXPECT_EQ(game::UserDataManager::Instance()->UserLocal().DefaultName(), "Aoi Tanaka");
    EXPECT_FALSE(Ui().IsActive("m_okButton")) << "the page is hidden";
}

struct PromptCase {
    const char* name;
    const char* button;
    bool retried;
};

class SoloStartPrompt : public SoloStartUiTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SoloStartPrompt, AfterTheRetriesThePlayerChoosesToRetryOrReturn) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("010008",
                     [](const platform::Value&, standin::StandinState&) -> platform::Result<platform::Value> {
                         return platform::MakeError(platform::ErrorCode::State, "room service down");
                     });
    });
    Scenes->StartSoloScenario();
    for (int failure = 1; failure <= GlobalSceneManager::SoloRetryLimit; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(Answer("ok")) << "the network error dialog";
        EXPECT_EQ(Scenes->SoloFailures(), failure);
        const std::size_t before = Confirmations();
        Seconds(GlobalSceneManager::SoloRetryFirstDelay * (1 << (failure - 1)) - 0.2);
        EXPECT_EQ(Confirmations(), before) << "asked again before the delay passed";
        ASSERT_TRUE(Pump([&] { return Confirmations() == before + 1; }));
    }
    // The last network error dialog gives way to the prompt.
    ASSERT_TRUE(Pump([&] { return DialogOpen(); }));
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(Pump([&] { return DialogOpen() && Log().Contains("asking the player"); }));
    Frames(30);
    EXPECT_EQ(Confirmations(), static_cast<std::size_t>(GlobalSceneManager::SoloRetryLimit + 1));
    Seconds(10);
    EXPECT_EQ(Confirmations(), static_cast<std::size_t>(GlobalSceneManager::SoloRetryLimit + 1))
        << "nothing is retried while the player decides";

    const PromptCase& c = GetParam();
    ASSERT_TRUE(Answer(c.button));
    EXPECT_EQ(Scenes->SoloFailures(), 0);
    if (c.retried) {
        ASSERT_TRUE(Pump([&] { return Confirmations() == GlobalSceneManager::SoloRetryLimit + 2u; }));
    } else {
        ASSERT_TRUE(Pump([&] { return Scenes->IsCurrentScene("TitleScene"); }));
        Seconds(10);
        EXPECT_EQ(Confirmations(), static_cast<std::size_t>(GlobalSceneManager::SoloRetryLimit + 1));
    }
}

const PromptCase kPromptCases[] = {{"RetryAsksTheServerAgain", "ok", true},
                                   {"ReturnGoesToTheTitle", "cancel", false}};
INSTANTIATE_TEST_SUITE_P(SoloStart, SoloStartPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
