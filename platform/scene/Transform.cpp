/*
 * Keeps a tree of transforms in which a parent owns its children's objects, and caches the world
 * matrix, rotation, scale and rectangle of a node until something above or in it changes. A
 * changed local field marks the node and its descendants dirty; the next world read goes through
 * EnsureWorld, which refreshes the ancestors first. SetParent and SetSiblingIndex move the owning
 * pointer between lists and raise the structure counts. The RectTransform part turns anchors,
 * pivot and size into the local position and rectangle that EnsureWorld uses.
 */
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform::scene {

namespace {
// Never reset: a list that kept an old count must not find it again.
std::uint64_t g_structureVersion = 1;
// Goes up once per transform that turns dirty, not once per change: moving a clean parent with two
// clean leaf children adds 3.
std::uint64_t g_worldVersion = 1;
}  // namespace

Transform::~Transform() = default;

std::uint64_t Transform::StructureVersion() { return g_structureVersion; }

std::uint64_t Transform::WorldVersion() { return g_worldVersion; }

void Transform::NoteSceneStructureChange() { ++g_structureVersion; }

// Walks up to the root, so the counts of siblings and descendants stay as they were.
void Transform::NoteStructureChange() {
    ++g_structureVersion;
    for (Transform* t = this; t; t = t->m_parent) ++t->m_subtreeVersion;
}

void Transform::InvalidateWorld() {
    // A dirty transform has dirty descendants: the walk stops there.
    if (m_worldDirty) return;
    m_worldDirty = true;
    ++g_worldVersion;
    for (const auto& child : m_children)
        if (child) child->GetTransform().InvalidateWorld();
}

// Recurses up to the nearest clean ancestor and fills the caches on the way back down.
// InvalidateWorld relies on this order: a clean node under a dirty parent would be missed by its
// early return.
void Transform::EnsureWorld() const {
    if (!m_worldDirty) return;
    // A RectTransform's local position depends on its parent's rectangle.
    Rect parentRect;
    if (m_parent) {
        m_parent->EnsureWorld();
        parentRect = m_parent->m_rect;
    }
    glm::vec3 position;
    if (const RectTransform* r = AsRect()) {
        position = r->LocalPositionIn(parentRect);
        m_rect = r->RectIn(parentRect);
    } else {
        position = m_localPosition;
        m_rect = Rect{};
    }
    // Scale applies first, then rotation, then translation. With scale 2, no rotation and position
    // x = 5, the local point x = 1 lands at 7 in the parent.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(m_localRotation) *
                            glm::scale(glm::mat4(1.0f), m_localScale);
    if (m_parent) {
        m_world = m_parent->m_world * local;
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
        // Multiplied axis by axis with rotation left out, so under a rotated parent with uneven
        // scale it can differ from what the matrix does.
        m_lossyScale = m_parent->m_lossyScale * m_localScale;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_lossyScale = m_localScale;
    }
    m_worldDirty = false;
    m_inverseDirty = true;
}

// A negative index wraps to a huge size_t, so at() throws std::out_of_range for it just as for one
// past the end.
Transform& Transform::GetChild(int index) const {
    return m_children.at(static_cast<std::size_t>(index))->GetTransform();
}

// Hands ownership to the caller, or null when the child is not in the list. The child's m_parent
// still points here afterwards; SetParent replaces it.
std::unique_ptr<GameObject> Transform::TakeChild(GameObject& child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == &child) {
            auto owned = std::move(*it);
            m_children.erase(it);
            return owned;
        }
    }
    return nullptr;
}


