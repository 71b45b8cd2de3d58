/*
 * Loads, shows and reloads rewarded videos on two networks and turns their events into the three
 * callbacks given with a show. The first network reports to the manager itself as its listener,
 * the second through closures handed over with each ad. Load events set the flags that the
 * availability query and the show read. A closed ad of the second network is only noted by its
 * handler; the next Update restores the sound, runs the closed callback and starts the reload.
 * Reload routines wait first and give up when the device is offline, so another attempt needs a
 * new trigger.
 */
#include "ui/AdManager.h"

#include "base/AudioManager.h"
#include "data/MVPConfigAsset.h"
#include "data/UserDataManager.h"
#include "engine/RunningStory.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/IReachability.h"
#include "platform/services/Services.h"
#include "ui/TitleBgmPlayer.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::services::Services;
using platform::services::ShowCompletionState;

namespace {

bool FirstNetworkEnabled() {
    // Without user data both networks count as switched off, so a show made that early ends in the
    // failed callback.
    const UserDataManager* user = UserDataManager::Instance();
    return user && user->IsVideoAdsEnabled();
}

bool SecondNetworkEnabled() {
    const UserDataManager* user = UserDataManager::Instance();
    return user && user->IsRewardedAdsEnabled();
}

bool Online() {
    // Any kind of connection counts as online; this does not tell whether an ad network can be
    // reached.
    return Services::Reachability().InternetReachability() !=
           platform::services::NetworkReachability::NotReachable;
}

// Without a configuration both ids are empty and go to the networks as they are.
std::string VideoAdsGameId() {
    return MVPConfigAsset::current ? MVPConfigAsset::current->AndroidVideoAdsId : std::string();
}
std::string AdUnitId() {
    return MVPConfigAsset::current ? MVPConfigAsset::current->AndroidAdUnitId : std::string();
}

PF_STATIC_RESET(AdManagerPlacementId, [] { AdManager::PlacementId = AdManager::DefaultPlacementId; });

}  // namespace

void AdManager::Describe(platform::scene::Schema<AdManager>& s) {
    s.Field("m_placementId", &AdManager::m_placementId);
}


void AdManager::Awake() {
    // A duplicate leaves before Init, so it neither starts the networks again nor takes the
    // listener's place from the live manager.
    if (DestroyIfNotInstance()) return;
    // An id already set on the component wins over the static setting.
    if (m_placementId.empty()) m_placementId = PlacementId;
    Init();
}

void AdManager::OnDestroy() {
    // The network was given a plain pointer to this object, so it must let go before the object
    // dies. A duplicate never attached itself and skips this.
    if (m_initialized) Services::RewardedNetworkA().Detach(this);
}

void AdManager::Init() {
    if (m_initialized) return;
    // Set before the networks are called, so a second Init, even one made from within these calls,
    // does nothing.
    m_initialized = true;
    // The second network's start status is not used.
    Services::RewardedNetworkB().Initialize([](bool) {});
    // No load is asked for here: the first network's load follows from OnInitializationComplete,
    // while the second's ad is created at once.
    InitVideoAds();
    CreateRewardedAd();
}

void AdManager::InitVideoAds() { Services::RewardedNetworkA().Initialize(VideoAdsGameId(), false, this); }

void AdManager::LoadVideoAds() { Services::RewardedNetworkA().Load(m_placementId, this); }

