// Two group-play devices in one process on top of a story-page stage: this device's group
// manager (the one the game finds) and playback controller, and a partner device with its own
// realtime session in the same room of the in-process service (groupplay/testing/GroupDevices.h),
// group manager (its frame step), playback controller and choice pages under "PartnerScreen". The runner
// starts this device's shared choice; tests take the runner's part towards the partner's controller, or drive
// a partner runner on PartnerPages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThreadV1.h"
#include "engine/GroupEpisodeEvents.h"
#include "engine/StoryPageHost.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/ItemSearch.h"
#include "platform/drive/InputDriver.h"
#include "ui/TRUIManager.h"

namespace game::testing {

// The partner device's own copy of a choice block (each device parses its own script): the same
// ids, texts and products, but executing an option records the jump in JumpedTo, the partner's
// runner, instead of moving this device's.
class PartnerChoice {
public:
    explicit PartnerChoice(const ChoiceStartCommand& of) : End(of.End ? *of.End : ChoiceEndCommand{}) {
        Start.Id = of.Id;
        Start.UseBackground = of.UseBackground;
        Start.TimeLimit = of.TimeLimit;
        Start.LifeNum = of.LifeNum;
        Start.NoSync = of.NoSync;
        Start.End = &End;
        m_options.reserve(of.Items.size());
        for (const ChoiceItemCommand* item : of.Items) {
            Option& option = m_options.emplace_back();
            option.Id = item->Id;
            option.Text = item->Text;
            option.ProductKey = item->ProductKey;
            option.FlagName = item->FlagName;
            option.AssetName = item->AssetName;
            option.End = &End;
            option.Owner = this;
            Start.Items.push_back(&option);
        }
    }
    PartnerChoice(const PartnerChoice&) = delete;
    PartnerChoice& operator=(const PartnerChoice&) = delete;

    ChoiceStartCommand Start;
    ChoiceEndCommand End;
    int JumpedTo = 0;  // the command the partner's runner would go on at; 0 before a pick
    // The partner's runner, when one plays: jumped to the picked option's body.
    std::function<void(int)> Jump;

private:
    struct Option : ChoiceItemCommand {
        PartnerChoice* Owner = nullptr;
        void ApplyToEngine(CommandEngine*) override {
            Owner->JumpedTo = Id + 1;
            if (Owner->Jump) Owner->Jump(Id + 1);
        }
    };
    std::vector<Option> m_options;
};

// The partner device's pages for a partner runner: its choice page (on its own playback
// controller, opened through openPage) picks for the partner's runner; the other steps do not
// occur in the chapters it plays.
class PartnerPages : public StoryPageHost {
public:
    std::function<ChoiceSelectPageWindow*(const ChoiceStartCommand*, ChoiceAnswerType)> openPage;
    CommandThreadV1* runner = nullptr;
    std::unique_ptr<PartnerChoice> choice;
    platform::Ref<ChoiceSelectPageWindow> page;
    ChoiceAnswerType answerType = ChoiceAnswerType::Group;

