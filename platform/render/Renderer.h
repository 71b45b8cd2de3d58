// Renderer: the base of every component that draws in world space (sprites, text meshes,
// meshes, lines, particles): its material (shared, or its own instance), its sorting order,
// its world bounds and the commands it adds to a frame's draw list. The object's layer
// decides which cameras draw it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace platform::render {

using MaterialPtr = std::shared_ptr<Material>;

// One command of a renderer before a camera takes it; its geometry is already in the list.
struct RendererItem {
    MaterialSnapshot Material;
    std::shared_ptr<Texture> MainTexture;
    BlendMode Blend = BlendMode::Alpha;
    std::shared_ptr<const TextRun> Text;
    std::shared_ptr<const SkinStream> Skin;
    std::uint32_t FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
};

// Where a renderer puts this frame's commands (world-space geometry).
class RendererOutput {
public:
    RendererOutput(DrawList& list, std::vector<RendererItem>& items) : m_list(list), m_items(items) {}
    void Add(MaterialSnapshot material, std::shared_ptr<Texture> mainTexture,
             std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
             BlendMode blend = BlendMode::Alpha, std::shared_ptr<const TextRun> text = nullptr,
             std::shared_ptr<const SkinStream> skin = nullptr);

private:
    DrawList& m_list;
    std::vector<RendererItem>& m_items;
};

class Renderer : public scene::Component {
    PF_COMPONENT(Renderer, scene::Component)
public:
    // Template fields "SortingOrder".
    static void Describe(scene::Schema<Renderer>& s);
    ~Renderer() override;

    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // The renderer's own material: on first use (and first use after a new material is
    // set) a copy of the shared material, which then becomes the shared one. Never null.
    const MaterialPtr& Material();
    // The material as set, shared with others; null when none was set.
    const MaterialPtr& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(MaterialPtr material);
    // Same as SetSharedMaterial: the next Material() makes an instance of it.
    void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
    bool HasOwnMaterial() const { return m_ownMaterial; }
    // What a draw uses: the material, or the shared default of DefaultShader().
    MaterialSnapshot DrawMaterial() const;

    // World-space box of what it draws.
    virtual render::Bounds Bounds() const = 0;
    // Adds this frame's commands; called once a frame when some camera draws it.
    virtual void Collect(RendererOutput& out) = 0;
    virtual const char* DefaultShader() const { return "Sprites/Default"; }

    // A shared material of a shader, one per name (renderers without a material use it).
    static const MaterialPtr& DefaultMaterial(const std::string& shader);

private:
    MaterialPtr m_material;
    bool m_ownMaterial = false;
    int m_sortingOrder = 0;
};

}  // namespace platform::render
