/*
 * Takes two devices from login to a shared group chapter, with m_step as the state that Update
 * advances. After the login the road connects, creates or joins the room, meets the partner, has
 * the server confirm the pair, chooses an avatar and starts the chapter. The room's creator alone
 * asks for the confirmation and writes the group player id into the room; the joiner goes on when
 * that id appears there. Answers arrive in callbacks that hold a weak reference to the road, and
 * several check the step first so that a late answer changes nothing. Fail ends the run from any
 * step.
 */
#include "apps/desktop/GroupRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "api/ApiManager.h"
#include "api/RoomRecords.h"
#include "base/ServerLogContext.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "apps/desktop/PlayChapter.h"
#include "apps/desktop/ServerStart.h"
#include "data/DeviceInfoUtil.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeRoom.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/realtime/ServiceTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace desktop {

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::log::Log;

namespace {

// Plain ASCII ranges, independent of the locale. A comma is not among them, which the avatar check
// relies on, and neither is the underscore that LoginDone puts between package and room.
bool IsRoomIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The scenes the login leads to when the current drama is a group drama: the first-run scene of
// a new player and the matching scene (both empty on the desktop, where this road plays on).
bool IsGroupLanding(const std::string& scene) { return scene == "MatchingScene" || scene == "FirstScene"; }

}  // namespace

// Stops at the first option that is wrong and reports only that one. It touches no state, so
// Launch can refuse bad options before it makes anything.
platform::Status GroupRoad::CheckOptions(const Options& options) {
    if (options.room.empty() || options.room.size() > MaxRoomIdLength ||
        !std::all_of(options.room.begin(), options.room.end(), IsRoomIdCharacter))
        return MakeError(ErrorCode::InvalidArgument,
                         "--group takes a room id of 1 to " + std::to_string(MaxRoomIdLength) +
                             " letters, digits, '-' or '.', not '" + platform::Text::Printable(options.room) +
                             "'");
    if (options.realtime.empty())
        return MakeError(ErrorCode::InvalidArgument,
                         "--group needs the room server's address: --realtime tcp://127.0.0.1:PORT");
    if (auto endpoint = platform::realtime::ParseServiceAddress(options.realtime); !endpoint)
        return MakeError(ErrorCode::InvalidArgument,
                         "--realtime: " + platform::Text::Printable(endpoint.Message()) +
                             "; only a room server on this machine (127.0.0.1 or [::1]) is taken");
    // Zero passes and means no drop; WatchDrop ignores it.
    if (options.dropAt < 0)
        return MakeError(ErrorCode::InvalidArgument, "--drop-at takes the command id of a sync point");
    if (!options.avatar.empty()) {
        // Split at the first comma: "lena,blue" gives comma 4 and the parts "lena" and "blue". In
        // "lena,blue,x" the second part is "blue,x", refused for its own comma.
        const std::size_t comma = options.avatar.find(',');
        const auto name = [](std::string_view part) {
            return !part.empty() && part.size() <= MaxRoomIdLength &&
                   std::all_of(part.begin(), part.end(), IsRoomIdCharacter);
        };
        // The missing comma is tested first, because npos + 1 wraps to 0 and the second part would
        // then be the whole text.
        if (comma == std::string::npos || !name(std::string_view(options.avatar).substr(0, comma)) ||
            !name(std::string_view(options.avatar).substr(comma + 1)))
            return MakeError(ErrorCode::InvalidArgument,
                             "--avatar takes CHARACTER,LOOK (such as lena,blue), not '" +
                                 platform::Text::Printable(options.avatar) + "'");
    }
    return {};
}

Result<GroupRoad*> GroupRoad::Launch(platform::boot::Engine& engine, const Options& options, bool autoPlay) {
    if (auto checked = CheckOptions(options); !checked) return checked.Err();
    // A static setting of the client, written before the login starts so that it is in place long
    // before Connect needs it.
    game::RealtimeClient::ServiceAddress = options.realtime;
    // The login road; its start follows the runner the group start makes, as it does a solo one.
    auto login = ServerStart::Launch(engine, autoPlay);
    if (!login) return login.Err();
    // Made before the frame loop, beside the long-lived managers: no scene change unloads them.
    auto& object = platform::scene::GameObject::Create("GroupRoad");
    auto& self = object.AddComponent<GroupRoad>();
    self.m_engine = &engine;
    self.m_options = options;
    self.m_auto = autoPlay;
    // A group manager that already exists is used again. The reference is weak, so the later steps
    // test it before use.
    self.m_group = platform::Ref<game::GroupScenarioManager>(
        game::GroupScenarioManager::Instance()
            ? game::GroupScenarioManager::Instance()
            : &platform::scene::GameObject::Create("GroupScenarioManager").AddComponent<game::GroupScenarioManager>());
    // The playback controller of the group chapter registers itself with the game manager.
    if (game::GameManager* game = game::GameManager::Instance(); game && !game->GroupScenarioPlaybackController)
        platform::scene::GameObject::Create("GroupScenarioPlayback")
            .AddComponent<game::GroupScenarioPlaybackController>();
    std::printf("Group play in room %s through %s\n", platform::Text::Printable(options.room).c_str(),
                platform::Text::Printable(options.realtime).c_str());
    std::fflush(stdout);
    return &self;
}

