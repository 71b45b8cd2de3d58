// BoxCollider: a solid box of a scene object in space, centred and sized in the object's local
// units and placed in the world through its transform (turned and scaled with it). Physics
// casts rays against these boxes, and a rigid body's box rests on the boxes of objects without
// a rigid body (a floor).
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace platform::physics {

class BoxCollider : public scene::Behaviour {
    PF_COMPONENT(BoxCollider, scene::Behaviour)
public:
    // Template fields "Center" and "Size".
    static void Describe(scene::Schema<BoxCollider>& s);
    ~BoxCollider() override;

    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center) { m_center = center; }
    glm::vec3 Size() const { return m_size; }
    void SetSize(glm::vec3 size);

    // The world box that holds the turned box: its lowest and highest corner.
    void WorldBounds(glm::vec3& min, glm::vec3& max) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{1.0f};
};

}  // namespace platform::physics
