// Graphic: the base of everything a canvas draws (Image, RawImage, Text). It sits on a
// RectTransform object, builds its mesh in local space when dirty (OnPopulateMesh, then
// every IMeshModifier on the object) and is a raycast target for the event system.
#pragma once

#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"
#include "platform/ui/ParentLinks.h"
#include "platform/ui/VertexHelper.h"

namespace platform::scene {
class RectTransform;
template <class T>
class Schema;
}  // namespace platform::scene

namespace platform::ui {

class Canvas;

class Graphic : public scene::Behaviour {
    PF_COMPONENT(Graphic, scene::Behaviour)
public:
    ~Graphic() override;
    // Template fields "Color", "RaycastTarget" (for every Image, RawImage and Text).
    static void Describe(scene::Schema<Graphic>& s);

    render::Color GetColor() const { return m_color; }
    void SetColor(const render::Color& color);

    // A colour multiplied in at draw time on top of Color (a selectable's state tint).
    render::Color StateTint() const { return m_stateTint; }
    void SetStateTint(const render::Color& tint) { m_stateTint = tint; }

    // Whether the event system's raycasts can hit it. A change counts as a change of make-up
    // of its object: the raycasters keep their targets until one.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on);

    // The material as set (null: none); GetMaterial falls back to the shared default.
    const std::shared_ptr<render::Material>& Material() const { return m_material; }
    void SetMaterial(std::shared_ptr<render::Material> material);
    const std::shared_ptr<render::Material>& GetMaterial() const;
    static const std::shared_ptr<render::Material>& DefaultMaterial();  // "UI/Default"

    // The texture drawn; null draws white (or the material's "_MainTex").
    virtual std::shared_ptr<render::Texture> MainTexture() const { return nullptr; }

    void SetVerticesDirty() { m_verticesDirty = true; }
    void SetMaterialDirty() { m_verticesDirty = true; }
    void SetAllDirty() { m_verticesDirty = true; }
    bool IsVerticesDirty() const { return m_verticesDirty; }

    // Rebuilds the mesh when dirty or when the rect's size or pivot changed since the last
    // build; true when it rebuilt. The canvas calls it in the render step.
    bool Rebuild();
    // The last built mesh, in the local space of the rect transform.
    const VertexHelper& Mesh() const { return m_mesh; }
    int RebuildCount() const { return m_rebuildCount; }

    scene::RectTransform* GetRectTransform() const;
    // The nearest enabled canvas above (or on) this object; null when none.
    Canvas* GetCanvas() const;
    // Its canvas, raycaster, groups and masks, kept between frames.
    ParentLinks& Parents() const { return m_parents; }

    // The hit test past the rect check, in local coordinates; true unless a subclass narrows it.
    virtual bool IsRaycastLocationValid(glm::vec2 localPoint) const;

    // Lets a subclass complete its draw command (a text run, a blend mode).
    virtual void DecorateDraw(render::DrawCmd& /*cmd*/) const {}
    // True: the canvas draws each quad (six indices in mesh order) as its own command and
    // DecorateQuadDraw completes it (text with several runs).
    virtual bool DrawsPerQuad() const { return false; }
    virtual void DecorateQuadDraw(render::DrawCmd& cmd, int /*quad*/) const { DecorateDraw(cmd); }

protected:
    Graphic() = default;
    // Fills the mesh. The default is one quad over the rect in Color.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override { SetVerticesDirty(); }
    void OnParentsChanged() override { m_parents.Invalidate(); }
    // Sets a field the mesh depends on; marks the vertices dirty when the value changed.
    template <class V>
    void Change(V& field, V value) {
        if (field == value) return;
        field = std::move(value);
        SetVerticesDirty();
    }

    render::Color m_color = render::Color::White();
    render::Color m_stateTint = render::Color::White();
    bool m_raycastTarget = true;
    std::shared_ptr<render::Material> m_material;

private:
    mutable ParentLinks m_parents{*this};
    VertexHelper m_mesh;
    bool m_verticesDirty = true;
    bool m_built = false;
    scene::Rect m_builtRect;
    int m_rebuildCount = 0;
};

}  // namespace platform::ui
