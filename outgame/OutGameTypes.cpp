/*
 * Registers the component classes of the out-game screens, pages, list items and modals in one
 * function, one call per class. The calls only name types: no object is created here and no state
 * is kept in this namespace. A new out-game class needs two edits, an include of its header above
 * and a Register line below, because the template argument must be a declared type. A class that
 * is included but not registered still compiles, so the omission shows up only when something
 * looks the type up.
 */
#include "outgame/OutGameTypes.h"

#include "outgame/EndingListPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/InputNamePageWindow.h"
#include "outgame/ModalChapterList.h"
#include "outgame/ModalChapterStart.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/ModalCommonMenuSetting.h"
#include "outgame/ModalGetTicket.h"
// Matching pages.
#include "outgame/MatchingAppDownloadGuidePageWindow.h"
#include "outgame/MatchingCreateOrFindPageWindow.h"
#include "outgame/MatchingFindPageWindow.h"
#include "outgame/MatchingInviteFriendPageWindow.h"
#include "outgame/MatchingPageWindow.h"
#include "outgame/MatchingScreen.h"

// Room lobby.
#include "outgame/MatchingJoinPageWindow.h"

// Avatar screen and character page.
#include "outgame/AvatarCharacterSelectPageWindow.h"
#include "outgame/AvatarScreen.h"

// Avatar look, name and confirm pages.
#include "outgame/AvatarCharacterConfirmPageWindow.h"
#include "outgame/AvatarCharacterInputNamePageWindow.h"
#include "outgame/AvatarCharacterSelectStylePageWindow.h"

// Avatar carousel and data.
#include "outgame/AvatarCharacterAvatarItem.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterHeaderItem.h"
#include "outgame/AvatarCharacterScrollViewItem.h"

// Page controls, title tutorial and first-run description.
#include "outgame/FirstDescriptionPageWindow.h"
#include "outgame/FirstScreen.h"

// Play-mode page.

// Title page.
#include "outgame/TitlePageWindow.h"
#include "outgame/TitleScreen.h"

// Ending list.
#include "outgame/AdItem.h"
#include "outgame/EndingListItem.h"
#include "outgame/EndingListManager.h"
#include "outgame/ModalEndingList.h"

// Ending rank and ending tutorial.
#include "outgame/EndingRankPageWindow.h"
#include "outgame/EndingTutorialPageWindow.h"
#include "outgame/FirstTutorialPageWindow.h"
#include "outgame/TestUILayoutPageWindow.h"

#include "platform/scene/TypeInfo.h"

namespace game {

// Has no guard against a second call and returns nothing, so a caller learns nothing here about a
// type that could not be registered.
void RegisterOutGameTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<ModalCommonMenu>();
    TypeRegistry::Register<ModalCommonMenuSetting>();
    TypeRegistry::Register<ModalGetTicket>();
    TypeRegistry::Register<ModalChapterList>();
    TypeRegistry::Register<ModalChapterStart>();
    // The title page reaches this page through its PagePath string and not through the class, so
    // the compiler does not notice when this line is dropped.
    TypeRegistry::Register<EndingListPageWindow>();
    TypeRegistry::Register<EndingRankPageWindow>();
    TypeRegistry::Register<FirstQuestionnairePageWindow>();
    TypeRegistry::Register<InputNamePageWindow>();
    // Matching pages.
    TypeRegistry::Register<MatchingScreen>();
    TypeRegistry::Register<MatchingPageWindow>();
    TypeRegistry::Register<MatchingInviteFriendPageWindow>();
    TypeRegistry::Register<MatchingAppDownloadGuidePageWindow>();
    TypeRegistry::Register<MatchingCreateOrFindPageWindow>();
    TypeRegistry::Register<MatchingFindPageWindow>();

    // Room lobby.
    TypeRegistry::Register<MatchingJoinPageWindow>();

    // Avatar screen and character page.
    TypeRegistry::Register<AvatarScreen>();
    TypeRegistry::Register<AvatarCharacterSelectPageWindow>();

    // Avatar look, name and confirm pages.
    TypeRegistry::Register<AvatarCharacterSelectStylePageWindow>();
    TypeRegistry::Register<AvatarCharacterInputNamePageWindow>();
    TypeRegistry::Register<AvatarCharacterConfirmPageWindow>();

    // Avatar carousel and data.
    TypeRegistry::Register<AvatarCharacterData>();
    // No include above carries this class's name; its declaration arrives through one of the other
    // headers, so take care when removing an include that looks unused.
    TypeRegistry::Register<AvatarCharacterDataManager>();
    TypeRegistry::Register<AvatarCharacterAvatarItem>();
    TypeRegistry::Register<AvatarCharacterScrollViewItem>();
    TypeRegistry::Register<AvatarCharacterHeaderItem>();

    // Page controls, title tutorial and first-run description.
    TypeRegistry::Register<FirstScreen>();
    TypeRegistry::Register<FirstDescriptionPageWindow>();

    // Play-mode page.

    // Title page.
    TypeRegistry::Register<TitleScreen>();
    // The page is registered separately from TitleScreen, which opens it: registering the screen
    // does not bring the page along.
    TypeRegistry::Register<TitlePageWindow>();

    // Ending list.
    TypeRegistry::Register<EndingListManager>();
    TypeRegistry::Register<EndingListItem>();
    // This modal belongs with the ending list and is registered here, apart from the modals at the
    // top of the function; look in both places before adding one.
    TypeRegistry::Register<ModalEndingList>();
    TypeRegistry::Register<AdItem>();

    // Ending rank and ending tutorial.
    TypeRegistry::Register<EndingTutorialPageWindow>();
    TypeRegistry::Register<FirstTutorialPageWindow>();
    // Registered like the playable pages although the game's flow does not open it, so its
    // template can still name the class.
    TypeRegistry::Register<TestUILayoutPageWindow>();
}

}  // namespace game
