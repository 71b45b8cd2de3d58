/*
 * Fills placements from script arguments, converts a named canvas node's place into numbers,
 * compares placements and eases between them. HasPosID decides throughout whether the name or the
 * numbers count. Lerp joins the parts: FromPosID resolves named sides, Ease bends the time, and
 * the result can go to ApplyToCanvas.
 */
#include "engine/ModulePlacement.h"

#include <cmath>

#include "canvas/CanvasManager.h"
#include "engine/ModuleBase.h"

namespace game {

bool ModulePlacement::SetArg(std::string_view key, std::string_view value) {
    if (key == "x") {
        x = ModuleArgs::ParseFloatArg(std::string(value), 0);
    } else if (key == "y") {
        y = ModuleArgs::ParseFloatArg(std::string(value), 0);
    } else if (key == "scale") {
        scale = ModuleArgs::ParseFloatArg(std::string(value), 1);
    } else if (key == "posID") {
        // Clearing the name brings x, y and scale back into force with whatever values they hold.
        if (value.empty())
            posID.reset();
        else
            posID = std::string(value);
    } else {
        return false;
    }
    return true;
}

glm::vec2 ModulePlacement::Position() const { return HasPosID() ? glm::vec2(0, 0) : glm::vec2(x, y); }

ModulePlacement ModulePlacement::Clone() const {
    ModulePlacement copy;
    if (HasPosID())
        copy.posID = posID;
    else
        copy.x = x, copy.y = y, copy.scale = scale;
    return copy;
}

bool ModulePlacement::NearlyEquals(const ModulePlacement& other, float epsilon) const {
    // Names are not resolved here, so a named placement never equals a numeric one, even at the
    // same spot.
    if (HasPosID() || other.HasPosID()) return HasPosID() && other.HasPosID() && *posID == *other.posID;
    return std::fabs(x - other.x) < epsilon && std::fabs(y - other.y) < epsilon &&
           std::fabs(scale - other.scale) < epsilon;
}

ModulePlacement ModulePlacement::FromPosID(std::string_view name) {
    CanvasPosScale r = CanvasManager::GetObjectPosScale(name, false);
    float width = static_cast<float>(CanvasManager::Width());
    float height = static_cast<float>(CanvasManager::Height());
    // Undoes the node's Influence; one near zero counts as 1 to keep the division finite.
    float k = r.Influence > 0.0001f ? 1 / r.Influence : 1;
    float s = (r.Scale - 1) * k + 1;
    // Scale 0.5 with Influence 0.5 gives s = 0, which the divisions below could not take.
    if (s < 0.0001f) s = 1;
    ModulePlacement out;
    // Example: width 1000, Position.x 600, Scale 1.5 and Influence 0.5 give k = 2, s = 2 and x = 2
    // * (900 - 500) / 2 = 400.
    out.x = k * (r.Position.x * r.Scale - width / 2) / s;
    out.y = k * (r.Position.y * r.Scale - height / 2) / s;
    out.scale = s;
    return out;
}

void ModulePlacement::ApplyToCanvas(std::string_view objectId) const {
    if (HasPosID())
        CanvasManager::SetPos(objectId, std::string_view(*posID));
    else
        CanvasManager::SetPos(objectId, Position(), scale);
}

float ModulePlacement::Ease(float t, std::string_view ease) {
    const float u = t - 1;
    const float d = 2 * t;
    if (ease == "inquad") return t * t;
    if (ease == "outquad") return (2 - t) * t;
    if (ease == "inoutquad") return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1;
    if (ease == "incube") return t * t * t;
    if (ease == "outcube") return u * u * u + 1;
    if (ease == "inoutcube") return t < 0.5f ? 4 * t * t * t : 4 * u * u * u + 1;
    // The exponential curves miss their ends slightly: at t = 0 this gives 2^-10, about 0.001.
    // Lerp therefore returns its end placements without calling Ease.
    if (ease == "inexpo") return std::exp2(10 * u);
    if (ease == "outexpo") return 1 - std::exp2(-10 * t);
    if (ease == "inoutexpo")
        return t < 0.5f ? 0.5f * std::exp2(10 * (d - 1)) : 0.5f * (2 - std::exp2(-10 * (d - 1)));
    // The "back" curves leave the range 0 to 1: at t = 0.5 this one gives about -0.088, so a move
    // first swings away from its target.
    if (ease == "inback") return t * t * (2.70158f * t - 1.70158f);
    if (ease == "outback") return u * u * (2.70158f * u + 1.70158f) + 1;
    if (ease == "inoutback") {
        // Both halves give 0.5 at d = 1, so the curve has no jump in the middle.
        if (d > 1) {
            const float v = d - 2;
            return (v * v * (3.5949094f * v + 2.5949094f) + 2) / 2;
        }
        return d * d * (3.5949094f * d - 2.5949094f) / 2;
    }
    return t;
}

ModulePlacement ModulePlacement::Lerp(const ModulePlacement& from, const ModulePlacement& to, float t,
                                      std::string_view ease) {
    // The ends are returned whole, so a named end keeps its posID and is placed by name.
    if (t <= 0) return from;
    if (t >= 1) return to;
    const float e = Ease(t, ease);
    const ModulePlacement a = from.HasPosID() ? FromPosID(*from.posID) : from;
    const ModulePlacement b = to.HasPosID() ? FromPosID(*to.posID) : to;
    // Scale moves by equal ratios: from 1 to 4 at e = 0.5 it is 2, not 2.5, and it stays positive
    // when e overshoots.
    ModulePlacement out;
    out.x = a.x + (b.x - a.x) * e;
    out.y = a.y + (b.y - a.y) * e;
    // Geometric scale needs two positive scales; a zero or negative one (an object shrunk to
    // nothing or mirrored) would give NaN, so those ease linearly instead.
    if (a.scale > 0 && b.scale > 0)
        out.scale = a.scale * std::exp2(e * std::log2(b.scale / a.scale));
    else
        out.scale = a.scale + (b.scale - a.scale) * e;
    return out;
}

}  // namespace game
