// Color (four floats, 0..1) and Color32 (four bytes): the colours of renderers, materials,
// cameras and vertices. Used by the render model, the UI graphics and the backends.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace platform::render {

// Declared ahead because Color::ToColor32 returns a Color32 before that type is complete; the body
// therefore stands after both structs.
struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    Color32 ToColor32() const;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Multiplies alpha too and does not clamp, so factors above 1 can leave the 0..1 range until
    // ToColor32 clamps them.
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}
    // Dividing by 255 maps 255 to exactly 1, and ToColor32 turns each result back into the same
    // byte.
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend bool operator==(const Color32&, const Color32&) = default;
};

inline Color32 Color::ToColor32() const {
    auto byte = [](float v) {
        v = v > 0 ? (v < 1 ? v : 1) : 0;  // NaN gives 0
        // Adding a half before the cast rounds to nearest: 0.5 gives 128.0 and so 128, while 1
        // gives 255.5, which truncates to 255 and cannot overflow the byte.
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {byte(r), byte(g), byte(b), byte(a)};
}

}  // namespace platform::render
