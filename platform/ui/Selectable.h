// Selectable: the base of the interactive widgets. Tracks hover, press and selection, and
// tints its target graphic by state (normal, highlighted, pressed, selected, disabled). It
// is interactable when its own flag and every canvas group above it allow interaction; a
// non-interactable selectable still takes the press (nothing behind it gets it) but acts on
// nothing.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ParentLinks.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    render::Color NormalColor{1, 1, 1, 1};
    render::Color HighlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    render::Color PressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    render::Color SelectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    render::Color DisabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float ColorMultiplier = 1.0f;
};

class Selectable : public scene::Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    PF_COMPONENT(Selectable, scene::Behaviour)
public:
    Selectable() = default;
    static void Describe(scene::Schema<Selectable>& s);

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Own flag and canvas groups.
    bool IsInteractable() const;

    // The graphic the state colours tint; defaults to the graphic on this object.
    Graphic* TargetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& c);
    render::Color NormalColor() const { return m_colors.NormalColor; }
    void SetNormalColor(const render::Color& c);
    render::Color DisabledColor() const { return m_colors.DisabledColor; }
    void SetDisabledColor(const render::Color& c);

    SelectionState CurrentState() const;
    bool IsPressed() const { return m_pressed && IsInteractable(); }
    bool IsHighlighted() const { return m_hovered; }

    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnParentsChanged() override { m_parents.Invalidate(); }
    // Applies the state's colour to the target graphic.
    virtual void DoStateTransition(SelectionState state);
    void RefreshState();

    Ref<Graphic> m_targetGraphic;

private:
    mutable ParentLinks m_parents{*this};  // its canvas groups
    bool m_interactable = true;
    ColorBlock m_colors;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_selected = false;
    bool m_hasApplied = false;
    SelectionState m_applied = SelectionState::Normal;
};

}  // namespace platform::ui
