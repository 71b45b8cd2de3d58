// StateMachine<T>: a minimal state machine whose states act on an owner. The magic QTE
// item drives its phases with it. The first state is EmptyState, so Update before the first
// ChangeState does nothing.
#pragma once

#include <memory>

namespace game {

template <class T>
class IState {
public:
    virtual ~IState() = default;
    virtual void Enter(T& owner) = 0;
    virtual void Execute(T& owner) = 0;
    virtual void Exit(T& owner) = 0;
};

template <class T>
class StateBase : public IState<T> {
public:
    void Enter(T& o) override { owner = &o; }
    void Execute(T& o) override = 0;
    void Exit(T&) override {}

protected:
    T* owner = nullptr;  // set by Enter
};

template <class T>
class EmptyState : public IState<T> {
public:
    void Enter(T&) override {}
    void Execute(T&) override {}
    void Exit(T&) override {}
};

template <class T>
class StateMachine {
public:
    explicit StateMachine(T& owner) : m_owner(owner), m_current(std::make_shared<EmptyState<T>>()) {}

    // Runs the current state's Execute; the owner calls it once per frame. A state that changes
    // the state from its Execute stays alive until its Execute returns.
    void Update() {
        const std::shared_ptr<IState<T>> running = m_current;
        running->Execute(m_owner);
    }
    // Exits the current state, then enters the next (also when it is the same state).
    void ChangeState(std::shared_ptr<IState<T>> next) {
        if (!next) return;
        m_current->Exit(m_owner);
        m_current = std::move(next);
        m_current->Enter(m_owner);
    }
    const std::shared_ptr<IState<T>>& CurrentState() const { return m_current; }

private:
    T& m_owner;
    std::shared_ptr<IState<T>> m_current;
};

}  // namespace game
