/*
 * Plays the timing QTE and shows its result, using the same linear fade for both. The item fades
 * its gauge in, and only the end of that fade starts the needle and lets touches count; a touch
 * stops the needle, and CoDelayAction then delays and fades out before the final action. The
 * result display replaces the base class's start and end so that its countdown runs between two
 * fades.
 */
#include "pages/QTETimingItem.h"

#include <utility>

#include "pages/QTETimingFade.h"
#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

void QTETimingItem::Describe(platform::scene::Schema<QTETimingItem>& s) {
    s.Ref("circleGauge", &QTETimingItem::circleGauge);
    s.Ref("touchArea", &QTETimingItem::touchArea);
    s.Ref("gaugeImage", &QTETimingItem::gaugeImage);
}

// A missing parameter gives zeros for range, angle and interval. The gauge is set up and made
// transparent before the fade starts, and OnOpen waits for the fade's end.
void QTETimingItem::Init() {
    QTEItem::Init();
    if (CircleGauge* gauge = circleGauge.Get()) {
        gauge->SetFillAmount(param ? param->SuccessRange : 0);
        gauge->SetFillAngle(param ? param->SuccessAngle : 0);
        gauge->SetStickAroundTime(param ? param->PointInterval : 0);
        gauge->ResetAround();
    }
    if (QTETouchAreaItem* area = touchArea.Get())
        area->OnTouch = [self = platform::Ref<QTETimingItem>(this)] {
            if (self) self->OnTouch();
        };
    SetGaugeAlpha(0);
    StartRoutine(qte_timing::Fade(
        true, [this](float a) { SetGaugeAlpha(a); }, [this] { OnOpen(); }));
}

// Does nothing without a gauge or canvas group; the fade still runs on and reaches its end
// callback.
void QTETimingItem::SetGaugeAlpha(float alpha) {
    if (CircleGauge* gauge = circleGauge.Get())
        if (platform::ui::CanvasGroup* group = gauge->CanvasGroup()) group->SetAlpha(alpha);
}

void QTETimingItem::OnOpen() {
    QTEItem::OnOpen();
    if (CircleGauge* gauge = circleGauge.Get()) gauge->StartAround(true);
    isPlaying = true;
}

void QTETimingItem::OnTouch() {
    if (!isPlaying) return;
    CircleGauge* gauge = circleGauge.Get();
    // Stopped before it is judged, so the outcome matches the needle position the player sees. A
    // missing gauge counts as a miss.
    if (gauge) gauge->StopAround();
    OnAction(gauge && gauge->IsSuccess(), 1.0f, nullptr);
}

void QTETimingItem::Update() {
    if (!isPlaying || autoTouched || actionStarted || !IsAutoPlayed()) return;
    const CircleGauge* gauge = circleGauge.Get();
    if (!gauge || !gauge->IsSuccess()) return;
    // Remembered so that later frames, with the needle still inside the arc, queue no second tap.
    autoTouched = true;
    QueueAutoTap(platform::loop::Input::MousePosition());
}

// The action runs only after both waits: for 1 s that is about 1.15 s, with the gauge already
// invisible.
Routine QTETimingItem::CoDelayAction(float seconds, std::function<void()> action) {
    co_yield Wait::Seconds(seconds);
    co_yield Wait::For(qte_timing::Fade(false, [this](float a) { SetGaugeAlpha(a); }, nullptr));
    if (action) action();
}

void QTETimingResultItem::Describe(platform::scene::Schema<QTETimingResultItem>& s) {
    s.Ref("SuccessImage", &QTETimingResultItem::SuccessImage);
    s.Ref("MissImage", &QTETimingResultItem::MissImage);
}

// Without a record the miss image is chosen.
platform::ui::Image* QTETimingResultItem::ShowImage() const {
    return param && param->IsSuccess ? SuccessImage.Get() : MissImage.Get();
}

void QTETimingResultItem::SetImageAlpha(platform::ui::Image* image, float alpha) {
    if (!image) return;
    platform::render::Color color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

// Repeats the base steps instead of calling QTEResultItem::Init, which would start counting at
// once. Counting begins when the fade-in ends, so a Duration of 1 s gives about 0.15 + 1 + 0.15 =
// 1.3 s in all.
void QTETimingResultItem::Init() {
    TRUIBase::Init();
    Remap();
    InitComponent();
    isCounting = false;
    // Both images start transparent because only the chosen one is faded in.
    SetImageAlpha(SuccessImage.Get(), 0);
    SetImageAlpha(MissImage.Get(), 0);
    platform::Ref<platform::ui::Image> shown(ShowImage());
    StartRoutine(qte_timing::Fade(
        true,
        [shown](float a) {
            if (shown) SetImageAlpha(shown.Get(), a);
        },
        [this] { isCounting = true; }));
}

// Called by the base Update when the time is up. Clearing isCounting keeps Update from calling it
// again during the fade-out, and the callback waits for that fade's end.
void QTETimingResultItem::OnFinished() {
    isCounting = false;
    platform::Ref<platform::ui::Image> shown(ShowImage());
    StartRoutine(qte_timing::Fade(
        false,
        [shown](float a) {
            if (shown) SetImageAlpha(shown.Get(), a);
        },
        [this] {
            const std::shared_ptr<QTEResultParam> record = param;
            if (record && record->CbFinished) record->CbFinished();
        }));
}

}  // namespace game
