// TemplateAsset: one parsed UI template or scene file, checked against the registered types
// (every component type and field exists, every nested template and asset loaded). Immutable
// once loaded; TemplateLoader caches it by path and Instantiate builds objects from it.
//
// File format (JSON, one object tree per template):
//   node      = { "name", "active", "layer", "tag", "rect" | "transform", "components", "children" }
//             | { "template": "UI/Common/Button", "name", "active", "layer", "tag", "rect" | "transform",
//                 "set": { "[path:]Type.Field": value, ... } }
//   rect      = { "anchorMin", "anchorMax", "pivot", "pos", "size" }   (arrays of 2 numbers)
//   transform = { "pos", "rot" (Euler degrees), "scale" }               (arrays of 2-3 numbers)
//   component = { "type": "Name", ["enabled": false,] "<Field>": value, ... }
//   value     = a plain value (number, bool, string, array) or a link:
//               { "ref": "path" [, "component": "Type"] }   "/" the root, "." the object itself,
//                   "/a/b" from the root, "a/b" from the object, ".." its parent
//               { "asset": "path" [, "sprite": "name"] }    resolved by the field's asset class
//               { "template": "path" }
//             Link fields that hold lists take arrays of links; null leaves a link empty.
// Scenes: { "name": "Title", "roots": [ node, ... ] }; "/" in a scene ref is the root the
// object belongs to, and "/A/b" starts at the scene root named A.
// A template's root may itself be a nested template node (a variant of another template).
// One instance is at most 128 objects deep, the trees of nested templates included.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Value.h"
#include "platform/scene/Schema.h"

namespace platform::scene {
class TypeInfo;
}

namespace platform::templates {

// One link as written in a field value.
struct LinkSpec {
    bool Null = false;
    std::string Path;                                // ref, asset or template path
    const scene::TypeInfo* Component = nullptr;      // ref: the component type it names
    std::string Sprite;                              // asset: the sprite inside the asset
    std::shared_ptr<void> Asset;                     // asset: resolved at load
    TemplatePtr Template;                            // template: loaded at load
};

struct FieldSpec {
    std::string Name;
    const scene::FieldEntry* Entry = nullptr;
    Value Plain;                  // FieldKind::Value
    std::vector<LinkSpec> Links;  // other kinds; one element unless the field is a list
};

struct ComponentSpec {
    std::string Type;
    const scene::TypeInfo* Info = nullptr;
    bool Enabled = true;  // "enabled": false builds the component switched off
    std::vector<FieldSpec> Fields;
};

// "Label:Text.Content" -> path "Label", component Text, field Content.
struct OverrideSpec {
    std::string Key;
    std::string Path;  // below the nested root; empty for the root itself
    const scene::TypeInfo* Component = nullptr;
    FieldSpec Field;
};

struct RectSpec {
    std::optional<glm::vec2> AnchorMin, AnchorMax, Pivot, Pos, Size;
};
struct TransformSpec {
    std::optional<glm::vec3> Pos, Rot, Scale;
};

struct NodeSpec {
    std::string Name;
    std::optional<bool> Active;
    std::optional<int> Layer;
    std::optional<std::string> Tag;
    bool HasRect = false;
    RectSpec Rect;
    bool HasTransform = false;
    TransformSpec Transform;
    std::vector<ComponentSpec> Components;
    std::vector<NodeSpec> Children;
    // A nested template node: the template and the overrides applied to its instance.
    TemplatePtr Nested;
    std::vector<OverrideSpec> Overrides;
};

class TemplateAsset {
public:
    // The resource path it was loaded from ("UI/ModalMessage", "Scenes/Title.scene").
    const std::string& Path() const { return m_path; }
    bool IsScene() const { return m_isScene; }
    // The scene name (scenes only).
    const std::string& SceneName() const { return m_sceneName; }
    // One root for a template; the scene's roots for a scene.
    const std::vector<NodeSpec>& Roots() const { return m_roots; }
    const NodeSpec& Root() const { return m_roots.front(); }
    // Levels of the deepest root's tree, nested templates included (a lone object is 1).
    int Height() const { return m_height; }

    // Parses and checks a document. `path` names it in errors. Nested templates load through
    // TemplateLoader (cached).
    static Result<std::shared_ptr<TemplateAsset>> Parse(const std::string& path, std::string_view text,
                                                        bool scene = false);

private:
    friend struct TemplateParser;
    std::string m_path;
    bool m_isScene = false;
    std::string m_sceneName;
    std::vector<NodeSpec> m_roots;
    int m_height = 0;
};

}  // namespace platform::templates
