/*
 * Hooks the module into the engine: one call puts Armature in the type registry, the other adds an
 * animation-phase handler that calls Armature::UpdateAll.
 */
#include "platform/skeleton/SkeletonTypes.h"

#include "platform/loop/FrameHost.h"
#include "platform/scene/TypeInfo.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

void RegisterTypes() { scene::TypeRegistry::Register<Armature>(); }

void Install(loop::FrameHost& engine) {
    engine.AddPhaseHandler(loop::FrameHost::Phase::Animation, [] { Armature::UpdateAll(); });
}

}  // namespace platform::skeleton
