#include "data/DataTypes.h"

#include "data/FileIOManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterDataTypes() { platform::scene::TypeRegistry::Register<FileIOManager>(); }

}  // namespace game
