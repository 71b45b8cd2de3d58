// Where the e2e run probes a test scene's screenshot, asked of the live UI: whether an object
// covers a screenshot pixel (rows counted from the top) and the colour of its image.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/drive/UiQuery.h"
#include "platform/render/Color.h"
#include "platform/ui/Image.h"

namespace desktop_test {

template <int ScreenHeight>
struct ScreenProbe {
    static glm::vec2 Screen(glm::ivec2 p) {
        return {static_cast<float>(p.x), static_cast<float>(ScreenHeight - p.y)};
    }
    static bool Covers(const std::string& path, glm::ivec2 p) {
        auto rect = platform::drive::UiQuery::ScreenRect(path);
        return platform::drive::UiQuery::IsActive(path) && rect && rect->Contains(Screen(p));
    }
    static platform::render::Color32 ColourOf(const std::string& path) {
        auto* object = platform::drive::UiQuery::Find(path);
        auto* image = object ? object->GetComponent<platform::ui::Image>() : nullptr;
        return image ? image->GetColor().ToColor32() : platform::render::Color32{0, 0, 0, 0};
    }
};

}  // namespace desktop_test
