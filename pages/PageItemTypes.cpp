/*
 * Enters the component classes of the story pages in the type registry, with one Register call for
 * each class. The function keeps no state of its own and opens no page; it has to run before a
 * template that names one of these classes is loaded. A new component class needs its header
 * included here and its own line in the list.
 */
#include "pages/PageItemTypes.h"

#include "pages/ChoiceBtnItem.h"
#include "pages/ChoicePageItem.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/CircleGauge.h"
#include "pages/CryptoDiallockItem.h"
#include "pages/CryptoHintBtnItem.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/CryptoTimerItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/EventTimerItem.h"
#include "pages/GameEventTimer.h"
#include "pages/GameOverPageWindow.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "pages/LifeItem.h"
#include "pages/ModalBalloonHelp.h"
#include "pages/ModalChoiceFlagTutorial.h"
#include "pages/ModalPartnerFailed.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEGaugeBar.h"
#include "pages/QTEHitEffect.h"
#include "pages/QTEItem.h"
#include "pages/QTEMagicColliders.h"
#include "pages/QTEMagicItem.h"
#include "pages/QTEPageWindow.h"
#include "pages/QTEPlayerCountText.h"
#include "pages/QTEResultItem.h"
#include "pages/QTETimingItem.h"
#include "pages/QTETouchAreaItem.h"
#include "pages/QuestionUI.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterPageItemTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<EventTimerItem>();
    TypeRegistry::Register<LifeItem>();
    // LifeGaugeItem finds its marks as LifeItem components on named children, so a lives row needs
    // both classes registered.
    TypeRegistry::Register<LifeGaugeItem>();
    // Not only for the puzzle pages: ModalPartnerFailed looks up this component on its own child.
    TypeRegistry::Register<CryptoTimeIsUpItem>();
    // QTEBarrageItem reaches this timer through GameEventTimer::Current and takes its countdown, a
    // CryptoTimerItem, which is registered further down.
    TypeRegistry::Register<GameEventTimer>();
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
    TypeRegistry::Register<QTEItem>();
    TypeRegistry::Register<QTEResultItem>();
    TypeRegistry::Register<QTETouchAreaItem>();
    TypeRegistry::Register<CircleGauge>();
    TypeRegistry::Register<QTETimingItem>();
    TypeRegistry::Register<QTETimingResultItem>();
    // Its template refers to a touch area, a gauge bar, two count texts and a hit effect, so the
    // classes of those parts have to be registered as well.
    TypeRegistry::Register<QTEBarrageItem>();
    TypeRegistry::Register<QTEGaugeBar>();
    TypeRegistry::Register<QTEPlayerCountText>();
    TypeRegistry::Register<QTEHitEffect>();
    TypeRegistry::Register<QTEMagicItem>();
    TypeRegistry::Register<QTEMagicPointCollider>();
    TypeRegistry::Register<QTEMagicTouchAreaCollider>();
    TypeRegistry::Register<QTEMagicStartPointEffect>();
    TypeRegistry::Register<QTEMagicEffectCollider>();
    TypeRegistry::Register<CryptographPageWindow>();
    TypeRegistry::Register<CryptoSelectHintDialogItem>();
    TypeRegistry::Register<CryptoHintBtnItem>();
    TypeRegistry::Register<CryptoHintDialogItem>();
    TypeRegistry::Register<GameOverPageWindow>();
    TypeRegistry::Register<GameQuestionnairePageWindow>();
    TypeRegistry::Register<QuestionUI>();
    TypeRegistry::Register<QuestionChoiceUI>();
    TypeRegistry::Register<CryptoTimerItem>();
    TypeRegistry::Register<CryptoDiallockItem>();
    TypeRegistry::Register<ModalBalloonHelp>();
    // The class adds no members of its own, but a template can only carry it as a component of its
    // own type when it is registered.
    TypeRegistry::Register<ModalChoiceFlagTutorial>();
    TypeRegistry::Register<ModalPartnerFailed>();
}

}  // namespace game