void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    GameObject& self = GetGameObject();
    bool wasActive = self.ActiveInHierarchy();
    // World values must be read while the old parent is still linked. The read also leaves this
    // transform clean, which lets InvalidateWorld below pass its early return and reach the
    // descendants.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();

    std::unique_ptr<GameObject> owned;
    Scene* scene = self.GetScene();
    if (m_parent) {
        owned = m_parent->TakeChild(self);
    } else if (scene) {
        auto& roots = scene->m_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == &self) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    // Neither the parent's list nor the scene's roots held this object; no link has changed yet,
    // so the call ends without effect.
    if (!owned) return;
    // The old ancestors are counted before m_parent changes, because the count walks up the
    // m_parent links. The new chain is counted further down.
    if (m_parent)
        m_parent->NoteStructureChange();
    else
        NoteSceneStructureChange();

    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(std::move(owned));
    } else {
        Scene& target = scene ? *scene : World::Current().ActiveScene();
        target.m_roots.push_back(std::move(owned));
    }
    InvalidateWorld();
    self.RefreshActiveInHierarchy();
    NoteStructureChange();
    if (worldPositionStays) {
        // These setters convert through the new parent, so they have to run after the relinking.
        // Without worldPositionStays the local fields stay and the world placement follows the new
        // parent.
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = m_parent ? m_parent->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives a local 3. A zero parent axis gives 0
        // instead of a division by zero.
        SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0));
    }
    // Before activation, so OnEnable handlers below already read the new parents.
    NotifyParentsChanged();
    if (wasActive != self.ActiveInHierarchy()) World::Current().OnActiveChanged(self, wasActive);
}

void Transform::NotifyParentsChanged() {
    const GameObject& self = GetGameObject();
    // By index: a hook that adds a component or a child does not break the walk.
    for (std::size_t i = 0; i < self.m_components.size(); ++i)
        if (Component* c = self.m_components[i].get())
            c->RunHook("OnParentsChanged", &Component::OnParentsChanged);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (GameObject* child = m_children[i].get()) child->GetTransform().NotifyParentsChanged();
}

