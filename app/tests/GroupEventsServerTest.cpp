// A group chapter's timed events sent through the server client: two devices in one process on
// the in-process room service, each with its runner, the game manager's sender of the group events
// (the one it installs as it wakes), and the stand-in server answering in process. The room's
// master tells the server that a synchronised choice begins and ends, either player (here the
// other one) a choice without sync; a cipher puzzle sends its "CODE" events and the begin answer's penalty count is
// in the in-game UI when the cipher page opens; a refused begin goes through the runner's paced
// retries and its retry-or-leave message.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/GroupEpisodeEvents.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIPageHost.h"
#include "pages/CryptographPageWindow.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/loop/Time.h"
#include "ui/ModalMessage.h"

using namespace game;
using platform::Value;

namespace {

// The live story pages of LivePageStage over the stand-in server in process, and the sender
// of group events the game manager installed as it woke.
class ServerPageStage : public game::testing::LivePageStageOn<game::testing::ApiTestServer> {
protected:
    ServerPageStage() : LivePageStageOn(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        LivePageStageOn::SetUp();
        installedSender = GroupEpisodeEvents::Send;
    }

    GroupEpisodeEvents::Sender installedSender;
};

class GroupEventsThroughServer : public game::testing::GroupPlayStage<ServerPageStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        ASSERT_TRUE(installedSender) << "the game manager installs the server client's sender";
        // The stage answers the events itself; here the server client sends them.
        GroupEpisodeEvents::Send = installedSender;
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{"pa-1"};
        Game().GroupScenarioIdentity = identity;
        Game().LoadedSaveData->DramaId = standin::DemoDramaId;
        Game().LoadedSaveData->EpisodeId = 1;
        Game().LoadedSaveData->ChapterId = 1;
        ASSERT_TRUE(Authorize());
    }

    void StartHere(const std::string& script) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 1200));
        runner->Run();
    }
    void StartPartner(const std::string& script) {
        partner = &LoadPartner(script);
        ASSERT_TRUE(Loaded(*partner, 1200));
        partner->Run();
    }
    bool BothWaitAt(int id) { return GroupPlayStage::BothWaitAt(*partner, id, 600); }
    template <class T>
    T* OpenWindow() const {
        for (const auto& [order, window] : ui->Windows())
            if (auto* page = dynamic_cast<T*>(window.Get()); page && page->GetGameObject().ActiveInHierarchy())
                return page;
        return nullptr;
    }
    // The group event calls the server got, in order: "050034 MAJORITY_CHOICE 0", "050035 1".
    std::vector<std::string> EventCalls() {
        std::vector<std::string> out;
        for (const Value& batch : Batches())
            for (const Value& call : batch.AsArray()) {
                const std::string id = call["id"].AsString();
                if (id == "050034")
                    out.push_back(id + " " + call["event_type"].AsString() + " " + call["is_another_act"].AsString());
                else if (id == "050035")
                    out.push_back(id + " " + call["is_another_act"].AsString());
            }
        return out;
    }

    CommandThreadV1* partner = nullptr;
};

// 1 choice, 2 A, 3 its line, 4 B, 5 its line, 6 end, 7 after.
std::string TwoOptions(const std::string& args) {
    return (args.empty() ? "choice\n{\n" : "choice(" + args + ")\n{\n") +
           std::string("A\n{\n()a\n}\nB\n{\n()b\n}\n}\n()After\n");
}

}  // namespace

struct ChoiceCase {
    const char* name;
    const char* args;
    bool masterPlays;                 // this device, the room's master, plays the choice too
    std::vector<std::string> atOpen;  // once the pages are open
    std::vector<std::string> atEnd;   // once the runners passed the block's end
};

class GroupChoiceEvents : public GroupEventsThroughServer, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    bool AllWaitAt(int id, bool master) {
        return RunUntil(
            [&] {
                return (!master || (runner->STATUS() == COMMAND_STATUS::WAITING && runner->CommandId() == id)) &&
                       partner->STATUS() == COMMAND_STATUS::WAITING && partner->CommandId() == id;
            },
            600);
    }
};

