/*
 * Computes eased fractions and maps curves to and from their content names. Evaluate settles both
 * ends of the range itself and hands Curve only fractions strictly between 0 and 1. Name and Parse
 * share one table indexed by the enum value, so the table and the enum must keep the same order.
 * FromName builds on Parse and turns a failed lookup into the default ease.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace platform::tween {

namespace {

// clang-format off
constexpr std::array<std::string_view, Ease::Count> kNames = {
    "linear",
    "easeInQuad", "easeOutQuad", "easeInOutQuad",
    "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart",
    "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine",
    "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc",
    "easeInBack", "easeOutBack", "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "easeInBounce", "easeOutBounce", "easeInOutBounce",
};
// clang-format on

constexpr double kPi = std::numbers::pi;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. At t = 1/2.75 the first gives 7.5625 / 2.75² = 1, and the second gives 7.5625 *
// (0.5/2.75)² + 0.75 = 1 as well.
double OutBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double Curve(Ease::Type type, double t) {
    // c3 = c1 + 1 makes InBack end on c3 - c1 = 1, so the two must change together.
    constexpr double c1 = Ease::BackOvershoot, c2 = c1 * 1.525, c3 = c1 + 1;
    constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
    switch (type) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The InOut forms switch halves at 0.5, where both must give 0.5 or the motion jumps: here
        // 2 * 0.25 = 0.5 and 1 - 1/2 = 0.5.
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InQuart: return std::pow(t, 4);
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
        case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Ease::InQuint: return std::pow(t, 5);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
        case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo: return std::pow(2, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                           : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
        case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                           : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
        // The In form is the Out form turned around in time and value. InOutBounce squeezes both
        // into half the range: t = 0.25 gives (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about
        // 0.117.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

}  // namespace

// The first test is negated so that a NaN fraction also returns 0; written as t <= 0 it would let
// NaN through to Curve.
float Ease::Evaluate(float t) const {
    // The ends are pinned so that a finished tween lands exactly on its end value; Expo and
    // Elastic reach 0 and 1 only in the limit.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(Curve(m_type, t));
}

std::string_view Ease::Name() const { return kNames[m_type]; }

std::optional<Ease> Ease::Parse(std::string_view name) {
    for (int i = 0; i < Count; ++i) {
        std::string_view full = kNames[i];
        // Drops the "ease" prefix. "linear" has none and would be cut down to "ar". Every other
        // table entry needs at least four characters, since substr throws beyond the end.
        std::string_view bare = i == Linear ? full : full.substr(4);
        if (Text::EqualsIgnoreCase(name, full) || Text::EqualsIgnoreCase(name, bare))
            return Ease(static_cast<Type>(i));
    }
    return std::nullopt;
}

Ease Ease::FromName(std::string_view name) {
    if (name.empty()) return Ease();
    if (auto ease = Parse(name)) return *ease;
    // The fallback's name is read from a default Ease, so the message follows a change of the
    // default.
    log::Log::Warning("Unknown ease \"{}\"; using {}", name, Ease().Name());
    return Ease();
}

}  // namespace platform::tween
