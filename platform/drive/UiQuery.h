// UiQuery: reads of the live UI for tests and drive scripts: find an object by path or
// name, whether it is active, the text it shows, its rectangle on the screen, and a dump
// of the whole tree (names, active flags, texts, group alphas) for failure messages.
#pragma once

#include <optional>
#include <string>

#include "platform/scene/Rect.h"

namespace platform::scene {
class GameObject;
}

namespace platform::drive {

class UiQuery {
public:
    // "Name": the first active object of that name (any depth); "A/B/C": the object at
    // that path below a root or any object named A (inactive objects included, active
    // matches first). Null when none.
    static scene::GameObject* Find(const std::string& pathOrName);
    static bool IsActive(const std::string& pathOrName);
    // The text shown by the object or its first active descendant that shows one (an
    // input field shows its text); none when there is no such object.
    static std::optional<std::string> TextOf(const std::string& pathOrName);
    static std::optional<std::string> TextOf(const scene::GameObject& object);
    // The bounding box of its rect on the screen, pixels from the bottom-left.
    static std::optional<scene::Rect> ScreenRect(const std::string& pathOrName);
    static std::optional<scene::Rect> ScreenRect(const scene::GameObject& object);
    // One line per object of the loaded scenes, indented by depth.
    static std::string DumpTree();
    // The object's path from its scene root ("Root/Child/Leaf").
    static std::string PathOf(const scene::GameObject& object);
};

}  // namespace platform::drive
