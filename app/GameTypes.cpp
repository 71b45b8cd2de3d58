#include "app/GameTypes.h"

#include "api/ApiTypes.h"
#include "app/AppManager.h"
#include "app/DeeplinksManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/LoginScreen.h"
#include "app/NotificationManager.h"
#include "app/PushTokenManager.h"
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

// Page controls, title tutorial and first-run description.
#include "app/TitleTutorialPageWindow.h"

// Play-mode page.
#include "app/SelectPlayModePageWindow.h"

// Language dialog that sends the choice itself.
#include "app/ModalLanguageIndividual.h"

namespace game {

void RegisterAll() {
    platform::scene::TypeRegistry::Register<GameManager>();
    platform::scene::TypeRegistry::Register<AppManager>();
    platform::scene::TypeRegistry::Register<AttributionManager>();
    platform::scene::TypeRegistry::Register<DeeplinksManager>();
    platform::scene::TypeRegistry::Register<NotificationManager>();
    platform::scene::TypeRegistry::Register<GlobalSceneManager>();
    platform::scene::TypeRegistry::Register<LoginManager>();
    platform::scene::TypeRegistry::Register<PushTokenManager>();
    platform::scene::TypeRegistry::Register<LoginScreen>();
    platform::scene::TypeRegistry::Register<LoginSceneRoot>();
    platform::scene::TypeRegistry::Register<DownloadManager>();
    // Page controls, title tutorial and first-run description.
    platform::scene::TypeRegistry::Register<TitleTutorialPageWindow>();

    // Play-mode page.
    platform::scene::TypeRegistry::Register<SelectPlayModePageWindow>();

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

    // Language dialog that sends the choice itself.
    platform::scene::TypeRegistry::Register<ModalLanguageIndividual>();
}

}  // namespace game
