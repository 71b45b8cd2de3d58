/*
 * Turns attribute text into typed node fields and answers questions about the finished node tree.
 * ParseNodeAttributes looks a key up in the class's Fields() table, and the setter found there
 * sends the text through the Convert overload for the member's type; a derived kind's table is
 * Node's table with its own entries appended. The asset walks are coroutines that recurse through
 * the children, so paths come out parent first. GetVars gathers variant choices over the same
 * tree, and Anchor picks one of its aspect slots by comparing height/width ratios with the screen.
 */
#include "canvas/CanvasNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include <glm/geometric.hpp>

#include "data/ResourceProvider.h"
#include "platform/core/Text.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/Screen.h"

namespace game {

namespace {

using Node = CanvasData::Node;

// Text is taken as it stands, spaces included, and cannot fail. Empty values do not arrive from
// ParseNodeAttributes, which skips them and so leaves the field's default in place.
bool Convert(std::string_view v, std::string& out) {
    out = std::string(v);
    return true;
}

bool Convert(std::string_view v, std::optional<std::string>& out) {
    out = std::string(v);
    return true;
}

// On a failed parse `out` keeps its former value; the false result makes ParseNodeAttributes
// return a Format error that quotes the Expects text.
bool Convert(std::string_view v, float& out) {
    auto parsed = platform::Text::ParseFloat(v);
    if (!parsed) return false;
    out = *parsed;
    return true;
}

bool Convert(std::string_view v, std::int32_t& out) {
    auto parsed = platform::Text::ParseInt(v);
    if (!parsed) return false;
    out = *parsed;
    return true;
}

// Surrounding space and letter case are ignored, so " True " is accepted, but "1" and "yes" are
// rejected.
bool Convert(std::string_view v, bool& out) {
    const std::string_view t = platform::Text::Trim(v);
    if (platform::Text::EqualsIgnoreCase(t, "true")) {
        out = true;
        return true;
    }
    if (platform::Text::EqualsIgnoreCase(t, "false")) {
        out = false;
        return true;
    }
    return false;
}

// Gives the wording that completes "attribute ... is not ...". Types without a branch of their
// own, such as the optional layer, fall through to "text".
template <class M>
const char* Expects() {
    if constexpr (std::is_same_v<M, float>)
        return "a number";
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return "an integer";
    else if constexpr (std::is_same_v<M, bool>)
        return "true or false";
    else
        return "text";
}

// The setter casts the Node down to T without a check, so a table may only be applied to a T or a
// class derived from it. ParseNodeAttributes keeps to this by using T::Fields() on the T it has
// just made. The member's type M selects both the Convert overload and the error wording.
template <class T, class M>
CanvasFieldInfo Field(std::string name, M T::*member) {
    return {std::move(name),
            [member](Node& n, std::string_view v) { return Convert(v, static_cast<T&>(n).*member); },
            Expects<M>()};
}

// One slot of an array field of the anchor.
template <class T, std::size_t N>
CanvasFieldInfo Field(std::string name, std::array<float, N> T::*member, std::size_t slot) {
    return {std::move(name),
            [member, slot](Node& n, std::string_view v) {
                // The slot index was captured by value and is not checked against N;
                // Anchor::Fields passes 0 to kSlots - 1.
                return Convert(v, (static_cast<T&>(n).*member)[slot]);
            },
            Expects<float>()};
}

// The base entries are copied and stay in front. ParseNodeAttributes stops at the first matching
// name, so an own entry that repeated a base name would never be reached.
CanvasFieldList Join(const CanvasFieldList& base, CanvasFieldList own) {
    CanvasFieldList all = base;
    for (auto& f : own) all.push_back(std::move(f));
    return all;
}

// h / w without dividing by zero: a zero width gives an infinite ratio of h's sign (0 for 0/0).
float Ratio(float h, float w) {
    if (w != 0) return h / w;
    if (h == 0) return 0;
    return h > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

}  // namespace

// --- Node ---

const CanvasFieldList& Node::Fields() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The other kinds' tables work the same way and copy this one when they are first
    // built.
    static const CanvasFieldList fields = {
        Field("id", &Node::id),
        Field("name", &Node::name),
        Field("type", &Node::type),
        Field("layer", &Node::layer),
        Field("visible", &Node::visible),
        Field("x", &Node::x),
        Field("y", &Node::y),
        Field("scale", &Node::scale),
        Field("avatarIndex", &Node::avatarIndex),
    };
    return fields;
}

LazyList<std::string> Node::GetAssetsList() const { return ChildAssets(); }

// The coroutine keeps a pointer to this node, not a copy, so the tree must outlive the list.
// GetAssetsList is virtual, so each child contributes by its own kind's rule. Repeated paths are
// not filtered out.
LazyList<std::string> Node::ChildAssets() const {
    if (!children) co_return;
    for (const NodePtr& child : *children)
        for (const std::string& asset : child->GetAssetsList()) co_yield asset;
}

void Node::ForEach(const std::function<void(const Node&)>& action) const {
    action(*this);
    if (!children) return;
    for (const NodePtr& child : *children) child->ForEach(action);
}

void Node::ForEach(const std::function<void(const Node&, glm::vec2, float)>& action, glm::vec2 position,
                   float frameScale) const {
    action(*this, position, frameScale);
    if (!children) return;
    // The node's position is scaled by the frame it lies in, not by its own scale. With position
    // (10, 0), frameScale 2, x = 5 and scale 0.5, the children get origin (20, 0) and scale 1.
    const glm::vec2 childPosition = position + GetPos() * frameScale;
    const float childScale = frameScale * scale;
    for (const NodePtr& child : *children) child->ForEach(action, childPosition, childScale);
}

CanvasData::VarList Node::GetVars() const {
    VarList vars;
    ForEach([&vars](const Node& node) {
        // Compares the exact dynamic type, so a class derived from Variants would not count.
        if (typeid(node) != typeid(Variants) || node.name.empty()) return;
        auto entry =
            std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.first == node.name; });
        // Sets sharing a name merge into one entry: choices a, b and later b, c give a, b, c. The
        // iterator is taken from insert because the insertion may move the vector's storage. As
        // the entry is made before the children are looked at, a set without children is still
        // listed, with no choices.
        if (entry == vars.end()) entry = vars.insert(vars.end(), {node.name, {}});
        if (!node.children) return;
        for (const NodePtr& child : *node.children) {
            const std::string& choice = child->name;
            // ParseNodeAttributes falls back to the id for a missing name, so a child parsed that
            // way is skipped here only when it has neither.
            if (choice.empty()) continue;
            if (std::find(entry->second.begin(), entry->second.end(), choice) == entry->second.end())
                entry->second.push_back(choice);
        }
    });
    return vars;
}