    bool OpenChoiceSelect(const ChoiceStartCommand& of, ChoiceAnswerType type, bool, int,
                          const std::vector<int>&) override {
        choice = std::make_unique<PartnerChoice>(of);
        choice->Jump = [this](int id) { runner->Jump(id); };
        answerType = type;
        page = platform::Ref<ChoiceSelectPageWindow>(openPage(&choice->Start, type));
        return static_cast<bool>(page);
    }
    void HideChoiceSelect() override {
        if (ChoiceSelectPageWindow* p = page.Get()) p->Hide();
        page = {};
    }
    void OnChoiceByPartner(int id) override {
        if (ChoiceSelectPageWindow* p = page.Get()) p->OnChoiceByPartner(id);
    }
    void OpenCryptograph(const CryptographData&, std::function<void(const CryptographResult&)>,
                         std::function<void()> onClose) override {
        ADD_FAILURE() << "no cipher puzzle here";
        if (onClose) onClose();
    }
    bool OpenQTE(const CommandV1&) override { return false; }
    bool IsQteFinished() const override { return true; }
    void HideQte() override {}
    void OpenGameOver(int, int) override { ADD_FAILURE() << "no game over here"; }
    void FadeOut(float, std::function<void()> done) override { done(); }
    void ShowMessage(const std::string& message, const std::string&, std::function<void()>,
                     std::function<void()> onCancel) override {
        ADD_FAILURE() << "unexpected message: " << message;
        if (onCancel) onCancel();
    }
    void ShowPartnerFailed(std::function<void()> onClosed) override {
        ADD_FAILURE() << "no partner failure notice here";
        if (onClosed) onClosed();
    }
    void ShowLoading() override {}
    void HideLoading() override {}
};

template <class Stage>
class GroupPlayStage : public Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        this->Game().IsSolo = false;
        service.Install();
        hub = service.hub;
        // This device first: the room's master client and the group manager the game finds.
        group = &this->CreateObject("GroupScenarioManager").template AddComponent<GroupScenarioManager>();
        group->SetClient(std::make_unique<RealtimeSession>());
        ConnectSession(*group->Client(), SelfNickName);
        ASSERT_EQ(GroupScenarioManager::Instance(), group);
        playback = &this->CreateObject("Playback").template AddComponent<GroupScenarioPlaybackController>();
        this->Game().GroupScenarioPlaybackController = playback;

