/*
 * Counts a result display down in game time and reports its end through the record's callback.
 */
#include "pages/QTEResultItem.h"

#include "pages/PageData.h"
#include "platform/loop/Time.h"

namespace game {

void QTEResultItem::Init() {
    TRUIBase::Init();
    Remap();
    InitComponent();
    isCounting = true;
}

void QTEResultItem::InitComponent() {
    param = PageData::Get<std::shared_ptr<QTEResultParam>>(data, PARAM, nullptr);
    // Without a record the time is 0 and Update never starts counting.
    remainingDuration = param ? param->Duration : 0;
}

// With 0.1 s and frames of 0.04 s the rest goes 0.06, 0.02, -0.02, so OnFinished runs in the third
// frame.
void QTEResultItem::Update() {
    if (!isCounting || remainingDuration <= 0) return;
    remainingDuration -= platform::loop::Time::DeltaTime();
    if (remainingDuration <= 0) {
        OnFinished();
        remainingDuration = 0;
    }
}

void QTEResultItem::OnFinished() {
    isCounting = false;
    // The callback may hide and destroy this display; keep the record for the call.
    const std::shared_ptr<QTEResultParam> record = param;
    if (record && record->CbFinished) record->CbFinished();
}

}  // namespace game
