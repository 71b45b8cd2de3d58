#include "pages/QTEBarrageItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "groupplay/GroupScenarioManager.h"
#include "pages/GameEventTimer.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Canvas.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

QTEBarrageItem::QTEBarrageItem() = default;
QTEBarrageItem::~QTEBarrageItem() = default;

void QTEBarrageItem::Describe(platform::scene::Schema<QTEBarrageItem>& s) {
    s.Ref("touchArea", &QTEBarrageItem::touchArea);
    s.Ref("CountDownObject", &QTEBarrageItem::CountDownObject);
    s.Asset("ImageCount1", &QTEBarrageItem::ImageCount1);
    s.Asset("ImageCount2", &QTEBarrageItem::ImageCount2);
    s.Asset("ImageCount3", &QTEBarrageItem::ImageCount3);
    s.Ref("hpGauge", &QTEBarrageItem::hpGauge);
    s.Ref("hitEffectTemplate", &QTEBarrageItem::hitEffectTemplate);
    s.Ref("selfCountText", &QTEBarrageItem::selfCountText);
    s.Ref("partnerCountText", &QTEBarrageItem::partnerCountText);
    s.Asset("seAttack", &QTEBarrageItem::seAttack);
    s.Asset("seFinish", &QTEBarrageItem::seFinish);
    s.Asset("seTimeout", &QTEBarrageItem::seTimeout);
}

void QTEBarrageItem::Init() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    if (group && group->IsConnected())
        Log::Warning("QTEBarrage: the group playback publishes no QTE values; the rapid tap is played on this "
                     "device alone");
    QTEItem::Init();
    if (!hitEffectPool) hitEffectPool = std::make_unique<QTEHitEffectPool>(HitEffectPoolCount, hitEffectTemplate.Get());
    const std::int32_t target = param ? std::max(param->TargetCount, 0) : 0;
    SetTapCount(0);
    currentTargetCount = target;
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Setup(target, target);
    OnOpen();
}

void QTEBarrageItem::OnOpen() {
    QTEItem::OnOpen();
    SetSyncState(QTESyncState::Init);
    StartRoutine(ShowCountDown());
}

int QTEBarrageItem::CountDownDigit() const {
    return CountDownObject && CountDownObject->GetGameObject().ActiveSelf() ? countDownDigit : 0;
}

Routine QTEBarrageItem::ShowCountDown() {
    co_yield Wait::NextFrame();
    if (param && param->TimeLimit > 0) HideEventTimer();
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Show(false);
    if (selfCountText) selfCountText->Show(false);
    if (partnerCountText) partnerCountText->Show(false);
    if (CountDownObject) {
        CountDownObject->SetSprite(ImageCount3);
        CountDownObject->GetGameObject().SetActive(true);
    }
    float timer = CountDownSeconds;
    countDownDigit = 3;
    SetSyncState(QTESyncState::CountDown);
    while (timer >= 0) {
        timer -= platform::loop::Time::DeltaTime();
        const int digit = static_cast<int>(std::ceil(timer));
        if (digit != countDownDigit) {
            countDownDigit = digit;
            const std::shared_ptr<platform::render::Sprite>* sprites[] = {&ImageCount1, &ImageCount2, &ImageCount3};
            if (digit >= 1 && digit <= 3 && CountDownObject) CountDownObject->SetSprite(*sprites[digit - 1]);
        }
        co_yield Wait::NextFrame();
    }
    if (CountDownObject) CountDownObject->GetGameObject().SetActive(false);
    countDownDigit = 0;
    OnCountDownComplete();
}

CryptoTimerItem* QTEBarrageItem::Countdown() const {
    GameEventTimer* timer = GameEventTimer::Current();
    return timer ? timer->Countdown() : nullptr;
}

void QTEBarrageItem::HideEventTimer() {
    if (GameEventTimer* timer = GameEventTimer::Current()) timer->Hide();
}

void QTEBarrageItem::OnCountDownComplete() {
    SetSyncState(QTESyncState::Play);
    if (param && param->TimeLimit > 0) {
        GameEventTimer* timer = GameEventTimer::Current();
        CryptoTimerItem* countdown = Countdown();
        if (timer && countdown) {
            timer->Open();
            timer->SetupForChoiceSelect();
            if (timerStartCount == 0) {
                const platform::Ref<QTEBarrageItem> self(this);
                timeUpHandler = countdown->OnTimeIsUp.Add([self] {
                    if (QTEBarrageItem* item = self.Get()) item->OnTimeIsUp();
                });
                timeUpAdded = true;
            }
            countdown->StartTimer(param->TimeLimit, false, true);
            ++timerStartCount;
        } else {
            Log::Error("QTEBarrage: there is no event countdown; the {} s limit is not kept", param->TimeLimit);
        }
    }
    if (QTETouchAreaItem* area = touchArea.Get())
        area->OnTouch = [self = platform::Ref<QTEBarrageItem>(this)] {
            if (self) self->OnTouch();
        };
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Show(true);
    ShowResultCount(false);
    if (selfCountText) selfCountText->Show(false);
    if (partnerCountText) partnerCountText->Show(false);
}

void QTEBarrageItem::OnTouch() {
    if (currentState != QTESyncState::Play) return;
    --currentTargetCount;
    SetTapCount(tapCountSelf + 1);
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->SetValue(currentTargetCount);
    if (touchArea) ShowAttackEffect(TouchToWorldPoint(touchArea->TouchPosition), true);
    CheckCleared();
}