// --- kinds ---

const CanvasFieldList& CanvasData::Image::Fields() {
    static const CanvasFieldList fields =
        Join(Node::Fields(), {Field("path", &Image::path), Field("px", &Image::px), Field("py", &Image::py),
                              Field("w", &Image::w), Field("h", &Image::h), Field("r", &Image::r),
                              Field("g", &Image::g), Field("b", &Image::b), Field("a", &Image::a)});
    return fields;
}

LazyList<std::string> CanvasData::Image::GetAssetsList() const {
    // The path is yielded even when empty, which for an image means the plain white texture, so a
    // consumer can receive an empty string.
    co_yield path;
    for (const std::string& asset : ChildAssets()) co_yield asset;
}

const CanvasFieldList& CanvasData::Text::Fields() {
    static const CanvasFieldList fields =
        Join(Node::Fields(), {Field("text", &Text::text), Field("size", &Text::size), Field("r", &Text::r),
                              Field("g", &Text::g), Field("b", &Text::b), Field("a", &Text::a)});
    return fields;
}

const CanvasFieldList& CanvasData::Animation::Fields() {
    static const CanvasFieldList fields = Join(Node::Fields(), {Field("path", &Animation::path)});
    return fields;
}

LazyList<std::string> CanvasData::Animation::GetAssetsList() const {
    co_yield path;
    for (const std::string& asset : ChildAssets()) co_yield asset;
}

const CanvasFieldList& CanvasData::Scroll::Fields() {
    static const CanvasFieldList fields =
        Join(Node::Fields(), {Field("speedx", &Scroll::speedx), Field("speedy", &Scroll::speedy),
                              Field("perspx", &Scroll::perspx), Field("perspy", &Scroll::perspy),
                              Field("scalex", &Scroll::scalex), Field("scaley", &Scroll::scaley)});
    return fields;
}

const CanvasFieldList& CanvasData::Variants::Fields() {
    static const CanvasFieldList fields = Join(Node::Fields(), {Field("default", &Variants::default_)});
    return fields;
}

