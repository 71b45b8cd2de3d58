// Physics2D: the trigger step. Colliders join it while they are active and enabled; each
// physics step of the frame (after FixedUpdate) tests every pair of them on different objects
// and reports the pairs that began to overlap (OnTriggerEnter2D) and those that stopped
// (OnTriggerExit2D) to the ITriggerReceiver2D components of both objects. A collider that is
// disabled, deactivated or destroyed leaves at once: the pairs it was in are reported as exits
// there and then, while both objects still live.
#pragma once

namespace platform::loop {
class FrameHost;
}

namespace platform::physics {

class Collider2D;

class Physics2D {
public:
    // Registers the collider types for templates. Safe to call more than once.
    static void RegisterTypes();
    // Runs Step in the engine's physics phase.
    static void Install(loop::FrameHost& engine);

    // One trigger step: exits first, then enters, each to both objects' receivers. Receivers
    // may add, move, disable or destroy colliders; what they change counts from the next step.
    static void Step();

private:
    friend class Collider2D;
    static void Join(Collider2D& collider);
    // notify: report the exits of its pairs (false from the destructor, where the collider is
    // half gone).
    static void Leave(Collider2D& collider, bool notify);
};

}  // namespace platform::physics
