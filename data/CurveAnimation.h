// CurveAnimation and CurveTrack: a small XML resource of named key curves (2D vectors or
// numbers, interpolated linearly, optionally looped) that animates canvas elements. The
// curve-animation cache loads them; the canvas asks for "pos", "rot", "scale" and "alpha" and
// evaluates them at the element's animation time in milliseconds.
//
//   <animation loop="true">
//     <curve name="pos" type="vec2"><k t="0" x="0" y="0"/><k t="2.0" x="10" y="5"/></curve>
//     <curve name="alpha" type="float"><k t="0" v="0"/><k t="0.5" v="1"/></curve>
//   </animation>
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

template <class T>
class CurveTrack {
public:
    struct Key {
        std::int32_t Time = 0;  // milliseconds
        T Value{};
    };

    // At load, the time of the last key in document order; the animation's length once the
    // curve is handed out by CurveAnimation::GetCurve.
    std::int32_t Length = 0;
    bool Looped = false;
    std::vector<Key> keys;  // document order, not sorted

    // The value at a time in milliseconds; none (logged) for a curve without keys.
    std::optional<T> Evaluate(std::int32_t time) const;

    // Vectors clamp k to [0, 1]; numbers do not.
    static T Interpolate(float k, const T& a, const T& b);
};

class CurveAnimation {
public:
    using Curve = std::variant<CurveTrack<glm::vec2>, CurveTrack<float>>;

    std::int32_t Length = 0;  // milliseconds: the longest curve
    bool Looped = false;
    std::vector<std::pair<std::string, Curve>> curves;  // document order; names may repeat

    // Discards the previous content, then reads the text. False, with the reason logged, for
    // malformed XML, a root other than "animation", a missing "loop", a text node among the
    // elements, or a key time that is not a number.
    bool LoadXML(std::string_view text);

    // The first curve of that name whose value type is exactly T, with its Length set to
    // the animation's; none when there is none.
    template <class T>
    std::optional<CurveTrack<T>> GetCurve(std::string_view name) const;
};

template <>
glm::vec2 CurveTrack<glm::vec2>::Interpolate(float k, const glm::vec2& a, const glm::vec2& b);
template <>
float CurveTrack<float>::Interpolate(float k, const float& a, const float& b);

extern template class CurveTrack<glm::vec2>;
extern template class CurveTrack<float>;
extern template std::optional<CurveTrack<glm::vec2>> CurveAnimation::GetCurve(std::string_view) const;
extern template std::optional<CurveTrack<float>> CurveAnimation::GetCurve(std::string_view) const;

}  // namespace game
