/*
 * Settles which material a renderer draws with and records its geometry as items for the cameras.
 * A material that was set wins; otherwise a default is used, made on demand and kept in a static
 * map by shader name. Asking for the renderer's own material copies whichever applies and puts the
 * copy in its place.
 */
#include "platform/render/Renderer.h"

#include <map>

#include "platform/core/StaticRegistry.h"

namespace platform::render {

void Renderer::Describe(scene::Schema<Renderer>& s) {
    s.Field("SortingOrder", &Renderer::SortingOrder, &Renderer::SetSortingOrder);
}

namespace {
std::map<std::string, MaterialPtr>& Defaults() {
    static std::map<std::string, MaterialPtr> d;
    return d;
}
PF_STATIC_RESET(RendererDefaultMaterials, [] { Defaults().clear(); });
}  // namespace

void RendererOutput::Add(MaterialSnapshot material, std::shared_ptr<Texture> mainTexture,
                         std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                         BlendMode blend, std::shared_ptr<const TextRun> text,
                         std::shared_ptr<const SkinStream> skin) {
    // Serves only to receive the ranges: AddGeometry stores the vertices and indices in the list,
    // and the item copies where they went.
    DrawCmd ranges;
    m_list.AddGeometry(ranges, vertices, indices);
    RendererItem item;
    item.Material = std::move(material);
    item.MainTexture = std::move(mainTexture);
    item.Blend = blend;
    item.Text = std::move(text);
    item.Skin = std::move(skin);
    item.FirstVertex = ranges.FirstVertex;
    item.VertexCount = ranges.VertexCount;
    item.FirstIndex = ranges.FirstIndex;
    item.IndexCount = ranges.IndexCount;
    m_items.push_back(std::move(item));
}

Renderer::~Renderer() = default;

const MaterialPtr& Renderer::DefaultMaterial(const std::string& shader) {
    auto& slot = Defaults()[shader];
    // A new shader name starts as a null slot and is filled once. Map entries don't move on
    // insertion, so the returned reference holds until the map is cleared.
    if (!slot) slot = std::make_shared<render::Material>(shader, "Default-" + shader);
    return slot;
}

const MaterialPtr& Renderer::Material() {
    if (!m_ownMaterial) {
        const MaterialPtr& from = m_material ? m_material : DefaultMaterial(DefaultShader());
        // `from` may refer to m_material itself, so the copy and its name are finished before that
        // member is overwritten.
        auto instance = std::make_shared<render::Material>(*from);
        instance->SetName(from->Name() + " (Instance)");
        m_material = std::move(instance);
        m_ownMaterial = true;
    }
    return m_material;
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    m_material = std::move(material);
    m_ownMaterial = false;
}

MaterialSnapshot Renderer::DrawMaterial() const {
    if (m_material) return m_material->Snapshot();
    return DefaultMaterial(DefaultShader())->Snapshot();
}

}  // namespace platform::render
