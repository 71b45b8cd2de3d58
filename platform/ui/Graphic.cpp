/*
 * Holds the state shared by drawn UI elements and turns it into a cached mesh. Setters only mark
 * the mesh dirty; the work waits for Rebuild, which clears the mesh, lets the subclass fill it and
 * then runs the modifiers over the result. The rect is compared at that point too, so a resize
 * needs no setter call.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IMeshModifier.h"

namespace platform::ui {

Graphic::~Graphic() = default;

void Graphic::Describe(scene::Schema<Graphic>& s) {
    s.Field("Color", &Graphic::GetColor, &Graphic::SetColor)
        .Field("RaycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget);
}

void Graphic::SetColor(const render::Color& color) {
    if (color == m_color) return;
    m_color = color;
    SetVerticesDirty();
}

void Graphic::SetRaycastTarget(bool on) {
    if (on == m_raycastTarget) return;
    m_raycastTarget = on;
    // The raycaster keeps its target list for as long as the root canvas's contents stay the same,
    // so without this note it would go on using the old flag. Before attachment there is no
    // transform to tell.
    if (m_gameObject) GetTransform().NoteStructureChange();
}

void Graphic::SetMaterial(std::shared_ptr<render::Material> material) {
    m_material = std::move(material);
    SetMaterialDirty();
}

const std::shared_ptr<render::Material>& Graphic::DefaultMaterial() {
    static const std::shared_ptr<render::Material> mat = std::make_shared<render::Material>("UI/Default", "Default UI Material");
    return mat;
}

const std::shared_ptr<render::Material>& Graphic::GetMaterial() const {
    return m_material ? m_material : DefaultMaterial();
}

scene::RectTransform* Graphic::GetRectTransform() const { return GetTransform().AsRect(); }

Canvas* Graphic::GetCanvas() const { return m_parents.GetCanvas(); }

bool Graphic::IsRaycastLocationValid(glm::vec2 /*localPoint*/) const { return true; }

bool Graphic::Rebuild() {
    scene::Rect rect;
    if (auto* rt = GetRectTransform()) rect = rt->GetRect();
    // The first build always runs, even for an empty rect that equals the default m_builtRect.
    if (m_built && !m_verticesDirty && rect == m_builtRect) return false;
    m_mesh.Clear();
    OnPopulateMesh(m_mesh);
    for (IMeshModifier* mod : GetGameObject().GetComponents<IMeshModifier>()) {
        // Modifiers that are components honour their enabled flag.
        if (auto* comp = dynamic_cast<scene::Component*>(mod); comp && !comp->Enabled()) continue;
        mod->ModifyMesh(m_mesh);
    }
    m_builtRect = rect;
    m_built = true;
    // Cleared after filling and modifying, so a dirty mark set during those steps does not cause
    // another rebuild.
    m_verticesDirty = false;
    ++m_rebuildCount;
    return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    scene::Rect r;
    if (auto* rt = GetRectTransform()) r = rt->GetRect();
    const render::Color32 c = m_color.ToColor32();
    // Corners go bottom left, top left, top right, bottom right, with texture coordinates to
    // match.
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {0, 0}}, UIVertex{{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {1, 1}}, UIVertex{{r.xMax(), r.yMin(), 0}, c, {1, 0}}});
}

}  // namespace platform::ui
