/*
 * Turns requests made in seconds and text keys into calls on the local notification bridge. The
 * two reminder methods go through Arm, which replaces the pending notification of a fixed id, so
 * arming again moves the reminder rather than adding a second one. No schedule is remembered here;
 * the id is the only handle for cancelling.
 */
#include "app/NotificationManager.h"

#include "app/LocalNotificationBridge.h"

namespace game {

namespace {
constexpr std::int32_t LightOnMs = 1000;
constexpr std::int32_t LightOffMs = 1000;
}  // namespace

void NotificationManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void NotificationManager::Notify(const std::string& title, const std::string& body, std::int64_t delaySeconds,
                                 std::int32_t id) {
    // The bridge takes milliseconds: the week reminder's 604800 seconds become 604800000.
    LocalNotificationBridge::ScheduleLocalNotification(id, delaySeconds * 1000, body, title, std::nullopt, "",
                                                       std::nullopt, std::nullopt, LightOnMs, LightOffMs, "",
                                                       "");
}

void NotificationManager::Notify(const std::string& title, const std::string& body, std::int64_t delaySeconds,
                                 const std::map<std::string, std::string>&) {
    LocalNotificationBridge::ScheduleLocalNotification(delaySeconds * 1000, body, title, std::nullopt, "",
                                                       std::nullopt, std::nullopt, LightOnMs, LightOffMs, "",
                                                       "");
}

void NotificationManager::ClearNotification(std::int32_t id) {
    LocalNotificationBridge::CancelLocalNotification(id);
}

void NotificationManager::ToastNotify(const std::string& text, std::int32_t duration) {
    LocalNotificationBridge::SendToast(text, duration);
}

void NotificationManager::ArmWeekReminder(const TextLookup& texts) {
    Arm(WeekReminderId, WeekReminderTitleKey, WeekReminderTextKey, WeekReminderDelaySeconds, texts);
}

void NotificationManager::ArmTicketRefill(std::int64_t secondsLeft, const TextLookup& texts) {
    Arm(TicketRefillId, TicketRefillTitleKey, TicketRefillTextKey, secondsLeft, texts);
}

void NotificationManager::Arm(std::int32_t id, const char* titleKey, const char* textKey,
                              std::int64_t delaySeconds, const TextLookup& texts) {
    // Cancelling comes before the checks, so when the lookup or one of the texts is missing, the
    // old reminder is gone and none takes its place.
    ClearNotification(id);
    // Calling an empty std::function would throw, so an unset lookup ends here.
    if (!texts) return;
    const auto title = texts(titleKey);
    const auto text = texts(textKey);
    if (!title || !text) return;
    Notify(*title, *text, delaySeconds, id);
}

}  // namespace game
