// TrackingConsentPrefs: whether the tracking-consent prompt was shown, kept in the preferences,
// and the prompt itself. The desktop has no system tracking prompt, so consent is always
// determined and a request answers at once. The login reads it before it goes on.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

class TrackingConsentPrefs {
public:
    static constexpr const char* PrefKey = "SHOWED_ATT_AUTHORIZATION";

    // The stored int is 1 (0 when none is stored).
    static bool GetShowedAttAuthorization();
    static void SetShowedAttAuthorization(std::int32_t value);
    static bool IsTrackingAuthorizationDetermined() { return true; }
    // Runs the callback at once with -1 (no answer from a prompt) when it is given.
    static void RequestTrackingAuthorization(const std::function<void(std::int32_t)>& callback);
};

}  // namespace game
