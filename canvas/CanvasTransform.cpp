/*
 * Each setter changes the stored value first and then pushes it to the live engine objects,
 * skipping destroyed ones. Engine objects made later start from those same values, so it does not
 * matter whether a transform is placed before or after its content is built. Creation climbs the
 * Parent chain, and only the top transform asks CanvasManager for the canvas layer.
 */
#include "canvas/CanvasTransform.h"

#include "canvas/CanvasLayer.h"
#include "canvas/CanvasManager.h"
#include "base/SceneHelpers.h"
#include "platform/scene/World.h"

namespace game {

CanvasTransform::CanvasTransform(CanvasTransform* parent) : Parent(parent) {}

void CanvasTransform::SetName(const std::string& name) {
    Name = name;
    for (auto& [layer, object] : Objects)
        if (object) object->SetName(name);
}

CanvasTransform::GameObject* CanvasTransform::GetLayerObject(const std::string& layer) const {
    if (layer.empty()) return nullptr;
    const platform::Ref<GameObject>* found = Objects.Find(layer);
    return found ? found->Get() : nullptr;
}

CanvasTransform::GameObject* CanvasTransform::GetOrCreateLayerObject(const std::string& layer) {
    if (layer.empty()) return nullptr;
    if (GameObject* existing = GetLayerObject(layer)) return existing;
    platform::scene::Transform* parentTransform = nullptr;
    // The recursion reaches the top before anything is created, so the topmost missing object is
    // made first. For an unknown layer, every level returns null and no partial chain is left
    // behind.
    if (Parent) {
        if (GameObject* p = Parent->GetOrCreateLayerObject(layer)) parentTransform = &p->GetTransform();
    } else if (CanvasLayer* canvasLayer = CanvasManager::FindLayer(layer)) {
        parentTransform = canvasLayer->Root();
    }
    if (!parentTransform) return nullptr;
    GameObject& object = GameObject::Create(Name);
    SceneHelpers::AttachChild(*parentTransform, object, Position, Scale);
    object.SetActive(Visible);
    object.GetTransform().SetLocalEulerAngles(Rotation);
    Objects.Set(layer, platform::Ref<GameObject>(object));
    return &object;
}

void CanvasTransform::ApplyPosition() {
    for (auto& [layer, object] : Objects)
        if (object) object->GetTransform().SetLocalPosition(Position);
}

void CanvasTransform::Clear() {
    for (auto& [layer, object] : Objects)
        if (object) platform::scene::Destroy(*object);
    // Destruction waits for the end of the frame, so the entries are dropped now; otherwise a
    // rebuild in the same frame could find the dying objects.
    Objects.Clear();
}

void CanvasTransform::ApplyScale() {
    // With Scale.y 0.5 and Flip set, Scale becomes (-0.5, 0.5, 1).
    Scale.x = Flip ? -Scale.y : Scale.y;
    Scale.z = 1.0f;
    for (auto& [layer, object] : Objects)
        if (object) object->GetTransform().SetLocalScale(Scale);
}

void CanvasTransform::SetPosition(float x, float y) {
    Position.x = x;
    Position.y = y;
    ApplyPosition();
}

void CanvasTransform::SetScale(float s) {
    Scale.y = s;
    ApplyScale();
}

void CanvasTransform::SetRotation(float z) {
    Rotation.z = z;
    for (auto& [layer, object] : Objects)
        if (object) object->GetTransform().SetLocalEulerAngles(Rotation);
}

void CanvasTransform::SetVisible(bool visible) {
    if (visible == Visible) return;
    Visible = visible;
    for (auto& [layer, object] : Objects)
        if (object) object->SetActive(visible);
}

}  // namespace game
