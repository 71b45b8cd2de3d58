#include "gamescreen/GameScreenTypes.h"

#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameEventTimer.h"
#include "gamescreen/GameTextScrollerItemUI.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "gamescreen/GameTextUI.h"
#include "gamescreen/LoadingUI.h"
#include "gamescreen/PopupUI.h"
#include "gamescreen/TapEvent.h"
#include "outgame/AssetInfo.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/FrameAssetNumber.h"
#include "outgame/ModalBalloonHelp.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/ChoiceBtnItem.h"
#include "pages/ChoicePageItem.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/CryptoTimerItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameOverPageWindow.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "pages/QTEPageWindow.h"
#include "pages/QuestionUI.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterGameScreenTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<GameEventTimer>();
    TypeRegistry::Register<FadeScreenUI>();
    TypeRegistry::Register<TapEvent>();
    TypeRegistry::Register<GameTextScrollerUI>();
    TypeRegistry::Register<GameTextScrollerItemUI>();
    TypeRegistry::Register<GameTextUI>();
    // The story pages and out-game parts the in-game UI opens.
    TypeRegistry::Register<ChoiceSelectPageWindow>();
    TypeRegistry::Register<ChoicePageItem>();
    TypeRegistry::Register<ChoiceVerticalOneRowPageItem>();
    TypeRegistry::Register<ChoiceVerticalTwoRowPageItem>();
    TypeRegistry::Register<ChoiceThreePiecePageItem>();
    TypeRegistry::Register<ChoiceBtnItem>();
    TypeRegistry::Register<ChoiceNormalBtnItem>();
    TypeRegistry::Register<ChoiceHalfBtnItem>();
    TypeRegistry::Register<ChoiceImageBtnItem>();
    TypeRegistry::Register<ChoiceFlagBtnItem>();
    TypeRegistry::Register<ChoicePremiumBtnItem>();
    TypeRegistry::Register<QTEPageWindow>();
    TypeRegistry::Register<CryptographPageWindow>();
    TypeRegistry::Register<GameOverPageWindow>();
    TypeRegistry::Register<GameQuestionnairePageWindow>();
    TypeRegistry::Register<QuestionUI>();
    TypeRegistry::Register<QuestionChoiceUI>();
    TypeRegistry::Register<CryptoTimerItem>();
    TypeRegistry::Register<ModalCommonMenu>();
    TypeRegistry::Register<EndingListPageWindow>();
    TypeRegistry::Register<EndingRankPageWindow>();
    TypeRegistry::Register<FirstQuestionnairePageWindow>();
    TypeRegistry::Register<AssetInfo>();
    TypeRegistry::Register<FrameAssetNumber>();
    TypeRegistry::Register<ModalBalloonHelp>();
    TypeRegistry::Register<LoadingUI>();
    TypeRegistry::Register<PopupUI>();
}

}  // namespace game