// The lines can hold names from the server or the command line, so they pass through Printable.
// The flush shows each step as it happens.
void GroupRoad::Print(const std::string& line) const {
    std::printf("%s\n", platform::Text::Printable(line).c_str());
    std::fflush(stdout);
}

// Only the first reason counts: once the step is Failed, further failures from late callbacks are
// dropped and can not print a second cause. The exit code is set before the quit is asked for.
void GroupRoad::Fail(const std::string& why) {
    if (m_step == Step::Failed) return;
    m_step = Step::Failed;
    std::fprintf(stderr, "the group chapter did not start: %s\n", platform::Text::Printable(why).c_str());
    PlayChapter::SetExitCode(1);
    if (m_engine) m_engine->RequestQuit();
}

// Asked each frame during Step::Login. False means either "not yet" or "failed"; in the second
// case Fail has already changed the step, so it is not asked again. True means the drama, episode
// and room name are filled in.
bool GroupRoad::LoginDone() {
    const game::GlobalSceneManager* scenes = game::GlobalSceneManager::Instance();
    game::GameManager* game = game::GameManager::Instance();
    if (!scenes || !game) return false;
    // A running solo chapter shows that the login led to the wrong kind of drama. Waiting would
    // not change that, so the road fails at once.
    if (game->activeThread && game->IsSolo) {
        Fail("the API server made the solo drama " + game->PackageName +
             " current; group play needs a group drama");
        return false;
    }
    if (!IsGroupLanding(scenes->CurrentScene()) || game->IsSolo) return false;
    const game::MasterDataManager* master = game::MasterDataManager::Instance();
    const game::DramaMasterData* drama =
        master ? master->GetDramaMasterData(game::DeviceInfoUtil::GetPackageName()) : nullptr;
    // The empty list is ruled out here because the first episode is taken below without a test.
    if (!drama || drama->EpisodeList.empty()) {
        Fail("the server lists no episode of the group drama " + game::DeviceInfoUtil::GetPackageName());
        return false;
    }
    m_dramaId = drama->DramaId;
    m_episodeId = drama->EpisodeList.front().EpisodeId;
    // The package name is part of the room's name, so the same room id under two dramas gives two
    // rooms. Both devices must be given the same id to meet.
    m_roomName = drama->PackageName + "_" + m_options.room;
    return true;
}

// Needs the user status that the login brought; without a matching identifier the partner could
// not recognise this player.
void GroupRoad::Connect() {
    game::UserDataManager* users = game::UserDataManager::Instance();
    const std::string id = users ? users->UserStatus().MatchingIdentifier : std::string();
    if (id.empty()) {
        Fail("the login brought no matching identifier to meet the partner under");
        return;
    }
    game::GroupScenarioManager* group = m_group.Get();
    if (!group) {
        Fail("the group manager is gone");
        return;
    }
    // The matching identifier is both the realtime user and the nickname the partner knows.
    group->Initialize(RealtimeAppId, id, id, RealtimeAppId);
    Print("Connecting to the room server as " + id);
    // Set before the connection starts. If the answer came at once, Enter would set its own step,
    // and setting this one afterwards would overwrite it.
    m_step = Step::Connecting;
    // The callbacks can outlive this object, so they hold a weak reference and do nothing when it
    // is gone.
    platform::Ref<GroupRoad> self(this);
    group->StartConnection(
        [self] {
            if (GroupRoad* road = self.Get()) road->Enter(true);
        },
        [self] {
            if (GroupRoad* road = self.Get())
                road->Fail("the room server at " + road->m_options.realtime + " did not take the connection");
        });
}

