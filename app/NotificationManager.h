// NotificationManager: the game's way to schedule, cancel and show the phone's local
// notifications (the week reminder, the ticket refill message, toasts). A manager of the global
// scene; UserDataManager calls it. The work is done by LocalNotificationBridge.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/ManagerSingleton.h"

namespace game {

class NotificationManager : public ManagerSingleton<NotificationManager> {
    PF_COMPONENT(NotificationManager, ManagerSingleton<NotificationManager>)

public:
    static constexpr std::int32_t TicketRefillId = 10001;
    static constexpr std::int32_t WeekReminderId = 10002;
    static constexpr std::int64_t WeekReminderDelaySeconds = 604800;
    static constexpr const char* WeekReminderTitleKey = "REMIND_USER_IN_A_WEEK_TITLE";
    static constexpr const char* WeekReminderTextKey = "REMIND_USER_IN_A_WEEK";
    static constexpr const char* TicketRefillTitleKey = "TICKET_REFILL_TITLE";
    static constexpr const char* TicketRefillTextKey = "TICKET_REFILL_MESSAGE";

    // The localised text of a key in the user's language, or none when that table lacks it.
    // The caller passes the master data's lookup.
    using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;

    void Awake() override;
    void Init() {}

    // Schedules under `id` after delaySeconds, with the bridge's default colours and pattern,
    // the light 1000 ms on and 1000 ms off.
    void Notify(const std::string& title, const std::string& body, std::int64_t delaySeconds,
                std::int32_t id);
    // The same under a random id; `data` is not sent.
    void Notify(const std::string& title, const std::string& body, std::int64_t delaySeconds,
                const std::map<std::string, std::string>& data);
    void ClearNotification(std::int32_t id);
    void ToastNotify(const std::string& text, std::int32_t duration);

    // Cancels the week reminder, then schedules it again when both of its texts exist.
    void ArmWeekReminder(const TextLookup& texts);
    // Cancels the refill message, then schedules it secondsLeft from now when both texts exist.
    void ArmTicketRefill(std::int64_t secondsLeft, const TextLookup& texts);

private:
    void Arm(std::int32_t id, const char* titleKey, const char* textKey, std::int64_t delaySeconds,
             const TextLookup& texts);
};

}  // namespace game
