/*
 * Registers the data managers' component types with the scene's type registry, all in one call.
 */
#include "data/DataTypes.h"

#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterDataTypes() {
    platform::scene::TypeRegistry::Register<FileIOManager>();
    platform::scene::TypeRegistry::Register<MasterDataManager>();
    platform::scene::TypeRegistry::Register<UserDataManager>();
}

}  // namespace game