// Each device first tries to create the room. The one that finds the name taken calls this again
// with false and joins, so the two need no agreement on who comes first. A failed join is final
// and does not lead back to creating.
void GroupRoad::Enter(bool create) {
    game::GroupScenarioManager* group = m_group.Get();
    if (!group) return Fail("the group manager is gone");
    m_step = Step::Entering;
    platform::Ref<GroupRoad> self(this);
    // Shared by both ways in; the captured flag decides the role, and with it who confirms the
    // pair and which character is played by default.
    auto entered = [self, create] {
        GroupRoad* road = self.Get();
        if (!road) return;
        road->m_creator = create;
        road->m_step = Step::Meeting;
        // Restarted here so that the wait for the partner counts from entering the room, not from
        // the login.
        road->m_waited = 0;
        road->Print(std::string(create ? "Created" : "Joined") + " room " + road->m_roomName);
        game::RealtimeSession* session = road->m_group ? road->m_group->Client() : nullptr;
        game::RealtimeRoom* room = session ? session->Room() : nullptr;
        // Decided at entry, before a confirmation can write the id. A room that already carries a
        // group player id belongs to a pair confirmed earlier, and ChooseAvatar then goes straight
        // to the chapter.
        road->m_metAfresh = !room || !room->RoomProperties.GroupPlayerId();
        if (game::RealtimePlayer* local = session ? session->GetLocalPlayer() : nullptr)
            local->SetAppVersion(game::DeviceInfoUtil::GetAppVersion(), game::DeviceInfoUtil::GetOsType());
    };
    if (!create) {
        group->JoinRoom(m_roomName, entered, [self] {
            if (GroupRoad* road = self.Get()) road->Fail("the room " + road->m_roomName + " could not be joined");
        });
        return;
    }
    group->CreateRoom(m_roomName, entered, [self] {
        GroupRoad* road = self.Get();
        if (!road) return;
        game::RealtimeSession* session = road->m_group ? road->m_group->Client() : nullptr;
        const game::RealtimeClient* client = session ? session->Client() : nullptr;
        // A room of that name stands: the partner made it.
        if (client && client->LatestErrorData().Code == platform::realtime::ErrorCode::RoomNameInUse) {
            road->Enter(false);
            return;
        }
        road->Fail("the room " + road->m_roomName + " could not be created" +
                   (client ? ": " + client->LatestErrorData().Message : std::string()));
    });
}

// Runs each frame while in Step::Meeting. The player id is looked at first, since for the joiner,
// and for a room met earlier, it is the signal to go on.
void GroupRoad::Meet() {
    game::GroupScenarioManager* group = m_group.Get();
    game::RealtimeSession* session = group ? group->Client() : nullptr;
    game::RealtimeRoom* room = session ? session->Room() : nullptr;
    if (!room) return Fail("the room " + m_roomName + " was lost before the start");
    if (const auto playerId = room->RoomProperties.GroupPlayerId()) {
        ChooseAvatar(*playerId);
        return;
    }
    if (!session->IsRoomFull()) {
        // The partner left or has not come; clearing the mark gives the next one a full wait of
        // its own.
        m_fullAt = -1;
        return;
    }
    if (!m_creator) return;  // the creator writes the player id
    // The partner's version is waited for from when it entered the room, not from the room's start.
    if (m_fullAt < 0) m_fullAt = m_waited;
    const game::RealtimePlayer* partner = room->Partner();
    const bool versionKnown = partner && partner->AppVersion() && partner->OSType();
    // The partner's version may arrive a little after the partner. If the room fills at 12 s, the
    // wait is measured from 12; once it is used up, the confirmation goes out without the version.
    if (!versionKnown && m_waited - m_fullAt < PartnerVersionWaitSeconds) return;
    Confirm();
}

