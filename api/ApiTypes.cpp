/*
 * Enters the two server client components, NetworkManager and then ApiManager, in the scene type
 * registry.
 */
#include "api/ApiTypes.h"

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterApiTypes() {
    platform::scene::TypeRegistry::Register<NetworkManager>();
    platform::scene::TypeRegistry::Register<ApiManager>();
}

}  // namespace game
