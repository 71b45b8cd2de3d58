// DeviceInfoUtil: what the game asks about the device, the installed app and this install's
// identity — OS and app version, device name and country, package name, the login account id
// and password, install referrer, free storage, music volume, store channel, safe area and the
// canvas match mode. The server request headers, the login, the download check, attribution
// and the UI layout use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/Result.h"
#include "platform/core/Secret.h"
#include "platform/core/Value.h"
#include "platform/scene/Rect.h"

namespace platform::scene {
class RectTransform;
class Transform;
}  // namespace platform::scene

namespace game {

class DeviceInfoUtil {
public:
    // What the running game tells the device helpers, installed once by the game's boot: the
    // chosen drama package ("" before one is chosen) and the default resolution of the game's
    // build configuration (none while the game manager is not instantiated). Unset, the
    // helpers answer as without a game manager.
    struct GameQueries {
        std::function<std::string()> packageName;
        std::function<std::optional<glm::vec2>()> defaultResolution;
    };
    static void SetGameQueries(GameQueries queries);

    static constexpr glm::vec2 REFERENCE_RESOLUTION{828.0f, 1472.0f};  // width, height
    static constexpr std::array<std::string_view, 1> OUT_OF_STORE_CHANNELS{"huawei"};

    static constexpr const char* DeviceInfoClass = "com.tavrel.nativehelper.DeviceInfo";
    static constexpr const char* ReferrerClass = "com.tavrel.nativehelper.ReferrerReceiver";

    // The version number after "Android OS "; logs an error and gives "" for another description.
    // The desktop's description is DesktopOsDescription of its uname answer.
    static std::string GetOsVersion();
    // The same rule on a given description ("Android OS 13 / API-33" -> "13").
    static std::string OsVersionFrom(std::string_view description);
    // The desktop's operating-system description in the phone form the game reads: "Android
    // OS <version> / <sysname> <release> <machine> (desktop stand-in)", the version being the
    // release's leading dotted number ("6.1.0" of "6.1.0-18-amd64"; "0" when there is none).
    static std::string DesktopOsDescription(std::string_view sysname, std::string_view release,
                                            std::string_view machine);
    static std::string GetOsType() { return "2"; }
    static std::string GetAppType() { return "1"; }
    // The running game's package when set, else the build configuration's, else "".
    static std::string GetPackageName();
    static std::string GetAppVersion();
    // The phone's objects of the running app, as the Java bridge answers them: its package
    // information (the package manager's getPackageInfo for the application identifier with
    // GET_ACTIVITIES) and the current activity. A bridge that has no such object (the
    // desktop's) answers nil, which is a NotFound error naming it.
    static constexpr const char* PackageManagerClass = "android.content.pm.PackageManager";
    static constexpr std::int32_t GET_ACTIVITIES = 1;
    static constexpr const char* ActivityClass = "android.app.Activity";
    static platform::Result<platform::Value> GetPackageInfo();
    static platform::Result<platform::Value> GetCurrentActivity();
    static std::string GetDeviceName();
    static std::string GetCountryCode();
    // The stored referrer, else the platform's (not stored); either only when it keeps the
    // referrer rule (IsAcceptableReferrer), else "" with a warning. It goes out as a request
    // header.
    static std::string GetReferrer();
    // Stores the referrer when it keeps the rule; otherwise nothing is stored (the value before
    // stays) and a warning says why, without the value.
    static void SetReferrer(std::string_view referrer);
    // The referrer rule: at most MaxReferrerBytes bytes of well-formed UTF-8 with no control
    // character (C0 such as CR, LF and NUL, DEL, C1) and no bidirectional control.
    static constexpr std::size_t MaxReferrerBytes = 512;
    static bool IsAcceptableReferrer(std::string_view referrer);

    // The login account id: 32 lower-case hexadecimal digits, created and stored on first use.
    static std::string GetUuid();
    // The login password, of the same form, kept in protected storage; a value an older install
    // left in the plain preferences is moved there once. Never log it.
    static platform::Secret GetGuid();
    static bool HasUuid();

    // Free space of the data folder's file system, in whole megabytes; UnknownAvailableSpace
    // when it cannot be measured, which callers treat as unknown rather than as none.
    static constexpr int UnknownAvailableSpace = -1;
    static int GetAvailableSpace();
    static float GetMusicVolume();
    static float GetMaxMusicVolume();

    // The fourth "."-separated part of the application identifier, or "googleplay".
    static std::string GetStoreChannel();
    static bool IsOutOfStoreChannel();
    static std::string StoreChannelOf(std::string_view applicationIdentifier);
    static bool IsOutOfStoreChannelOf(std::string_view applicationIdentifier);

    // The store's web address, a setting; OpenStorePage adds "/store/apps/details?id=<package>".
    // The static registry puts the default back.
    static constexpr std::string_view DefaultStoreWebAddress = "https://play.google.com";
    static inline std::string StoreWebAddress{DefaultStoreWebAddress};
    // Opens the store page of GetPackageName in the browser.
    static void OpenStorePage();
    // The store page address of a package, the name percent-encoded.
    static std::string StorePageUrl(std::string_view packageName);

    static bool IsSafeAreaInset();
    // Only when the safe area is inset: lower offsets (safe x, safe y), upper offsets
    // (safe x + safe width - screen width, safe y + safe height - screen height), in pixels.
    static void ApplySafeArea(platform::scene::Transform* transform);
    static void ApplySafeArea(platform::scene::RectTransform* rect);

    // 1 while the game gives no default resolution (its manager not instantiated); else the
    // match for the standalone configuration's default resolution. Both compare the reference's height/width
    // (as floats) with the screen's height/width as a whole-number quotient: 0 (match width)
    // when the reference is smaller.
    static float GetCanvasMatchRatio();
    static float GetCanvasMatchRatioDefault();
    static float MatchRatioFor(glm::vec2 reference, int screenWidth, int screenHeight);
};

}  // namespace game
