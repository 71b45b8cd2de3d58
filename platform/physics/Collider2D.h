// Collider2D and its three shapes: trigger areas in the xy plane of a scene object (circle, box,
// capsule), sized and offset in the object's local units and placed in world space through its
// transform. Physics2D tests them against each other in the frame's physics step and tells the
// components of both objects that implement ITriggerReceiver2D when a pair starts or stops
// overlapping. There are no rigid bodies: every collider is a trigger.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/FieldTraits.h"
#include "platform/scene/Component.h"

namespace platform::physics {

class Collider2D;

// Implemented by components that want to hear of overlaps of their object's colliders.
// `other` is the collider of the other object; the receiver filters by its object's tag.
class ITriggerReceiver2D {
public:
    virtual ~ITriggerReceiver2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& other) = 0;
    virtual void OnTriggerExit2D(Collider2D& other) = 0;
};

// The world-space form of a collider: a convex core (one point, a segment, or a box's four
// corners in order) grown by a radius.
struct WorldShape2D {
    glm::vec2 Points[4]{};
    int Count = 0;
    float Radius = 0;
};

class Collider2D : public scene::Behaviour {
    PF_COMPONENT(Collider2D, scene::Behaviour)
public:
    // Template fields "Offset" and "IsTrigger".
    static void Describe(scene::Schema<Collider2D>& s);
    ~Collider2D() override;

    // The shape's centre in the object's local units.
    glm::vec2 Offset() const { return m_offset; }
    void SetOffset(glm::vec2 offset) { m_offset = offset; }
    // Kept for templates that state it; every collider acts as a trigger.
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }

    // The shape in world space now.
    virtual WorldShape2D WorldShape() const = 0;
    // Whether the two shapes overlap now (touching counts).
    static bool Overlap(const Collider2D& a, const Collider2D& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // A local point of the object's plane in world space.
    glm::vec2 ToWorld(glm::vec2 local) const;
    // Lengths of the object's x and y axes in world units.
    glm::vec2 WorldAxisScale() const;

private:
    glm::vec2 m_offset{0.0f};
    bool m_isTrigger = true;
};

class CircleCollider2D : public Collider2D {
    PF_COMPONENT(CircleCollider2D, Collider2D)
public:
    // Template field "Radius".
    static void Describe(scene::Schema<CircleCollider2D>& s);
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius < 0 ? 0 : radius; }
    // The radius grows with the larger of the object's two axis scales.
    WorldShape2D WorldShape() const override;

private:
    float m_radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
    PF_COMPONENT(BoxCollider2D, Collider2D)
public:
    // Template field "Size".
    static void Describe(scene::Schema<BoxCollider2D>& s);
    glm::vec2 Size() const { return m_size; }
    void SetSize(glm::vec2 size);
    WorldShape2D WorldShape() const override;

private:
    glm::vec2 m_size{1.0f, 1.0f};
};

enum class CapsuleDirection2D { Vertical, Horizontal };
PF_ENUM_NAMES(CapsuleDirection2D, Vertical, Horizontal)

// A stadium: along its direction it spans the size's length, with round ends whose diameter is
// the other side of the size. A size whose length is not above its width is a circle.
class CapsuleCollider2D : public Collider2D {
    PF_COMPONENT(CapsuleCollider2D, Collider2D)
public:
    // Template fields "Size" and "Direction".
    static void Describe(scene::Schema<CapsuleCollider2D>& s);
    glm::vec2 Size() const { return m_size; }
    void SetSize(glm::vec2 size);
    CapsuleDirection2D Direction() const { return m_direction; }
    void SetDirection(CapsuleDirection2D direction) { m_direction = direction; }
    WorldShape2D WorldShape() const override;

private:
    glm::vec2 m_size{0.5f, 1.0f};
    CapsuleDirection2D m_direction = CapsuleDirection2D::Vertical;
};

}  // namespace platform::physics
