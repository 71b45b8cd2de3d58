/*
 * Adds AudioManager to the type registry; AudioGroup is not registered here.
 */
#include "base/BaseTypes.h"

#include "base/AudioManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterBaseTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<AudioManager>();
}

}  // namespace game
