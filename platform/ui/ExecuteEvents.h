// ExecuteEvents: sends one event kind to an object's handlers, or to the nearest ancestor
// that has one. Only active, enabled behaviours handle events. An exception thrown by a
// handler is logged and ends that one call; the event system goes on.
//   ExecuteEvents::Execute(obj, data, &IPointerClickHandler::OnPointerClick);
#pragma once

#include <exception>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui::ExecuteEvents {

void LogHandlerException(const scene::GameObject& target, const char* what);

template <class H>
std::vector<H*> HandlersOn(const scene::GameObject& go) {
    std::vector<H*> out;
    if (!go.IsAlive() || !go.ActiveInHierarchy()) return out;
    for (const auto& c : go.Components()) {
        auto* b = dynamic_cast<scene::Behaviour*>(c.get());
        if (!b || !b->Enabled() || b->IsPendingDestroy()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    }
    return out;
}

template <class H>
bool CanHandle(const scene::GameObject* go) {
    return go && !HandlersOn<H>(*go).empty();
}

// The object or its nearest ancestor with a handler of H; null when none.
template <class H>
scene::GameObject* GetEventHandler(scene::GameObject* go) {
    for (scene::Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent())
        if (CanHandle<H>(&t->GetGameObject())) return &t->GetGameObject();
    return nullptr;
}

// Calls every handler of H on `target`; true when there was one.
template <class H, class D>
bool Execute(scene::GameObject* target, D& data, void (H::*fn)(D&)) {
    if (!target) return false;
    std::vector<H*> handlers = HandlersOn<H>(*target);
    for (H* h : handlers) {
        try {
            (h->*fn)(data);
        } catch (const std::exception& e) {
            LogHandlerException(*target, e.what());
        } catch (...) {
            LogHandlerException(*target, "unknown exception");
        }
    }
    return !handlers.empty();
}

// Sends to the nearest handler at or above `root`; returns the object that handled it.
template <class H, class D>
scene::GameObject* ExecuteHierarchy(scene::GameObject* root, D& data, void (H::*fn)(D&)) {
    scene::GameObject* handler = GetEventHandler<H>(root);
    if (handler) Execute(handler, data, fn);
    return handler;
}

}  // namespace platform::ui::ExecuteEvents
