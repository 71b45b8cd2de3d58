#include "outgame/OutGameTypes.h"

#include "outgame/EndingListPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/InputNamePageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/ModalCommonMenuSetting.h"
#include "outgame/ModalGetTicket.h"
// Matching pages.

// Room lobby.

// Avatar screen and character page.
#include "outgame/AvatarCharacterSelectPageWindow.h"
#include "outgame/AvatarScreen.h"

// Avatar look, name and confirm pages.

// Avatar carousel and data.

#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterOutGameTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<ModalCommonMenu>();
    TypeRegistry::Register<ModalCommonMenuSetting>();
    TypeRegistry::Register<ModalGetTicket>();
    TypeRegistry::Register<EndingListPageWindow>();
    TypeRegistry::Register<EndingRankPageWindow>();
    TypeRegistry::Register<FirstQuestionnairePageWindow>();
    TypeRegistry::Register<InputNamePageWindow>();
    // Matching pages.

    // Room lobby.

    // Avatar screen and character page.
    TypeRegistry::Register<AvatarScreen>();
    TypeRegistry::Register<AvatarCharacterSelectPageWindow>();

    // Avatar look, name and confirm pages.

    // Avatar carousel and data.
}

}  // namespace game