const CanvasFieldList& CanvasData::Sequence::Fields() {
    // `times` is stored as raw text, so a malformed duration is not reported while attributes are
    // parsed.
    static const CanvasFieldList fields =
        Join(Node::Fields(), {Field("loop", &Sequence::loop), Field("times", &Sequence::times)});
    return fields;
}

const CanvasFieldList& CanvasData::Breath::Fields() {
    static const CanvasFieldList fields =
        Join(Node::Fields(), {Field("heightmap", &Breath::heightmap), Field("weightRX", &Breath::weightRX),
                              Field("weightRY", &Breath::weightRY), Field("speedR", &Breath::speedR),
                              Field("weightGX", &Breath::weightGX), Field("weightGY", &Breath::weightGY),
                              Field("speedG", &Breath::speedG), Field("weightBX", &Breath::weightBX),
                              Field("weightBY", &Breath::weightBY), Field("speedB", &Breath::speedB),
                              Field("weightAX", &Breath::weightAX), Field("weightAY", &Breath::weightAY),
                              Field("speedA", &Breath::speedA)});
    return fields;
}

LazyList<std::string> CanvasData::Breath::GetAssetsList() const {
    // As with the other kinds that own a resource, the node's own path comes before anything its
    // children need.
    co_yield heightmap;
    for (const std::string& asset : ChildAssets()) co_yield asset;
}

const CanvasFieldList& CanvasData::DragonBones::Fields() {
    static const CanvasFieldList fields =
        Join(Node::Fields(),
             {Field("path", &DragonBones::path), Field("armature", &DragonBones::armature),
              Field("animation", &DragonBones::animation), Field("slotTags", &DragonBones::slotTags)});
    return fields;
}

LazyList<std::string> CanvasData::DragonBones::GetAssetsList() const {
    co_yield path;
    static constexpr std::string_view kSkeleton = "_ske.json";
    // "hero/hero_ske.json" leads to "hero/hero_tex.json". A path without the suffix, or with
    // nothing in front of it, has no atlas to derive and ends the list after the skeleton.
    const std::size_t at = path.rfind(kSkeleton);
    if (at == std::string::npos || at == 0) co_return;
    const std::string atlas = path.substr(0, at) + "_tex.json";
    // Yielded before it is checked or read, so the atlas is listed even if the steps below give
    // up. Those steps run only once the consumer asks for the next item.
    co_yield atlas;

    // The atlas and its image are resource names; neither may step outside the resources.
    if (!ResourceProvider::IsSafeName(atlas)) {
        platform::log::Log::Warning("canvas node {}: atlas {} is not a resource name", id, atlas);
        co_return;
    }
    const auto text = ResourceProvider::LoadText(atlas);
    if (!text) co_return;
    const auto json = platform::formats::Json::Parse(*text);
    if (!json || !json->is_object()) {
        platform::log::Log::Warning("canvas node {}: atlas {} is not a JSON object", id, atlas);
        co_return;
    }
    const auto member = json->find("imagePath");
    if (member == json->end() || !member->is_string()) co_return;
    // Refers into `json`, which lives in the coroutine frame until the walk ends.
    const std::string& imagePath = member->get_ref<const std::string&>();
    const std::size_t slash = atlas.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : atlas.substr(0, slash);
    // The image name is relative to the atlas's directory: "hero.png" named by
    // "hero/hero_tex.json" becomes "hero/hero.png". A leading slash, or an atlas without a
    // directory, leaves the name unchanged. The check that follows runs on the joined name because
    // that is what gets yielded.
    std::string image = dir.empty() || imagePath.starts_with('/') ? imagePath : dir + "/" + imagePath;
    if (!ResourceProvider::IsSafeName(image)) {
        platform::log::Log::Warning("canvas node {}: atlas {} names image {}, which is not a resource name",
                                    id, atlas, image.substr(0, 200));
        co_return;
    }
    co_yield std::move(image);
}

const CanvasFieldList& CanvasData::DragonBonesTags::Fields() {
    static const CanvasFieldList fields = Join(
        Node::Fields(), {Field("target", &DragonBonesTags::target), Field("tags", &DragonBonesTags::tags)});
    return fields;
}

const CanvasFieldList& CanvasData::CameraAlpha::Fields() {
    static const CanvasFieldList fields = Join(
        Node::Fields(),
        {Field("scaleFrom", &CameraAlpha::scaleFrom), Field("scaleAlphaFrom", &CameraAlpha::scaleAlphaFrom),
         Field("scaleTo", &CameraAlpha::scaleTo), Field("scaleAlphaTo", &CameraAlpha::scaleAlphaTo)});
    return fields;
}

