/*
 * Fills the type registry with the game's components in two steps: single classes are registered
 * here one by one, then the folder functions add their own groups. All of them go into one static
 * registry, so nothing is returned, and a scene or template naming one of these types can be
 * resolved once this has run.
 */
#include "app/GameTypes.h"

#include "api/ApiTypes.h"
#include "app/AppManager.h"
#include "app/DeeplinksManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/LoginScreen.h"
#include "app/MinigamesUIManager.h"
#include "app/ModalLanguageIndividual.h"
#include "app/NotificationManager.h"
#include "app/PushTokenManager.h"
#include "app/SelectPlayModePageWindow.h"
#include "app/TitleTutorialPageWindow.h"
#include "base/BaseTypes.h"
#include "canvas/CanvasTypes.h"
#include "data/DataTypes.h"
#include "data/DownloadManager.h"
#include "devtools/DevToolsTypes.h"
#include "engine/EngineTypes.h"
#include "gamescreen/GameScreenTypes.h"
#include "groupplay/GroupPlayTypes.h"
#include "outgame/OutGameTypes.h"
#include "pages/PageItemTypes.h"
#include "platform/scene/TypeInfo.h"
#include "ui/AttributionManager.h"
#include "ui/UITypes.h"

namespace game {

void RegisterAll() {
    platform::scene::TypeRegistry::Register<GameManager>();
    platform::scene::TypeRegistry::Register<AppManager>();
    // This class comes from the ui folder, and DownloadManager below from data; both are
    // registered here although those folders have functions of their own.
    platform::scene::TypeRegistry::Register<AttributionManager>();
    platform::scene::TypeRegistry::Register<DeeplinksManager>();
    platform::scene::TypeRegistry::Register<NotificationManager>();
    platform::scene::TypeRegistry::Register<GlobalSceneManager>();
    platform::scene::TypeRegistry::Register<LoginManager>();
    platform::scene::TypeRegistry::Register<PushTokenManager>();
    platform::scene::TypeRegistry::Register<LoginScreen>();
    platform::scene::TypeRegistry::Register<LoginSceneRoot>();
    platform::scene::TypeRegistry::Register<DownloadManager>();
    platform::scene::TypeRegistry::Register<TitleTutorialPageWindow>();
    platform::scene::TypeRegistry::Register<SelectPlayModePageWindow>();
    platform::scene::TypeRegistry::Register<minigames::MinigamesUIManager>();
    platform::scene::TypeRegistry::Register<ModalLanguageIndividual>();

    // A new component in one of these folders goes into that folder's function and needs no change
    // here. A new folder needs both its include above and its call in this list.
    RegisterBaseTypes();
    RegisterDataTypes();
    RegisterApiTypes();
    RegisterCanvasTypes();
    RegisterEngineTypes();
    RegisterGroupPlayTypes();
    RegisterUITypes();
    RegisterPageItemTypes();
    RegisterOutGameTypes();
    RegisterGameScreenTypes();
    RegisterDevToolsTypes();
}

}  // namespace game
