// LocalNotificationBridge: packs the arguments of the phone's notification calls (schedule,
// cancel, toast) and sends them through the Java bridge to the app's notifications class.
// NotificationManager is its one caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A colour with components 0..1 (values outside are clamped when packed).
struct NotificationColor {
    float r = 0, g = 0, b = 0, a = 1;
};

// A colour as four bytes.
struct NotificationColor32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The notification light's colour, each component 0..255.
struct NotificationLightColor {
    float r = 0, g = 0, b = 0;
};

class LocalNotificationBridge {
public:
    static constexpr const char* JavaClassName = "com.tavrel.nativehelper.NotificationsController";

    static constexpr NotificationColor DefaultIconColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};  // #FFEB04
    static constexpr NotificationLightColor DefaultLightColor{255, 20, 147};                     // 16716947
    static const std::vector<std::int64_t>& DefaultVibrationPattern();  // ms: 0, 1000, 250, 500, 250, 500

    // Sends "SetLocalNotification"; missing colours and pattern take the defaults. Returns id.
    static std::int32_t ScheduleLocalNotification(
        std::int32_t id, std::int64_t delayMs, const std::string& body, const std::string& title,
        const std::optional<NotificationColor>& iconColor, const std::string& text1,
        const std::optional<std::vector<std::int64_t>>& vibrationPattern,
        const std::optional<NotificationLightColor>& lightColor, std::int32_t lightOnMs,
        std::int32_t lightOffMs, const std::string& text2, const std::string& text3);
    // The same under a newly drawn non-negative 31-bit id, which it returns.
    static std::int32_t ScheduleLocalNotification(
        std::int64_t delayMs, const std::string& body, const std::string& title,
        const std::optional<NotificationColor32>& iconColor, const std::string& text1,
        const std::optional<std::vector<std::int64_t>>& vibrationPattern,
        const std::optional<NotificationLightColor>& lightColor, std::int32_t lightOnMs,
        std::int32_t lightOffMs, const std::string& text2, const std::string& text3);
    static void CancelLocalNotification(std::int32_t id);
    // The duration code means what the Java class makes of it.
    static void SendToast(const std::string& text, std::int32_t duration);

    // "#" and red, green, blue as two upper-case hexadecimal digits each ("#0AAB00").
    static std::string ColorToHexString(NotificationColor32 color);
    // Each component clamped to 0..1, times 255, rounded half to even.
    static NotificationColor32 ToColor32(const NotificationColor& color);
    // red * 65536 + green * 256 + blue, rounded half to even.
    static std::int32_t LightColorToInt(const NotificationLightColor& color);
};

}  // namespace game
