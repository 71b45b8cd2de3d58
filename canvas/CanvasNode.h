// The canvas node records: CanvasData::Node and one class per node kind, filled from a node
// element's attributes by CanvasData (canvas/CanvasData.h). The canvas manager builds its
// objects from them by `kind`; the UI module and the authoring-tool bridge read them too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "canvas/CanvasData.h"
#include "canvas/LazyList.h"
#include "platform/core/Result.h"

namespace game {

// One attribute-settable field of a record class: its attribute name, how a value converts
// into it, and what the value must be (for the error text).
struct CanvasFieldInfo {
    std::string name;
    std::function<bool(CanvasData::Node&, std::string_view)> set;
    const char* expects;
};
using CanvasFieldList = std::vector<CanvasFieldInfo>;

class CanvasData::Node {
public:
    std::string id;
    // Display name: variant choices and tag targets match it.
    std::string name;
    // The element's name.
    std::string type;
    // Layer the node is placed in; unset: resolved by the canvas objects.
    std::optional<std::string> layer;
    bool visible = true;
    // Position and uniform scale in canvas units, relative to the parent node's frame.
    float x = 0;
    float y = 0;
    float scale = 1;
    float avatarIndex = -1;
    // Unset for an element without content; empty for content without child elements.
    std::optional<NodeList> children;

    virtual ~Node() = default;

    // The record class in lower case; the canvas objects dispatch on it, not on `type`.
    virtual std::string_view kind() const { return "node"; }
    virtual glm::vec2 GetPos() const { return {x, y}; }
    // The resource paths this node and its subtree need, produced as the walk goes.
    virtual LazyList<std::string> GetAssetsList() const;

    // The node, then each child's subtree in order.
    void ForEach(const std::function<void(const Node&)>& action) const;
    // As above with the origin and scale of the frame in which each node's own x, y and scale
    // apply: a child gets position + GetPos() * scale and scale * this node's scale.
    void ForEach(const std::function<void(const Node&, glm::vec2, float)>& action, glm::vec2 position,
                 float scale) const;
    // Variant sets of the subtree with their choices, in order of first appearance.
    VarList GetVars() const;

    static const CanvasFieldList& Fields();

protected:
    // The children's assets, in order.
    LazyList<std::string> ChildAssets() const;
};

class CanvasData::Image : public CanvasData::Node {
public:
    // Texture resource; empty: a plain white texture.
    std::string path;
    // Pivot as fractions of the image.
    float px = 0.5f;
    float py = 0.5f;
    // Drawn size in canvas units.
    float w = 0;
    float h = 0;
    float r = 1, g = 1, b = 1, a = 1;

    std::string_view kind() const override { return "image"; }
    LazyList<std::string> GetAssetsList() const override;
    glm::vec2 GetPivot() const { return {px, py}; }
    glm::vec4 GetColor() const { return {r, g, b, a}; }

    static const CanvasFieldList& Fields();
};

class CanvasData::Text : public CanvasData::Node {
public:
    std::string text;
    // Font size; 0 or less builds no text.
    std::int32_t size = 24;
    float r = 1, g = 1, b = 1, a = 1;

    std::string_view kind() const override { return "text"; }
    glm::vec4 GetColor() const { return {r, g, b, a}; }

    static const CanvasFieldList& Fields();
};

class CanvasData::Animation : public CanvasData::Node {
public:
    // Curve animation resource played on the children.
    std::string path;

    std::string_view kind() const override { return "animation"; }
    LazyList<std::string> GetAssetsList() const override;

    static const CanvasFieldList& Fields();
};

class CanvasData::Scroll : public CanvasData::Node {
public:
    // Whole textures per second on each axis.
    float speedx = 0, speedy = 0;
    float perspx = 0, perspy = 0;
    float scalex = 1, scaley = 1;

    std::string_view kind() const override { return "scroll"; }

    static const CanvasFieldList& Fields();
};

// "variants" and "parts": one child shown at a time.
class CanvasData::Variants : public CanvasData::Node {
public:
    // Display name of the child shown first (attribute "default").
    std::string default_;

    std::string_view kind() const override { return "variants"; }

    static const CanvasFieldList& Fields();
};

class CanvasData::Sequence : public CanvasData::Node {
public:
    bool loop = false;
    // The children's durations in seconds, separated by ";".
    std::string times;

