/*
 * Builds the engine objects for one canvas node and its subtree and keeps them in step with the
 * entity's variables. Load settles the layer, reads the variable named after the node and builds
 * by kind, handing visibility and layer down to the children it creates. Built and AppliedValue
 * record what was last built, so a repeated Load with the same value normally just passes on to
 * the children. Sprites and texts hang under per-layer objects owned by Transform, and the colour,
 * material, visibility and hit-test calls walk that same structure, so they find nothing to work
 * on before a Load.
 */
#include "canvas/CanvasObject.h"

#include <utility>

#include "base/SceneHelpers.h"
#include "canvas/CanvasEntity.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "data/TextureCache.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Transform.h"

namespace game {

namespace {

using platform::render::SpriteRenderer;
using platform::render::TextMesh;
using platform::scene::GameObject;

}  // namespace

// Nothing is built until Load. A null node is accepted: position reads as zero, scale as 1, and
// Load returns false. Child transforms keep a pointer to their parent's Transform, so a parent
// object must stay at its address while it has children.
CanvasObject::CanvasObject(NodePtr node, CanvasTransform* parent)
    : Transform(parent), Node(std::move(node)) {}

// The flag sits outside the object, so code that still holds it can tell that the object is gone.
CanvasObject::~CanvasObject() { *m_alive = false; }

glm::vec2 CanvasObject::GetPos() const {
    // Once built, the live transform is the authority, since the object may have been moved away
    // from its node's coordinates.
    if (Built) return {Transform.Position.x, Transform.Position.y};
    return Node ? Node->GetPos() : glm::vec2(0.0f);
}

float CanvasObject::GetScale() const {
    if (Built) return Transform.Scale.y;
    return Node ? Node->scale : 1.0f;
}

void CanvasObject::SetDepth(float z) {
    // x and y are left alone. ApplyPosition has to come after the assignment to pick up the new z.
    Transform.Position.z = z;
    Transform.ApplyPosition();
}

bool CanvasObject::Load(CanvasEntity& entity, bool visible, const std::optional<std::string>& layer) {
    if (!Node) return false;
    std::string resolved;
    // Order of preference: the node's own layer, the layer handed down by the parent, a layer
    // named like the node's type, then the last layer in the manager's list. With no layers at all
    // the name stays empty, and the children are handed no layer and resolve their own.
    if (layer && !layer->empty()) {
        resolved = *layer;
    } else if (CanvasManager::FindLayer(Node->type)) {
        resolved = Node->type;
    } else if (!CanvasManager::Layers().empty()) {
        resolved = CanvasManager::Layers().back()->Name();
    }
    m_layer = Node->layer && !Node->layer->empty() ? *Node->layer : resolved;
    const std::optional<std::string> ownLayer = m_layer.empty() ? std::nullopt : std::optional(m_layer);

    std::optional<std::string> value = entity.GetVar(Node->name);
    const std::string_view kind = Node->kind();
    // Two unset values compare equal, so a node without a variable is not rebuilt. Breath is
    // excepted so that each Load applies its animation again.
    if (Built && value == AppliedValue && kind != "breath") {
        // Uses the transform's current visibility, not the node's attribute, so children follow a
        // change made through ShowObject.
        if (Children)
            for (const auto& child : *Children) child->Load(entity, visible && Transform.Visible, ownLayer);
        return true;
    }

    // Stored before the kind is built because BuildText and BuildVariants read it.
    AppliedValue = std::move(value);
    Built = true;
    const bool shown = visible && Node->visible;
    Transform.SetName(std::string(kind));
    // A rebuild puts position, scale and visibility back to the node's values, discarding changes
    // made at run time.
    const glm::vec2 at = Node->GetPos();
    Transform.SetPosition(at.x, at.y);
    Transform.SetScale(Node->scale);
    Transform.SetVisible(shown);

    if (kind == "image") {
        BuildImage(shown);
    } else if (kind == "text") {
        BuildText(shown);
    } else if (kind == "dragonbones") {
        BuildArmature();
    } else if (kind == "variants") {
        // Returns without the general LoadChildren, which would create every child when no choice
        // matched and Children is still unset.
        BuildVariants(entity, shown);
        return true;
    } else if (kind == "dragonbonestags") {
        // kind() is what vouches for this cast, as for the other casts here: each string must
        // belong to one node class. The walk starts at the entity, so the tags can reach objects
        // outside this subtree.
        const auto& tagNode = static_cast<const CanvasData::DragonBonesTags&>(*Node);
        entity.ForEach([&tagNode](CanvasObject& object) {
            if (tagNode.target.empty() || object.GetName() == tagNode.target)
                object.ApplySlotTags(tagNode.tags);
        });
    } else if (kind == "animation") {
        // The children have to exist first, because CallChildren does nothing while Children is
        // unset. The same holds for scroll below.
        LoadChildren(entity, shown, ownLayer);
        const std::string path = static_cast<const CanvasData::Animation&>(*Node).path;
        CallChildren([&path](CanvasObject& child) { child.SetAnim(path, Callback{}); });
        return true;
    } else if (kind == "scroll") {
        LoadChildren(entity, shown, ownLayer);
        const auto& s = static_cast<const CanvasData::Scroll&>(*Node);
        CallChildren([&s](CanvasObject& child) {
            child.SetScrollAnim(s.speedx, s.speedy, s.perspx, s.perspy, s.scalex, s.scaley);
        });
        return true;
    } else if (kind == "sequence") {
        BuildSequence(entity, shown);
        return true;
    } else if (kind == "breath") {
        LoadChildren(entity, shown, ownLayer);
        ApplyBreathAnim();
    } else if (kind == "cameraalpha") {
        StartCameraAlpha();
    }
    LoadChildren(entity, shown, ownLayer);
    return true;
}

// The first call creates the child objects; later calls reload the same ones, so their state is
// kept. A child whose Load fails, as it does for a null record, is dropped.
void CanvasObject::LoadChildren(CanvasEntity& entity, bool visible, const std::optional<std::string>& layer) {
    if (!Node->children || Node->children->empty()) return;
    if (!Children) {
        Children.emplace();
        for (const NodePtr& record : *Node->children) {
            auto child = std::make_shared<CanvasObject>(record, &Transform);
            if (child->Load(entity, visible, layer)) Children->push_back(std::move(child));
        }
        return;
    }
    for (const auto& child : *Children) child->Load(entity, visible, layer);
}

void CanvasObject::CallChildren(const std::function<void(CanvasObject&)>& action) {
    if (!Children) return;
    // The copied list holds a reference to each child, so the action may rebuild or clear Children
    // without breaking the loop or destroying the child it is working on.
    const auto keep = *Children;
    for (const auto& child : keep) action(*child);
}

// Takes down the subtree, children first, but keeps the node, the layer and AppliedValue. With
// Built false, the next Load rebuilds even if the value has not changed.
void CanvasObject::Clear() {
    if (Children)
        for (const auto& child : *Children) child->Clear();
    Children.reset();
    Transform.Clear();
    FrameAction.reset();
    // The lip-sync states belong to the armature that goes with the engine objects.
    Speak.reset();
    Built = false;
}

void CanvasObject::ForEach(const std::function<void(CanvasObject&)>& action) {
    // The action runs before Children is read, so children it adds or removes here are already
    // taken into account.
    action(*this);
    if (!Children) return;
    const auto keep = *Children;
    for (const auto& child : keep) child->ForEach(action);
}

// ---- Kinds

void CanvasObject::BuildImage(bool shown) {
    const auto& image = static_cast<const CanvasData::Image&>(*Node);
    GameObject* layerObject = Transform.GetOrCreateLayerObject(m_layer);
    if (!layerObject) return;
    std::shared_ptr<platform::render::Texture> texture;
    // The white texture takes on the node's colour, which makes an image without a path a plain
    // coloured rectangle.
    if (image.path.empty()) {
        texture = platform::render::Texture::White();
    } else if (TextureCache* cache = CanvasManager::Textures()) {
        texture = cache->Load(image.path);
    }
    if (!texture) {
        platform::log::Log::Warning(
            "canvas node {}: image {} is not shown: it is missing, cannot be read or is no image", image.id,
            image.path);
        return;
    }
    auto sprite = platform::render::Sprite::Create(texture, image.GetPivot(), 1.0f, image.id);
    if (!sprite) return;
    // Clamping keeps filtering at the sprite's edge from mixing in pixels of the opposite edge.
    // The mode belongs to the texture, so it applies to other users of the same texture too.
    texture->SetWrapMode(platform::render::WrapMode::Clamp);
    const glm::vec3 size = (*sprite)->Bounds().size();
    // At one pixel per unit the bounds are the texture's pixel size: a 256 pixel wide texture with
    // w = 128 gets scale 0.5. An empty dimension gets scale 0 instead of a division by zero.
    const glm::vec3 scale{size.x > 0 ? image.w / size.x : 0.0f, size.y > 0 ? image.h / size.y : 0.0f, 1.0f};
    auto& renderer = SceneHelpers::CreateChildWithComponent<SpriteRenderer>(layerObject->GetTransform(),
                                                                            image.id, glm::vec3(0.0f), scale);
    renderer.SetSprite(std::move(*sprite));
    renderer.SetColor(platform::render::Color(image.GetColor()));
    renderer.SetEnabled(shown);
}

void CanvasObject::BuildText(bool shown) {
    const auto& textNode = static_cast<const CanvasData::Text&>(*Node);
    // A variable's value replaces the node's text even when it is empty.
    const std::string content = AppliedValue ? *AppliedValue : textNode.text;
    if (textNode.size <= 0) return;
    bool found = false;
    // An existing mesh only gets the new text and keeps its object, scale and lift. This is also
    // how a text already shown can become empty; with no mesh yet, empty content creates nothing.
    ForEachLeaf([&](GameObject& leaf) {
        if (TextMesh* mesh = leaf.GetComponent<TextMesh>()) {
            mesh->SetText(content);
            found = true;
        }
    });
    if (found || content.empty()) return;
    GameObject* layerObject = Transform.GetOrCreateLayerObject(m_layer);
    if (!layerObject) return;
    auto& mesh = SceneHelpers::CreateChildWithComponent<TextMesh>(layerObject->GetTransform(), "Text");
    GameObject& object = mesh.GetGameObject();
    object.SetActive(shown);
    mesh.SetText(content);
    mesh.SetFontSize(textNode.size);
    mesh.SetColor(platform::render::Color(textNode.GetColor()));
    glm::vec3 s{1.0f};
    if (CanvasLayer* layer = CanvasManager::FindLayer(m_layer); layer && layer->Root())
        s = layer->Root()->LocalScale();
    // A zero on either axis would be divided by below, so the layer's scale is then treated as 1.
    if (s.x == 0 || s.y == 0) s = glm::vec3(1.0f);
    // Cancels the layer root's scale and leaves a factor of one half: a root scale of 2 gives 0.25
    // here.
    object.GetTransform().SetLocalScale({0.5f / s.x, 0.5f / s.y, 1.0f});
    // Measured after the text and font size are set, since the height depends on both. A height of
    // 40 with s.y = 2 and a camera scale of 4 lifts the text by 5; a camera scale of 0 gives no
    // lift.
    const float height = mesh.Bounds().size().y;
    const float zoom = CanvasManager::CameraScale();
    const float lift = zoom != 0 ? height / (s.y * zoom) : 0.0f;
    object.GetTransform().SetLocalPosition({0.0f, lift, 0.0f});
    object.SetName(textNode.id);
}

void CanvasObject::BuildVariants(CanvasEntity& entity, bool shown) {
    // Removes the previous choice. Clear also resets Built, which therefore has to be set again,
    // but it leaves AppliedValue for the lines below.
    Clear();
    Built = true;
    if (!AppliedValue) AppliedValue = static_cast<const CanvasData::Variants&>(*Node).default_;
    if (AppliedValue->empty() || !Node->children || Node->children->empty()) return;
    const std::optional<std::string> ownLayer = m_layer.empty() ? std::nullopt : std::optional(m_layer);
    for (const NodePtr& record : *Node->children) {
        // The loop does not stop at a match, so children sharing the chosen name are all built.
        // When none matches, nothing is shown and Children stays unset.
        if (record->name != *AppliedValue) continue;
        auto child = std::make_shared<CanvasObject>(record, &Transform);
        child->Load(entity, shown, ownLayer);
        if (!Children) Children.emplace();
        Children->push_back(std::move(child));
    }
}

// ---- Visibility, colour, material, hit test

void CanvasObject::ShowObject(bool visible, const std::optional<std::string>& part) {
    // Without a part only this object's own transform is switched. With one, the whole subtree is
    // searched, also below a match, so every object of that name changes.
    if (!part || Node->name == *part) {
        Transform.SetVisible(visible);
        if (!part) return;
    }
    if (!Children) return;
    for (const auto& child : *Children) child->ShowObject(visible, part);
}

void CanvasObject::SetColor(const platform::render::Color& color) {
    ForEachLeaf([&color](GameObject& leaf) {
        // Goes to the material of any renderer, texts included, and not to the sprite renderer's
        // own colour that BuildImage sets.
        if (auto* renderer = leaf.GetComponent<platform::render::Renderer>())
            renderer->Material()->SetColor(color);
    });
    if (!Children) return;
    for (const auto& child : *Children) child->SetColor(color);
}

void CanvasObject::SetMaterial(const platform::render::MaterialPtr& material) {
    // A null material leaves the whole subtree as it is. Only sprite renderers take the new one,
    // so texts keep theirs.
    if (!material) return;
    ForEachLeaf([&material](GameObject& leaf) {
        if (auto* renderer = leaf.GetComponent<SpriteRenderer>()) renderer->SetMaterial(material);
    });
    if (!Children) return;
    for (const auto& child : *Children) child->SetMaterial(material);
}

bool CanvasObject::HitTest(const std::string& layer, glm::vec3 worldPoint) const {
    if (GameObject* layerObject = Transform.GetLayerObject(layer)) {
        const platform::scene::Transform& t = layerObject->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            const platform::scene::Transform& leaf = t.GetChild(i);
            const auto* renderer = leaf.GetGameObject().GetComponent<SpriteRenderer>();
            if (!renderer || !renderer->GetSprite()) continue;
            const platform::render::Sprite& sprite = *renderer->GetSprite();
            // In the leaf's local space the image's scale is undone, so p is measured in texture
            // pixels from the pivot. The bounds test sets z to 0, so the point's depth does not
            // matter.
            const glm::vec3 p = leaf.InverseTransformPoint(worldPoint);
            const platform::render::Bounds bounds = sprite.Bounds();
            const auto& texture = sprite.GetTexture();
            if (!texture || !bounds.Contains({p.x, p.y, 0.0f})) continue;
            // Sprites cover their whole texture at one pixel per unit.
            const float u = (p.x - bounds.min().x) / static_cast<float>(texture->Width());
            // For a 100 by 50 texture with a central pivot the bounds start at (-50, -25), so p =
            // (0, 0) samples u = 0.5, v = 0.5.
            const float v = (p.y - bounds.min().y) / static_cast<float>(texture->Height());
            // A fully transparent pixel is no hit, and the search goes on with the remaining
            // sprites and then the children.
            if (texture->SampleAlpha(u, v) > 0) return true;
        }
    }
    if (Children)
        for (const auto& child : *Children)
            if (child->HitTest(layer, worldPoint)) return true;
    return false;
}

}  // namespace game