// Both devices keep their open blocks in this process's one in-game UI, so a choice without
// sync is played by the partner's device alone: the one that is not the room's master.
TEST_P(GroupChoiceEvents, TheMasterBracketsASynchronisedChoiceAndEitherPlayerOneWithoutSync) {
    const ChoiceCase& c = GetParam();
    if (c.masterPlays) {
        StartHere(TwoOptions(c.args));
        ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 600));
    }
    StartPartner(TwoOptions(c.args));
    ASSERT_TRUE(RunUntil([&] { return partnerPages.page.Get() != nullptr; }, 600));
    Settle();
    EXPECT_EQ(EventCalls(), c.atOpen);
    Seconds(0.7);
    if (c.masterPlays) {
        ASSERT_TRUE(host.ChoicePage()->SelectOption(4));
    }
    ASSERT_TRUE(partnerPages.page.Get()->SelectOption(4));
    ASSERT_TRUE(AllWaitAt(5, c.masterPlays)) << "there at " << partner->CommandId();
    if (c.masterPlays) runner->Next();
    partner->Next();
    ASSERT_TRUE(AllWaitAt(7, c.masterPlays)) << "there at " << partner->CommandId();
    Settle();
    EXPECT_EQ(EventCalls(), c.atEnd);
    const auto saves = Calls("050020");
    ASSERT_EQ(saves.size(), 1u) << "the event end's save";
    EXPECT_EQ(saves[0]["player_id"].GetInteger(), std::optional<std::int64_t>(101)) << "the game manager's identity";
    EXPECT_EQ(saves[0]["drama_id"].AsString(), std::to_string(standin::DemoDramaId)) << "the loaded save";
}

const ChoiceCase kChoiceCases[] = {
    {"Synchronised", "", true, {"050034 MAJORITY_CHOICE 0"}, {"050034 MAJORITY_CHOICE 0", "050035 0"}},
    {"WithoutSync", "noSync:true", false, {"050034 CHOICE 1"}, {"050034 CHOICE 1", "050035 1"}},
};
INSTANTIATE_TEST_SUITE_P(GroupEvents, GroupChoiceEvents, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GroupEventsThroughServer, ACipherPuzzlesBeginBringsThePenaltyCountTheCipherPageReads) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.Penalties[{standin::DemoDramaId, 101, "CODE"}] = 4;
    });
    // 1 cipher puzzle, 2 its line, 3 its end, 4 after.
    StartHere("cryptograph(\"dial_lock_code:1,2\")\n{\n()In\n}\n()After\n");
    ASSERT_TRUE(RunUntil([&] { return OpenWindow<CryptographPageWindow>() != nullptr; }, 600));
    EXPECT_EQ(EventCalls(), std::vector<std::string>{"050034 CODE 0"});
    CryptographPageWindow* page = OpenWindow<CryptographPageWindow>();
    // The server's count was there as the page opened: above three, it ended the puzzle at once
    // and was used up.
    EXPECT_EQ(page->Result().Result, CryptographResultType::TIME_IS_UP);
    EXPECT_EQ(ui->EventPenaltyNum, 0);
    EXPECT_FALSE(page->SubmitResult(CryptographResult{.InputData = "1,2"})) << "no input after that";
    page->Hide();
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING && runner->CommandId() == 2; }, 600));
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING && runner->CommandId() == 4; }, 600));
    Settle();
    EXPECT_EQ(EventCalls(), (std::vector<std::string>{"050034 CODE 0", "050035 0"}));
    EXPECT_EQ(ui->EventPenaltyNum, 0) << "the block's end clears the count";
    Server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_EQ((h.State().GroupEpisodes.Penalties[{standin::DemoDramaId, 101, "CODE"}]), 5);
    });
}

TEST_F(GroupEventsThroughServer, ARefusedBeginIsTriedAgainAfterGrowingPausesThenThePlayerIsAsked) {
    std::vector<double> triedAt;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.RefuseEventBegins = GroupEpisodeEvents::MaxAttempts;
        h.SetHandler("050034", [&triedAt, begin = h.Handler("050034")](const Value& call, standin::StandinState& s) {
            triedAt.push_back(platform::loop::Time::TimeSinceStart());
            return begin(call, s);
        });
    });
    runner = &StartChapter<CommandThreadV1>(TwoOptions("noSync:true"));
    runner->Load(1);
    ASSERT_TRUE(RunUntil([&] { return Ui().TextOf("message") == "The connection failed. Try again?"; }, 1200));
    ASSERT_EQ(triedAt.size(), static_cast<std::size_t>(GroupEpisodeEvents::MaxAttempts));
    const double pauses[] = {0.5, 1.0, 2.0};
    for (std::size_t i = 1; i < triedAt.size(); ++i)
        EXPECT_NEAR(triedAt[i] - triedAt[i - 1], pauses[i - 1], 0.1) << "pause before attempt " << i + 1;
    EXPECT_EQ(host.ChoicePage(), nullptr) << "the choice waits for the server";
    ASSERT_TRUE(TapObject("ok")) << "try again";
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 600));
    runner->Run();
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 600));
    EXPECT_EQ(triedAt.size(), static_cast<std::size_t>(GroupEpisodeEvents::MaxAttempts) + 1);
}