    std::string_view kind() const override { return "sequence"; }

    static const CanvasFieldList& Fields();
};

class CanvasData::Breath : public CanvasData::Node {
public:
    // Height-map texture resource.
    std::string heightmap;
    // Per channel of the height map: displacement weight on each axis, and speed.
    float weightRX = 0, weightRY = 0, speedR = 1;
    float weightGX = 0, weightGY = 0, speedG = 1;
    float weightBX = 0, weightBY = 0, speedB = 1;
    float weightAX = 0, weightAY = 0, speedA = 1;

    std::string_view kind() const override { return "breath"; }
    LazyList<std::string> GetAssetsList() const override;

    static const CanvasFieldList& Fields();
};

class CanvasData::DragonBones : public CanvasData::Node {
public:
    // Skeleton resource ending in "_ske.json"; its atlas ends in "_tex.json" instead.
    std::string path;
    std::string armature;
    // Played at load; empty: none.
    std::string animation;
    std::string slotTags;

    std::string_view kind() const override { return "dragonbones"; }
    // The skeleton, its atlas and the atlas's image; the atlas is read when the walk gets
    // there. Children are not listed.
    LazyList<std::string> GetAssetsList() const override;
    TagList SlotTagList() const { return ParseTagList(slotTags); }

    static const CanvasFieldList& Fields();
};

class CanvasData::DragonBonesTags : public CanvasData::Node {
public:
    // Display name of the skeletal animation that gets the tags; empty: all in the entity.
    std::string target;
    std::string tags;

    std::string_view kind() const override { return "dragonbonestags"; }
    TagList TagsList() const { return ParseTagList(tags); }

    static const CanvasFieldList& Fields();
};

class CanvasData::CameraAlpha : public CanvasData::Node {
public:
    // Opacity follows the camera scale from (scaleFrom, scaleAlphaFrom) to
    // (scaleTo, scaleAlphaTo); inactive unless scaleTo > scaleFrom.
    float scaleFrom = 0, scaleAlphaFrom = 0, scaleTo = 0, scaleAlphaTo = 0;

    std::string_view kind() const override { return "cameraalpha"; }

    static const CanvasFieldList& Fields();
};

// A node placed per screen shape: ten aspect slots, attributes "aspect<k>_w", "aspect<k>_h",
// "aspectOffset<k>_x", "aspectOffset<k>_y" and "aspectScale<k>" for k = 0 to 9.
class CanvasData::Anchor : public CanvasData::Node {
public:
    static constexpr int kSlots = 10;
    std::array<float, kSlots> aspect_w{};
    std::array<float, kSlots> aspect_h{};
    std::array<float, kSlots> aspectOffset_x{};
    std::array<float, kSlots> aspectOffset_y{};
    std::array<float, kSlots> aspectScale{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    std::string_view kind() const override { return "anchor"; }

    std::vector<AspectData> AspectDataList() const;
    // The slot in use whose height/width ratio is nearest the screen's (the lower slot on a
    // tie); all zero when no slot is in use. Reads the screen size on every call.
    AspectData FindAspectData() const;
    AspectData FindAspectData(int screenWidth, int screenHeight) const;
    // (x, y) plus the chosen slot's offset.
    glm::vec2 GetPosAndOffset() const;
    // scale times the chosen slot's scale (times 1 when that is not above 0).
    float GetScale() const;
    // The screen's width and height in pixels as an aspect, offset 0, scale 0.
    static AspectData ScreenAspect();

    static const CanvasFieldList& Fields();
};

template <class T>
platform::Result<std::shared_ptr<T>> CanvasData::ParseNodeAttributes(const AttributeMap& attributes) {
    auto node = std::make_shared<T>();
    const CanvasFieldList& fields = T::Fields();
    for (const auto& [key, value] : attributes) {
        if (value.empty()) continue;
        for (const CanvasFieldInfo& field : fields) {
            if (field.name != key) continue;
            if (!field.set(*node, value))
                return platform::MakeError(
                    platform::ErrorCode::Format,
                    fmt::format("attribute {}=\"{}\" is not {}", key, std::string_view(value).substr(0, 120),
                                field.expects));
            break;
        }
    }
    if (node->name.empty()) node->name = node->id;
    return node;
}

}  // namespace game