// Reached from Meet and again from Update for each retry, so the room, identity and partner are
// read afresh each time. A partner version that is still unknown is sent as an empty string.
void GroupRoad::Confirm() {
    game::GroupScenarioManager* group = m_group.Get();
    game::ApiManager* api = game::ApiManager::Instance();
    const auto identity = group ? group->GetGroupScenarioIdentity() : std::nullopt;
    game::RealtimeRoom* room = group && group->Client() ? group->Client()->Room() : nullptr;
    if (!api || !identity || !room) return Fail("no server client or room for the room confirmation");
    const game::RealtimePlayer* partner = room->Partner();
    // Leaving Step::Meeting stops Meet from sending the same request again on the next frame.
    m_step = Step::Confirming;
    Print("Asking the room confirmation for " + group->GetPartnerNickname());
    platform::Ref<GroupRoad> self(this);
    api->RequestRoomConfirm(
        *identity, m_dramaId, game::DeviceInfoUtil::GetAppVersion(), game::DeviceInfoUtil::GetOsType(),
        partner && partner->AppVersion() ? *partner->AppVersion() : std::string(),
        partner && partner->OSType() ? *partner->OSType() : std::string(),
        [self](const game::RoomConfirmResponse& answer) {
            GroupRoad* road = self.Get();
            // An answer that comes after the step has moved on, for example after a timeout, is
            // ignored.
            if (!road || road->m_step != Step::Confirming) return;
            // An error record of kind None counts as no error and goes on to the player id.
            if (answer.Error && answer.Error->Kind != game::RoomConfirmErrorKind::None) {
                road->Fail(answer.Error->Kind == game::RoomConfirmErrorKind::Version
                               ? "the server refused the pair: a device's version is too old"
                               : "the server refused the pair: both devices are the same user");
                return;
            }
            // Group player ids count from 1, so 0 is treated like a missing one.
            if (!answer.PlayerData || answer.PlayerData->PlayerId < 1) {
                road->Fail("the room confirmation brought no group player id");
                return;
            }
            const int playerId = answer.PlayerData->PlayerId;
            game::RealtimeSession* session = road->m_group ? road->m_group->Client() : nullptr;
            game::RealtimeRoom* joined = session ? session->Room() : nullptr;
            if (!joined) {
                road->Fail("the room was lost during the room confirmation");
                return;
            }
            // Writing the id into the room is what lets the joiner's Meet go on, so it comes
            // before this player's own avatar choice.
            joined->RoomProperties.PlayerId.SetValue(playerId);
            road->ChooseAvatar(playerId);
        },
        [self] {
            GroupRoad* road = self.Get();
            if (!road || road->m_step != Step::Confirming) return;
            // Counts failures over the whole road, not per partner. The last allowed failure ends
            // the run, so there is one retry fewer than ConfirmAttempts.
            if (++road->m_confirmFailures >= ConfirmAttempts) {
                road->Fail("the room confirmation failed " + std::to_string(road->m_confirmFailures) + " times");
                return;
            }
            // 1, 2, 4 ... s: a server in trouble is not asked again at once.
            road->m_retryIn = std::pow(2.0f, static_cast<float>(road->m_confirmFailures - 1));
            Log::Warning("The room confirmation failed ({} of {}); asked again in {} s", road->m_confirmFailures,
                         ConfirmAttempts, road->m_retryIn);
        });
}

// Can be entered many times for one choice: first from Meet or the confirmation, then from Update
// on each frame while the character list is awaited. m_pendingPlayerId keeps the id between those
// calls.
void GroupRoad::ChooseAvatar(int playerId) {
    if (!m_metAfresh) {
        StartChapter(playerId);
        return;
    }
    game::GroupScenarioManager* group = m_group.Get();
    auto identity = group ? group->GetGroupScenarioIdentity() : std::nullopt;
    game::ApiManager* api = game::ApiManager::Instance();
    game::UserDataManager* users = game::UserDataManager::Instance();
    if (!identity || !api || !users) return Fail("no room identity or server client for the avatar choice");
    // The identity may not show the new id yet, so the one passed in fills the gap. An id that is
    // already there is kept.
    if (identity->PlayerId < 1) identity->PlayerId = playerId;
    game::CharaResourceId chosen = game::CharaResourceId::Parse(m_options.avatar);
    if (m_options.avatar.empty()) {
        // By the player's role: the creator plays the drama's first character. The login reads
        // the drama's characters from its manifest, which may still be on its way.
        if (!users->CharacterNodeIds && m_step != Step::Choosing) {
            // Done only on the first call without a list, because the step is Choosing from then
            // on. Resetting m_waited each time would keep the limit below from ever being reached.
            m_step = Step::Choosing;
            m_waited = 0;
            m_pendingPlayerId = playerId;
        }
        // Returns to try again next frame. Once the limit has passed it falls through with no
        // character, and the empty id ends the road below.
        if (!users->CharacterNodeIds && m_waited < CharactersWaitSeconds) return;
        // The creator takes entry 0 and the joiner entry 1, so the two differ by default. A list
        // with one name leaves the joiner without a character.
        const std::size_t index = m_creator ? 0 : 1;
        if (users->CharacterNodeIds && index < users->CharacterNodeIds->size())
            chosen.CharacterId = (*users->CharacterNodeIds)[index];
    }
    if (chosen.CharacterId.empty()) return Fail("the drama names no character for this player; give --avatar");
    // Cleared before the request goes out; otherwise Update would call this again each frame and
    // send the choice repeatedly.
    m_pendingPlayerId = 0;
    game::ServerLogAvatarInfo avatar;
    avatar.character = chosen.CharacterId;
    avatar.look = chosen.LookId;
    avatar.name = users->UserLocal().DefaultName();
    // Also set here because a character given by option skips the wait above, and the success
    // callback accepts only this step.
    m_step = Step::Choosing;
    Print("Playing " + chosen.ToString());
    platform::Ref<GroupRoad> self(this);
    api->RequestAvaterChoice(
        *identity, m_dramaId, avatar, chosen,
        [self, playerId] {
            // If the road failed in the meantime, a late success must not start the chapter.
            if (GroupRoad* road = self.Get(); road && road->m_step == Step::Choosing) road->StartChapter(playerId);
        },
        [self] {
            if (GroupRoad* road = self.Get()) road->Fail("the server did not take the avatar choice");
        });
}

