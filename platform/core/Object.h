// Object and Ref<T>: the base of scene objects and components, and the only handle game
// code keeps to one. A Ref turns false once its object is destroyed (end of frame).
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>

namespace platform {

struct Liveness {
    bool alive = true;
    bool pendingDestroy = false;
    int instanceId = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int InstanceId() const { return m_token->instanceId; }
    bool IsAlive() const { return m_token->alive; }
    bool IsPendingDestroy() const { return m_token->pendingDestroy; }
    const std::shared_ptr<Liveness>& Token() const { return m_token; }

    // For the engine's destroy pass only.
    void MarkPendingDestroy() { m_token->pendingDestroy = true; }
    void MarkDead() { m_token->alive = false; }

private:
    std::shared_ptr<Liveness> m_token;
};

[[noreturn]] void AbortDeadRef(const char* what);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : m_ptr(obj), m_token(obj ? obj->Token() : nullptr) {}
    Ref(T& obj) : m_ptr(&obj), m_token(obj.Token()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_ptr(other.Get()), m_token(other.TokenPtr()) {}

    explicit operator bool() const { return m_ptr && m_token && m_token->alive; }
    // The object, or null once destroyed.
    T* Get() const { return *this ? m_ptr : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    const std::shared_ptr<Liveness>& TokenPtr() const { return m_token; }
    void Reset() { m_ptr = nullptr; m_token.reset(); }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        if (!*this) AbortDeadRef(typeid(T).name());
        return *m_ptr;
    }
    T* m_ptr = nullptr;
    std::shared_ptr<Liveness> m_token;
};

}  // namespace platform
