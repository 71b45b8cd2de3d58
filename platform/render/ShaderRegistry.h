// ShaderRegistry: the shaders materials may name, with their properties and defaults. The
// built-in table holds the sprite, UI, effect and special shaders the game uses; backends
// supply one program per name (the GL backend from resources/shaders/).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform::render {

enum class ShaderPropertyType { Float, Vector, Color, VectorArray, Texture };

struct ShaderProperty {
    std::string Name;
    ShaderPropertyType Type = ShaderPropertyType::Float;
    glm::vec4 Default{0.0f};      // Float uses x
    std::string DefaultTexture;   // "white", "black", "grey" or empty (none)
};

struct ShaderInfo {
    std::string Name;
    std::vector<ShaderProperty> Properties;
    int PassCount = 1;

    const ShaderProperty* FindProperty(std::string_view name) const;
};

class ShaderRegistry {
public:
    static const ShaderInfo* Find(std::string_view name);
    static bool Exists(std::string_view name) { return Find(name) != nullptr; }
    // Adds a shader, or replaces the one of that name.
    static void Register(ShaderInfo info);
    static std::vector<std::string> Names();
    // Back to the built-in table.
    static void Reset();
};

}  // namespace platform::render
