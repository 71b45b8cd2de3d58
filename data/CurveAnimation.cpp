/*
 * Loads named key curves from XML and evaluates them by linear interpolation. LoadXML turns each
 * usable curve element into a typed track, converts key times from seconds to milliseconds and
 * keeps the longest curve's length as the animation's. GetCurve hands out a copy carrying that
 * common length, so looped curves of one animation wrap together. Evaluate then works on the copy
 * alone, without the animation.
 */
#include "data/CurveAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Text.h"
#include "platform/formats/Xml.h"
#include "platform/log/Log.h"

namespace game {

using platform::Text;
using platform::formats::XmlNode;
using platform::log::Log;

template <>
glm::vec2 CurveTrack<glm::vec2>::Interpolate(float k, const glm::vec2& a, const glm::vec2& b) {
    // Evaluate passes a k above 0 and at most 1, so the clamp matters only to direct callers.
    const float c = std::clamp(k, 0.0f, 1.0f);
    return a + c * (b - a);
}

template <>
float CurveTrack<float>::Interpolate(float k, const float& a, const float& b) {
    return a + (b - a) * k;
}

// Finds the first key that is not earlier than the time and blends from the key before it. With
// keys 0 at 0 ms and 1 at 500 ms, time 250 gives k = 0.5 and the value 0.5.
template <class T>
std::optional<T> CurveTrack<T>::Evaluate(std::int32_t time) const {
    if (keys.empty()) {
        Log::Error("curve animation: a curve without keys cannot be evaluated");
        return std::nullopt;
    }
    // A time equal to Length is not wrapped, so the end value is still shown; with Length 2000,
    // 4500 becomes 500. A Length below 1 is sent to 0, which keeps the remainder from dividing by
    // zero.
    if (Looped && Length < time) time = Length < 1 ? 0 : time % Length;
    std::size_t i = 0;
    while (i < keys.size() && keys[i].Time < time) ++i;
    // Past the last key the value is held, and before the first key the first value applies.
    if (i == keys.size()) return keys.back().Value;
    if (i == 0) return keys[0].Value;
    // Every key before i is earlier than time and key i is not, so the span is positive.
    const double t0 = keys[i - 1].Time;
    const double t1 = keys[i].Time;
    // Subtracting as doubles keeps keys at opposite ends of the 32-bit range from overflowing.
    const float k = static_cast<float>((static_cast<double>(time) - t0) / (t1 - t0));
    return Interpolate(k, keys[i - 1].Value, keys[i].Value);
}

// The header declares these instantiations extern, so their bodies have to be emitted here.
// Another value type needs a line in both places.
template class CurveTrack<glm::vec2>;
template class CurveTrack<float>;

namespace {

// A missing or empty attribute is 0; anything else must be a decimal number.
bool ReadNumber(const XmlNode& node, std::string_view name, float& out) {
    const std::string text = node.Attribute(name);
    if (Text::Trim(text).empty()) {
        out = 0;
        return true;
    }
    auto v = Text::ParseFloat(text);
    if (!v) {
        Log::Error("curve animation: attribute {}=\"{}\" is not a number", name, text);
        return false;
    }
    out = *v;
    return true;
}

// Seconds to whole milliseconds, truncated toward zero, held inside the 32-bit range.
std::int32_t ToMilliseconds(float seconds) {
    const float ms = seconds * 1000.0f;
    // The comparisons are negated so that NaN, which fails every comparison, takes this branch and
    // never reaches the integer cast, where it would be undefined.
    if (!(ms > static_cast<float>(std::numeric_limits<std::int32_t>::min())))
        return std::numeric_limits<std::int32_t>::min();
    if (!(ms < static_cast<float>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ms);
}

bool HasText(const XmlNode& node) { return !Text::Trim(node.Text()).empty(); }

// Takes every child as a key without looking at its element name. A key lacking an attribute gets
// 0 for it, and the first malformed number abandons the whole curve.
template <class T>
bool ReadKeys(const XmlNode& curve, CurveTrack<T>& track) {
    for (const XmlNode& key : curve.Children()) {
        float t = 0;
        if (!ReadNumber(key, "t", t)) return false;
        typename CurveTrack<T>::Key k;
        k.Time = ToMilliseconds(t);
        if constexpr (std::is_same_v<T, glm::vec2>) {
            if (!ReadNumber(key, "x", k.Value.x) || !ReadNumber(key, "y", k.Value.y)) return false;
        } else {
            if (!ReadNumber(key, "v", k.Value)) return false;
        }
        track.keys.push_back(k);
    }
    return true;
}

}  // namespace

bool CurveAnimation::LoadXML(std::string_view text) {
    // Cleared before parsing, so a failed load does not leave the previous curves behind.
    Length = 0;
    Looped = false;
    curves.clear();
    auto doc = platform::formats::Xml::Parse(text);
    if (!doc) {
        Log::Error("curve animation: {}", doc.Message());
        return false;
    }
    const XmlNode root = doc->Root();
    if (!root || root.Name() != "animation") return false;

    const std::string loop(Text::Trim(root.Attribute("loop")));
    if (Text::EqualsIgnoreCase(loop, "true")) {
        Looped = true;
    } else if (!Text::EqualsIgnoreCase(loop, "false")) {
        // A missing attribute reads as empty text and ends up here as well.
        Log::Error("curve animation: \"loop\" must be true or false, not \"{}\"", loop);
        return false;
    }
    if (HasText(root)) {
        Log::Error("curve animation: text among the curves");
        return false;
    }

    for (const XmlNode& node : root.Children()) {
        if (node.Name() != "curve") continue;
        const std::string name = node.Attribute("name");
        const std::string type = node.Attribute("type");
        // Curves without a name or with an unknown type are skipped, not treated as errors, and
        // the rest still load.
        if (name.empty() || (type != "vec2" && type != "float")) continue;
        if (HasText(node)) {
            Log::Error("curve animation: text among the keys of curve {}", name);
            curves.clear();
            return false;
        }
        // The type of the empty track passed in selects both the attributes ReadKeys looks for and
        // the variant alternative stored.
        auto finish = [&](auto track) -> bool {
            if (!ReadKeys(node, track)) return false;
            track.Looped = Looped;
            // A curve without keys is still stored, with length 0; evaluating it later yields no
            // value.
            if (!track.keys.empty()) {
                track.Length = track.keys.back().Time;
                // With "pos" ending at 2000 ms and "alpha" at 500 ms, the animation's length is
                // 2000.
                Length = std::max(Length, track.Length);
            }
            curves.emplace_back(name, Curve(std::move(track)));
            return true;
        };
        const bool ok = type == "vec2" ? finish(CurveTrack<glm::vec2>{}) : finish(CurveTrack<float>{});
        if (!ok) {
            curves.clear();
            return false;
        }
    }
    return true;
}

template <class T>
std::optional<CurveTrack<T>> CurveAnimation::GetCurve(std::string_view name) const {
    for (const auto& [curveName, curve] : curves) {
        if (curveName != name) continue;
        // A curve with the right name but the other value type does not end the search, since a
        // later one may match.
        if (const auto* track = std::get_if<CurveTrack<T>>(&curve)) {
            CurveTrack<T> out = *track;
            // Only the copy is changed. A looped "alpha" ending at 500 ms in a 2000 ms animation
            // thus holds its last value until 2000 instead of restarting at 500.
            out.Length = Length;
            return out;
        }
    }
    return std::nullopt;
}

template std::optional<CurveTrack<glm::vec2>> CurveAnimation::GetCurve(std::string_view) const;
template std::optional<CurveTrack<float>> CurveAnimation::GetCurve(std::string_view) const;

}  // namespace game
