/*
 * Gives the scene manager two functions: one loads a scene template by name, the other builds its
 * roots into a given scene, with the template passing between them as an untyped shared pointer.
 */
#include "platform/templates/SceneFiles.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateLoader.h"

namespace platform::templates {

scene::SceneManager::SceneSource SceneFileSource() {
    scene::SceneManager::SceneSource s;
    s.Load = [](const std::string& name) -> Result<std::shared_ptr<const void>> {
        auto asset = TemplateLoader::LoadScene(name);
        if (!asset) return asset.Err();
        // The name written inside the file must equal the one asked for, so a renamed file fails
        // here.
        if ((*asset)->SceneName() != name) {
            auto err = MakeError(ErrorCode::Format, fmt::format("template {}: names the scene \"{}\", not \"{}\"",
                                                                (*asset)->Path(), (*asset)->SceneName(), name));
            log::Log::Error("{}", err.Message);
            return err;
        }
        return std::static_pointer_cast<const void>(*asset);
    };
    s.Build = [](const std::shared_ptr<const void>& loaded, scene::Scene& scene) -> Status {
        return InstantiateScene(*std::static_pointer_cast<const TemplateAsset>(loaded), scene);
    };
    return s;
}

}  // namespace platform::templates
