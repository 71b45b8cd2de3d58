#include "pages/QTETouchAreaItem.h"

#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::loop::Input;

namespace {

// The touches that were down before this frame (held, or lifted in it). A touch that began in
// this frame is a new press, also one that took the place of a finger lifted in the same
// frame: then the count never fell, but the finger was lifted and pressed again.
int HeldTouches(int touches) {
    int held = 0;
    for (int i = 0; i < touches; ++i)
        if (Input::GetTouch(i).Phase != platform::loop::TouchPhase::Began) ++held;
    return held;
}

}  // namespace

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
        const bool rising = !isTouching || HeldTouches(touches) < touchTriggerCount;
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
    const bool rising = !isTouching || HeldTouches(touches) < touchTriggerCount;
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
    // Lifted and pressed again within the frame: the trace ends and a new one begins.
    const bool again = isTouching && HeldTouches(touches) == 0;
    if (again && OnTouchUp) OnTouchUp();
    const bool landed = !isTouching || again;
    isTouching = true;
    if (landed && OnTouch) OnTouch();
}

}  // namespace game
