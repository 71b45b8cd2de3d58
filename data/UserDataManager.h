// UserDataManager: everything the game knows about its user apart from the game saves. A
// manager of the global scene. It reads the user files under "usr" at start-up (the user
// status, the per-device settings, the pending analytics), keeps them current from the
// server's answers, runs the ticket-refill countdown and holds the bonuses waiting to be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ManagerSingleton.h"
#include "data/GameClearInfo.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MiniGameRecords.h"
#include "data/PlayerEndingSaveData.h"
#include "data/UserLocalData.h"
#include "data/UserProfileRecord.h"
#include "platform/routine/Routine.h"

namespace game {

struct BonusAmount {
    std::int32_t Ruby = 0;
    std::int32_t Ticket = 0;
};

struct StoryStatus {
    bool Available = false;
    std::int32_t Ruby = 0;
    std::int32_t Day = 0;
    std::int32_t NextTimestamp = 0;
};

struct InviteData {
    std::string Title;
    std::string Text;
    std::string ActionText;
    std::string DeepLink;
    std::unordered_map<std::string, std::string> Referrer;
};

// A cross-promotion entry of the login answer; Title and Detail are localised-text keys, Weight
// the entry's share in a weighted random pick.
struct AdData {
    std::string Url;
    std::string Title;
    std::string Detail;
    std::string Image;
    std::string PackageName;
    std::int32_t Weight = 0;
    std::vector<std::string> AtList;
};

class UserDataManager : public ManagerSingleton<UserDataManager> {
    PF_COMPONENT(UserDataManager, ManagerSingleton<UserDataManager>)

public:
    // Sends the ticket-refill request to the server; set by the API client. The countdown
    // calls it once when the refill is due.
    static inline std::function<void()> TicketRefillRequester;
    // The scene manager's side of the points notice, set when it wakes (the scenes and the
    // modals sit above data/): the active scene's name, and a message modal with no title, an
    // OK that does nothing, no cancel and the other modals hidden. Unset, a notice is only
    // logged.
    static inline std::function<std::string()> ActiveSceneName;
    static inline std::function<void(const std::string& message)> ShowNotice;
    static constexpr const char* PointGainKey = "POINT_GET_COMPLETE";  // "{0}": the points gained
    // Sends the loaded saves to the server (the game manager installs its upload, which sits
    // above data/); a changed name calls it. Unset, the upload is left for later.
    static void SetRemoteUploadHook(std::function<void()> upload) { RemoteUploadHook = std::move(upload); }
    static inline std::function<void()> RemoteUploadHook;

    // Loads the user files, then the user's localised texts, then arms the week reminder.
    void Awake() override;

    static std::string UserDataRootPath();
    static std::string UserStatusDataPath();
    // Creates the "usr" folder when it is missing.
    static std::string UserLocalDataPath();
    static std::string AnalyticsDataPath();

    // A missing or bad file leaves the empty record (logged).
    void LoadUserStatusData();
    bool SaveUserStatusData();
    void LoadUserLocalData();
    bool SaveUserLocalData();
    // The analytics store keeps the loaded records unless their JSON passes 100,000 bytes.
    void LoadAnalyticsData();
    bool SaveAnalyticsData();
    static void DeleteUserData();

    // The user status from the server; created empty on first read.
    UserProfileRecord& UserStatus();
    void UserStatus(UserProfileRecord status) {
        m_userStatus = std::move(status);
        m_hasUserStatus = true;
    }
    // True once a status was stored, by the server's reply or the setter above; an empty one
    // made by a read, or one loaded from the file, does not count.
    bool HasUserStatus() const { return m_hasUserStatus; }
    UserLocalData& UserLocal();

