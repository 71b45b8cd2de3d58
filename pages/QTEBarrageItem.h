// QTEBarrageItem: the rapid-tap QTE. After a 3-2-1 countdown every tap takes one point off a
// gauge of TargetCount and shows a hit effect where it landed; an empty gauge ends it as a
// success, the event countdown running out (TimeLimit seconds; none below 1) as a failure. The
// end passes through the shared phases (QTESyncState) and 1.5 s later reports through
// OnAction; OnFinal writes the rapid-tap figures of the server log.
// In group play both players tap together: each device publishes its tap count, shared phase
// and result on its room player, the gauge shows the target minus the taps of both, the two
// devices wait for each other at the shared phases and the host's result decides for both. A
// player away from the room (published by the playback controller) stops the countdown: after
// PartnerWaitSeconds without the partner a message offers to leave the story; once the player
// is back the QTE restarts, the second time it ends as failed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "groupplay/QTEStates.h"
#include "pages/QTEGaugeBar.h"
#include "pages/QTEHitEffect.h"
#include "pages/QTEItem.h"
#include "pages/QTEPlayerCountText.h"
#include "pages/QTETouchAreaItem.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace game {

class CryptoTimerItem;
class RealtimePlayer;
class RealtimeSession;
class TRUIBase;

class QTEBarrageItem : public QTEItem {
    PF_COMPONENT(QTEBarrageItem, QTEItem)
public:
    static constexpr std::int32_t HitEffectPoolCount = 10;
    // Hit effects shown in one frame at most; the gauge still counts every tap.
    static constexpr int MaxEffectsPerFrame = 10;
    static constexpr float CountDownSeconds = 3.0f;
    static constexpr float PartnerWaitSeconds = 30.0f;
    // The pause after both devices reached a shared phase.
    static constexpr float SyncDelaySeconds = 0.1f;
    static void Describe(platform::scene::Schema<QTEBarrageItem>& s);

    platform::Ref<QTETouchAreaItem> touchArea;
    platform::Ref<platform::ui::Image> CountDownObject;
    std::shared_ptr<platform::render::Sprite> ImageCount1;
    std::shared_ptr<platform::render::Sprite> ImageCount2;
    std::shared_ptr<platform::render::Sprite> ImageCount3;
    platform::Ref<QTEGaugeBar> hpGauge;
    platform::Ref<QTEHitEffect> hitEffectTemplate;
    platform::Ref<QTEPlayerCountText> selfCountText;
    platform::Ref<QTEPlayerCountText> partnerCountText;
    std::shared_ptr<platform::audio::AudioClip> seAttack;
    std::shared_ptr<platform::audio::AudioClip> seFinish;
    std::shared_ptr<platform::audio::AudioClip> seTimeout;

    QTEBarrageItem();
    ~QTEBarrageItem() override;

    void Init() override;
    void OnOpen() override;
    void OnFinal() override;

    // Group play: the values published on this device's room player; solo play: its own.
    QTESyncState State() const;
    QTEResultState Result() const;
    std::int32_t TapCount() const;
    // The partner's published tap count, within 0 .. TargetCount; 0 in solo play.
    std::int32_t PartnerTapCount() const;
    bool IsConnected() const { return isConnected; }
    int NetworkErrorCount() const { return networkErrorCount; }
    float PartnerWaitTimer() const { return partnerWaitTimer; }
    TRUIBase* WaitingModal() const;
    std::int32_t CurrentTargetCount() const { return currentTargetCount; }
    // The digit the countdown shows; 0 when it is hidden.
    int CountDownDigit() const;
    const QTEHitEffectPool* HitEffectPool() const { return hitEffectPool.get(); }

    void OnTouch();
    // Group play: the partner's new taps, the reconnection phases. In an --auto run: taps
    // until the gauge is empty, a few a second, around the centre.
    void Update() override;

private:
    void UpdateGroup();
    void UpdateAutoPlay();
    // Group play: once every room player publishes `state`, SyncDelaySeconds later, cb; solo
    // play: cb at once.
    platform::routine::Routine WaitSyncState(QTESyncState state, std::function<void()> cb);
    void ShowNetworkErrorDialog();
    void ShowWaitingModal();
    void HideWaitingModal();
    void StopCountdown();
    RealtimeSession* Session() const;
    RealtimePlayer* LocalPlayer() const;
    RealtimePlayer* PartnerPlayer() const;
    platform::routine::Routine ShowCountDown();
    void OnCountDownComplete();
    glm::vec3 TouchToWorldPoint(glm::vec2 screen) const;
    void ShowAttackEffect(glm::vec3 point, bool withSound);
    void CheckCleared();
    bool IsTargetReached() const;
    void OnTimeIsUp();
    void FinishExec(bool showResultCount, bool isTimeout);
    platform::routine::Routine FinishRoutine(bool showResultCount, bool isTimeout);
    void ShowResultCount(bool highlight);
    void SetSyncState(QTESyncState state);
    void SetTapCount(std::int32_t count);
    void SetResultState(QTEResultState state);
    CryptoTimerItem* Countdown() const;
    void HideEventTimer();
    void Play(const std::shared_ptr<platform::audio::AudioClip>& clip);

    std::int32_t tapCountSelf = 0;
    std::int32_t currentTargetCount = 0;
    QTESyncState currentState = QTESyncState::None;
    QTEResultState successState = QTEResultState::None;
    int timerStartCount = 0;
    std::unique_ptr<QTEHitEffectPool> hitEffectPool;
    platform::Signal<>::Id timeUpHandler = 0;
    bool timeUpAdded = false;
    int countDownDigit = 0;
    int effectFrame = -1;
    int effectsThisFrame = 0;
    float autoTapSeconds = 0;
    int autoTaps = 0;
    bool isConnected = false;
    std::string partnerNickName;  // the partner's entry in the room; empty without one
    float partnerWaitTimer = 0;
    int networkErrorCount = 0;
    platform::Ref<TRUIBase> waitingModal;
    mutable std::int32_t loggedPartnerCount = 0;
};

}  // namespace game