// Falls back to 0 when there is neither a parent nor a scene, so 0 alone does not prove membership
// in a list.
int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    if (m_parent) {
        for (std::size_t i = 0; i < m_parent->m_children.size(); ++i)
            if (m_parent->m_children[i].get() == &self) return static_cast<int>(i);
    } else if (Scene* s = self.GetScene()) {
        for (std::size_t i = 0; i < s->m_roots.size(); ++i)
            if (s->m_roots[i].get() == &self) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (m_parent) list = &m_parent->m_children;
    else if (Scene* s = self.GetScene()) list = &s->m_roots;
    if (!list) return;
    int from = GetSiblingIndex();
    int last = static_cast<int>(list->size()) - 1;
    // Clamped to the list: among 4 siblings, 9 becomes 3 and -2 becomes 0. SetAsLastSibling
    // depends on this.
    int to = index < 0 ? 0 : (index > last ? last : index);
    if (from == to) return;
    auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The index counts positions after the removal, so it is where the object ends up: moving A
    // from 0 to 2 in A B C D gives B C A D.
    list->insert(list->begin() + to, std::move(owned));
    NoteStructureChange();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with a matching name at each level and does not backtrack: with two
// children named "a", "a/b" fails if "b" is under the second.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    std::size_t start = 0;
    // Start may equal the size, so a trailing slash still yields a last, empty name to look for.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& c : cur->m_children)
            if (c->Name() == name) {
                next = &c->GetTransform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// SetParent shortens the list, which lets the loop end. Working from the back, children A, B, C
// join the roots as C, B, A.
void Transform::DetachChildren() {
    while (!m_children.empty()) m_children.back()->GetTransform().SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = m_parent; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

glm::vec3 Transform::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(m_localRotation)); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    Change(m_localRotation, glm::quat(glm::radians(degrees)));
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    EnsureWorld();
    return m_world;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    EnsureWorld();
    if (m_inverseDirty) {
        m_worldInverse = glm::inverse(m_world);
        m_inverseDirty = false;
    }
    return m_worldInverse;
}

glm::vec3 Transform::Position() const {
    EnsureWorld();
    return glm::vec3(m_world[3]);
}

void Transform::SetPosition(const glm::vec3& world) {
    if (!m_parent) {
        SetLocalPosition(world);
        return;
    }
    SetLocalPosition(glm::vec3(m_parent->WorldToLocalMatrix() * glm::vec4(world, 1.0f)));
}

glm::quat Transform::Rotation() const {
    EnsureWorld();
    return m_worldRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // EnsureWorld computes world = parent * local, so the local rotation is the parent's inverse
    // times the world one.
    Change(m_localRotation, m_parent ? glm::inverse(m_parent->Rotation()) * world : world);
}

glm::vec3 Transform::LossyScale() const {
    EnsureWorld();
    return m_lossyScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Uses the rotation alone: unlike TransformPoint, position and scale have no effect, so the length
// is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

// RectTransform

Rect RectTransform::ParentRect() const {
    if (!m_parent) return Rect{};
    m_parent->EnsureWorld();
    return m_parent->m_rect;  // none for a plain Transform
}

glm::vec2 RectTransform::Size() const {
    const Rect r = GetRect();
    return {r.width, r.height};
}

// The pivot is the origin of the result. A parent of 800 x 600, anchors 0 to 1, size delta (-20,
// -10) and pivot 0.5 give 780 x 590 starting at (-390, -295).
Rect RectTransform::RectIn(const Rect& pr) const {
    const glm::vec2 size = m_hasRootSize
                               ? m_rootSize
                               : (m_anchorMax - m_anchorMin) * glm::vec2(pr.width, pr.height) + m_sizeDelta;
    return Rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    EnsureWorld();
    return m_rect;
}

// Finds the point between the two anchors at the pivot's fraction. For a parent x from -400 to
// 400, anchors 0.25 and 0.75 give -200 and 200; pivot 0 picks -200, pivot 0.5 picks 0.
glm::vec2 RectTransform::AnchorReferencePoint(const Rect& pr) const {
    glm::vec2 pmin{pr.x, pr.y};
    glm::vec2 psize{pr.width, pr.height};
    glm::vec2 amin = pmin + m_anchorMin * psize;
    glm::vec2 amax = pmin + m_anchorMax * psize;
    return amin + (amax - amin) * m_pivot;
}

glm::vec3 RectTransform::LocalPositionIn(const Rect& pr) const {
    if (m_hasRootSize) return glm::vec3(m_anchoredPosition, m_z);
    glm::vec2 p = AnchorReferencePoint(pr) + m_anchoredPosition;
    return {p.x, p.y, m_z};
}

glm::vec3 RectTransform::LocalPosition() const {
    if (m_hasRootSize) return glm::vec3(m_anchoredPosition, m_z);
    return LocalPositionIn(ParentRect());
}

// Inverse of LocalPositionIn: the anchor point is subtracted, so reading the position back gives
// p. With a forced root size no anchor point applies.
void RectTransform::SetLocalPosition(const glm::vec3& p) {
    Change(m_z, p.z);
    Change(m_anchoredPosition,
           m_hasRootSize ? glm::vec2(p) : glm::vec2(p) - AnchorReferencePoint(ParentRect()));
}

// Moves the lower corner and keeps the upper one. At anchored 0, size 100, pivot 0.5, going from
// -50 to -30 gives size 80 and anchored 10, so the upper offset stays 50.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    glm::vec2 delta = v - OffsetMin();
    Change(m_sizeDelta, m_sizeDelta - delta);
    Change(m_anchoredPosition, m_anchoredPosition + delta * (glm::vec2(1.0f) - m_pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    // Taken before either field changes, since OffsetMax is derived from both. The lower corner
    // stays: going from 50 to 70 gives size 120 and anchored 10, so the lower offset is still -50.
    glm::vec2 delta = v - OffsetMax();
    Change(m_sizeDelta, m_sizeDelta + delta);
    Change(m_anchoredPosition, m_anchoredPosition + delta * m_pivot);
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    EnsureWorld();
    const Rect& r = m_rect;
    const glm::mat4& m = m_world;
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

}  // namespace platform::scene
