// AdManager: shows rewarded videos of the two ad networks and reports each show's outcome; the
// caller grants the reward through the server. The server's user state switches each network
// on or off (the first with IsVideoAdsEnabled, the second with IsRewardedAdsEnabled); with both
// on, the first is used whenever it has a video loaded. A manager of the global scene: a second
// instance destroys itself, the live one starts both networks when it wakes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/ManagerSingleton.h"
#include "platform/routine/Routine.h"
#include "platform/services/IRewardedNetworkA.h"
#include "platform/services/IRewardedNetworkB.h"

namespace game {

class AdManager : public ManagerSingleton<AdManager>, public platform::services::IRewardedNetworkAListener {
    PF_COMPONENT(AdManager, ManagerSingleton<AdManager>)
public:
    static void Describe(platform::scene::Schema<AdManager>& s);

    // The first network's rewarded placement: a setting (PlacementId), this value by default;
    // the static registry puts the default back. A manager takes it when it wakes.
    static constexpr const char* DefaultPlacementId = "rewardedVideo";
    static inline std::string PlacementId{DefaultPlacementId};
    // The wait of the reload routines.
    static constexpr float ReloadDelaySeconds = 1.0f;


    std::string m_placementId;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Starts both networks (the second's status is ignored) and creates the second's first ad.
    void Init();

    // An enabled network has a video loaded. Each network found without one starts a reload.
    bool IsRewardedVideoAvailable() const;
    // Shows the first enabled network's loaded video, else runs failed. The callbacks replace
    // those of the previous show; see the outcome table in the source.
    void ShowRewardedVideo(std::function<void()> success, std::function<void()> failed,
                           std::function<void()> closed);
    // Nothing: no ad network takes purchases.
    void TrackPurchase(const std::string& productId, const std::string& currency, double price);

    bool VideoAdsLoaded() const { return m_videoAdsLoaded; }
    bool RewardedAdLoaded() const { return m_rewardedAdLoaded; }

    // The first network's listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(std::string_view message) override;
    void OnAdLoaded(std::string_view placementId) override;
    void OnAdFailedToLoad(std::string_view placementId, std::string_view error,
                          std::string_view message) override;
    void OnShowStart(std::string_view placementId) override;
    void OnShowClick(std::string_view placementId) override;
    void OnShowComplete(std::string_view placementId, platform::services::ShowCompletionState state) override;
    void OnShowFailure(std::string_view placementId, std::string_view error,
                       std::string_view message) override;

    // The second network's handlers.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

private:
    void InitVideoAds();
    void CreateRewardedAd();
    void LoadVideoAds();
    // After the reload delay, when the device is online: a new second-network ad, or a load of
    // the first network's placement.
    void StartWaitConnectReward();
    void StartWaitConnectVideoAdsReward();
    platform::routine::Routine WaitConnectReward();
    platform::routine::Routine WaitConnectVideoAdsReward();
    static void RunIfSet(const std::function<void()>& callback);

    bool m_initialized = false;
    bool m_videoAdsLoaded = false;
    std::shared_ptr<platform::services::IRewardedAd> m_rewardedAd;
    bool m_rewardedAdLoaded = false;
    bool m_rewardedAdClosed = false;
    std::function<void()> m_onAdSuccess;
    std::function<void()> m_onAdFailed;
    std::function<void()> m_onAdClosed;
};

}  // namespace game
