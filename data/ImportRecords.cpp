/*
 * Gives the import records the behaviour their field lists cannot: equality and hashing of a
 * character status, deep copying and JSON for an optional settings record, and the project's
 * folder paths. Equals and Hash must change together, since the std::hash specialisation relies on
 * equal statuses hashing alike. The slot owns its record through a pointer, which lets a settings
 * record contain a slot of its own type.
 */
#include "data/ImportRecords.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace game::RavessaBuilder {

bool ImportCharacterStatus::Equals(const ImportCharacterStatus* other) const {
    if (!other) return false;
    const bool sameDuration =
        duration == other->duration || (std::isnan(duration) && std::isnan(other->duration));
    return sameDuration && character_id == other->character_id && animation_id == other->animation_id &&
           expression_id == other->expression_id && shader_id == other->shader_id &&
           character_style_id == other->character_style_id && position_id == other->position_id;
}

std::size_t ImportCharacterStatus::Hash() const {
    // Exclusive-or ignores which field holds which id: character 1 with animation 2 and character
    // 2 with animation 1 both give 3. Such collisions are harmless, as Equals tells the two apart.
    const int ints =
        character_id ^ animation_id ^ expression_id ^ shader_id ^ character_style_id ^ position_id;
    // Every NaN hashes as one, as every NaN duration is equal; both zeros already hash alike.
    const float d = std::isnan(duration) ? std::numeric_limits<float>::quiet_NaN() : duration;
    // Going through 32 unsigned bits keeps a negative result from being sign-extended: -1 enters
    // as 0xFFFFFFFF on a 64-bit size too.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(ints)) ^ std::hash<float>{}(d);
}

// The slot's special members are defined here because the header declares the slot while
// ProjectSettingData is still incomplete, and copying or deleting the record needs the full type.
ProjectSettingSlot::ProjectSettingSlot() = default;
ProjectSettingSlot::ProjectSettingSlot(const ProjectSettingData& value)
    : m_value(std::make_unique<ProjectSettingData>(value)) {}
ProjectSettingSlot::ProjectSettingSlot(const ProjectSettingSlot& other)
    : m_value(other.m_value ? std::make_unique<ProjectSettingData>(*other.m_value) : nullptr) {}
ProjectSettingSlot::ProjectSettingSlot(ProjectSettingSlot&& other) noexcept = default;
ProjectSettingSlot& ProjectSettingSlot::operator=(const ProjectSettingSlot& other) {
    // The copy is finished before the old record is released, so the source may even be a slot
    // inside the record being replaced.
    if (this != &other)
        m_value = other.m_value ? std::make_unique<ProjectSettingData>(*other.m_value) : nullptr;
    return *this;
}
ProjectSettingSlot& ProjectSettingSlot::operator=(ProjectSettingSlot&& other) noexcept = default;
ProjectSettingSlot::~ProjectSettingSlot() = default;

platform::formats::JsonValue ProjectSettingSlot::ToJsonValue() const {
    if (!m_value) return platform::formats::JsonValue(nullptr);
    return platform::formats::Json::ToValue(*m_value);
}

platform::Status ProjectSettingSlot::FromJsonValue(const platform::formats::JsonValue& value) {
    if (value.is_null()) {
        m_value.reset();
        return {};
    }
    // A fresh record: keys the text leaves out keep the defaults of a new project's settings.
    auto read = std::make_unique<ProjectSettingData>();
    auto status = platform::formats::Json::FromValue(value, *read);
    // A failed read drops the half-filled record here, before the slot's own one is touched.
    if (!status.Ok()) return status;
    m_value = std::move(read);
    return {};
}

namespace {

bool IsPlainFolderName(std::string_view name) {
    // Only the exact names "." and ".." are refused; a name such as "a..b" stays one folder and
    // passes.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count
        // as control characters without the cast.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string ProjectFolder(std::string_view name, std::string_view leaf) {
    if (!IsPlainFolderName(name)) return {};
    std::string path = "Projects/";
    path += name;
    path += '/';
    path += leaf;
    return path;
}

}  // namespace

std::string ProjectSettingData::ResourcesFolder() const { return ProjectFolder(Name, "Resources"); }
std::string ProjectSettingData::OutputFolder() const { return ProjectFolder(Name, "Output"); }
std::string ProjectSettingData::ExportFolder() const { return ProjectFolder(Name, "Export"); }

}  // namespace game::RavessaBuilder
