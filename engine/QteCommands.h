// The quick-time-event commands: timing and barrage QTEs, and the magic QTE with its data
// records (objects to show and their target points) and the show-object and target-point
// commands the parser places after it. Read by the runner and the QTE pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/CommandV1.h"
#include "engine/ModulePlacement.h"
#include "platform/core/OrderedMap.h"

namespace game {

class TimingQteCommand : public CommandV1 {
public:
    float PointInterval = 0;
    float SuccessRange = 0;
    float SuccessAngle = 0;
    bool SoloPlay = false;

    std::string ToString() const override;
};

// A rapid-tap QTE: taps needed within the time limit.
class BarrageQteCommand : public CommandV1 {
public:
    std::int32_t TargetCount = 0;
    std::int32_t TimeLimit = 0;

    std::string ToString() const override;
};

// An object a magic QTE shows, from a "magic_qte_show_object" line.
struct MagicQteObject {
    std::string Name;
    std::string Type;
    bool Flip = false;
    ModulePlacement Placement;
    platform::OrderedMap<std::string, std::string> Attributes;  // first value of a key wins

    // Name and Type from the first two arguments; every "key:value" argument (those two
    // included) goes to the placement, to Flip, or else to Attributes.
    static MagicQteObject Make(const std::vector<std::string_view>& args);

    std::string ToString() const;
};

// One "magic_qte_data" section: the object to show and the points to trace.
struct MagicQteData {
    std::optional<MagicQteObject> Object;  // unset when the section had no valid show-object line
    std::vector<glm::vec2> Targets;

    std::string ToString() const;
};

class MagicQteShowObjectCommand;
class MagicQteTargetPointCommand;

class MagicQteCommand : public CommandV1 {
public:
    bool SoloPlay = false;
    std::int32_t TimeLimit = 0;
    std::vector<MagicQteData> Datas;
    std::vector<MagicQteShowObjectCommand*> ShowObjectCommands;  // one per data entry
    MagicQteTargetPointCommand* TargetPointCommand = nullptr;

    std::string ToString() const override;
};

class MagicQteShowObjectCommand : public CommandV1 {
public:
    MagicQteCommand* Qte = nullptr;

    std::string ToString() const override;
};

// The runner continues here when the magic QTE page closes.
class MagicQteTargetPointCommand : public CommandV1 {
public:
    MagicQteCommand* Qte = nullptr;

    std::string ToString() const override;
};

}  // namespace game
