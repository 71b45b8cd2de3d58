/*
 * Turns the scene state into JSON text and back. Writing walks the parts stored in each entry,
 * while reading goes through the registered modules, since only they know which record types to
 * ask for.
 */
#include "engine/SceneState.h"

#include "engine/SceneStateManager.h"

namespace game {

std::string SceneStateModuleEntry::ToJson() const {
    std::string out = "{";
    for (const auto& [type, part] : m_parts) {
        out += '"';
        out += part->GetName();
        out += "\":";
        out += part->ToJson();
        // Every part leaves a comma behind and the last is stripped below; an entry without parts
        // gives "{}".
        out += ',';
    }
    while (!out.empty() && out.back() == ',') out.pop_back();
    out += '}';
    return out;
}

std::optional<std::string> SceneStateModuleEntry::SubObject(std::string_view text,
                                                            const std::string& partName) const {
    auto tree = JsonTypeRegistrar::ParseJson(text);
    if (!tree || !tree->is_object()) return std::nullopt;
    auto entry = tree->find(name);
    if (entry == tree->end() || !entry->is_object()) return std::nullopt;
    auto part = entry->find(partName);
    if (part == entry->end()) return std::nullopt;
    return platform::formats::Json::Dump(*part);
}

std::string SceneState::ToJson() const {
    return "{\"" + permanent.name + "\":" + permanent.ToJson() + ",\"" + immediate.name +
           "\":" + immediate.ToJson() + "}";
}

void SceneState::FromJson(std::string_view text) {
    // With no modules registered, the text changes nothing.
    for (SceneModule* module : SceneStateManager::Modules()) module->StateFromJSON(std::string(text), *this);
}

}  // namespace game