    // The server's "050001" entry replaces the user status and is saved; an entry that does
    // not unpack is an error and changes nothing. When the points rose, the notice of
    // PointGainKey tells the gain, unless the mini-games scene is open or the user's language
    // has no such text.
    template <class Node>
    platform::Status ResponseUserStatusRequest(const Node& entry);
    // Each reads a map; another kind of value changes nothing. A key of the wrong kind is an
    // error and changes nothing. Each Check reads the same way and changes nothing at all, so
    // that a whole answer can be read before any of it is applied.
    platform::Status ResponseLoginBonus(const platform::Value& value);
    platform::Status CheckLoginBonus(const platform::Value& value) const;
    platform::Status ResponseInviteData(const platform::Value& value);
    static platform::Status CheckInviteData(const platform::Value& value);
    platform::Status ResponseVideoBonus(const platform::Value& value);
    static platform::Status CheckVideoBonus(const platform::Value& value);
    template <class Node>
    platform::Status ResponseEpisodeBonus(const Node& value);
    // The whole answer of an episode start (a Value or the answer document's view); its
    // "040002" entry is the schedule.
    template <class Node>
    platform::Status ResponseEpisodeSchedule(const Node& answer);
    // The login's "020009" map: the two rewarded-video network switches (each logged).
    platform::Status ResponseAdConfig(const platform::Value& value);
    platform::Status CheckAdConfig(const platform::Value& value) const;
    // The login's "010004" map: its "dramas" replace AdDataList, in order.
    platform::Status ResponseAdURL(const platform::Value& value);
    static platform::Status CheckAdURL(const platform::Value& value);
    // The whole login answer: its "013003" badge record becomes MiniGameStatus; without one
    // the status is none until read.
    platform::Status ResponseMiniGameStatus(const platform::Value& answer);
    // "010009": the player's ending state.
    template <class Node>
    platform::Status ResponseUserPlayerData(const Node& value);
    // "050019": an array of group-play records; the one under the user's matching identifier is
    // the own record, any other the partner's (a later one replaces an earlier one). A bad
    // record is an error and leaves the records read before it.
    template <class Node>
    platform::Status ResponseUserScenarioSaveDataIndividual(const Node& value);
    // The room confirmation's partner data (any record with the six fields CopyFrom takes);
    // nothing for null.
    template <class Source>
    void SetPlayerData(Source* partner) {
        if (!partner) return;
        if (!PlayerData) PlayerData.emplace();
        PlayerData->CopyFrom(partner);
    }

    // Stores the name in the local settings and saves them; writes it as the nickname of the
    // loaded drama save, marked dirty, and uploads the saves (RemoteUploadHook); then presents
    // the running scenario's state again so that texts showing the name are redrawn.
    void SetCharacterName(const std::string& name);
    // The colour key of a speaker's name plate: "red" for the player (a "[name:" speaker in a
    // solo game, or the own group-play character), "blue" for the partner's character, else
    // "gray". A game is solo while no group-play room is connected.
    std::string GetNamePlateColor(const std::string& characterId, const std::string& speaker) const;
    // The own group-play record exists and its character id is the given one.
    bool EqualPlayerResourceId(const std::string& characterId) const;
    // The avatar scene's first non-empty node id is not the own character: the stage swaps the
    // two players' places. False without node ids or without the own record.
    bool ShouldSwapLocation() const;

    bool HasLoginBonus() const { return HasBonus(loginBonus); }
    bool HasEpisodeBonus() const { return HasBonus(episodeBonus); }
    // With at least one ruby pending: shows the chapter-complete bonus (its title and the
    // one-ruby or the many-rubies text), clears the pending episode bonus and runs the callback
    // once the message is confirmed. Otherwise (or without a presenter) it runs at once.
    void AnnounceEpisodeBonus(std::function<void()> callback);
    // The same for the login bonus, with the login texts.
    void AnnounceLoginBonus(std::function<void()> callback);