// --- anchor ---

const CanvasFieldList& CanvasData::Anchor::Fields() {
    // The lambda runs once, when the static is initialised, and adds 50 entries (five groups of
    // ten slots) after Node's own.
    static const CanvasFieldList fields = [] {
        CanvasFieldList own;
        // Grouped by field, each group in slot order.
        for (std::size_t k = 0; k < kSlots; ++k)
            own.push_back(Field(fmt::format("aspect{}_w", k), &Anchor::aspect_w, k));
        for (std::size_t k = 0; k < kSlots; ++k)
            own.push_back(Field(fmt::format("aspect{}_h", k), &Anchor::aspect_h, k));
        for (std::size_t k = 0; k < kSlots; ++k)
            own.push_back(Field(fmt::format("aspectOffset{}_x", k), &Anchor::aspectOffset_x, k));
        for (std::size_t k = 0; k < kSlots; ++k)
            own.push_back(Field(fmt::format("aspectOffset{}_y", k), &Anchor::aspectOffset_y, k));
        for (std::size_t k = 0; k < kSlots; ++k)
            own.push_back(Field(fmt::format("aspectScale{}", k), &Anchor::aspectScale, k));
        return Join(Node::Fields(), std::move(own));
    }();
    return fields;
}

// Gathers the five parallel arrays into one record per slot. Unused slots are included, so an
// index in the result equals the slot number.
std::vector<CanvasData::AspectData> CanvasData::Anchor::AspectDataList() const {
    std::vector<AspectData> slots;
    slots.reserve(kSlots);
    for (std::size_t k = 0; k < kSlots; ++k)
        slots.push_back({{aspect_w[k], aspect_h[k]}, {aspectOffset_x[k], aspectOffset_y[k]}, aspectScale[k]});
    return slots;
}

CanvasData::AspectData CanvasData::Anchor::FindAspectData() const {
    return FindAspectData(platform::loop::Screen::Width(), platform::loop::Screen::Height());
}

CanvasData::AspectData CanvasData::Anchor::FindAspectData(int screenWidth, int screenHeight) const {
    const float screenRatio = Ratio(static_cast<float>(screenHeight), static_cast<float>(screenWidth));
    // `best` points into this vector, so the vector has to live until the chosen slot is copied
    // out by the return.
    const std::vector<AspectData> slots = AspectDataList();
    const AspectData* best = nullptr;
    float bestDiff = 0;
    for (const AspectData& slot : slots) {
        // A squared length this small marks a slot left at its 0 by 0 default, which counts as not
        // in use.
        if (glm::dot(slot.aspect, slot.aspect) < 1e-10f) continue;
        float diff = std::fabs(screenRatio - Ratio(slot.aspect.y, slot.aspect.x));
        // A screen and a slot that both have zero width give infinity minus infinity, which is
        // NaN. Every `<` against NaN is false, so a NaN kept in bestDiff would block all later
        // slots; as infinity it loses to any finite difference.
        if (std::isnan(diff)) diff = std::numeric_limits<float>::infinity();
        // The strict comparison keeps the lower slot on a tie. A 1920 by 1080 screen has ratio
        // 0.5625: a 4 by 3 slot (0.75) differs by 0.1875 and a 16 by 9 slot by 0, so the latter
        // wins.
        if (!best || diff < bestDiff) {
            best = &slot;
            bestDiff = diff;
        }
    }
    return best ? *best : AspectData{};
}

// GetPos itself stays the plain (x, y), so Node::ForEach passes frames down without the slot's
// offset or scale. The offset is added as it is, not multiplied by either scale.
glm::vec2 CanvasData::Anchor::GetPosAndOffset() const { return GetPos() + FindAspectData().offset; }

float CanvasData::Anchor::GetScale() const {
    // With no slot in use this is 0, and the fallback to 1 then leaves the node at its own scale.
    // A node scale of 2 with a slot scale of 0.5 gives 1.
    const float slotScale = FindAspectData().scale;
    return scale * (slotScale > 0 ? slotScale : 1);
}

CanvasData::AspectData CanvasData::Anchor::ScreenAspect() {
    return {{static_cast<float>(platform::loop::Screen::Width()),
             static_cast<float>(platform::loop::Screen::Height())},
            {0, 0},
            0};
}

}  // namespace game
