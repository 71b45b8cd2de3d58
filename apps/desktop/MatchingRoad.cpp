#include "apps/desktop/MatchingRoad.h"

#include <algorithm>

#include "app/GameManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Time.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"

namespace desktop {

namespace {

using platform::drive::UiQuery;
using platform::scene::GameObject;

constexpr const char* InvitePage = "MatchingInviteFriendPage";
constexpr const char* GuidePage = "MatchingAppDownloadGuidePage";
constexpr const char* CreateOrFindPage = "MatchingCreateOrFindPage";
constexpr const char* FindPage = "MatchingFindPage";
constexpr const char* LobbyPage = "MatchingJoinPage";
constexpr const char* CharacterPage = "AvatarCharacterSelectPage";
constexpr const char* StylePage = "AvatarCharacterSelectStylePage";
constexpr const char* NamePage = "AvatarCharacterInputNamePage";
constexpr const char* ConfirmPage = "AvatarCharacterConfirmPage";

std::string In(const char* page, const char* child) { return std::string(page) + "/" + child; }

// The active object of the name, or with "PAGE/NAME" the active one of that name at any depth
// under the active page; null when there is none.
GameObject* Active(const std::string& path) {
    const std::size_t slash = path.find('/');
    GameObject* root = UiQuery::Find(path.substr(0, slash));
    if (!root || !root->ActiveInHierarchy()) return nullptr;
    return slash == std::string::npos ? root : TapRoad::FindActive(*root, path.substr(slash + 1));
}

// The active object at the path while its button, if it has one, takes presses.
GameObject* Pressable(const std::string& path) {
    GameObject* object = Active(path);
    if (!object) return nullptr;
    if (const auto* button = object->GetComponent<platform::ui::Button>();
        button && !button->IsInteractable())
        return nullptr;
    return object;
}

bool WaitingShown() {
    const auto* waiting = game::ModalFacade::FindOpenModal<game::ModalWaitingScenario>();
    return waiting && waiting->GetGameObject().ActiveInHierarchy() && !waiting->IsClosing();
}

// The page shows and its input blocker (up while an animation plays) is down.
bool Settled(const char* page) {
    GameObject* root = Active(page);
    return root && !TapRoad::FindActive(*root, "BlockAll") && !WaitingShown();
}

// Both boards of the lobby show a player's id.
bool BothBoardsFilled() {
    GameObject* lobby = Active(LobbyPage);
    if (!lobby) return false;
    std::vector<GameObject*> ids;
    TapRoad::CollectActive(*lobby, "PlayerInfo_PlayerIdText", ids);
    return std::count_if(ids.begin(), ids.end(), [](GameObject* id) {
               const auto text = UiQuery::TextOf(*id);
               return text && !text->empty();
           }) >= 2;
}

bool GroupChapterStarted() {
    const game::GameManager* game = game::GameManager::Instance();
    return game && game->activeThread && !game->IsSolo;
}

game::RealtimeClient* GroupClient() {
    game::GroupScenarioManager* group = game::GroupScenarioManager::Instance();
    game::RealtimeSession* session = group ? group->Client() : nullptr;
    return session ? session->Client() : nullptr;
}

}  // namespace

MatchingRoad::Step MatchingRoad::MakeStep(std::string name, float limit, std::string tap,
                                          std::function<bool()> ready, std::function<bool()> done,
                                          std::string shot, std::string shotWhat) {
    Step step;
    step.name = std::move(name);
    step.limit = limit;
    step.tap = std::move(tap);
    step.ready = std::move(ready);
    step.done = std::move(done);
    step.shot = std::move(shot);
    step.shotWhat = std::move(shotWhat);
    return step;
}

bool MatchingRoad::IsRoomId(const std::string& text) {
    return text.size() == 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void MatchingRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, Options options) {
    auto& road = GameObject::Create("MatchingRoad").AddComponent<MatchingRoad>();
    road.Setup(engine, windowSize, options.prefix, "Matching road");
    road.m_options = std::move(options);
    road.Build();
}

void MatchingRoad::Build() {
    const bool creator = m_options.roomId.empty();
    auto page = [](const char* name) { return [name] { return Active(name) != nullptr; }; };
    m_steps.push_back(MakeStep("invite page's Next", StartWaitSeconds, In(InvitePage, "BtnOnClickNext"), {},
                               page(GuidePage)));
    m_steps.push_back(MakeStep("guide page's Next", StepWaitSeconds, In(GuidePage, "BtnOnClickNext"), {},
                               page(CreateOrFindPage)));
    if (creator) {
        // Create is taken once the page has connected; a tap before that changes nothing.
        m_steps.push_back(MakeStep("create button", StepWaitSeconds, In(CreateOrFindPage, "BtnOnClickCreate"),
                                   {}, page(LobbyPage)));
    } else {
        m_steps.push_back(MakeStep("find button", StepWaitSeconds, In(CreateOrFindPage, "BtnOnClickFind"), {},
                                   page(FindPage)));
        const std::string field = In(FindPage, "InputTextItem");
        const std::string id = m_options.roomId;
        Step type = MakeStep("room id field", StepWaitSeconds, field, {}, [field, id] {
            GameObject* input = Active(field);
            return input && UiQuery::TextOf(*input) == id;
        });
        type.type = id;
        m_steps.push_back(type);
        m_steps.push_back(MakeStep("find page's Matching button", StepWaitSeconds,
                                   In(FindPage, "BtnOnClickMatching"), {}, page(LobbyPage)));
    }
    Step lobby =
        MakeStep("lobby's start button", StartWaitSeconds, creator ? In(LobbyPage, "StartButton") : "",
                 BothBoardsFilled, page(CharacterPage), "1-lobby", "the lobby with both players");
    m_steps.push_back(lobby);
    m_steps.push_back(MakeStep(
        "character page's Next", StartWaitSeconds, In(CharacterPage, "BtnOnClickNext"),
        [] { return Settled(CharacterPage); }, page(StylePage), "2-character", "the character page"));
    m_steps.push_back(MakeStep(
        "look page's Next", StartWaitSeconds, In(StylePage, "BtnOnClickNext"),
        [] { return Settled(StylePage); }, page(NamePage)));
    m_steps.push_back(MakeStep(
        "name page's OK", StepWaitSeconds, In(NamePage, "BtnOk"), [] { return Settled(NamePage); },
        page(ConfirmPage)));
    m_steps.push_back(MakeStep(
        "confirm page's OK", StartWaitSeconds, In(ConfirmPage, "BtnOk"), [] { return Settled(ConfirmPage); },
        GroupChapterStarted, "3-confirm", "the confirm page with both plates"));
}

void MatchingRoad::Update() {
    if (Stopped()) return;
    if (m_at >= m_steps.size()) {
        WatchDrop();
        return;
    }
    const float dt = platform::loop::Time::DeltaTime();
    m_seconds += dt;
    // The id the lobby shows, for the partner to type.
    if (!m_roomSaid)
        if (GameObject* shown = Active(In(LobbyPage, "RoomID_Text")))
            if (auto id = UiQuery::TextOf(*shown); id && !id->empty()) {
                Say("in room " + *id);
                m_roomSaid = true;
            }
    const Step& step = m_steps[m_at];
    if (m_seconds > step.limit) {
        Shot("stopped", "the screen where the road stopped");
        Stop("the " + step.name + " step saw nothing happen within " +
             std::to_string(static_cast<int>(step.limit)) + " s");
        return;
    }
    if (m_sinceTap < 0) {
        GameObject* target = step.tap.empty() ? nullptr : Pressable(step.tap);
        const bool ready = (step.tap.empty() || target) && (!step.ready || step.ready());
        m_readySeconds = ready ? m_readySeconds + dt : 0;
        if (m_readySeconds < SettleSeconds) return;
        if (!step.shot.empty() && !m_shotTaken) {
            Shot(step.shot, step.shotWhat);
            return;
        }
        if (target && !Tap(*target, step.name)) return;
        m_sinceTap = 0;
        return;
    }
    m_sinceTap += dt;
    if (!step.type.empty() && !m_typed && m_sinceTap > 0.25f) {
        Type(step.type);
        m_typed = true;
        return;
    }
    if (step.done && step.done()) {
        ++m_at;
        m_seconds = 0;
        m_readySeconds = 0;
        m_sinceTap = -1;
        m_typed = false;
        m_shotTaken = false;
        if (m_at == m_steps.size()) {
            Say("the group chapter started");
            Complete(false);
        }
        return;
    }
    // A tap the page did not take yet (it was still connecting, say) is made again.
    if (!step.tap.empty() && m_sinceTap > RetapSeconds)
        if (GameObject* target = Pressable(step.tap);
            target && platform::drive::InputDriver::TapPoint(*target)) {
            Tap(*target, step.name + " again");
            m_sinceTap = 0;
            m_typed = false;
        }
}

void MatchingRoad::WatchDrop() {
    if (m_options.dropAt <= 0) return;
    game::RealtimeClient* client = GroupClient();
    if (m_dropped) {
        if (!m_backAfterDrop && client && client->State() == game::RealtimeClientState::JoinedRoom) {
            m_backAfterDrop = true;
            Say("back in the room after the drop");
        }
        return;
    }
    game::GameManager* game = game::GameManager::Instance();
    auto* runner = game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    if (!runner || runner->CommandId() != m_options.dropAt) return;
    if (!dynamic_cast<const game::WaitSyncCommand*>(runner->FindCommand(m_options.dropAt))) return;
    auto* service =
        client ? dynamic_cast<platform::realtime::NetServiceClient*>(client->ServiceClient()) : nullptr;
    if (!service) {
        Stop("no room server connection to lose at command " + std::to_string(m_options.dropAt));
        return;
    }
    m_dropped = true;
    Say("lost the connection at the sync point of command " + std::to_string(m_options.dropAt));
    service->SimulateConnectionLoss();
}

}  // namespace desktop
