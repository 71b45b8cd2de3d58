// IRewardedNetworkA: the first rewarded-video network. Started with a game id, it loads and
// shows videos by placement name and reports every outcome to a listener. DesktopRewardedNetworkA
// stands in on a desktop (no videos there); tests script it with FakeRewardedNetworkA. Reached
// through Services::RewardedNetworkA().
#pragma once

#include <string_view>

namespace platform::services {

// How a shown video ended.
enum class ShowCompletionState { Completed, Skipped, Unknown };

// The network calls these on the main thread, after the call that asked for them has returned.
class IRewardedNetworkAListener {
public:
    virtual ~IRewardedNetworkAListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(std::string_view message) = 0;
    virtual void OnAdLoaded(std::string_view placementId) = 0;
    virtual void OnAdFailedToLoad(std::string_view placementId, std::string_view error,
                                  std::string_view message) = 0;
    virtual void OnShowStart(std::string_view placementId) = 0;
    virtual void OnShowClick(std::string_view placementId) = 0;
    virtual void OnShowComplete(std::string_view placementId, ShowCompletionState state) = 0;
    virtual void OnShowFailure(std::string_view placementId, std::string_view error,
                               std::string_view message) = 0;
};

class IRewardedNetworkA {
public:
    virtual ~IRewardedNetworkA() = default;
    // The listener hears the initialisation's outcome. It must outlive its use or be detached.
    virtual void Initialize(std::string_view gameId, bool testMode, IRewardedNetworkAListener* listener) = 0;
    // The network has finished its initialisation successfully.
    virtual bool IsInitialized() const = 0;
    // The listener hears OnAdLoaded or OnAdFailedToLoad for the placement.
    virtual void Load(std::string_view placementId, IRewardedNetworkAListener* listener) = 0;
    // The listener hears OnShowStart, OnShowClick, then OnShowComplete, or OnShowFailure.
    virtual void Show(std::string_view placementId, IRewardedNetworkAListener* listener) = 0;
    // Forgets the listener everywhere: nothing more reaches it.
    virtual void Detach(IRewardedNetworkAListener* listener) = 0;
};

}  // namespace platform::services
