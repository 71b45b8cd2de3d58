// QTETimingItem: the timing QTE. The gauge fades in, then its needle swings across the dial
// until the first touch stops it; the outcome is whether the needle stands inside the success
// arc (QTEParam's SuccessAngle .. SuccessAngle + SuccessRange). One second after the touch the
// gauge fades out and the item ends. Later touches change nothing.
// QTETimingResultItem: its result display, the success or miss image faded in, shown for the
// record's Duration and faded out before it reports the end.
#pragma once

#include "pages/CircleGauge.h"
#include "pages/QTEItem.h"
#include "pages/QTEResultItem.h"
#include "pages/QTETouchAreaItem.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

namespace game {

class QTETimingItem : public QTEItem {
    PF_COMPONENT(QTETimingItem, QTEItem)
public:
    static void Describe(platform::scene::Schema<QTETimingItem>& s);

    platform::Ref<CircleGauge> circleGauge;
    platform::Ref<QTETouchAreaItem> touchArea;
    platform::Ref<platform::ui::Image> gaugeImage;

    void Init() override;
    void OnOpen() override;
    platform::routine::Routine CoDelayAction(float seconds, std::function<void()> action) override;

    // The needle runs and touches count (from the end of the fade-in on).
    bool IsPlaying() const { return isPlaying; }
    void OnTouch();
    // In an --auto run: one touch as soon as the needle stands inside the arc.
    void Update() override;

private:
    void SetGaugeAlpha(float alpha);

    bool isPlaying = false;
    bool autoTouched = false;
};

class QTETimingResultItem : public QTEResultItem {
    PF_COMPONENT(QTETimingResultItem, QTEResultItem)
public:
    static void Describe(platform::scene::Schema<QTETimingResultItem>& s);

    platform::Ref<platform::ui::Image> SuccessImage;
    platform::Ref<platform::ui::Image> MissImage;

    // SuccessImage for a success, else MissImage.
    platform::ui::Image* ShowImage() const;

    void Init() override;
    void OnFinished() override;

    static void SetImageAlpha(platform::ui::Image* image, float alpha);
};

}  // namespace game
