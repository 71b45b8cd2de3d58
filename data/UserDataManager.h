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

#include "app/ManagerSingleton.h"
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

class UserDataManager : public ManagerSingleton<UserDataManager> {
    PF_COMPONENT(UserDataManager, ManagerSingleton<UserDataManager>)

public:
    // Sends the ticket-refill request to the server; set by the API client. The countdown
    // calls it once when the refill is due.
    static inline std::function<void()> TicketRefillRequester;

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
    void UserStatus(UserProfileRecord status) { m_userStatus = std::move(status); }
    UserLocalData& UserLocal();

    // The server's "050001" entry replaces the user status and is saved; an entry that does
    // not unpack is an error and changes nothing.
    platform::Status ResponseUserStatusRequest(const platform::Value& entry);
    // Each reads a map; another kind of value changes nothing. A key of the wrong kind is an
    // error and leaves the fields read before it.
    platform::Status ResponseLoginBonus(const platform::Value& value);
    platform::Status ResponseInviteData(const platform::Value& value);
    platform::Status ResponseVideoBonus(const platform::Value& value);
    platform::Status ResponseEpisodeBonus(const platform::Value& value);
    // The whole answer of an episode start; its "040002" entry is the schedule.
    platform::Status ResponseEpisodeSchedule(const platform::Value& answer);

    bool HasLoginBonus() const { return HasBonus(loginBonus); }
    bool HasEpisodeBonus() const { return HasBonus(episodeBonus); }
    bool GetIsFinishTutorial() const { return isFinishTutorial > 0; }
    bool GetIsExistPlayer() const { return isExistPlayer > 0; }
    bool IsRefillingTicket();
    // Seconds from now to the next free ticket.
    std::int64_t GetTimeTillRefillTicekt();
    bool IsVideoBonusAvailable() const { return VideoBonus > 0; }
    // Both restart the refill countdown; a running countdown is stopped first.
    void ActivateTicketRefillTimer();
    void ActivateAllTimer() { ActivateTicketRefillTimer(); }

    // Product id -> count owned, as the local-product answer gives them.
    std::unordered_map<std::int32_t, std::int32_t>& LocalProducts() { return m_localProducts; }
    // 0 for a product id the answer did not list.
    std::int32_t GetLocalProductNum(std::int32_t productId) const;

    // The player's ending state as the server last confirmed it; none until then.
    std::optional<PlayerEndingSaveData> PlayerData;
    // Takes over the six fields of a server record (created when missing); null changes nothing.
    template <class Source>
    void SetPlayerData(Source* source) {
        if (!source) return;
        if (!PlayerData) PlayerData.emplace();
        PlayerData->CopyFrom(source);
    }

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

    // The default short name of the first rewarded-video network, and the login answer's key
    // of the voice-chat application id.
    static constexpr const char* FirstVideoNetwork = "primary";
    static constexpr const char* VoiceChatAppIdKey = "voicechat_app_id";

private:
    static bool HasBonus(const BonusAmount& b) { return b.Ticket >= 1 || b.Ruby > 0; }
    static std::int64_t Now();
    platform::routine::Routine GiftTicketCountDownTimer();

    std::optional<UserProfileRecord> m_userStatus;
    std::optional<UserLocalData> m_userLocal;
    std::unordered_map<std::int32_t, std::int32_t> m_localProducts;
    platform::routine::RoutineHandle m_refillTimer;
};

}  // namespace game
