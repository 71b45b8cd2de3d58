/*
 * Polls the back key each frame and replays it as pointer events on whatever a raycast at the
 * item's own position finds. Key down runs IsTouch for the possible cameras and sends the
 * pointer-down; key up sends the pointer-up and then the click. m_pointerData carries the press
 * from one to the other, often across several frames.
 */
#include "ui/BackButtonItem.h"

#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "ui/IModalHost.h"
#include "ui/UIManager.h"

namespace game {

using platform::loop::Input;
using platform::loop::Key;
using platform::scene::GameObject;
using platform::ui::EventSystem;
using platform::ui::PointerEventData;
namespace ExecuteEvents = platform::ui::ExecuteEvents;

GameObject* BackButtonItem::IsTouch(glm::vec2 screen) {
    EventSystem* events = EventSystem::Current();
    if (!events) return nullptr;
    // Replaces an earlier pending press even when nothing is hit, so a miss leaves an event with
    // no PointerPress and the key's release then does nothing.
    m_pointerData = std::make_unique<PointerEventData>();
    m_pointerData->Position = screen;
    m_pointerData->PressPosition = screen;
    events->RaycastAll(*m_pointerData, s_raycastResults);
    GameObject* hit = nullptr;
    for (const auto& result : s_raycastResults)
        if (result.GameObject) {
            hit = result.GameObject.Get();
            break;
        }
    // Emptied before the returns below, since the list is shared by all items.
    s_raycastResults.clear();
    if (!hit) return nullptr;

    // The handler may be the hit object itself or one of its ancestors, so the cases are told
    // apart below.
    GameObject* receiver = ExecuteEvents::GetEventHandler<platform::ui::IPointerDownHandler>(hit);
    if (!receiver) return nullptr;
    if (receiver == hit) return hit;
    // A tap on a button's label or image presses the button; anything deeper does not.
    platform::scene::Transform* parent = hit->GetTransform().Parent();
    // Only the direct parent is tried, and it must also be the object that would receive the
    // press.
    auto* button = parent ? parent->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
    if (button && &button->GetGameObject() == receiver) return receiver;
    return nullptr;
}

glm::vec2 BackButtonItem::ScreenPosition(const platform::render::Camera* camera) const {
    const glm::vec3 world = GetGameObject().GetTransform().Position();
    if (!camera) return {world.x, world.y};
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

platform::render::Camera* BackButtonItem::InGameCamera() {
    IModalHost* host = IModalHost::InGame();
    platform::scene::Transform* layer = host ? host->FacadeModalLayer() : nullptr;
    // Climbs from the modal layer through its ancestors, passing over canvases that are not drawn
    // through a camera.
    for (platform::scene::Transform* t = layer; t; t = t->Parent())
        if (auto* canvas = t->GetGameObject().GetComponent<platform::ui::Canvas>())
            if (canvas->GetRenderMode() == platform::ui::RenderMode::ScreenSpaceCamera &&
                canvas->WorldCamera())
                return canvas->WorldCamera();
    return nullptr;
}

void BackButtonItem::Update() {
    if (platform::loop::Application::PlatformName() != BackKeyPlatform) return;

    if (Input::GetKeyDown(Key::Back)) {
        EventSystem* events = EventSystem::Current();
        if (!events || !events->Enabled()) return;
        // The first try takes the world position as pixels, which fits an overlay canvas. If it
        // misses, the position is projected through the UIManager's camera, or through the in-game
        // canvas's camera when there is no UIManager.
        GameObject* found = IsTouch(ScreenPosition(nullptr));
        if (!found) {
            if (UIManager* outGame = UIManager::Instance()) {
                found = IsTouch(ScreenPosition(outGame->GetCamera()));
                if (!found) return;
            } else if (IModalHost::InGame()) {
                found = IsTouch(ScreenPosition(InGameCamera()));
                if (!found) return;
            }
        }
        if (found) {
            // Setting PointerPress is what marks the press as pending: Pressed() and the release
            // below both test it.
            m_pointerData->PointerPress = platform::Ref<GameObject>(found);
            m_pointerData->RawPointerPress = platform::Ref<GameObject>(found);
            m_pointerData->EligibleForClick = true;
            ExecuteEvents::Execute(found, *m_pointerData, &platform::ui::IPointerDownHandler::OnPointerDown);
        }
    }

    // A separate check, not an else, so a key pressed and released within one frame still clicks.
    // An object destroyed while the key was held empties the reference, and no release is sent.
    if (m_pointerData && m_pointerData->PointerPress && Input::GetKeyUp(Key::Back)) {
        // The press event is taken first: a click handler may destroy this item.
        std::unique_ptr<PointerEventData> release = std::move(m_pointerData);
        GameObject* pressed = release->PointerPress.Get();
        ExecuteEvents::Execute(pressed, *release, &platform::ui::IPointerUpHandler::OnPointerUp);
        // Tested again because the pointer-up handler may have destroyed the pressed object.
        if (release->PointerPress)
            ExecuteEvents::Execute(release->PointerPress.Get(), *release,
                                   &platform::ui::IPointerClickHandler::OnPointerClick);
    }
}

}  // namespace game
