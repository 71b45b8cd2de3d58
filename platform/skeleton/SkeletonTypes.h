// The skeleton module's component type and its place in the frame loop.
#pragma once

namespace platform::loop {
class FrameHost;
}

namespace platform::skeleton {

// Armature, registered by name for templates and scenes. Safe to call more than once.
void RegisterTypes();

// Armatures advance in the engine's animation step (Armature::UpdateAll).
void Install(loop::FrameHost& engine);

}  // namespace platform::skeleton
