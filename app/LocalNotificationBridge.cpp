/*
 * Turns notification requests into one positional argument list for a static call on the Java
 * side. Colours are first reduced to what is sent: the icon colour becomes a hexadecimal string,
 * the light colour a single integer. Missing optional values are replaced by the defaults here, so
 * the Java call has the same ten arguments whatever the caller left out. The overload without an
 * id draws one and hands over to the overload that takes it. No state is kept between calls, so a
 * caller that wants to cancel has to remember the id.
 */
#include "app/LocalNotificationBridge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "platform/core/Value.h"
#include "platform/services/IJavaBridge.h"
#include "platform/services/Services.h"

namespace game {

namespace {

// std::nearbyint under the default rounding mode rounds halves to the even neighbour.
double RoundHalfEven(double v) { return std::nearbyint(v); }

// Not-a-number becomes 0 first, because clamp would let it through and converting it to an integer
// is undefined. Otherwise 0.92156863 * 255 gives 235, and 0.5 * 255 = 127.5 rounds to the even
// 128; 1.7 is clamped and gives 255.
std::uint8_t ToByte(float component) {
    const double c = std::isnan(component) ? 0.0 : std::clamp(static_cast<double>(component), 0.0, 1.0);
    return static_cast<std::uint8_t>(RoundHalfEven(c * 255.0));
}

}  // namespace

const std::vector<std::int64_t>& LocalNotificationBridge::DefaultVibrationPattern() {
    // Built once, at the first call; the returned reference stays valid for the rest of the run.
    static const std::vector<std::int64_t> pattern{0, 1000, 250, 500, 250, 500};
    return pattern;
}

std::string LocalNotificationBridge::ColorToHexString(NotificationColor32 color) {
    // Alpha is left out of the string, so a half-transparent icon colour is sent like an opaque
    // one.
    return fmt::format("#{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

NotificationColor32 LocalNotificationBridge::ToColor32(const NotificationColor& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

std::int32_t LocalNotificationBridge::LightColorToInt(const NotificationLightColor& color) {
    // Components are not clamped one by one, so an excess carries into the next: green 256 adds
    // 65536, the same as one more step of red. The default light gives 255 * 65536 + 20 * 256 +
    // 147 = 16716947.
    const double v = RoundHalfEven(static_cast<double>(color.r) * 65536.0 +
                                   static_cast<double>(color.g) * 256.0 + static_cast<double>(color.b));
    // Components outside 0..255 are the caller's fault; keep the result a Java int all the same.
    if (std::isnan(v)) return 0;
    // The clamp has to come before the cast, since converting a double beyond the integer's range
    // is undefined.
    return static_cast<std::int32_t>(
        std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t LocalNotificationBridge::ScheduleLocalNotification(
    std::int32_t id, std::int64_t delayMs, const std::string& body, const std::string& title,
    const std::optional<NotificationColor>& iconColor, const std::string& text1,
    const std::optional<std::vector<std::int64_t>>& vibrationPattern,
    const std::optional<NotificationLightColor>& lightColor, std::int32_t lightOnMs, std::int32_t lightOffMs,
    const std::string& text2, const std::string& text3) {
    using platform::Value;
    // The defaults replace missing values alone: a colour that was given is packed as it is, even
    // when it is black.
    const std::int32_t light = LightColorToInt(lightColor.value_or(DefaultLightColor));
    const std::string icon = ColorToHexString(ToColor32(iconColor.value_or(DefaultIconColor)));

    platform::ValueArray pattern;
    // An empty pattern that was passed in stays empty; just a missing one is replaced by the
    // default.
    for (std::int64_t ms : vibrationPattern.value_or(DefaultVibrationPattern())) pattern.emplace_back(ms);
    platform::ValueArray lightArgs{Value(light), Value(lightOnMs), Value(lightOffMs)};

    // The Java method receives these by position, so their order is part of the contract with it.
    // The vibration pattern and the light's colour, on-time and off-time travel as two nested
    // arrays.
    platform::services::ArgList args{Value(id),
                                     Value(delayMs),
                                     Value(body),
                                     Value(title),
                                     Value(icon),
                                     Value(text1),
                                     Value(std::move(pattern)),
                                     Value(std::move(lightArgs)),
                                     Value(text2),
                                     Value(text3)};
    platform::services::Services::JavaBridge().CallStatic(JavaClassName, "SetLocalNotification", args);
    // The id is returned whatever became of the call, whose result is not looked at.
    return id;
}

std::int32_t LocalNotificationBridge::ScheduleLocalNotification(
    std::int64_t delayMs, const std::string& body, const std::string& title,
    const std::optional<NotificationColor32>& iconColor, const std::string& text1,
    const std::optional<std::vector<std::int64_t>>& vibrationPattern,
    const std::optional<NotificationLightColor>& lightColor, std::int32_t lightOnMs, std::int32_t lightOffMs,
    const std::string& text2, const std::string& text3) {
    std::mt19937 rng(std::random_device{}());
    // Both bounds are inclusive, so the id lies in 0..2147483647 and is not negative as a Java
    // int.
    const std::int32_t id =
        std::uniform_int_distribution<std::int32_t>(0, std::numeric_limits<std::int32_t>::max())(rng);
    std::optional<NotificationColor> color;
    // A missing colour stays missing, so that the other overload chooses the default. A given one
    // survives the detour through floats: byte 235 becomes 235 / 255, and ToByte rounds it back to
    // 235.
    if (iconColor) {
        color = NotificationColor{iconColor->r / 255.0f, iconColor->g / 255.0f, iconColor->b / 255.0f,
                                  iconColor->a / 255.0f};
    }
    return ScheduleLocalNotification(id, delayMs, body, title, color, text1, vibrationPattern, lightColor,
                                     lightOnMs, lightOffMs, text2, text3);
}

// The id has to be the one the notification was scheduled under: the caller's own, or the one the
// drawing overload returned.
void LocalNotificationBridge::CancelLocalNotification(std::int32_t id) {
    platform::services::Services::JavaBridge().CallStatic(JavaClassName, "ClearNotification",
                                                          {platform::Value(id)});
}

void LocalNotificationBridge::SendToast(const std::string& text, std::int32_t duration) {
    platform::services::Services::JavaBridge().CallStatic(JavaClassName, "ToastNotification",
                                                          {platform::Value(text), platform::Value(duration)});
}

}  // namespace game