void AdManager::CreateRewardedAd() {
    // The new ad has nothing loaded yet, whatever the previous one had.
    m_rewardedAdLoaded = false;
    // The handlers reach this manager only while it lives.
    platform::Ref<AdManager> self(this);
    platform::services::RewardedAdEvents events;
    events.Loaded = [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    // A failed load only leaves a log line; the flag stays false, and the next availability query
    // starts the reload.
    events.FailedToLoad = [](const std::string& message) {
        Log::Info("AdManager: the rewarded ad failed to load: {}", message);
    };
    events.Opening = [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    events.FailedToShow = [self](const std::string& message) {
        Log::Info("AdManager: the rewarded ad failed to show: {}", message);
        if (self) self->HandleRewardedAdFailedToShow();
    };
    events.EarnedReward = [self] {
        if (self) self->HandleUserEarnedReward();
    };
    events.Closed = [self] {
        if (self) self->HandleRewardedAdClosed();
    };
    // The ad is stored before Load is called, and its handlers are already in place, so a Loaded
    // event cannot come too early. The network may give no ad, which is why users of the pointer
    // test it.
    m_rewardedAd = Services::RewardedNetworkB().CreateRewardedAd(AdUnitId(), std::move(events));
    if (m_rewardedAd) m_rewardedAd->Load();
}

bool AdManager::IsRewardedVideoAvailable() const {
    // A query that finds a network without a video starts that network's reload, as asking the
    // network's SDK would; the manager's own state does not change.
    auto* self = const_cast<AdManager*>(this);
    if (FirstNetworkEnabled()) {
        if (Services::RewardedNetworkA().IsInitialized() && m_videoAdsLoaded) return true;
        // The first network's reload starts even when the second one then answers true.
        self->StartWaitConnectVideoAdsReward();
    }
    if (!SecondNetworkEnabled()) return false;
    if (m_rewardedAd && m_rewardedAdLoaded) return true;
    self->StartWaitConnectReward();
    return false;
}

// Outcome per network, as the callers see it:
//   first network:  watched -> success; skipped or closed early -> failed; not shown -> failed
//   second network: watched -> success, then closed; closed early -> closed; not shown -> failed
void AdManager::ShowRewardedVideo(std::function<void()> success, std::function<void()> failed,
                                  std::function<void()> closed) {
    // Kept as members because the outcome arrives later, through the networks' events.
    m_onAdSuccess = std::move(success);
    m_onAdFailed = std::move(failed);
    m_onAdClosed = std::move(closed);
    Log::Info("AdManager: show a video (first network initialised {}, loaded {})",
              Services::RewardedNetworkA().IsInitialized(), m_videoAdsLoaded);
    if (FirstNetworkEnabled() && m_videoAdsLoaded) {
        Services::RewardedNetworkA().Show(m_placementId, this);
        return;
    }
    if (SecondNetworkEnabled() && m_rewardedAd && m_rewardedAdLoaded) {
        m_rewardedAd->Show();
        return;
    }
    // With nothing to show, failed runs before this call returns, so the caller must be ready for
    // it by then.
    RunIfSet(m_onAdFailed);
}

void AdManager::TrackPurchase(const std::string& /*productId*/, const std::string& /*currency*/,
                              double /*price*/) {}

void AdManager::RunIfSet(const std::function<void()>& callback) {
    // Calling an empty std::function would throw; this lets a caller leave out callbacks it does
    // not need.
    if (callback) callback();
}

// First network

void AdManager::OnInitializationComplete() { LoadVideoAds(); }

void AdManager::OnInitializationFailed(std::string_view message) {
    Log::Warning("AdManager: the first video network did not start: {}", message);
}

void AdManager::OnAdLoaded(std::string_view /*placementId*/) { m_videoAdsLoaded = true; }

void AdManager::OnAdFailedToLoad(std::string_view placementId, std::string_view error,
                                 std::string_view message) {
    m_videoAdsLoaded = false;
    Log::Info("AdManager: no video for {}: {} {}", placementId, error, message);
}

void AdManager::OnShowStart(std::string_view /*placementId*/) {}
void AdManager::OnShowClick(std::string_view /*placementId*/) {}

void AdManager::OnShowComplete(std::string_view placementId, ShowCompletionState state) {
    // Success needs both the manager's own placement and a completed view; a skipped video, or a
    // completed one of another placement, goes to failed.
    if (placementId == m_placementId && state == ShowCompletionState::Completed) {
        // A copy: the callback may start the next show, which replaces the stored ones.
        const std::function<void()> success = m_onAdSuccess;
        RunIfSet(success);
        LoadVideoAds();
        return;
    }
    const std::function<void()> failed = m_onAdFailed;
    RunIfSet(failed);
}

void AdManager::OnShowFailure(std::string_view placementId, std::string_view error,
                              std::string_view message) {
    Log::Warning("AdManager: the video of {} failed: {} {}", placementId, error, message);
    const std::function<void()> failed = m_onAdFailed;
    RunIfSet(failed);
}

// Second network

void AdManager::HandleRewardedAdLoaded() { m_rewardedAdLoaded = true; }

void AdManager::HandleRewardedAdOpening() {
    // The sound stays off until Update handles the closing.
    TitleBgmPlayer::Stop();
    AudioManager::MuteAll(true);
}

void AdManager::HandleRewardedAdFailedToShow() {
    const std::function<void()> failed = m_onAdFailed;
    RunIfSet(failed);
}

// Reports the reward only; the closed callback still follows from Update once the ad is closed.
void AdManager::HandleUserEarnedReward() {
    const std::function<void()> success = m_onAdSuccess;
    RunIfSet(success);
}

void AdManager::HandleRewardedAdClosed() { m_rewardedAdClosed = true; }

void AdManager::Update() {
    if (!m_rewardedAdClosed) return;
    // Cleared first, so one closing is handled once.
    m_rewardedAdClosed = false;
    // The shown ad is used up. This comes before the closed callback, so an availability query
    // made there does not count it as loaded.
    m_rewardedAdLoaded = false;
    AudioManager::MuteAll(false);
    const RunningStory* story = RunningStory::Current();
    // The title music returns only outside a story.
    if (!story || !story->InGame()) TitleBgmPlayer::Play();
    const std::function<void()> closed = m_onAdClosed;
    RunIfSet(closed);
    StartWaitConnectReward();
}

// Reloads

void AdManager::StartWaitConnectReward() { StartRoutine(WaitConnectReward()); }
void AdManager::StartWaitConnectVideoAdsReward() { StartRoutine(WaitConnectVideoAdsReward()); }

Routine AdManager::WaitConnectReward() {
    co_yield Wait::Seconds(ReloadDelaySeconds);
    // Checked after the wait, so the connection at the moment of the reload decides.
    if (Online()) CreateRewardedAd();
}

Routine AdManager::WaitConnectVideoAdsReward() {
    co_yield Wait::Seconds(ReloadDelaySeconds);
    if (Online()) LoadVideoAds();
}

}  // namespace game
