/*
 * Makes the in-game screen known to the rest of the program in one call. It first enters the
 * component types in the type registry, then installs the shared story screen and the shared magic
 * screen as the current ones, through which other modules reach this UI without naming its
 * classes.
 */
#include "gamescreen/GameScreenTypes.h"

#include "gamescreen/ChapterPurchaseUI.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameClearUI.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameHistoryUI.h"
#include "gamescreen/GameTextScrollerItemUI.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameTextUI.h"
#include "gamescreen/GameUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIQteMagicScreen.h"
#include "gamescreen/GameUIStoryScreen.h"
#include "gamescreen/LoadingUI.h"
#include "gamescreen/PopupUI.h"
#include "gamescreen/SoundAudio.h"
#include "gamescreen/SoundAudioPlayer.h"
#include "gamescreen/SoundGroup.h"
#include "gamescreen/SoundManager.h"
#include "gamescreen/TapEvent.h"
#include "gamescreen/VoiceChatButtonItem.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterGameScreenTypes() {
    using platform::scene::TypeRegistry;
    // A component of this screen that the registry must know needs its own line here.
    // GameEventTimer and GameTextBox are not listed: their Create functions add them directly in
    // code.
    TypeRegistry::Register<FadeScreenUI>();
    TypeRegistry::Register<TapEvent>();
    TypeRegistry::Register<GameTextScrollerUI>();
    TypeRegistry::Register<GameTextScrollerItemUI>();
    TypeRegistry::Register<GameTextUI>();
    TypeRegistry::Register<LoadingUI>();
    TypeRegistry::Register<GameClearUI>();
    TypeRegistry::Register<ChapterPurchaseUI>();
    TypeRegistry::Register<PopupUI>();
    TypeRegistry::Register<GameUIManager>();
    TypeRegistry::Register<GameHeaderUI>();
    TypeRegistry::Register<VoiceChatButtonItem>();
    TypeRegistry::Register<GameUI>();
    TypeRegistry::Register<GameHistoryUI>();
    TypeRegistry::Register<SoundManager>();
    TypeRegistry::Register<SoundGroup>();
    TypeRegistry::Register<SoundAudioPlayer>();
    TypeRegistry::Register<SoundAudio>();
    // The runner and the UI module reach the in-game UI through it.
    StoryScreen::SetCurrent(&GameUIStoryScreen::Shared());
    // The address is handed over, so the shared object has to live for as long as it is the
    // current one.
    QTEMagicScreen::SetCurrent(&GameUIQteMagicScreen::Shared());
}

}  // namespace game
