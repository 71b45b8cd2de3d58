// Material: a shader name and named property values (floats, vectors, vector arrays,
// colours, textures), and MaterialSnapshot, the frozen copy a draw command carries. Values
// are shared copy-on-write, so a snapshot costs a reference and later changes never reach
// the snapshots already taken.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace platform::render {

using MaterialValue = std::variant<float, glm::vec4, std::vector<glm::vec4>, std::shared_ptr<Texture>>;

struct MaterialData {
    std::string Shader;
    std::map<std::string, MaterialValue, std::less<>> Values;
};

// The property reads shared by Material and MaterialSnapshot. A property that was never
// set reads as the shader's default, else as zero (or no texture).
class MaterialReader {
public:
    const std::string& Shader() const { return m_data->Shader; }
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    glm::vec4 GetVector(std::string_view name) const;
    render::Color GetColor(std::string_view name) const { return render::Color(GetVector(name)); }
    // "_Color", the main colour.
    render::Color GetColor() const { return GetColor("_Color"); }
    std::vector<glm::vec4> GetVectorArray(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // "_MainTex".
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    // Set on this material, or declared by its shader.
    bool HasProperty(std::string_view name) const;
    // Set on this material.
    bool IsSet(std::string_view name) const { return m_data->Values.find(name) != m_data->Values.end(); }
    const MaterialData& Data() const { return *m_data; }

protected:
    explicit MaterialReader(std::shared_ptr<const MaterialData> data) : m_data(std::move(data)) {}
    const MaterialValue* Find(std::string_view name) const;
    std::shared_ptr<const MaterialData> m_data;
};

class MaterialSnapshot : public MaterialReader {
public:
    MaterialSnapshot() : MaterialReader(Empty()) {}
    explicit MaterialSnapshot(std::shared_ptr<const MaterialData> data) : MaterialReader(std::move(data)) {}
    // Same values object: nothing changed between the two snapshots.
    bool SameAs(const MaterialSnapshot& other) const { return m_data == other.m_data; }

private:
    static std::shared_ptr<const MaterialData> Empty();
};

class Material : public Object, public MaterialReader {
public:
    // An unknown shader name is kept (backends draw it with the default sprite shader) and
    // logged once.
    explicit Material(std::string shader, std::string name = {});
    // The same shader and values; renderers make their own instances this way.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetShader(std::string shader);

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetColor(std::string_view name, const render::Color& value) { SetVector(name, value.ToVec4()); }
    void SetColor(const render::Color& value) { SetColor("_Color", value); }
    void SetVectorArray(std::string_view name, std::vector<glm::vec4> values);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    MaterialSnapshot Snapshot() const { return MaterialSnapshot(m_data); }

private:
    MaterialData& Mutable();
    std::string m_name;
};

}  // namespace platform::render
