/*
 * Stores the prompt flag as an integer preference and answers an authorization request on the
 * spot.
 */
#include "api/TrackingConsentPrefs.h"

#include "platform/storage/Preferences.h"

namespace game {

using platform::storage::Preferences;

// Any stored value other than 1 reads as not shown.
bool TrackingConsentPrefs::GetShowedAttAuthorization() { return Preferences::GetInt(PrefKey, 0) == 1; }

void TrackingConsentPrefs::SetShowedAttAuthorization(std::int32_t value) {
    Preferences::SetInt(PrefKey, value);
}

void TrackingConsentPrefs::RequestTrackingAuthorization(const std::function<void(std::int32_t)>& callback) {
    if (callback) callback(-1);
}

}  // namespace game