    // The bonuses and the ending of the chapter just cleared, kept until the chapter end
    // clears them.
    void SetGameClearInfo(const ClearBonusEntry& clearBonus, const VideoBonusEntry& videoBonus,
                          const ClearEndingInfo& ending);
    void ClearGameClearInfo();
    const ClearBonusEntry& EpisodeClearBonusData() const { return m_episodeClearBonus; }
    const VideoBonusEntry& EpisodeClearVideoBonusData() const { return m_episodeClearVideoBonus; }
    const ClearEndingInfo& EpisodeClearEndingInfo() const { return m_episodeClearEnding; }
    bool GetIsFinishTutorial() const { return isFinishTutorial > 0; }
    bool GetIsExistPlayer() const { return isExistPlayer > 0; }
    bool IsRefillingTicket();
    // Seconds from now to the next free ticket.
    std::int64_t GetTimeTillRefillTicekt();
    bool IsVideoBonusAvailable() const { return VideoBonus > 0; }
    // Seconds from now to the time the next video bonus can be taken.
    std::int64_t GetTimeTillVideoBonus();
    // Both restart the refill countdown; a running countdown is stopped first. The video-bonus
    // countdown needs no timer: it is read from its time stamp (GetTimeTillVideoBonus).
    void ActivateTicketRefillTimer();
    void ActivateAllTimer() {
        ++m_timerActivations;
        ActivateTicketRefillTimer();
    }
    // How often ActivateAllTimer ran (the login runs it after each of its logins).
    int TimerActivations() const { return m_timerActivations; }

    // Product id -> count owned, as the local-product answer gives them.
    std::unordered_map<std::int32_t, std::int32_t>& LocalProducts() { return m_localProducts; }
    // 0 for a product id the answer did not list.
    std::int32_t GetLocalProductNum(std::int32_t productId) const;

    BonusAmount loginBonus;
    BonusAmount episodeBonus;
    std::int32_t isFinishTutorial = 0;
    std::int32_t isExistPlayer = 0;
    std::string VoiceChatAppId;
    bool IsVoicechatEnabled = false;
    std::int32_t VideoBonus = 0;
    std::string VideoAdNetwork;
    std::optional<game::InviteData> InviteData;
    bool ExistInviteData() const { return InviteData.has_value(); }
    StoryStatus UserStoryStatus;
    // The switches of the second and the first rewarded-video network, from the login's ad
    // configuration; both off until read.
    bool IsRewardedAdsEnabled() const { return m_isRewardedAdsEnabled; }
    bool IsVideoAdsEnabled() const { return m_isVideoAdsEnabled; }
    void SetRewardedAdsEnabled(bool on) { m_isRewardedAdsEnabled = on; }
    void SetVideoAdsEnabled(bool on) { m_isVideoAdsEnabled = on; }
    std::vector<AdData> AdDataList;
    // Created empty on first read.
    BadgeRecord& MiniGameStatus();
    bool HasMiniGameStatus() const { return m_miniGameStatus.has_value(); }
    std::optional<PlayerEndingSaveData> PlayerData;
    std::optional<IndividualScenarioSaveData> UserScenarioSaveDataIndividual;
    std::optional<IndividualScenarioSaveData> PartnerUserScenarioSaveDataIndividual;
    // The avatar scene's character node ids, set by the login screen; none until then.
    std::optional<std::vector<std::string>> CharacterNodeIds;

    // The default short name of the first rewarded-video network, and the login answer's key
    // of the voice-chat application id.
    static constexpr const char* FirstVideoNetwork = "primary";
    static constexpr const char* VoiceChatAppIdKey = "voicechat_app_id";
    // The ad-configuration answer's keys of the second and the first network's switch.
    static constexpr const char* RewardedAdsKey = "is_rewarded_ads_enabled";
    static constexpr const char* VideoAdsKey = "is_video_ads_enabled";

private:
    static bool HasBonus(const BonusAmount& b) { return b.Ticket >= 1 || b.Ruby > 0; }
    static std::int64_t Now();
    platform::routine::Routine GiftTicketCountDownTimer();

    std::optional<UserProfileRecord> m_userStatus;
    bool m_hasUserStatus = false;
    std::optional<UserLocalData> m_userLocal;
    std::unordered_map<std::int32_t, std::int32_t> m_localProducts;
    std::optional<BadgeRecord> m_miniGameStatus;
    bool m_isRewardedAdsEnabled = false;
    bool m_isVideoAdsEnabled = false;
    ClearBonusEntry m_episodeClearBonus;
    VideoBonusEntry m_episodeClearVideoBonus;
    ClearEndingInfo m_episodeClearEnding;
    platform::routine::RoutineHandle m_refillTimer;
    int m_timerActivations = 0;
};

}  // namespace game
