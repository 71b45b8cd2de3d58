/*
 * Keeps the user's records in memory and in step with two sources: the files under the user
 * folder, read at wake-up, and the server's answers, applied by the Response methods. The login
 * readers are free functions shared by Response and Check pairs: they fill local copies, and a
 * Response stores the copies once the whole entry has been read without error. User status must
 * load before the localised texts, because its language picks the table. Screens then use the
 * stored state to announce bonuses, colour name plates and run the ticket countdown. Static hooks
 * connect this code to the scene manager, the API client and the upload, and each is tested before
 * it is called.
 */
#include "data/UserDataManager.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "api/AnalyticsStore.h"
#include "app/GameManager.h"
#include "app/NotificationManager.h"
#include "base/FileUtil.h"
#include "base/MessagePresenter.h"
#include "base/StringUtil.h"
#include "base/UnixTimeUtil.h"
#include "data/FileIOManager.h"
#include "data/GroupRoomState.h"
#include "data/MasterDataManager.h"
#include "data/UserDramaSaveData.h"
#include "engine/SceneStateManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/MsgPackDocument.h"
#include "platform/log/Log.h"

namespace game {

using platform::Value;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// The constant exists for the side effect of its initialiser: Add is called while it is
// initialised, and the comma operator then yields true. The hooks are static and outlive a manager
// instance, so the registered function empties them together. A new static hook belongs in this
// list too.
const bool kResetRegistered = (platform::StaticRegistry::Add([] {
                                   UserDataManager::TicketRefillRequester = nullptr;
                                   UserDataManager::ActiveSceneName = nullptr;
                                   UserDataManager::ShowNotice = nullptr;
                                   UserDataManager::RemoteUploadHook = nullptr;
                               }),
                               true);

// The text with each "{0}" replaced by the value.
std::string WithArgument(std::string text, const std::string& value) {
    // The argument is named "0" without braces; the text holds it as "{0}".
    return StringUtil::WithArgument(std::move(text), "0", value);
}

// Called while an answer is being applied, so each missing piece ends in a quiet return and not an
// error. The key is tested with ExistI18NKey before I18N is called for it.
void NoticePointGain(std::int64_t gain) {
    if (gain <= 0) return;
    if (UserDataManager::ActiveSceneName && UserDataManager::ActiveSceneName() == "MiniGamesScene") return;
    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->ExistI18NKey(UserDataManager::PointGainKey)) return;
    const std::string message =
        WithArgument(master->I18N(UserDataManager::PointGainKey), std::to_string(gain));
    // Calling an empty std::function throws, so the unset hook is tested first and the gain goes
    // to the log.
    if (!UserDataManager::ShowNotice) {
        Log::Info("Points gained: {} (no scene manager shows the notice)", gain);
        return;
    }
    UserDataManager::ShowNotice(message);
}

platform::Status WrongKind(const char* key) {
    return platform::MakeError(platform::ErrorCode::Format,
                               std::string("\"") + key + "\" has the wrong kind");
}

// Reads an int key when present; a present key of another kind is an error.
template <class Node>
platform::Status ReadInt(const Node& map, const char* key, std::int32_t& into) {
    // The result is held with auto and used only through its truth test and the arrow, so one body
    // serves both node types instantiated at the end of the file. A missing key returns success
    // and leaves the target as it was.
    const auto v = map.Find(key);
    if (!v) return {};
    const auto n = v->GetInteger();
    // The range is tested on the wide integer before the cast, so 2147483648 is an error and does
    // not wrap to a negative count.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return WrongKind(key);
    into = static_cast<std::int32_t>(*n);
    return {};
}

// The flag is set to true when the key is found and is not otherwise touched. A caller can
// therefore pass one flag through several reads and learn whether at least one key was there.
platform::Status ReadText(const Value& map, const char* key, std::string& into, bool& present) {
    const Value* v = map.Find(key);
    if (!v) return {};
    const std::string* s = v->GetString();
    if (!s) return WrongKind(key);
    into = *s;
    present = true;
    return {};
}

platform::Status ReadBool(const Value& map, const char* key, bool& into) {
    const Value* v = map.Find(key);
    if (!v) return {};
    const auto b = v->GetBool();
    if (!b) return WrongKind(key);
    into = *b;
    return {};
}

