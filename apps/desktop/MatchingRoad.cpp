/*
 * Builds the road as a list of steps, each with an object to tap, the condition to wait for before
 * it and the condition that shows it worked. Begin sets the component up and Build fills the list,
 * which branches on whether a room id was given; Update then hands each frame to RunSteps. Once
 * the list is used up, Update only calls WatchDrop, which waits for the chapter's runner to stand
 * on one chosen command and cuts the realtime connection there. The conditions look at the live
 * scene each time they are asked, so nothing has to notify the road.
 */
#include "apps/desktop/MatchingRoad.h"

#include <algorithm>

#include "app/GameManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "platform/drive/UiQuery.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/scene/GameObject.h"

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

// Both boards of the lobby show a player's id.
bool BothBoardsFilled() {
    GameObject* lobby = TapRoad::Active(LobbyPage);
    if (!lobby) return false;
    std::vector<GameObject*> ids;
    TapRoad::CollectActive(*lobby, "PlayerInfo_PlayerIdText", ids);
    return std::count_if(ids.begin(), ids.end(), [](GameObject* id) {
               const auto text = UiQuery::TextOf(*id);
               // A label without text does not count, so a board that is on screen but still
               // unfilled keeps the start button untouched: one id shown gives a count of 1 and
               // the test fails.
               return text && !text->empty();
           }) >= 2;
}

// IsSolo is tested as well, so that a solo chapter's thread does not pass for the group chapter
// and end the road early.
bool GroupChapterStarted() {
    const game::GameManager* game = game::GameManager::Instance();
    return game && game->activeThread && !game->IsSolo;
}

// Gives null as soon as one link of the chain is absent. WatchDrop asks again on each call and
// keeps no pointer, so a session that comes or goes between frames does no harm.
game::RealtimeClient* GroupClient() {
    game::GroupScenarioManager* group = game::GroupScenarioManager::Instance();
    game::RealtimeSession* session = group ? group->Client() : nullptr;
    return session ? session->Client() : nullptr;
}

}  // namespace

// The id stays text because its leading zeros count: "00042" passes, while "42", "000421" and
// "0004a" do not.
bool MatchingRoad::IsRoomId(const std::string& text) {
    return text.size() == 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void MatchingRoad::Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, Options options) {
    auto& road = GameObject::Create("MatchingRoad").AddComponent<MatchingRoad>();
    road.Setup(engine, windowSize, options.prefix, "Matching road");
    // The prefix was read on the line above, before the options are moved from; Build comes after
    // this line because it reads m_options.
    road.m_options = std::move(options);
    road.Build();
}

void MatchingRoad::Build() {
    const bool creator = m_options.roomId.empty();
    // The inner lambda copies only the name's pointer. That holds because each name passed in is a
    // constant literal that outlives the steps.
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
        // The field and the id are captured by value, since the test runs long after Build has
        // returned and its locals are gone.
        Step type = MakeStep("room id field", StepWaitSeconds, field, {}, [field, id] {
            GameObject* input = Active(field);
            return input && UiQuery::TextOf(*input) == id;
        });
        // Only this step carries text to type. Its test compares the field with the same id, so a
        // half-typed id does not count as done.
        type.type = id;
        m_steps.push_back(type);
        m_steps.push_back(MakeStep("find page's Matching button", StepWaitSeconds,
                                   In(FindPage, "BtnOnClickMatching"), {}, page(LobbyPage)));
    }
    Step lobby =
        MakeStep("lobby's start button", StartWaitSeconds, creator ? In(LobbyPage, "StartButton") : "",
                 BothBoardsFilled, page(CharacterPage), "1-lobby", "the lobby with both players");
    // The guest's step has an empty target, as only the creator taps start; both sides go on when
    // the character page shows.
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
    // The last step ends on the group chapter's thread, not on a page, so OnStepsDone speaks of a
    // chapter that has already started.
    m_steps.push_back(MakeStep(
        "confirm page's OK", StartWaitSeconds, In(ConfirmPage, "BtnOk"), [] { return Settled(ConfirmPage); },
        GroupChapterStarted, "3-confirm", "the confirm page with both plates"));
}

void MatchingRoad::Update() {
    if (Stopped()) return;
    if (StepsDone()) {
        WatchDrop();
        return;
    }
    // The id the lobby shows, for the partner to type.
    if (!m_roomSaid)
        if (GameObject* shown = Active(In(LobbyPage, "RoomID_Text")))
            if (auto id = UiQuery::TextOf(*shown); id && !id->empty()) {
                // An empty label does not set m_roomSaid, so the lookup is repeated each frame
                // until the id is there; after that it is printed no more.
                Say("in room " + *id);
                m_roomSaid = true;
            }
    RunSteps();
}

void MatchingRoad::OnStepsDone() {
    Say("the group chapter started");
    // False leaves the program running, so that the chapter plays on and WatchDrop still gets its
    // frames.
    Complete(false);
}

// Works in two phases told apart by m_dropped: first it waits for the command and cuts the
// connection, then it waits for the client to be in the room again and says so once.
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
    // A matching id is not enough: the command must be a sync point, otherwise nothing is cut and
    // the test is made again next frame.
    if (!dynamic_cast<const game::WaitSyncCommand*>(runner->FindCommand(m_options.dropAt))) return;
    auto* service =
        client ? dynamic_cast<platform::realtime::NetServiceClient*>(client->ServiceClient()) : nullptr;
    // Only a NetServiceClient can play the loss, so with another service client, or none, the road
    // stops with a message instead of waiting for a return.
    if (!service) {
        Stop("no room server connection to lose at command " + std::to_string(m_options.dropAt));
        return;
    }
    // Set ahead of the loss, so that later frames look for the return and do not cut the
    // connection a second time.
    m_dropped = true;
    Say("lost the connection at the sync point of command " + std::to_string(m_options.dropAt));
    service->SimulateConnectionLoss();
}

}  // namespace desktop
