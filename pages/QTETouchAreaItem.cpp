#include "pages/QTETouchAreaItem.h"

#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::loop::Input;

void QTETouchAreaItem::Describe(platform::scene::Schema<QTETouchAreaItem>& s) {
    s.Field("touchTriggerCount", &QTETouchAreaItem::touchTriggerCount);
    s.Field("QteType", &QTETouchAreaItem::QteType);
}

void QTETouchAreaItem::Update() {
    const int touches = Input::TouchCount();
    switch (QteType) {
        case QTEType::Timing: UpdateTimingTouch(touches); break;
        case QTEType::Barrage: UpdateBarrageTouch(touches); break;
        case QTEType::Magic: UpdateMagicTouch(touches); break;
        default: break;
    }
}

void QTETouchAreaItem::UpdateTimingTouch(int touches) {
    if (touches == touchTriggerCount) {
        const bool rising = !isTouching;
        isTouching = true;
        if (rising && OnTouch) OnTouch();
    } else {
        isTouching = false;
    }
}

void QTETouchAreaItem::UpdateBarrageTouch(int touches) {
    if (touches < touchTriggerCount) {
        isTouching = false;
        return;
    }
    TouchPosition = Input::GetTouch(0).Position;
    const bool rising = !isTouching;
    isTouching = true;
    if (rising && OnTouch) OnTouch();
}

void QTETouchAreaItem::UpdateMagicTouch(int touches) {
    if (touches != 1) {
        const bool lifted = isTouching;
        isTouching = false;
        if (lifted && OnTouchUp) OnTouchUp();
        return;
    }
    TouchPosition = Input::GetTouch(0).Position;
    const bool landed = !isTouching;
    isTouching = true;
    if (landed && OnTouch) OnTouch();
}

}  // namespace game
