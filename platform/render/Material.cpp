/*
 * Backs reads and writes of named material values with one shared MaterialData. A read takes the
 * value set under the name if its type fits; floats and vectors then fall back to the default that
 * the shader's entry in ShaderRegistry declares. Setters write through Mutable, which first splits
 * off a private copy while a snapshot or another material holds the same data, so a reference from
 * Data() or Shader() may go stale after a setter.
 */
#include "platform/render/Material.h"

#include <set>

#include "platform/log/Log.h"
#include "platform/render/ShaderRegistry.h"

namespace platform::render {

namespace {

void WarnUnknownShader(const std::string& shader) {
    static std::set<std::string> warned;
    // The insert both tests and records the name, so an unknown shader logs on its first use and
    // stays quiet for later materials.
    if (ShaderRegistry::Exists(shader) || !warned.insert(shader).second) return;
    log::Log::Warning("Shader '{}' is not registered; materials using it draw as 'Sprites/Default'", shader);
}

}  // namespace

const MaterialValue* MaterialReader::Find(std::string_view name) const {
    auto it = m_data->Values.find(name);
    return it == m_data->Values.end() ? nullptr : &it->second;
}

// A value of another type is skipped, not converted: a name set as a vector reads here as the
// shader's Float default, else 0.
float MaterialReader::GetFloat(std::string_view name) const {
    if (const auto* v = Find(name))
        if (const float* f = std::get_if<float>(v)) return *f;
    if (const ShaderInfo* s = ShaderRegistry::Find(m_data->Shader))
        if (const ShaderProperty* p = s->FindProperty(name); p && p->Type == ShaderPropertyType::Float)
            return p->Default.x;
    return 0.0f;
}

glm::vec4 MaterialReader::GetVector(std::string_view name) const {
    if (const auto* v = Find(name))
        if (const glm::vec4* f = std::get_if<glm::vec4>(v)) return *f;
    if (const ShaderInfo* s = ShaderRegistry::Find(m_data->Shader))
        if (const ShaderProperty* p = s->FindProperty(name);
            p && (p->Type == ShaderPropertyType::Vector || p->Type == ShaderPropertyType::Color))
            return p->Default;
    return glm::vec4(0.0f);
}

std::vector<glm::vec4> MaterialReader::GetVectorArray(std::string_view name) const {
    if (const auto* v = Find(name))
        if (const auto* a = std::get_if<std::vector<glm::vec4>>(v)) return *a;
    return {};
}

std::shared_ptr<Texture> MaterialReader::GetTexture(std::string_view name) const {
    if (const auto* v = Find(name))
        if (const auto* t = std::get_if<std::shared_ptr<Texture>>(v)) return *t;
    return nullptr;
}

// Counts a name set with any type, even a null texture.
bool MaterialReader::HasProperty(std::string_view name) const {
    if (Find(name)) return true;
    const ShaderInfo* s = ShaderRegistry::Find(m_data->Shader);
    return s && s->FindProperty(name);
}

std::shared_ptr<const MaterialData> MaterialSnapshot::Empty() {
    static const auto empty = std::make_shared<const MaterialData>(MaterialData{"Sprites/Default", {}});
    return empty;
}

Material::Material(std::string shader, std::string name)
    : MaterialReader(std::make_shared<MaterialData>(MaterialData{std::move(shader), {}})), m_name(std::move(name)) {
    WarnUnknownShader(m_data->Shader);
}

// Shares the data until either side is written; the Object base starts fresh.
Material::Material(const Material& other) : Object(), MaterialReader(other.m_data), m_name(other.m_name) {}

MaterialData& Material::Mutable() {
    // Copy on write: snapshots (and instances made from this material) keep the old values.
    if (m_data.use_count() > 1) m_data = std::make_shared<MaterialData>(*m_data);
    // Casting away const is legal because the constructor and the copy above both create the data
    // non-const.
    return const_cast<MaterialData&>(*m_data);
}

void Material::SetShader(std::string shader) {
    Mutable().Shader = std::move(shader);
    // Reads the name back from m_data, since the parameter has been moved from.
    WarnUnknownShader(m_data->Shader);
}

void Material::SetFloat(std::string_view name, float value) {
    Mutable().Values.insert_or_assign(std::string(name), value);
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    Mutable().Values.insert_or_assign(std::string(name), value);
}

void Material::SetVectorArray(std::string_view name, std::vector<glm::vec4> values) {
    Mutable().Values.insert_or_assign(std::string(name), std::move(values));
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Mutable().Values.insert_or_assign(std::string(name), std::move(texture));
}

}  // namespace platform::render
