// The records a QTE page hands to its parts: QTEPageParam (what the page is opened with),
// QTEParam (a QTE item's settings and its two outcome callbacks), QTEMagicParam (the magic
// QTE's traced data on top) and QTEResultParam (a result display). Each sits in the part's
// data under "Param" as a shared pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/QteCommands.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"

namespace game {

class CommandV1;
class GroupScenarioPlaybackController;

enum class QTEType : std::int32_t { None = 0, Timing = 1, Barrage = 2, Magic = 3 };
PF_ENUM_NAMES(QTEType, None, Timing, Barrage, Magic)

// What the QTE page is opened with: the QTE command of the runner's list, and the playback
// controller of the device that plays it when it is not the running story's (a second device
// in one process).
struct QTEPageParam {
    const CommandV1* Command = nullptr;
    platform::Ref<GroupScenarioPlaybackController> Playback;
};

// A QTE item's settings. Fields a kind does not use keep their defaults.
struct QTEParam {
    virtual ~QTEParam() = default;

    std::function<void()> CbSuccess;
    std::function<void()> CbFailed;
    float PointInterval = 0;  // timing: seconds of one needle sweep
    float SuccessRange = 0;   // timing: degrees of the success arc
    float SuccessAngle = 0;   // timing: degrees where the arc begins
    bool SoloPlay = false;    // played by this device alone even in group play
    std::int32_t TimeLimit = 0;    // rapid tap and magic: seconds; below 1 means none
    std::int32_t TargetCount = 0;  // rapid tap: taps needed
    // Group play: the device's playback controller; null in solo play.
    platform::Ref<GroupScenarioPlaybackController> Playback;
};

struct QTEMagicParam : QTEParam {
    std::vector<MagicQteData> Datas;
};

struct QTEResultParam {
    bool IsSuccess = false;
    std::function<void()> CbFinished;
    float Duration = 0;  // seconds the result stays
};

}  // namespace game