// Overwrites the counts the entry names and keeps the others: {"ticket": 2} read into 5 rubies and
// 1 ticket gives 5 rubies and 2 tickets. The ticket is written before the ruby is checked, so a
// bad ruby leaves a half-read amount; pass a copy.
template <class Node>
platform::Status ReadBonus(const Node& map, BonusAmount& into) {
    const auto bonus = map.Find("bonus");
    if (!bonus || !bonus->IsMap()) return {};
    if (auto st = ReadInt(*bonus, "ticket", into.Ticket); !st) return st;
    return ReadInt(*bonus, "ruby", into.Ruby);
}

// Handed to the notification manager as its source of texts. The language is taken from the user
// status on each call, so a later call follows a changed language. The text is returned as a copy,
// and a missing manager, table or key gives none.
std::optional<std::string> LookupText(std::string_view key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    if (!master || !users) return std::nullopt;
    const I18nMaster* table = master->GetI18nMaster(users->UserStatus().Lang);
    if (!table) return std::nullopt;
    const std::string* text = table->Find(key);
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace

// A second instance returns before it loads anything, so it does not read the files again or arm
// another reminder.
void UserDataManager::Awake() {
    if (DestroyIfNotInstance()) return;
    LoadUserStatusData();
    LoadUserLocalData();
    LoadAnalyticsData();
    if (MasterDataManager* master = MasterDataManager::Instance()) master->LoadI18nMaster(UserStatus().Lang);
    if (NotificationManager* notifications = NotificationManager::Instance())
        notifications->ArmWeekReminder(LookupText);
}

std::string UserDataManager::UserDataRootPath() {
    return FileUtil::CombinePath({FileIOManagerBase::PersistentDataPath(), "usr"});
}
std::string UserDataManager::UserStatusDataPath() {
    return FileUtil::CombinePath({UserDataRootPath(), "user_status"});
}
// A folder that cannot be created is only logged and the path is returned all the same, so callers
// must still expect the read or write to fail.
std::string UserDataManager::UserLocalDataPath() {
    const std::string path = FileUtil::CombinePath({UserDataRootPath(), UserLocalData::FileName});
    if (auto st = FileUtil::CreateParentDirectory(path); !st)
        Log::Warning("The user folder {} cannot be created: {}", UserDataRootPath(), st.Message());
    return path;
}
std::string UserDataManager::AnalyticsDataPath() {
    return FileUtil::CombinePath({UserDataRootPath(), AnalyticsStore::FileName});
}

void UserDataManager::LoadUserStatusData() {
    FileIOManagerBase io;
    m_userStatus = UserProfileRecord::Load(io, UserStatusDataPath());
}

// The record carries the path it is written to, so the path is set again before each write. With
// no status loaded, UserStatus() makes an empty record and that is what gets written.
bool UserDataManager::SaveUserStatusData() {
    UserProfileRecord& status = UserStatus();
    status.Path = UserStatusDataPath();
    return FileIOManagerBase().WriteBinary(status);
}

void UserDataManager::LoadUserLocalData() {
    FileIOManagerBase io;
    m_userLocal = UserLocalData::Load(io, UserLocalDataPath());
}

bool UserDataManager::SaveUserLocalData() {
    FileIOManagerBase io;
    return UserLocal().Save(io, UserLocalDataPath());
}

void UserDataManager::LoadAnalyticsData() { AnalyticsStore::Pending(); }

bool UserDataManager::SaveAnalyticsData() { return AnalyticsStore::Save(); }

// Removes the files only. The method is static and touches no member, so the records already in
// memory stay as they are.
void UserDataManager::DeleteUserData() {
    if (auto st = FileUtil::DeleteDirectoryRecursive(UserDataRootPath()); !st)
        Log::Warning("The user folder cannot be deleted: {}", st.Message());
}

// Returns the stored record itself, not a copy: a change made through the reference is what the
// next save writes. Creating it on demand means the optional is never dereferenced while empty.
UserProfileRecord& UserDataManager::UserStatus() {
    if (!m_userStatus) m_userStatus.emplace();
    return *m_userStatus;
}

UserLocalData& UserDataManager::UserLocal() {
    if (!m_userLocal) m_userLocal.emplace();
    return *m_userLocal;
}

// The entry is unpacked before anything changes, and the old points are read before the record is
// replaced; read afterwards, the gain would come out as zero. Going from 120 to 150 points
// announces 30, while a drop gives a negative gain and no notice. A failed save does not turn the
// answer into an error.
template <class Node>
platform::Status UserDataManager::ResponseUserStatusRequest(const Node& entry) {
    auto record = UserProfileRecord::Unpack(entry);
    if (!record) return record.Err();
    const std::int64_t before = UserStatus().Point;
    m_userStatus = std::move(record.Value());
    m_userStatus->Path = UserStatusDataPath();
    m_hasUserStatus = true;
    NoticePointGain(std::int64_t{m_userStatus->Point} - before);
    SaveUserStatusData();
    return {};
}

namespace {

// The readers of the login's entries: each reads into the fields it is given, which hold the
// current values (a key the entry lacks keeps its value); an error leaves them half-read, so
// the callers read into copies.

struct LoginFields {
    // The callers fill this struct by position, so the order of the fields must match their
    // initialiser lists. The two int flags have the same type, and swapping them would still
    // compile.
    BonusAmount Bonus;
    std::int32_t IsFinishTutorial = 0;
    std::int32_t IsExistPlayer = 0;
    std::string VoiceChatAppId;
    bool IsVoicechatEnabled = false;
};

platform::Status ReadLoginBonus(const Value& value, LoginFields& into) {
    if (!value.IsMap()) return {};
    if (auto st = ReadBonus(value, into.Bonus); !st) return st;
    if (auto st = ReadInt(value, "is_finish_tutorial", into.IsFinishTutorial); !st) return st;
    if (auto st = ReadInt(value, "is_exist_player", into.IsExistPlayer); !st) return st;
    // The id may arrive as text or as a number, and a number is stored as its decimal text: 12345
    // becomes "12345". A value of another kind is an error.
    if (const Value* id = value.Find(UserDataManager::VoiceChatAppIdKey)) {
        if (const std::string* s = id->GetString()) {
            into.VoiceChatAppId = *s;
        } else if (const auto n = id->GetInteger()) {
            into.VoiceChatAppId = std::to_string(*n);
        } else {
            return WrongKind(UserDataManager::VoiceChatAppIdKey);
        }
    }
    // The switch travels as an int. It starts from the current state so that a missing key keeps
    // it, and only 1 turns it on: 0 and 2 both give off.
    std::int32_t enabled = into.IsVoicechatEnabled ? 1 : 0;
    if (auto st = ReadInt(value, "is_voicechat_enabled", enabled); !st) return st;
    into.IsVoicechatEnabled = enabled == 1;
    return {};
}

// None when the entry holds none of the invite's keys.
platform::Status ReadInviteData(const Value& value, std::optional<InviteData>& into) {
    // Emptied before the kind is checked, so a value that is not a map also ends as none.
    into.reset();
    if (!value.IsMap()) return {};
    InviteData invite;
    bool any = false;
    if (auto st = ReadText(value, "title", invite.Title, any); !st) return st;
    if (auto st = ReadText(value, "message", invite.Text, any); !st) return st;
    if (auto st = ReadText(value, "action_text", invite.ActionText, any); !st) return st;
    if (auto st = ReadText(value, "deeplink", invite.DeepLink, any); !st) return st;
    if (const Value* referrer = value.Find("referrer")) {
        // The key alone makes the invite exist. A referrer that is not a map adds no pairs and is
        // no error, but a pair whose value is not text fails the whole entry.
        any = true;
        if (const auto* pairs = referrer->GetMap()) {
            for (const auto& [k, v] : *pairs) {
                const std::string* text = v.GetString();
                if (!text) return WrongKind("referrer");
                invite.Referrer[k.ToString()] = *text;
            }
        }
    }
    // {"title": "Hi"} gives an invite whose other texts are empty, while a map without these keys
    // gives none.
    if (any) into = std::move(invite);
    return {};
}

// Starts from defaults and not from the caller's values: {"bonus": 3} gives 3 with the default
// network, whatever was held before. The network name is read from the "deeplink" key. The flag
// ReadText asks for is not needed here.
platform::Status ReadVideoBonus(const Value& value, std::int32_t& bonus, std::string& network) {
    bonus = 0;
    network = UserDataManager::FirstVideoNetwork;
    if (!value.IsMap()) return {};
    if (auto st = ReadInt(value, "bonus", bonus); !st) return st;
    bool present = false;
    return ReadText(value, "deeplink", network, present);
}

platform::Status ReadAdConfig(const Value& value, bool& rewarded, bool& video) {
    if (!value.IsMap()) return {};
    if (auto st = ReadBool(value, UserDataManager::RewardedAdsKey, rewarded); !st) return st;
    return ReadBool(value, UserDataManager::VideoAdsKey, video);
}

// A map's "dramas" replace the list; a map without them empties it.
platform::Status ReadAdURL(const Value& value, std::vector<AdData>& into) {
    if (!value.IsMap()) return {};
    // Cleared only after the value has proved to be a map, so another kind of value leaves the
    // list alone.
    into.clear();
    const Value* dramas = value.Find("dramas");
    if (!dramas) return {};
    const auto* list = dramas->GetArray();
    if (!list) return WrongKind("dramas");
    for (const Value& entry : *list) {
        if (!entry.IsMap()) return WrongKind("dramas");
        AdData ad;
        bool present = false;
        // Pairs each key with the field it fills. The pointers lead into the local entry, which is
        // moved into the list only after they were last used. A missing key leaves its field
        // empty.
        for (auto [key, field] : {std::pair<const char*, std::string*>{"title_key", &ad.Title},
                                  {"detail_key", &ad.Detail},
                                  {"image", &ad.Image},
                                  {"package_name", &ad.PackageName},
                                  {"url", &ad.Url}})
            if (auto st = ReadText(entry, key, *field, present); !st) return st;
        if (const Value* at = entry.Find("at")) {
            const auto* items = at->GetArray();
            if (!items) return WrongKind("at");
            for (const Value& item : *items) {
                const std::string* text = item.GetString();
                if (!text) return WrongKind("at");
                ad.AtList.push_back(*text);
            }
        }
        if (auto st = ReadInt(entry, "weight", ad.Weight); !st) return st;
        into.push_back(std::move(ad));
    }
    return {};
}

}  // namespace

// Seeds the struct with the current fields, reads over it and copies back only on success, so a
// wrong kind in the last key cannot leave the first ones applied.
platform::Status UserDataManager::ResponseLoginBonus(const platform::Value& value) {
    LoginFields read{loginBonus, isFinishTutorial, isExistPlayer, VoiceChatAppId, IsVoicechatEnabled};
    if (auto st = ReadLoginBonus(value, read); !st) return st;
    loginBonus = read.Bonus;
    isFinishTutorial = read.IsFinishTutorial;
    isExistPlayer = read.IsExistPlayer;
    VoiceChatAppId = std::move(read.VoiceChatAppId);
    IsVoicechatEnabled = read.IsVoicechatEnabled;
    return {};
}

// Runs the same reader from the same starting values as ResponseLoginBonus, so both accept and
// refuse the same entries; the result is dropped.
platform::Status UserDataManager::CheckLoginBonus(const platform::Value& value) const {
    LoginFields read{loginBonus, isFinishTutorial, isExistPlayer, VoiceChatAppId, IsVoicechatEnabled};
    return ReadLoginBonus(value, read);
}

platform::Status UserDataManager::ResponseInviteData(const platform::Value& value) {
    // The namespace is spelled out because inside the class the plain name means the member of the
    // same name.
    std::optional<game::InviteData> read;
    if (auto st = ReadInviteData(value, read); !st) return st;
    InviteData = std::move(read);
    return {};
}

platform::Status UserDataManager::CheckInviteData(const platform::Value& value) {
    std::optional<game::InviteData> read;
    return ReadInviteData(value, read);
}

platform::Status UserDataManager::ResponseVideoBonus(const platform::Value& value) {
    std::int32_t bonus = 0;
    std::string network;
    if (auto st = ReadVideoBonus(value, bonus, network); !st) return st;
    VideoBonus = bonus;
    VideoAdNetwork = std::move(network);
    return {};
}

platform::Status UserDataManager::CheckVideoBonus(const platform::Value& value) {
    std::int32_t bonus = 0;
    std::string network;
    return ReadVideoBonus(value, bonus, network);
}

// The counts replace the pending ones and are not added to them: {"ruby": 2} inside "bonus", read
// over 1 ruby and 3 tickets, leaves 2 rubies and 3 tickets.
template <class Node>
platform::Status UserDataManager::ResponseEpisodeBonus(const Node& value) {
    if (!value.IsMap()) return {};
    // Both counts or neither: a bad one leaves the pending bonus as it was.
    BonusAmount read = episodeBonus;
    if (auto st = ReadBonus(value, read); !st) return st;
    episodeBonus = read;
    return {};
}

namespace {

// Holds localisation keys, not the texts themselves; AnnounceBonus looks them up when it shows the
// message.
struct BonusTexts {
    const char* Title;
    const char* OneRuby;
    const char* ManyRubies;  // "{0}": the rubies
};

// Shows the pending bonus's rubies and clears the bonus; the callback runs once the message is
// dismissed, or at once when there is nothing to show or nothing to show it with.
void AnnounceBonus(BonusAmount& bonus, const BonusTexts& texts, std::function<void()> callback) {
    const std::int32_t rubies = bonus.Ruby;
    // On this path the bonus is not cleared, so it stays pending, tickets included. The callback
    // still runs, because the caller's flow continues from it.
    if (rubies < 1 || !MessagePresenter::Installed()) {
        if (callback) callback();
        return;
    }
    const std::string message =
        rubies == 1 ? MasterDataManager::Localised(texts.OneRuby)
                    : WithArgument(MasterDataManager::Localised(texts.ManyRubies), std::to_string(rubies));
    // Cleared before the message is shown, so code that runs from Show or the callback finds
    // nothing pending and cannot announce it twice. The whole amount goes: 2 rubies and 1 ticket
    // show "2" and leave neither.
    bonus = {};
    MessagePresenter::Show(message, MasterDataManager::Localised(texts.Title), std::move(callback));
}

}  // namespace

void UserDataManager::AnnounceEpisodeBonus(std::function<void()> callback) {
    AnnounceBonus(episodeBonus,
                  {"CHAPTER_COMPLETE_BONUS_TITLE", "CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE",
                   "CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE"},
                  std::move(callback));
}

void UserDataManager::AnnounceLoginBonus(std::function<void()> callback) {
    AnnounceBonus(loginBonus, {"LOGIN_BONUS_TITLE", "LOGIN_BONUS_RUBY_MESSAGE", "LOGIN_BONUS_RUBIES_MESSAGE"},
                  std::move(callback));
}

void UserDataManager::SetGameClearInfo(const ClearBonusEntry& clearBonus, const VideoBonusEntry& videoBonus,
                                       const ClearEndingInfo& ending) {
    m_episodeClearBonus = clearBonus;
    m_episodeClearVideoBonus = videoBonus;
    m_episodeClearEnding = ending;
}

void UserDataManager::ClearGameClearInfo() {
    m_episodeClearBonus = {};
    m_episodeClearVideoBonus = {};
    m_episodeClearEnding = {};
}

template <class Node>
platform::Status UserDataManager::ResponseEpisodeSchedule(const Node& answer) {
    // Stored before the answer is looked at, so an answer without the schedule entry means
    // available, with no ruby, day or time stamp from an earlier episode.
    UserStoryStatus = StoryStatus{true, 0, 0, 0};
    if (!answer.IsMap()) return {};
    const auto schedule = answer.Find("040002");
    if (!schedule || !schedule->IsMap()) return {};
    if (const auto available = schedule->Find("available")) {
        const auto b = available->GetBool();
        if (!b) return WrongKind("available");
        UserStoryStatus.Available = *b;
    }
    if (auto st = ReadInt(*schedule, "ruby", UserStoryStatus.Ruby); !st) return st;
    if (auto st = ReadInt(*schedule, "day", UserStoryStatus.Day); !st) return st;
    return ReadInt(*schedule, "next_ts", UserStoryStatus.NextTimestamp);
}

platform::Status UserDataManager::ResponseAdConfig(const platform::Value& value) {
    bool rewarded = m_isRewardedAdsEnabled, video = m_isVideoAdsEnabled;
    if (auto st = ReadAdConfig(value, rewarded, video); !st) return st;
    // ReadAdConfig also returns success for a value that is not a map; leaving here keeps the
    // switches from being logged as if they had been received.
    if (!value.IsMap()) return {};
    m_isRewardedAdsEnabled = rewarded;
    m_isVideoAdsEnabled = video;
    Log::Info("Rewarded ads of the second network: {}", m_isRewardedAdsEnabled);
    Log::Info("Rewarded ads of the first network: {}", m_isVideoAdsEnabled);
    return {};
}

platform::Status UserDataManager::CheckAdConfig(const platform::Value& value) const {
    bool rewarded = m_isRewardedAdsEnabled, video = m_isVideoAdsEnabled;
    return ReadAdConfig(value, rewarded, video);
}

platform::Status UserDataManager::ResponseAdURL(const platform::Value& value) {
    // Starts from the current list because ReadAdURL leaves its target alone for a value that is
    // not a map; an empty start would wipe the list in that case.
    std::vector<AdData> read = AdDataList;
    if (auto st = ReadAdURL(value, read); !st) return st;
    AdDataList = std::move(read);
    return {};
}

platform::Status UserDataManager::CheckAdURL(const platform::Value& value) {
    std::vector<AdData> read;
    return ReadAdURL(value, read);
}

BadgeRecord& UserDataManager::MiniGameStatus() {
    if (!m_miniGameStatus) m_miniGameStatus.emplace();
    return *m_miniGameStatus;
}

platform::Status UserDataManager::ResponseMiniGameStatus(const platform::Value& answer) {
    // Dropped first, so neither a missing entry nor one that fails to unpack leaves the previous
    // badge record in place.
    m_miniGameStatus.reset();
    const Value* entry = answer.IsMap() ? answer.Find("013003") : nullptr;
    if (!entry) return {};
    auto record = BadgeRecord::Unpack(*entry);
    if (!record) return record.Err();
    m_miniGameStatus = std::move(record.Value());
    return {};
}

template <class Node>
platform::Status UserDataManager::ResponseUserPlayerData(const Node& value) {
    auto record = PlayerEndingSaveData::Unpack(value);
    if (!record) return record.Err();
    PlayerData = std::move(record.Value());
    return {};
}

// Sorts the records by comparing their matching identifier with the one in the user status, so the
// status has to be current before this runs. Nothing is cleared first: an array holding only the
// partner's record keeps the own one read earlier.
template <class Node>
platform::Status UserDataManager::ResponseUserScenarioSaveDataIndividual(const Node& value) {
    if (!value.IsArray()) return WrongKind("050019");
    const std::string& own = UserStatus().MatchingIdentifier;
    for (std::size_t i = 0; i < value.Size(); ++i) {
        const auto& entry = value.At(i);
        auto record = IndividualScenarioSaveData::Unpack(entry);
        if (!record) return record.Err();
        if (record->MatchingIdentifier == own) {
            UserScenarioSaveDataIndividual = std::move(record.Value());
        } else {
            PartnerUserScenarioSaveDataIndividual = std::move(record.Value());
        }
    }
    return {};
}

void UserDataManager::SetCharacterName(const std::string& name) {
    UserLocal().DefaultName(name);
    SaveUserLocalData();
    GameManager* game = GameManager::Instance();
    if (game && game->LoadedDramaSaveData) {
        game->LoadedDramaSaveData->NickName = name;
        game->LoadedDramaSaveData->IsDirty = true;
        // A save without a path has no file yet, so the name stays in memory, marked dirty. A
        // failed write is logged and does not stop the upload or the redraw.
        if (!game->LoadedDramaSaveData->Path.empty() && !game->WriteData(*game->LoadedDramaSaveData))
            Log::Error("The drama save with the new name could not be written: {}",
                       game->LoadedDramaSaveData->Path);
    }
    if (RemoteUploadHook)
        RemoteUploadHook();
    else
        Log::Info("The new name is uploaded with the next save: no upload is installed");
    // Comes last, so that the redrawn texts find the new name already stored.
    if (game && game->engine) SceneStateManager::ReapplyState(game->engine.Get());
}

std::string UserDataManager::GetNamePlateColor(const std::string& characterId,
                                               const std::string& speaker) const {
    const GroupRoomState* group = GroupRoomState::Current();
    const bool solo = !group || !group->IsConnected();
    // rfind with position 0 tests only the start of the text: "[name:x]" matches, "Hi [name:x]"
    // does not.
    if (solo && speaker.rfind("[name:", 0) == 0) return "red";
    // The own record is tested before the partner's, so when both play the same character the
    // plate is red. An empty own id is ruled out, or a speaker without a character id would match
    // it.
    if (UserScenarioSaveDataIndividual && !UserScenarioSaveDataIndividual->GetCharacterId().empty() &&
        UserScenarioSaveDataIndividual->GetCharacterId() == characterId)
        return "red";
    if (PartnerUserScenarioSaveDataIndividual &&
        PartnerUserScenarioSaveDataIndividual->GetCharacterId() == characterId)
        return "blue";
    return "gray";
}

bool UserDataManager::EqualPlayerResourceId(const std::string& characterId) const {
    return UserScenarioSaveDataIndividual && UserScenarioSaveDataIndividual->GetCharacterId() == characterId;
}

bool UserDataManager::ShouldSwapLocation() const {
    if (!CharacterNodeIds || CharacterNodeIds->empty() || !UserScenarioSaveDataIndividual) return false;
    // Only the first non-empty id decides. With the ids "", "a" and "b", an own character "b"
    // gives true and "a" gives false; a list of empty ids gives false.
    for (const std::string& id : *CharacterNodeIds)
        if (!id.empty()) return UserScenarioSaveDataIndividual->GetCharacterId() != id;
    return false;
}

// Rounds down to whole seconds, so at 1000.9 a stamp of 1001 is still one second away.
std::int64_t UserDataManager::Now() {
    return static_cast<std::int64_t>(std::floor(UnixTimeUtil::GetUnixTimeNow()));
}

bool UserDataManager::IsRefillingTicket() { return UserStatus().FreeTicketTimeStamp > 0; }

// Zero or negative once the stamp has passed. The stamp is widened to 64 bits before the
// subtraction.
std::int64_t UserDataManager::GetTimeTillRefillTicekt() {
    return static_cast<std::int64_t>(UserStatus().FreeTicketTimeStamp) - Now();
}

std::int64_t UserDataManager::GetTimeTillVideoBonus() {
    return static_cast<std::int64_t>(UserStatus().VideoBonusTimeStamp) - Now();
}

void UserDataManager::ActivateTicketRefillTimer() {
    // A second countdown beside the first would send the refill request twice.
    if (m_refillTimer.IsValid() && !m_refillTimer.IsDone()) StopRoutine(m_refillTimer);
    // The handle must be kept, as the next call uses it to stop this countdown.
    m_refillTimer = StartRoutine(GiftTicketCountDownTimer());
}

// Polls twice a second in two phases: first until the status holds a refill time stamp, then until
// that time is reached. The status is read afresh on each pass, so a stamp changed by a server
// answer moves the end of the wait.
Routine UserDataManager::GiftTicketCountDownTimer() {
    while (!IsRefillingTicket()) co_yield Wait::SecondsRealtime(0.5);
    // Has to follow the first wait: without a time stamp the time left would be a large negative
    // number.
    if (NotificationManager* notifications = NotificationManager::Instance())
        notifications->ArmTicketRefill(GetTimeTillRefillTicekt(), LookupText);
    while (true) {
        if (GetTimeTillRefillTicekt() < 1) {
            // The request goes out once and the routine ends; the next refill needs
            // ActivateTicketRefillTimer again.
            if (TicketRefillRequester) TicketRefillRequester();
            co_return;
        }
        co_yield Wait::SecondsRealtime(0.5);
    }
}

// Uses find because the subscript operator would insert a zero entry for an unknown id and is not
// available on a const map.
std::int32_t UserDataManager::GetLocalProductNum(std::int32_t productId) const {
    const auto it = m_localProducts.find(productId);
    return it == m_localProducts.end() ? 0 : it->second;
}

// What the server's answers are read from: Values (tests, saved tables) and views into the answer
// document.
template platform::Status UserDataManager::ResponseUserStatusRequest(const platform::Value& entry);
template platform::Status UserDataManager::ResponseEpisodeBonus(const platform::Value& value);
template platform::Status UserDataManager::ResponseEpisodeSchedule(const platform::Value& answer);
template platform::Status UserDataManager::ResponseUserPlayerData(const platform::Value& value);
template platform::Status UserDataManager::ResponseUserScenarioSaveDataIndividual(const platform::Value& value);
// The template bodies live in this .cpp, so other units can link only to the instantiations listed
// here. A further node type, or a new templated reader, needs its own lines.
template platform::Status UserDataManager::ResponseUserStatusRequest(const platform::formats::MsgPackView& entry);
template platform::Status UserDataManager::ResponseEpisodeBonus(const platform::formats::MsgPackView& value);
template platform::Status UserDataManager::ResponseEpisodeSchedule(const platform::formats::MsgPackView& answer);
template platform::Status UserDataManager::ResponseUserPlayerData(const platform::formats::MsgPackView& value);
template platform::Status UserDataManager::ResponseUserScenarioSaveDataIndividual(const platform::formats::MsgPackView& value);

}  // namespace game
