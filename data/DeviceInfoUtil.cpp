/*
 * Answers questions about the device, the installation and the store it came from. The answers
 * come from uname, the Java bridge, the stored preferences and the application's own settings, and
 * many getters fall back to an empty or default value when a source has nothing. The identifiers
 * are made on first request and then stored, so asking for one can write to storage. The package
 * name and the canvas ratio consult hooks set through SetGameQueries, and use their fallbacks
 * until those are set. Parsing and ratio rules sit in functions that take their input as
 * arguments, separate from the getters that fetch it.
 */
#include "data/DeviceInfoUtil.h"

#include <sys/utsname.h>

#include <cctype>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "data/FileIOManager.h"
#include "data/MVPConfigAsset.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/loop/Screen.h"
#include "platform/scene/Transform.h"
#include "platform/services/IBrowser.h"
#include "platform/services/IJavaBridge.h"
#include "platform/services/Services.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SecureStore.h"

namespace game {

using platform::log::Log;
using platform::storage::Preferences;

namespace {

constexpr const char* kUuidKey = "uuid";
constexpr const char* kGuidKey = "guid";
constexpr const char* kReferrerKey = "referrer";

// Words the uname fields the way OsVersionFrom expects to parse them. On failure the empty text
// makes that parser log and return empty too.
std::string OperatingSystemDescription() {
    utsname u{};
    if (::uname(&u) != 0) {
        Log::Error("uname failed; the operating system is unknown");
        return {};
    }
    return DeviceInfoUtil::DesktopOsDescription(u.sysname, u.release, u.machine);
}

// A random 128-bit value as 32 lower-case hexadecimal digits (a GUID without its dashes).
std::string NewGuidHex() {
    std::random_device device;
    std::string out;
    out.reserve(32);
    // Each draw is padded to eight digits, so four always make 32; without the padding a small
    // draw would shorten the result.
    for (int i = 0; i < 4; ++i) out += fmt::format("{:08x}", static_cast<std::uint32_t>(device()));
    return out;
}

// Keeps empty parts, so "a..b" gives three and an empty text gives one. The parts are views into s
// and must not outlive it.
std::vector<std::string_view> SplitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        parts.push_back(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Any answer that is not a string, nil included, becomes empty text.
std::string StringResult(const platform::Value& v) {
    return v.IsString() ? v.AsString() : std::string();
}

// Turns a nil answer from the bridge into a NotFound error that names the class and method, so
// callers can tell it from a real value.
platform::Result<platform::Value> PhoneObject(std::string_view what, std::string_view className,
                                              std::string_view method,
                                              const platform::services::ArgList& args) {
    platform::Value answer = platform::services::Services::JavaBridge().CallStatic(className, method, args);
    if (answer.IsNil())
        return platform::MakeError(platform::ErrorCode::NotFound,
                                   fmt::format("this device has no {} ({}.{})", what, className, method));
    return answer;
}

}  // namespace

// Returns the third blank-separated word after checking the prefix: "Android OS 6.1.0 / Linux"
// gives "6.1.0". Runs of blanks count as one separator. Other wording is logged and gives empty
// text.
std::string DeviceInfoUtil::OsVersionFrom(std::string_view description) {
    constexpr std::string_view prefix = "Android OS ";
    if (description.starts_with(prefix)) {
        std::vector<std::string_view> words;
        std::size_t i = 0;
        while (i < description.size() && words.size() < 3) {
            while (i < description.size() && description[i] == ' ') ++i;
            const std::size_t start = i;
            while (i < description.size() && description[i] != ' ') ++i;
            if (i > start) words.push_back(description.substr(start, i - start));
        }
        if (words.size() >= 3) return std::string(words[2]);
    }
    Log::Error("Could not get android OS version. : {}", description);
    return {};
}

std::string DeviceInfoUtil::DesktopOsDescription(std::string_view sysname, std::string_view release,
                                                 std::string_view machine) {
    // The version word is the release's leading dotted number ("6.1.0" of "6.1.0-18-amd64");
    // it must be one blank-free word, and "0" stands in when the release starts otherwise.
    std::size_t n = 0;
    // A dot counts only after a first character has been accepted, so a release starting with a
    // dot yields no version.
    while (n < release.size() &&
           (std::isdigit(static_cast<unsigned char>(release[n])) || (n > 0 && release[n] == '.')))
        ++n;
    // Dots left at the end are dropped, so "6.1.-rc" gives "6.1".
    std::string_view version = release.substr(0, n);
    while (version.ends_with('.')) version.remove_suffix(1);
    return fmt::format("Android OS {} / {} {} {} (desktop stand-in)", version.empty() ? "0" : version, sysname,
                       release, machine);
}

std::string DeviceInfoUtil::GetOsVersion() {
    return OsVersionFrom(OperatingSystemDescription());
}

namespace {
// A function-local static is built on first use, so the hooks exist whenever they are first set or
// asked for.
DeviceInfoUtil::GameQueries& Queries() {
    static DeviceInfoUtil::GameQueries queries;
    return queries;
}
}  // namespace

// Replaces the whole set of hooks; one left empty in the new set is switched off, not kept from
// before.
void DeviceInfoUtil::SetGameQueries(GameQueries queries) { Queries() = std::move(queries); }

// The hook's answer wins unless it is empty; then the configuration asset's name is used, or empty
// text when there is no current asset.
std::string DeviceInfoUtil::GetPackageName() {
    if (Queries().packageName) {
        if (std::string package = Queries().packageName(); !package.empty()) return package;
    }
    return MVPConfigAsset::current ? MVPConfigAsset::current->PackageName : std::string();
}

std::string DeviceInfoUtil::GetAppVersion() {
    return platform::loop::Application::Version();
}

platform::Result<platform::Value> DeviceInfoUtil::GetPackageInfo() {
    return PhoneObject(
        "package information", PackageManagerClass, "getPackageInfo",
        {platform::Value(platform::loop::Application::Identifier()), platform::Value(GET_ACTIVITIES)});
}

platform::Result<platform::Value> DeviceInfoUtil::GetCurrentActivity() {
    return PhoneObject("current activity", ActivityClass, "currentActivity", {});
}

std::string DeviceInfoUtil::GetDeviceName() {
    return StringResult(
        platform::services::Services::JavaBridge().CallStatic(DeviceInfoClass, "getDeviceName", {}));
}

std::string DeviceInfoUtil::GetCountryCode() {
    return StringResult(
        platform::services::Services::JavaBridge().CallStatic(DeviceInfoClass, "getCountryCode", {}));
}

// The limit counts bytes, not characters, and validity is checked before the text is split into
// code points. Empty text passes.
bool DeviceInfoUtil::IsAcceptableReferrer(std::string_view referrer) {
    if (referrer.size() > MaxReferrerBytes || !platform::Text::IsValidUtf8(referrer)) return false;
    for (const char32_t cp : platform::Text::CodePoints(referrer)) {
        // Covers the control characters below the space, DEL, and the range 0x80 to 0x9F.
        const bool control = cp < 0x20 || (cp >= 0x7f && cp <= 0x9f);
        // These code points change text direction without being visible themselves, so they could
        // make the text display differently from its stored order.
        const bool bidi = (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200e ||
                          cp == 0x200f || cp == 0x061c;
        if (control || bidi) return false;
    }
    return true;
}

// A stored referrer takes precedence over the platform's. If the stored one is refused, the result
// is empty and the platform is not asked. The platform's answer is not saved, so it is fetched
// again on each call while nothing is stored.
std::string DeviceInfoUtil::GetReferrer() {
    std::string stored = Preferences::GetString(kReferrerKey);
    if (!stored.empty()) {
        if (IsAcceptableReferrer(stored)) return stored;
        // Written before the rule, or by hand: never sent.
        Log::Warning(
            "The stored referrer ({} bytes) is not printable text of at most {} bytes; it is not sent",
            stored.size(), MaxReferrerBytes);
        return {};
    }
    std::string platformReferrer =
        StringResult(platform::services::Services::JavaBridge().CallStatic(ReferrerClass, "getReferrer", {}));
    if (IsAcceptableReferrer(platformReferrer)) return platformReferrer;
    Log::Warning(
        "The platform's referrer ({} bytes) is not printable text of at most {} bytes; it is not sent",
        platformReferrer.size(), MaxReferrerBytes);
    return {};
}

// A refused value leaves the stored one unchanged. Storing empty text is allowed and makes
// GetReferrer turn to the platform again.
void DeviceInfoUtil::SetReferrer(std::string_view referrer) {
    if (!IsAcceptableReferrer(referrer)) {
        Log::Warning("A referrer of {} bytes is dropped: it is not printable text of at most {} bytes",
                     referrer.size(), MaxReferrerBytes);
        return;
    }
    Preferences::SetString(kReferrerKey, referrer);
}

// The first call creates and stores the identifier, and later calls return the stored one.
std::string DeviceInfoUtil::GetUuid() {
    std::string uuid = Preferences::GetString(kUuidKey);
    if (!uuid.empty()) return uuid;
    uuid = NewGuidHex();
    Preferences::SetString(kUuidKey, uuid);
    return uuid;
}

// Only looks and creates nothing, so it must be asked before GetUuid to learn whether an
// identifier already existed.
bool DeviceInfoUtil::HasUuid() {
    return !Preferences::GetString(kUuidKey).empty();
}

// Looks in the protected store first, then in the plain preferences, and makes a new value only
// when neither holds one. The order matters: a new value made too early would replace the one an
// existing install logs in with.
platform::Secret DeviceInfoUtil::GetGuid() {
    using platform::storage::SecureStore;
    if (auto stored = SecureStore::Get(kGuidKey); stored && !stored->Empty()) return *stored;

    // An older install kept the password in the plain preferences: move it, and drop the plain
    // copy only once the protected one is stored.
    if (Preferences::HasKey(kGuidKey)) {
        const platform::Secret legacy(Preferences::GetString(kGuidKey));
        // An empty legacy entry is no password, so a fresh one is made below.
        if (!legacy.Empty()) {
            if (SecureStore::Set(kGuidKey, legacy)) {
                Preferences::DeleteKey(kGuidKey);
            } else {
                Log::Error(
                    "The login password could not be moved to protected storage; it stays where it was");
            }
            // Returned even when the move failed, so the login stays the same; the plain copy is
            // still there and the next call tries the move again.
            return legacy;
        }
    }
    const platform::Secret fresh(NewGuidHex());
    if (!SecureStore::Set(kGuidKey, fresh)) {
        Log::Error("The new login password could not be stored; the next start will make another");
    }
    return fresh;
}

int DeviceInfoUtil::GetAvailableSpace() {
    auto mb = platform::storage::Disk::AvailableMegabytes(FileIOManagerBase::PersistentDataPath());
    if (!mb) {
        Log::Warning("Free storage is unknown: {}", mb.Message());
        return UnknownAvailableSpace;
    }
    // The count is unsigned 64-bit and the result an int, so larger values are held at INT32_MAX
    // instead of wrapping to a negative number.
    return *mb > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(*mb);
}

// Passes the same argument as GetMaxMusicVolume, so the two answers concern the same stream and
// can be compared.
float DeviceInfoUtil::GetMusicVolume() {
    return platform::services::Services::JavaBridge()
        .CallStatic("android.media.AudioManager", "getStreamVolume", {platform::Value(3)})
        .AsFloat();
}

float DeviceInfoUtil::GetMaxMusicVolume() {
    return platform::services::Services::JavaBridge()
        .CallStatic("android.media.AudioManager", "getStreamMaxVolume", {platform::Value(3)})
        .AsFloat();
}

// The fourth dotted part of the identifier is the channel: "com.a.b.c" gives "c", while "com.a.b"
// has only three parts and gives "googleplay". Parts after the fourth are ignored.
std::string DeviceInfoUtil::StoreChannelOf(std::string_view identifier) {
    const auto parts = SplitDots(identifier);
    return parts.size() < 4 ? std::string("googleplay") : std::string(parts[3]);
}

bool DeviceInfoUtil::IsOutOfStoreChannelOf(std::string_view identifier) {
    const auto parts = SplitDots(identifier);
    // Short identifiers count as the default store channel, in step with StoreChannelOf.
    if (parts.size() < 4) return false;
    for (std::string_view channel : OUT_OF_STORE_CHANNELS)
        if (parts[3] == channel) return true;
    return false;
}

std::string DeviceInfoUtil::GetStoreChannel() {
    const std::string identifier = platform::loop::Application::Identifier();
    Log::Info("AppIdentifier:{}", identifier);
    return StoreChannelOf(identifier);
}

bool DeviceInfoUtil::IsOutOfStoreChannel() {
    return IsOutOfStoreChannelOf(platform::loop::Application::Identifier());
}

// StoreWebAddress is changeable shared state; this reset puts the default back so that an override
// does not carry over.
PF_STATIC_RESET(DeviceInfoUtilStoreWebAddress, [] {
    DeviceInfoUtil::StoreWebAddress = std::string(DeviceInfoUtil::DefaultStoreWebAddress);
});

std::string DeviceInfoUtil::StorePageUrl(std::string_view packageName) {
    std::string url = StoreWebAddress + "/store/apps/details?id=";
    // Bytes are taken as unsigned because isalnum requires it and because bytes from 0x80 up must
    // format as two hexadecimal digits. A blank becomes "%20", while "com.a_b" is unchanged.
    for (unsigned char c : packageName) {
        const bool plain = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url.push_back(static_cast<char>(c));
        } else {
            url += fmt::format("%{:02X}", c);
        }
    }
    return url;
}

void DeviceInfoUtil::OpenStorePage() {
    platform::services::Services::Browser().OpenURL(StorePageUrl(GetPackageName()));
}

// Compares only the sizes, since a safe area as large as the screen leaves no room for an inset.
bool DeviceInfoUtil::IsSafeAreaInset() {
    using platform::loop::Screen;
    const platform::scene::Rect safe = Screen::SafeArea();
    return safe.width != static_cast<float>(Screen::Width()) ||
           safe.height != static_cast<float>(Screen::Height());
}

// Does nothing for a null rect or a screen without an inset, so offsets set earlier then remain.
void DeviceInfoUtil::ApplySafeArea(platform::scene::RectTransform* rect) {
    using platform::loop::Screen;
    if (!rect || !IsSafeAreaInset()) return;
    const platform::scene::Rect safe = Screen::SafeArea();
    // The upper offset is the safe area's far corner measured from the screen's, so it is zero or
    // negative for an area inside the screen. On a 1080 by 2400 screen with a safe area at y 60
    // and 2240 high, the top offset is 60 + 2240 - 2400 = -100 and the bottom one is 60.
    rect->SetOffsetMax({safe.x + safe.width - static_cast<float>(Screen::Width()),
                        safe.y + safe.height - static_cast<float>(Screen::Height())});
    rect->SetOffsetMin({safe.x, safe.y});
}

void DeviceInfoUtil::ApplySafeArea(platform::scene::Transform* transform) {
    // A transform that is not a RectTransform casts to null, which the other overload ignores.
    ApplySafeArea(dynamic_cast<platform::scene::RectTransform*>(transform));
}

// Compares height over width. For a 1080 by 1920 reference, about 1.78, a 1080 by 2400 screen has
// quotient 2 and gives 0, while a 1080 by 1920 screen has quotient 1 and gives 1. Equal ratios
// give 1.
float DeviceInfoUtil::MatchRatioFor(glm::vec2 reference, int screenWidth, int screenHeight) {
    // Guards both divisions against a zero or negative width.
    if (screenWidth < 1 || reference.x <= 0.0f) return 1.0f;
    const float referenceRatio = reference.y / reference.x;
    const float screenRatio = static_cast<float>(screenHeight / screenWidth);  // whole-number quotient
    return referenceRatio < screenRatio ? 0.0f : 1.0f;
}

// Uses the resolution supplied by the game's hook; with no hook, or no answer from it, the ratio
// is 1.
float DeviceInfoUtil::GetCanvasMatchRatio() {
    const std::optional<glm::vec2> resolution =
        Queries().defaultResolution ? Queries().defaultResolution() : std::nullopt;
    if (!resolution) return 1.0f;
    return MatchRatioFor(*resolution, platform::loop::Screen::Width(), platform::loop::Screen::Height());
}

// Applies the same rule to the fixed reference resolution, so it does not depend on the hooks.
float DeviceInfoUtil::GetCanvasMatchRatioDefault() {
    return MatchRatioFor(REFERENCE_RESOLUTION, platform::loop::Screen::Width(),
                         platform::loop::Screen::Height());
}

}  // namespace game
