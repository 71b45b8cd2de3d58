#include "app/GameTypes.h"

#include "api/ApiTypes.h"
#include "app/AppManager.h"
#include "app/AttributionManager.h"
#include "app/GameManager.h"
#include "app/NotificationManager.h"
#include "canvas/CanvasTypes.h"
#include "data/DataTypes.h"
#include "engine/EngineTypes.h"
#include "gamescreen/AudioManager.h"
#include "gamescreen/GameScreenTypes.h"
#include "groupplay/GroupPlayTypes.h"
#include "outgame/InputNamePageWindow.h"
#include "pages/PageItemTypes.h"
#include "platform/scene/TypeInfo.h"
#include "ui/UITypes.h"

namespace game {

void RegisterAll() {
    platform::scene::TypeRegistry::Register<GameManager>();
    platform::scene::TypeRegistry::Register<AppManager>();
    platform::scene::TypeRegistry::Register<AttributionManager>();
    platform::scene::TypeRegistry::Register<InputNamePageWindow>();
    platform::scene::TypeRegistry::Register<NotificationManager>();
    platform::scene::TypeRegistry::Register<AudioManager>();
    RegisterEngineTypes();
    RegisterCanvasTypes();
    RegisterDataTypes();
    RegisterGroupPlayTypes();
    RegisterUITypes();
    RegisterApiTypes();
    RegisterGameScreenTypes();
    RegisterPageItemTypes();
}

}  // namespace game
