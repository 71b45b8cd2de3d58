// ModulePlacement: where a scene module puts something on the canvas, either a named canvas
// position (posID) or an explicit x, y and scale; eases between two placements and moves canvas
// objects there. Shared by the camera, canvas and character modules and the magic QTE records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/formats/Json.h"

namespace game {

struct ModulePlacement {
    // Name of a canvas node whose position is used; while set, x, y and scale are ignored by
    // every operation but Clone. An empty name counts as absent.
    std::optional<std::string> posID;
    float x = 0;  // canvas units for canvas objects, camera units for the camera
    float y = 0;
    float scale = 1;

    PF_JSON_FIELDS(posID, x, y, scale)

    bool HasPosID() const { return posID.has_value() && !posID->empty(); }

    // Applies one script argument ("x", "y", "scale" or "posID"); false for any other key, so a
    // caller can offer its arguments to the placement first. Unreadable numbers give 0 (x, y)
    // or 1 (scale).
    bool SetArg(std::string_view key, std::string_view value);

    // (0, 0) while posID is set.
    glm::vec2 Position() const;
    // With posID set only the name is copied.
    ModulePlacement Clone() const;
    // With a posID on either side: the names are equal. Otherwise x, y and scale each differ by
    // less than epsilon.
    bool NearlyEquals(const ModulePlacement& other, float epsilon) const;

    // The named canvas node's place in camera units, without posID.
    static ModulePlacement FromPosID(std::string_view name);
    // Places the canvas object at once; nothing happens when the object does not exist.
    void ApplyToCanvas(std::string_view objectId) const;

    // The eased fraction for t in (0, 1). Ease names match exactly ("outquad"); any other name
    // is linear.
    static float Ease(float t, std::string_view ease);
    // t <= 0 gives `from` and t >= 1 gives `to` unchanged; otherwise a placement without posID,
    // named sides resolved anew on each call, x and y linear and scale geometric in the eased
    // fraction.
    static ModulePlacement Lerp(const ModulePlacement& from, const ModulePlacement& to, float t,
                                std::string_view ease);
};

}  // namespace game