        partnerGroup = &this->CreateObject("PartnerGroup").template AddComponent<GroupScenarioManager>();
        partnerGroup->SetClient(std::make_unique<RealtimeSession>());
        ConnectSession(*partnerGroup->Client(), PartnerNickName);
        partnerPlayback =
            &this->CreateObject("PartnerPlayback").template AddComponent<GroupScenarioPlaybackController>();
        partnerPlayback->SetClient(partnerGroup->Client());
        partnerScreen = &this->CreateObject("PartnerScreen", true);
        partnerPages.openPage = [this](const ChoiceStartCommand* choice, ChoiceAnswerType type) {
            return OpenPartnerPage(choice, type);
        };
        // The server answers the group event requests of the runners' choices at once.
        GroupEpisodeEvents::Send = [this](bool begin, bool, const std::string& type,
                                          std::function<void(bool)> done) {
            groupEvents.push_back((begin ? "begin " : "end ") + type);
            done(true);
        };
        ASSERT_TRUE(MeetInRoom(
            {group->Client(), partnerGroup->Client()},
            [this](const std::function<bool()>& pred, int frames) { return this->RunUntil(pred, frames); }))
            << "both devices in the room";
    }
    void TearDown() override {
        Stage::TearDown();
        hub.reset();
        service.Uninstall();
    }

    static constexpr const char* SelfNickName = "nick-self";
    static constexpr const char* PartnerNickName = "nick-partner";

    // This device's group manager on a fresh session under its nickname, back in the room with
    // the partner; fails the test when it is not within JoinFrames.
    bool ReconnectThisDevice() {
        group->SetClient(std::make_unique<RealtimeSession>());
        RealtimeSession& session = *group->Client();
        ConnectSession(session, SelfNickName);
        const bool met =
            this->RunUntil([&] { return session.State() == RealtimeClientState::ConnectedMasterServer; },
                           JoinFrames) &&
            session.JoinRoom(TestRoomName) &&
            this->RunUntil([&] { return session.IsRoomFull() && partnerGroup->Client()->IsRoomFull(); },
                           JoinFrames);
        EXPECT_TRUE(met) << "this device back in the room";
        return met;
    }

    // The runner's part at a choice: start the shared choice; the partner's pick goes to the
    // page; an abort ends the game at the block's end, or, with `heard`, is only noted there.
    static void StartSharedChoice(GroupScenarioPlaybackController& controller, ChoiceSelectPageWindow* page,
                                  ChoiceAnswerType type, std::vector<std::string>* heard = nullptr) {
        const ChoiceStartCommand& choice = *page->Command();
        if (controller.State() == PlaybackState::SelectChoices)
            ASSERT_EQ(controller.ChoiceStartCommandId(), choice.Id) << "the runner started this choice";
        else
            ASSERT_TRUE(controller.StartSelectChoices(choice.Id, type));
        platform::Ref<ChoiceSelectPageWindow> ref(page);
        controller.SetOnChoiceByPartner([ref](int id) {
            if (ChoiceSelectPageWindow* p = ref.Get()) p->OnChoiceByPartner(id);
        });
        const int endId = choice.End->Id;
        controller.SetOnAbortSelectChoice([endId, heard] {
            if (heard) heard->push_back("abort");
            if (GameManager* game = GameManager::Instance(); game && !heard) game->GoToGameOver(endId);
        });
    }

    // The partner device's page for the same choice, answering through its own controller.
    ChoiceSelectPageWindow* OpenPartnerPage(const ChoiceStartCommand* choice, ChoiceAnswerType type) {
        auto data = std::make_shared<UIDataMap>();
        (*data)[ChoiceSelectPageWindow::KeyCommand] = choice;
        (*data)[ChoiceSelectPageWindow::KeyAnswerType] = type;
        (*data)[ChoiceSelectPageWindow::KeyIsFirstTime] = true;
        (*data)[ChoiceSelectPageWindow::KeyCurrentLife] = 0;
        (*data)[ChoiceSelectPageWindow::KeyPlayback] =
            platform::Ref<GroupScenarioPlaybackController>(partnerPlayback);
        auto* page = TRUIManager::LoadUIBase<ChoiceSelectPageWindow>(
            "Windows/ChoiceSelectPage", &partnerScreen->GetTransform(), nullptr, false);
        if (page) TRUIManager::InitialiseUI(*page, data, nullptr);
        return page;
    }

    // A partner runner on PartnerPages and the partner's controller, loading the script.
    CommandThreadV1& LoadPartner(const std::string& script) {
        auto& partnerRunner = this->template AddRunner<CommandThreadV1>("PartnerRunner");
        partnerRunner.Init(this->DramaEngine(), script, 1);
        partnerRunner.SetDevice(&partnerPages, partnerPlayback);
        partnerPages.runner = &partnerRunner;
        partnerRunner.Load(1);
        return partnerRunner;
    }
    // Whether the thread has finished loading within `frames`.
    bool Loaded(const CommandThreadV1& thread, int frames) {
        return this->RunUntil([&] { return thread.STATUS() != COMMAND_STATUS::INITIALIZING; }, frames);
    }
    // Whether this device's runner and the partner's both wait at command `id` within `frames`.
    bool BothWaitAt(const CommandThreadV1& other, int id, int frames) {
        return this->RunUntil(
            [&] {
                return this->runner->STATUS() == COMMAND_STATUS::WAITING &&
                       other.STATUS() == COMMAND_STATUS::WAITING && this->runner->CommandId() == id &&
                       other.CommandId() == id;
            },
            frames);
    }

    static platform::scene::GameObject* Child(ChoiceSelectPageWindow* page, const std::string& name) {
        return page ? FindDescendant(page->GetTransform(), name) : nullptr;
    }
    RealtimePlayer* PartnerSeenBy(GroupScenarioManager* device) const { return PartnerIn(*device->Client()); }
    // A tap through the input path on this very object (the partner's page has the same names).
    bool Tap(platform::scene::GameObject* object) {
        if (!object) return false;
        const auto tapped = platform::drive::InputDriver::TapObject(*object);
        EXPECT_TRUE(tapped) << tapped.Message();
        this->RunQueuedInput();
        return static_cast<bool>(tapped);
    }

    LoopbackService service;
    std::shared_ptr<platform::realtime::LoopbackHub> hub;
    GroupScenarioManager* group = nullptr;
    GroupScenarioPlaybackController* playback = nullptr;
    GroupScenarioManager* partnerGroup = nullptr;
    GroupScenarioPlaybackController* partnerPlayback = nullptr;
    platform::scene::GameObject* partnerScreen = nullptr;
    PartnerPages partnerPages;             // the partner runner's pages
    std::vector<std::string> groupEvents;  // "begin <type>" / "end <type>", as the server got them
};

}  // namespace game::testing
