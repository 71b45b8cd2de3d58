/*
 * Keeps a table of shader descriptions: name, properties with their defaults, and number of
 * passes. The table starts with the built-in entries on first access, and Register then replaces
 * or adds to them. Lookups scan it in order for an exact name. Find returns a pointer into the
 * table, which holds only until the next Register or Reset, so look the shader up again after
 * those calls.
 */
#include "platform/render/ShaderRegistry.h"

#include "platform/core/StaticRegistry.h"

namespace platform::render {

namespace {

// A texture's default is itself a name, kept in the last field; the vector stays zero.
ShaderProperty Tex(std::string name, std::string def = "white") {
    return {std::move(name), ShaderPropertyType::Texture, glm::vec4(0.0f), std::move(def)};
}
ShaderProperty Col(std::string name, glm::vec4 def = glm::vec4(1.0f)) {
    return {std::move(name), ShaderPropertyType::Color, def, {}};
}
ShaderProperty Vec(std::string name, glm::vec4 def = glm::vec4(0.0f)) {
    return {std::move(name), ShaderPropertyType::Vector, def, {}};
}
// The number goes into x: a default of 1 is stored as (1, 0, 0, 0).
ShaderProperty Flt(std::string name, float def = 0.0f) {
    return {std::move(name), ShaderPropertyType::Float, glm::vec4(def, 0, 0, 0), {}};
}
ShaderProperty Arr(std::string name) { return {std::move(name), ShaderPropertyType::VectorArray, glm::vec4(0.0f), {}}; }

std::vector<ShaderInfo> BuiltIns() {
    std::vector<ShaderInfo> s;
    // These four take the same two properties and have a single pass.
    for (const char* n : {"UI/Default", "Sprites/Default", "Custom/SpriteGrayScale", "Custom/SpriteSepia"})
        s.push_back({n, {Tex("_MainTex"), Col("_Color")}, 1});
    s.push_back({"Custom/ScrollTexture",
                 {Tex("_MainTex"), Col("_Color"), Vec("_Offset"), Vec("_Scale", {1, 1, 0, 0}),
                  Vec("_Perspective", {1, 1, 1, 1})},
                 1});
    s.push_back({"Custom/Displace",
                 {Tex("_MainTex"), Col("_Color"), Tex("_HeightTex", "black"), Vec("_HTCTransform", {0, 0, 1, 1}),
                  Vec("_OffsetRG"), Vec("_OffsetBA")},
                 1});
    // The soft mask's y values are measured from the top of the screen.
    s.push_back({"UI/VerticalSoftMaskScrollRectShader",
                 {Tex("_MainTex"), Col("_Color"), Flt("_yMin"), Flt("_yMax"), Flt("_yRangeTop"), Flt("_yRangeBottom")},
                 1});
    s.push_back({"Hidden/GrayScale", {Tex("_MainTex"), Flt("_RampOffset")}, 1});
    s.push_back({"Hidden/Sepia", {Tex("_MainTex")}, 1});
    // Passes: 0 downsample, 1 vertical Gaussian, 2 horizontal Gaussian.
    s.push_back({"Hidden/Blur", {Tex("_MainTex"), Vec("_Parameter")}, 3});
    // One pass per ScreenOverlay blend mode.
    s.push_back({"Hidden/ScreenOverlay",
                 {Tex("_MainTex"), Tex("_Overlay", "grey"), Flt("_Intensity", 1.0f), Vec("_UV_Transform", {1, 0, 0, 1})},
                 5});
    // The rule image's grey below "Rate" shows the camera image.
    s.push_back({"Hidden/RuleFade", {Tex("_MainTex"), Flt("Rate"), Tex("_RuleTex", "black")}, 1});
    // Skinned models: bone poses (position, rotation quaternion) by buffer index, the active
    // vertex morphs (weight, key) and their count in x. Custom/MMDSkin.vert holds the sizes.
    s.push_back({"Custom/MMDSkin",
                 {Tex("_MainTex"), Col("_Color"), Arr("_BonePos"), Arr("_BoneRot"), Arr("_VMorphs"),
                  Vec("_VMorphsCount")},
                 1});
    return s;
}

std::vector<ShaderInfo>& Table() {
    // A local static is built when first asked for, so the table is ready even if another file's
    // static initialiser uses it.
    static std::vector<ShaderInfo> table = BuiltIns();
    return table;
}

PF_STATIC_RESET(ShaderRegistryTable, [] { ShaderRegistry::Reset(); });

}  // namespace

const ShaderProperty* ShaderInfo::FindProperty(std::string_view name) const {
    // The first match wins, and a name the shader doesn't list gives null.
    for (const auto& p : Properties)
        if (p.Name == name) return &p;
    return nullptr;
}

const ShaderInfo* ShaderRegistry::Find(std::string_view name) {
    for (const auto& s : Table())
        if (s.Name == name) return &s;
    return nullptr;
}

void ShaderRegistry::Register(ShaderInfo info) {
    for (auto& s : Table())
        if (s.Name == info.Name) {
            // Replacing in place keeps each name unique and its position in Names() unchanged:
            // registering "Hidden/Sepia" again overwrites the built-in entry instead of adding a
            // second one that Find would never reach.
            s = std::move(info);
            return;
        }
    Table().push_back(std::move(info));
}

std::vector<std::string> ShaderRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& s : Table()) out.push_back(s.Name);
    return out;
}

// Assigning a fresh list drops the entries Register added and restores built-ins it replaced.
void ShaderRegistry::Reset() { Table() = BuiltIns(); }

}  // namespace platform::render
