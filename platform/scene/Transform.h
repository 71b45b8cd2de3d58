// Transform and RectTransform: position, rotation and scale in a parent chain, and the
// rectangle layout of UI objects (anchors, pivot, anchored position, size delta).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"

namespace platform::scene {

class RectTransform;

class Transform : public Component {
    PF_COMPONENT(Transform, Component)
public:
    Transform() = default;
    ~Transform() override;

    // Hierarchy. worldPositionStays keeps the world placement across the move.
    Transform* Parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Descendant by path of child names "a/b/c", inactive children included; null when none.
    Transform* Find(const std::string& path) const;
    // Detaches every child to the scene root at once (keeps their world placement).
    void DetachChildren();
    bool IsChildOf(const Transform& other) const;
    // Sends OnParentsChanged to every component of this object and of its descendants.
    // SetParent does it; so does a component that its object's descendants read, when it is
    // added, enabled or disabled.
    void NotifyParentsChanged();
    // This transform as a RectTransform, or null: a flag check, not a cast.
    RectTransform* AsRect();
    const RectTransform* AsRect() const;

    virtual glm::vec3 LocalPosition() const { return m_localPosition; }
    virtual void SetLocalPosition(const glm::vec3& p) { Change(m_localPosition, p); }
    glm::quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const glm::quat& q) { Change(m_localRotation, q); }
    glm::vec3 LocalEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(const glm::vec3& s) { Change(m_localScale, s); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    // Counts changes of the subtree's make-up: objects or components added, removed, moved,
    // reordered, activated or deactivated, enabled or disabled at or below this transform.
    // Lists kept per subtree (a canvas's graphics) compare it to know they are current.
    std::uint64_t SubtreeVersion() const { return m_subtreeVersion; }
    // The same count over every loaded scene.
    static std::uint64_t StructureVersion();
    // Records a change of make-up at this transform: bumps its own count, its parents' and
    // the scenes'. GameObject, Component, World and Transform call it.
    void NoteStructureChange();
    // The scenes' count alone (a scene loaded or unloaded, a root added or removed).
    static void NoteSceneStructureChange();
    // Counts the times a kept world placement was dropped anywhere: while it stays the same,
    // every world matrix, rotation and rectangle read since is still what it was.
    static std::uint64_t WorldVersion();

protected:
    // Sets a local field and drops the kept world placement of this subtree when it changed.
    template <class V>
    void Change(V& field, const V& value) {
        const bool changed = !(field == value);
        field = value;  // also when equal: -0 and +0 compare equal
        if (changed) InvalidateWorld();
    }
    // Drops the kept world matrix and rectangle of this transform and of every descendant.
    void InvalidateWorld();

private:
    friend class GameObject;
    friend class World;
    friend class RectTransform;
    std::unique_ptr<GameObject> TakeChild(GameObject& child);
    // Works out the world matrix, rotation, scale and this transform's rectangle (none for a
    // plain Transform, else its children's parent rectangle) when they were dropped. Every
    // change of a local field drops them for the subtree, so a clean transform has clean
    // parents and one frame walks each level once.
    void EnsureWorld() const;

    Transform* m_parent = nullptr;
    bool m_isRect = false;  // set by RectTransform
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;
    std::uint64_t m_subtreeVersion = 0;
    std::vector<std::unique_ptr<GameObject>> m_children;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    // Kept world placement; valid while !m_worldDirty (the inverse while !m_inverseDirty).
    mutable glm::mat4 m_world{1.0f};
    mutable glm::mat4 m_worldInverse{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_lossyScale{1.0f};
    mutable Rect m_rect;
};

// Layout follows the parent's rectangle: local x/y come from the anchors, the pivot and the
// anchored position. A RectTransform without a RectTransform parent lays out in a zero-size
// parent rectangle centred on its origin, unless a size is forced (canvas roots).
class RectTransform : public Transform {
    PF_COMPONENT(RectTransform, Transform)
public:
    RectTransform() { m_isRect = true; }

    glm::vec2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(glm::vec2 v) { Change(m_anchorMin, v); }
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(glm::vec2 v) { Change(m_anchorMax, v); }
    glm::vec2 Pivot() const { return m_pivot; }
    void SetPivot(glm::vec2 v) { Change(m_pivot, v); }
    glm::vec2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 v) { Change(m_anchoredPosition, v); }
    glm::vec2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(glm::vec2 v) { Change(m_sizeDelta, v); }
    glm::vec2 OffsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
    void SetOffsetMin(glm::vec2 v);
    glm::vec2 OffsetMax() const { return m_anchoredPosition + m_sizeDelta * (glm::vec2(1.0f) - m_pivot); }
    void SetOffsetMax(glm::vec2 v);

    // Canvas roots: the rectangle of the parent is replaced by this size.
    void ForceRootSize(glm::vec2 size) {
        Change(m_rootSize, size);
        Change(m_hasRootSize, true);
    }

    // The rectangle in local space (relative to the pivot).
    Rect GetRect() const;
    glm::vec2 Size() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    glm::vec3 LocalPosition() const override;
    void SetLocalPosition(const glm::vec3& p) override;

private:
    friend class Transform;
    // The parent's rectangle in the parent's local space.
    Rect ParentRect() const;
    glm::vec2 AnchorReferencePoint(const Rect& parentRect) const;
    // GetRect and LocalPosition for a given parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    glm::vec3 LocalPositionIn(const Rect& parentRect) const;

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    float m_z = 0;
    glm::vec2 m_rootSize{0.0f};
    bool m_hasRootSize = false;
};

inline RectTransform* Transform::AsRect() { return m_isRect ? static_cast<RectTransform*>(this) : nullptr; }
inline const RectTransform* Transform::AsRect() const {
    return m_isRect ? static_cast<const RectTransform*>(this) : nullptr;
}

}  // namespace platform::scene