void QTEBarrageItem::Update() {
    constexpr float AutoTapInterval = 0.12f;
    if (currentState != QTESyncState::Play || !IsAutoPlayed()) return;
    autoTapSeconds += platform::loop::Time::DeltaTime();
    if (autoTapSeconds < AutoTapInterval || platform::loop::Input::HasQueuedFrames()) return;
    autoTapSeconds = 0;
    // A small ring of places around the centre of the screen, as a thumb would land.
    const glm::vec2 centre{platform::loop::Screen::Width() * 0.5f, platform::loop::Screen::Height() * 0.45f};
    const float angle = static_cast<float>(autoTaps++) * 2.4f;
    QueueAutoTap(centre + glm::vec2{std::cos(angle), std::sin(angle)} * 120.0f);
}

glm::vec3 QTEBarrageItem::TouchToWorldPoint(glm::vec2 screen) const {
    // The UI camera's view of the point: where it meets the plane of this item's canvas.
    glm::vec3 world{screen, 0};
    auto* canvas = GetGameObject().GetComponentInParent<platform::ui::Canvas>();
    const platform::scene::RectTransform* rect = GetTransform().AsRect();
    if (canvas && rect) canvas->RootCanvas().ScreenToWorldOnPlane(screen, *rect, world);
    return world;
}

void QTEBarrageItem::ShowAttackEffect(glm::vec3 point, bool withSound) {
    if (withSound) Play(seAttack);
    const int frame = platform::loop::Time::FrameCount();
    if (frame != effectFrame) {
        effectFrame = frame;
        effectsThisFrame = 0;
    }
    if (effectsThisFrame >= MaxEffectsPerFrame || !hitEffectPool || !hitEffectTemplate) return;
    ++effectsThisFrame;
    QTEHitEffect* effect = hitEffectPool->RentEffect();
    if (!effect) return;
    QTEHitEffectPool* pool = hitEffectPool.get();
    effect->OnComplete = [pool, self = platform::Ref<QTEHitEffect>(effect), owner = platform::Ref<QTEBarrageItem>(this)] {
        if (owner && self) pool->ReturnEffect(self.Get());
    };
    effect->SetupAndShow(point.x, point.y, hitEffectTemplate->GetTransform().Position().z);
}

void QTEBarrageItem::CheckCleared() {
    if (currentState != QTESyncState::Play || currentTargetCount >= 1) return;
    if (param && param->TimeLimit > 0)
        if (CryptoTimerItem* countdown = Countdown()) countdown->StopTimer();
    SetResultState(IsTargetReached() ? QTEResultState::Success : QTEResultState::Failed);
    FinishExec(true, false);
}

bool QTEBarrageItem::IsTargetReached() const { return tapCountSelf >= currentTargetCount; }

void QTEBarrageItem::OnTimeIsUp() {
    if (currentState == QTESyncState::SyncResult || currentState == QTESyncState::End) return;
    SetResultState(QTEResultState::Failed);
    FinishExec(true, true);
}

void QTEBarrageItem::FinishExec(bool showResultCount, bool isTimeout) {
    if (currentState == QTESyncState::SyncResult) return;
    SetSyncState(QTESyncState::SyncResult);
    StartRoutine(FinishRoutine(showResultCount, isTimeout));
}

Routine QTEBarrageItem::FinishRoutine(bool showResultCount, bool isTimeout) {
    // Alone, both devices' meeting points are passed at once.
    SetSyncState(QTESyncState::Result);
    if (showResultCount) ShowResultCount(!isTimeout);
    Play(isTimeout ? seTimeout : seFinish);
    const platform::Ref<QTEBarrageItem> self(this);
    OnAction(successState == QTEResultState::Success, 1.5f, [self] {
        if (QTEBarrageItem* item = self.Get()) item->SetSyncState(QTESyncState::End);
    });
    co_return;
}

void QTEBarrageItem::ShowResultCount(bool highlight) {
    if (QTEPlayerCountText* self = selfCountText.Get()) {
        self->SetCount(tapCountSelf);
        self->ChangeColor(highlight);
        self->Show(true);
    }
}

void QTEBarrageItem::SetSyncState(QTESyncState state) { currentState = state; }
void QTEBarrageItem::SetTapCount(std::int32_t count) { tapCountSelf = count; }
void QTEBarrageItem::SetResultState(QTEResultState state) { successState = state; }

void QTEBarrageItem::Play(const std::shared_ptr<platform::audio::AudioClip>& clip) {
    if (clip) AudioManager::Play(clip, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

void QTEBarrageItem::OnFinal() {
    const std::int32_t limit = param ? param->TimeLimit : 0;
    float remaining = 0;
    if (limit >= 1) {
        if (CryptoTimerItem* countdown = Countdown()) {
            remaining = countdown->GetRemainSec();
            if (timeUpAdded) countdown->OnTimeIsUp.Remove(timeUpHandler);
        }
        timeUpAdded = false;
        HideEventTimer();
    }
    if (limit >= 1) {
        const int left = std::clamp(static_cast<int>(std::ceil(remaining)), 0, limit);
        ServerLogContext::QteRemainTime = std::to_string(left);
        ServerLogContext::QteLimitTime = std::to_string(limit);
    } else {
        ServerLogContext::QteRemainTime.clear();
        ServerLogContext::QteLimitTime.clear();
    }
    ServerLogContext::RequiredTapNum = param ? param->TargetCount : 0;
    ServerLogContext::TapNum = tapCountSelf;
    ServerLogContext::MemberTapNum = 0;
    ServerLogContext::TotalTapNum = ServerLogContext::TapNum + ServerLogContext::MemberTapNum;
    QTEItem::OnFinal();
}

}  // namespace game
