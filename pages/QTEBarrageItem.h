// QTEBarrageItem: the rapid-tap QTE. After a 3-2-1 countdown every tap takes one point off a
// gauge of TargetCount and shows a hit effect where it landed; an empty gauge ends it as a
// success, the event countdown running out (TimeLimit seconds; none below 1) as a failure. The
// end passes through the shared phases (QTESyncState) and 1.5 s later reports through
// OnAction; OnFinal writes the rapid-tap figures of the server log.
// The group playback publishes no QTE values yet (sync state, tap count, result), so in group
// play the item plays on this device alone, as in solo play, and says so in the log.
#pragma once

#include <cstdint>
#include <memory>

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

class QTEBarrageItem : public QTEItem {
    PF_COMPONENT(QTEBarrageItem, QTEItem)
public:
    static constexpr std::int32_t HitEffectPoolCount = 10;
    // Hit effects shown in one frame at most; the gauge still counts every tap.
    static constexpr int MaxEffectsPerFrame = 10;
    static constexpr float CountDownSeconds = 3.0f;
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

    QTESyncState State() const { return currentState; }
    QTEResultState Result() const { return successState; }
    std::int32_t TapCount() const { return tapCountSelf; }
    std::int32_t CurrentTargetCount() const { return currentTargetCount; }
    // The digit the countdown shows; 0 when it is hidden.
    int CountDownDigit() const;
    const QTEHitEffectPool* HitEffectPool() const { return hitEffectPool.get(); }

    void OnTouch();
    // In an --auto run: taps until the gauge is empty, a few a second, around the centre.
    void Update() override;

private:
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
};

}  // namespace game
