/*
 * Reports each outcome to the listener passed to that same call, before returning, and stores no
 * listener. Load and Show ignore the initialized flag, so they fail the same way before
 * Initialize.
 */
#include "platform/services/DesktopRewardedNetworkA.h"

#include "platform/log/Log.h"

namespace platform::services {

void DesktopRewardedNetworkA::Initialize(std::string_view /*gameId*/, bool /*testMode*/,
                                         IRewardedNetworkAListener* listener) {
    if (!m_initialized) log::Log::Info("Rewarded videos: the desktop has no videos");
    // Set before the report, so a listener that asks IsInitialized from its callback already gets
    // true.
    m_initialized = true;
    if (listener) listener->OnInitializationComplete();
}

void DesktopRewardedNetworkA::Load(std::string_view placementId, IRewardedNetworkAListener* listener) {
    if (listener) listener->OnAdFailedToLoad(placementId, NoFillError, "no videos on the desktop");
}

void DesktopRewardedNetworkA::Show(std::string_view placementId, IRewardedNetworkAListener* listener) {
    if (listener) listener->OnShowFailure(placementId, NotReadyError, "no video loaded");
}

}  // namespace platform::services
