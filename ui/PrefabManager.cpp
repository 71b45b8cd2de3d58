/*
 * Turns template paths into live objects and redirects the template tables to override copies
 * listed in the content. LoadPrefab completes the path, takes the template from the live manager's
 * pool or else from the loader, and then instantiates it. ConfigurePrefabs goes over the tables by
 * way of RemapPrefabNamesFields, which compares template names with the list that ResourcesList
 * reads once and keeps. Remapping changes only the tables, so a path string read from them earlier
 * still names the former template.
 */
#include "ui/PrefabManager.h"

#include <optional>

#include "base/XmlUtil.h"
#include "platform/core/PathName.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateLoader.h"

namespace game {

using platform::log::Log;

namespace {

constexpr const char* kResourceListPath = "Custom/resList";
constexpr const char* kCustomFolder = "Custom/";
constexpr const char* kLocalizedFolder = "Custom/localized/";

// Unset means not read yet, which differs from a list that was read and came out empty: after a
// failed read the empty list stays and the file is not tried again until a reset.
std::optional<std::vector<ResFile>> s_resourcesList;
PF_STATIC_RESET(PrefabManager_ResourcesList, [] { s_resourcesList.reset(); });

struct ResFileList {
    std::vector<ResFile> files;
    static platform::Result<ResFileList> FromXmlNode(const platform::formats::XmlNode& root) {
        ResFileList list;
        for (const auto& node : root.Children("ResFile")) list.files.push_back(ResFile::FromXmlNode(node));
        return list;
    }
};

// Each failure is logged and ends in an empty list, so callers need no error path: without entries
// the tables simply keep the paths they have.
std::vector<ResFile> ReadResourcesList() {
    std::vector<ResFile> accepted;
    auto text = platform::storage::Resources::LoadText(kResourceListPath);
    if (!text) {
        Log::Error("PrefabManager: the resource list {} cannot be read: {}", kResourceListPath,
                   text.Message());
        return accepted;
    }
    auto list = XmlUtil::Deserialize<ResFileList>(*text);
    if (!list) {
        Log::Error("PrefabManager: the resource list {} is malformed: {}", kResourceListPath, list.Message());
        return accepted;
    }
    for (auto& file : list->files) {
        // Checked here because RemapPrefabNamesFields copies filePath into the tables unchanged. A
        // refused entry is skipped alone; the rest of the list still counts.
        if (auto checked = platform::PathName::Relative(file.filePath); !checked) {
            Log::Error("PrefabManager: resource list entry '{}' skipped: {}",
                       platform::PathName::Shown(file.filePath), checked.Message());
            continue;
        }
        accepted.push_back(std::move(file));
    }
    Log::Info("{0} assets loaded from the resourcesList", accepted.size());
    return accepted;
}

// Without a slash find gives npos and the whole string comes back: "Custom/A/B" gives "Custom",
// "A" gives "A".
std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }
std::string LastPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ResFile ResFile::FromXmlNode(const platform::formats::XmlNode& node) {
    ResFile file;
    file.fileName = std::string(node.Child("fileName").Text());
    file.filePath = std::string(node.Child("filePath").Text());
    file.langCode = std::string(node.Child("langCode").Text());
    return file;
}

std::string PrefabManager::NormalisePath(const std::string& path) {
    const std::string first = FirstPart(path);
    // The whole first part is compared, not a prefix: "CustomUI/A" becomes "Prefabs/CustomUI/A",
    // while "Custom/A" stays as it is.
    if (first == "Custom" || first == "Prefabs") return path;
    return "Prefabs/" + path;
}

platform::Ref<platform::scene::GameObject> PrefabManager::LoadPrefab(const std::string& path,
                                                                     platform::scene::Transform* parent,
                                                                     const Callback& callback) {
    const std::string normalised = NormalisePath(path);
    platform::templates::TemplatePtr asset;
    // The manager may be absent, as this is a static call; loading then still works, but nothing
    // is pooled.
    PrefabManager* manager = Instance();
    const auto* pool = manager ? &manager->pooledPrefabs : nullptr;
    // Tests for the key and not for a non-null template, since a null entry records a path that
    // failed to load before.
    if (pool && pool->contains(normalised)) {
        asset = pool->at(normalised);
    } else {
        auto loaded = platform::templates::TemplateLoader::Load(normalised);
        if (loaded) asset = *loaded;
        if (manager) manager->pooledPrefabs[normalised] = asset;
    }
    if (!asset) {
        Log::Error("Prefab not found: {0}", path);
        return {};
    }
    auto instance = platform::templates::Instantiate(*asset, parent, false);
    if (!instance) {
        Log::Error("PrefabManager: {} could not be instantiated: {}", normalised, instance.Message());
        return {};
    }
    platform::Ref<platform::scene::GameObject> object = *instance;
    if (callback && object) callback(*object);
    return object;
}

void PrefabManager::ConfigurePrefabs(const std::string& /*projectName*/, const std::string& languageCode) {
    const auto remapAll = [](const std::string& folder) {
        RemapPrefabNamesFields(EngineV1PrefabTable::Table(), folder);
        RemapPrefabNamesFields(ModalPrefabTable::Table(), folder);
        RemapPrefabNamesFields(GameUIPrefabTable::Table(), folder);
        RemapPrefabNamesFields(PagePrefabTable::Table(), folder);
    };
    Log::Info("ConfigurePrefabs.prefabsRoot:{0}", kCustomFolder);
    // The general pass must come first: the localized one then overwrites the keys it has a copy
    // for, and the others keep their general override.
    remapAll(kCustomFolder);
    if (languageCode.empty()) return;
    // The closing slash keeps one code from matching a longer one: "Custom/localized/en/" is not
    // found in "Custom/localized/en-GB/A".
    const std::string localized = kLocalizedFolder + languageCode + "/";
    Log::Info("ConfigurePrefabs.prefabsRoot.localized:{0}", localized);
    remapAll(localized);
}

void PrefabManager::RemapPrefabNamesFields(PrefabPathTable& table, const std::string& folder) {
    // The general pass leaves the language copies out: a copy for another language must not
    // stand in for the general override because it comes first in the list.
    const bool general = folder == kCustomFolder;
    // Points into the kept list, which stays unchanged during the pass; list order is preserved,
    // so the first match below is the first in the list.
    std::vector<const ResFile*> candidates;
    for (const ResFile& file : ResourcesList()) {
        if (file.filePath.find(folder) == std::string::npos) continue;
        if (general && file.filePath.find(kLocalizedFolder) != std::string::npos) continue;
        candidates.push_back(&file);
    }
    if (candidates.empty()) return;
    for (auto& [key, path] : table) {
        const std::string name = LastPart(path);
        for (const ResFile* file : candidates) {
            if (file->fileName == name) {
                path = file->filePath;
                break;
            }
        }
    }
}

const std::vector<ResFile>& PrefabManager::ResourcesList() {
    if (!s_resourcesList) s_resourcesList = ReadResourcesList();
    return *s_resourcesList;
}

}  // namespace game
