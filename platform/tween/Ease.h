// Ease: the easing curves of the tween module (the standard formulas: Quad to Quint, Sine,
// Expo, Circ, Back, Elastic, Bounce in In, Out and InOut form) and their content names.
// Tweens apply an ease to their time fraction; game code picks one by value or by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::tween {

class Ease {
public:
    // clang-format off
    enum Type : std::uint8_t {
        Linear,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InQuart, OutQuart, InOutQuart,
        InQuint, OutQuint, InOutQuint,
        InSine, OutSine, InOutSine,
        InExpo, OutExpo, InOutExpo,
        InCirc, OutCirc, InOutCirc,
        InBack, OutBack, InOutBack,
        InElastic, OutElastic, InOutElastic,
        InBounce, OutBounce, InOutBounce,
    };
    // clang-format on
    static constexpr int Count = InOutBounce + 1;
    static constexpr float BackOvershoot = 1.70158f;

    // The default ease of every tween.
    constexpr Ease(Type type = OutExpo) : m_type(type) {}
    constexpr Type GetType() const { return m_type; }

    // The eased fraction of t, which is clamped to [0, 1] first. 0 and 1 map to exactly 0 and 1;
    // Back and Elastic overshoot in between.
    float Evaluate(float t) const;

    // The content's name: "linear", "easeInQuad", ..., "easeInOutBounce".
    std::string_view Name() const;
    // Accepts the content's names and the bare ones ("OutBack"), in any letter case.
    static std::optional<Ease> Parse(std::string_view name);
    // As Parse; an unknown name logs a warning and gives the default, an empty one the default.
    static Ease FromName(std::string_view name);

    friend constexpr bool operator==(Ease a, Ease b) { return a.m_type == b.m_type; }

private:
    Type m_type;
};

}  // namespace platform::tween
