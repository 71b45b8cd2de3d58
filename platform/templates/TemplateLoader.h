// TemplateLoader: loads UI templates and scenes from resources by path without extension,
// parses and checks them once, and caches the result by path. A failed load is logged once
// per call with the template's path and the fault; nothing is cached for it.
#pragma once

#include <string>

#include "platform/templates/TemplateAsset.h"

namespace platform::templates {

class TemplateLoader {
public:
    // "UI/Common/Button" -> UI/Common/Button.json.
    static Result<TemplatePtr> Load(const std::string& path);
    // "Title" -> Scenes/Title.scene.json.
    static Result<TemplatePtr> LoadScene(const std::string& name);
    // Parses text as the template at `path` and caches it (tools and tests).
    static Result<TemplatePtr> LoadFromText(const std::string& path, std::string_view text, bool scene = false);

    static bool IsCached(const std::string& path);
    // Drops cached templates nobody else holds; returns how many.
    static int UnloadUnused();
    static void ClearCache();

    // Nested templates deeper than this fail (a template that includes itself fails at once).
    static constexpr int MaxNesting = 16;
};

}  // namespace platform::templates