// The last step for both players. The identity goes to the game manager before the start is
// requested, so the group start finds it there.
void GroupRoad::StartChapter(int playerId) {
    game::GameManager* game = game::GameManager::Instance();
    game::GroupScenarioManager* group = m_group.Get();
    auto identity = group ? group->GetGroupScenarioIdentity() : std::nullopt;
    if (!game || !identity) return Fail("no game manager or room identity for the group start");
    if (identity->PlayerId < 1) identity->PlayerId = playerId;
    game->GroupScenarioIdentity = identity;
    // From here Update only watches for the drop, and the limit on meeting the partner no longer
    // applies.
    m_step = Step::Playing;
    Print("Starting the group chapter with " + identity->GetPartnerMatchingIdentifier() + " as " +
          (m_creator ? "the room's creator" : "the joiner") + ", group player id " +
          std::to_string(identity->PlayerId));
    game->RequestGroupGameStart(m_dramaId, m_episodeId, 0, true);
}

// Ends the run on purpose at a chosen sync point. The runner must stand at exactly that command,
// and the command must be a WaitSyncCommand: with 120 given and an ordinary line at 120, nothing
// happens.
void GroupRoad::WatchDrop() {
    if (m_options.dropAt <= 0 || s_dropped) return;
    game::GameManager* game = game::GameManager::Instance();
    auto* runner = game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    if (!runner || runner->CommandId() != m_options.dropAt) return;
    if (!dynamic_cast<const game::WaitSyncCommand*>(runner->FindCommand(m_options.dropAt))) return;
    // Static, so the drop happens once in the program's run, and frames that still come before the
    // quit do not repeat it.
    s_dropped = true;
    Print("Dropped out at the sync point of command " + std::to_string(m_options.dropAt));
    // As a device that goes away: no goodbye to the room, the connection just ends with the run.
    PlayChapter::Leave(0);
    if (m_engine) m_engine->RequestQuit();
}

// One step of work per frame. Login, Failed and Playing return from the switch; the others break
// and reach the timeout at the end.
void GroupRoad::Update() {
    const float delta = platform::loop::Time::DeltaTime();
    m_waited += delta;
    switch (m_step) {
        case Step::Login:
            if (LoginDone()) Connect();
            return;
        case Step::Connecting:
        case Step::Entering:
        case Step::Choosing:
            // ChooseAvatar sets the pending id only while it waits for the character list, so this
            // does nothing while connecting or entering the room.
            if (m_pendingPlayerId > 0) ChooseAvatar(m_pendingPlayerId);
            break;
        case Step::Confirming:
            // Zero or more means a retry is due. After the second failure it starts at 2 s; with
            // frames of 0.5 s it reads 1.5, 1, 0.5, 0 and then -0.5, where Confirm is called. It
            // stays negative after that, so the request goes out once.
            if (m_step == Step::Confirming && m_retryIn >= 0) {
                m_retryIn -= delta;
                if (m_retryIn < 0) Confirm();
            }
            break;
        case Step::Meeting: Meet(); break;
        case Step::Failed: return;
        case Step::Playing: WatchDrop(); return;
    }
    // The step is read again because the calls above may have changed it in this frame. Only auto
    // play has the limit; a person at the window may wait for the partner as long as they like.
    if (m_step != Step::Playing && m_step != Step::Failed && m_auto && m_waited > MeetTimeoutSeconds)
        Fail("the partner did not come to room " + m_roomName + " in time");
}

}  // namespace desktop
