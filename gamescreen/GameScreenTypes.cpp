#include "gamescreen/GameScreenTypes.h"

#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameEventTimer.h"
#include "gamescreen/GameTextBox.h"
#include "gamescreen/LoadingUI.h"
#include "gamescreen/PopupUI.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterGameScreenTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<GameTextBox>();
    TypeRegistry::Register<GameEventTimer>();
    TypeRegistry::Register<FadeScreenUI>();
    TypeRegistry::Register<LoadingUI>();
    TypeRegistry::Register<PopupUI>();
}

}  // namespace game
