// PrefabManager: loads UI templates by resource path, keeps each loaded template for reuse,
// and points the template tables (ui/PrefabTables.h) at the override copies the content lists
// in its resource list "Custom/resList". TRUIManager and the UI managers create every window
// through LoadPrefab; the game manager configures the tables for the current language when it
// starts (GameManager::ConfigurePrefabs).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ManagerSingleton.h"
#include "platform/core/Result.h"
#include "platform/formats/Xml.h"
#include "platform/templates/TemplateAsset.h"
#include "ui/PrefabTables.h"

namespace platform::scene {
class GameObject;
class Transform;
}  // namespace platform::scene

namespace game {

// One entry of the content's resource list.
struct ResFile {
    std::string fileName;  // the template's name: the last part of filePath
    std::string filePath;  // its resource path
    std::string langCode;

    // From a "ResFile" element whose children are named after the fields.
    static ResFile FromXmlNode(const platform::formats::XmlNode& node);
};

class PrefabManager : public ManagerSingleton<PrefabManager> {
    PF_COMPONENT(PrefabManager, platform::scene::Behaviour)
public:
    using Callback = std::function<void(platform::scene::GameObject&)>;

    // A new instance of the template under parent (the active scene's root when null), placed
    // as authored, with the callback called on it before this returns; none (logged "Prefab not
    // found: {path}") when there is no such template. A path whose first part is neither
    // "Custom" nor "Prefabs" is looked up under "Prefabs/". Templates are kept by the live
    // manager for the whole run, a missing one as missing.
    static platform::Ref<platform::scene::GameObject> LoadPrefab(const std::string& path,
                                                                 platform::scene::Transform* parent,
                                                                 const Callback& callback = {});
    // The path LoadPrefab loads for `path`.
    static std::string NormalisePath(const std::string& path);

    // Points the four remappable tables at the content's overrides under "Custom/", then, with
    // a language code, at those under "Custom/localized/<code>/", which win. The project name
    // is not used.
    static void ConfigurePrefabs(const std::string& projectName, const std::string& languageCode);
    // Every key of the table whose template name (its path's last part) has an entry in the
    // resource list under `folder` takes that entry's path; the first such entry wins.
    static void RemapPrefabNamesFields(PrefabPathTable& table, const std::string& folder);

    // The resource list, read on first use and kept for the run. Entries whose path is not a
    // plain relative resource name are left out (logged); a missing or malformed list is logged
    // and reads as empty.
    static const std::vector<ResFile>& ResourcesList();

private:
    std::map<std::string, platform::templates::TemplatePtr> pooledPrefabs;
};

}  // namespace game
