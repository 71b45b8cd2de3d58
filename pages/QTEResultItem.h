// QTEResultItem: the short outcome display a QTE page shows after its item has ended. Init
// takes its QTEResultParam from "Param" and counts its Duration down in game time; at the end
// OnFinished calls CbFinished once. The rapid-tap and magic result templates use it as it is;
// the timing kind adds its fades.
#pragma once

#include <memory>

#include "pages/QTEItemParams.h"
#include "ui/TRUIBase.h"

namespace game {

class QTEResultItem : public TRUIBase {
    PF_COMPONENT(QTEResultItem, TRUIBase)
public:
    static constexpr const char* PARAM = "Param";

    // TRUIBase::Init, Remap, InitComponent, then the count-down starts.
    void Init() override;
    // The record from "Param" (null when another type), remainingDuration = its Duration.
    virtual void InitComponent();
    // Stops counting and calls CbFinished.
    virtual void OnFinished();
    void Update() override;

    const std::shared_ptr<QTEResultParam>& Param() const { return param; }
    bool IsCounting() const { return isCounting; }
    float RemainingDuration() const { return remainingDuration; }

protected:
    std::shared_ptr<QTEResultParam> param;
    bool isCounting = false;
    float remainingDuration = 0;
};

}  // namespace game
