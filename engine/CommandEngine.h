// CommandEngine: the component that stands for the engine of one drama. It holds the
// drama's manifest and tells which script version the drama uses; runners are its children.
#pragma once

#include "engine/DramaManifest.h"
#include "platform/scene/Component.h"

namespace game {

class CommandEngine : public platform::scene::Behaviour {
    PF_COMPONENT(CommandEngine, platform::scene::Behaviour)
public:
    // Set by the game manager before a runner starts.
    DramaManifest Manifest;

    // The manifest's engine-version text as a decimal integer, read on every call; 0 when the
    // manifest names no version or the text is not a decimal integer.
    int EngineVersion() const;
};

}  // namespace game
