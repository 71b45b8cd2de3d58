/*
 * Supplies the type entries at the top of the Base chain, passes a behaviour's enabled changes on
 * to the current World, and keeps exceptions thrown by hooks from reaching the caller.
 */
#include "platform/scene/Component.h"

#include <exception>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace platform::scene {

namespace {
TypeInfo MakeRoot(const char* name, const TypeInfo* base) {
    TypeInfo t;
    t.Name = name;
    t.Base = base;
    return t;
}
}  // namespace

const TypeInfo& Component::StaticType() {
    static const TypeInfo info = MakeRoot("Component", nullptr);
    return info;
}
const TypeInfo& Component::GetType() const { return StaticType(); }

const TypeInfo& Behaviour::StaticType() {
    // Calling Component::StaticType() here builds the base entry first, whichever of the two is
    // asked for earlier.
    static const TypeInfo info = MakeRoot("Behaviour", &Component::StaticType());
    return info;
}
const TypeInfo& Behaviour::GetType() const { return StaticType(); }

Component::~Component() = default;

const std::string& Component::Name() const { return m_gameObject->Name(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored before the calls below, so code they reach reads the new state.
    m_enabled = enabled;
    // A component can be switched before it joins an object, when there is no transform to tell.
    if (m_gameObject) m_gameObject->GetTransform().NoteStructureChange();
    OnEnabledChanged();
}

void Component::RunHook(const char* name, void (Component::*hook)()) {
    try {
        (this->*hook)();
    } catch (const std::exception& e) {
        log::Log::Exception("Exception in {}.{}: {}", GetType().Name, name, e.what());
    } catch (...) {
        log::Log::Exception("unknown exception in {}.{}", GetType().Name, name);
    }
}

void Behaviour::OnEnabledChanged() {
    // With no current World, only the flag changes.
    if (World::HasCurrent()) World::Current().OnEnabledChanged(*this);
}

}  // namespace platform::scene
