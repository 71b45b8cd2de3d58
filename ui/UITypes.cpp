/*
 * Hands the UI component classes to the platform's type registry, one Register call per class, in
 * a single function without conditions, parameters or results. The classes are template arguments,
 * so the compiler must see each of them through the includes above, and the list is fixed when the
 * program is built. The function keeps no state of its own; its whole effect lies in the registry.
 * Templates and scenes that name these classes depend on it having run before they are loaded.
 */
#include "ui/UITypes.h"

#include "platform/scene/TypeInfo.h"
#include "ui/AdManager.h"
#include "ui/AnimationEvents.h"
#include "ui/AnnouncePresent.h"
#include "ui/AssetInfo.h"
#include "ui/AssetShopBuyCompleteDialog.h"
#include "ui/AssetShopProductItem.h"
#include "ui/AssetShopToastPopup.h"
#include "ui/AvatarCharacterScrollRect.h"
#include "ui/BackButtonItem.h"
#include "ui/BalloonHelp.h"
#include "ui/CanvasScalerAdjustItem.h"
#include "ui/CheckGroupItem.h"
#include "ui/DialogItem.h"
#include "ui/DynamicScrollTextItem.h"
#include "ui/DynamicUIBase.h"
#include "ui/DynamicVScrollText.h"
#include "ui/FlickButtonUI.h"
#include "ui/FrameAssetNumber.h"
#include "ui/GlobalDebugUI.h"
#include "ui/GridLayoutGroup.h"
#include "ui/I18nComponent.h"
#include "ui/InfomationFooter.h"
#include "ui/InputTextItem.h"
#include "ui/InvisibleImage.h"
#include "ui/LabelAnimItem.h"
#include "ui/LabelItem.h"
#include "ui/ListManager.h"
#include "ui/MaskImageDownloader.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalInformation.h"
#include "ui/ModalInput.h"
#include "ui/ModalLanguage.h"
#include "ui/ModalList.h"
#include "ui/ModalLoading.h"
#include "ui/ModalMessage.h"
#include "ui/ModalReview.h"
#include "ui/ModalTicketBounusAd.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/ModalWebView.h"
#include "ui/PageButtonUI.h"
#include "ui/PageManager.h"
#include "ui/PageUI.h"
#include "ui/PointerListener.h"
#include "ui/PrefabManager.h"
#include "ui/ProgressBar.h"
#include "ui/RawImageDownloader.h"
#include "ui/SceneUIRoot.h"
#include "ui/ScrollBgItem.h"
#include "ui/ScrollRectEx.h"
#include "ui/ScrollRectSnap.h"
#include "ui/ScrollViewManager.h"
#include "ui/SetDirty.h"
#include "ui/SettingItem.h"
#include "ui/ShopPointItem.h"
#include "ui/SliderValToScroll.h"
#include "ui/SwipeDetector.h"
#include "ui/TRUIAnnounce.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/TRUIRoles.h"
#include "ui/TRUIWindow.h"
#include "ui/TabManager.h"
#include "ui/TabMove.h"
#include "ui/TextColorUI.h"
#include "ui/TextSettingUI.h"
#include "ui/TopScrollRect.h"
#include "ui/TouchParticles.h"
#include "ui/UIManager.h"
#include "ui/VerticalSoftMaskScrollRect.h"

namespace game {

// A new component class needs two edits here: its include above and its own line below. Without
// the include the compiler rejects the line, but without the line the build still passes and this
// function leaves the class out, which shows up only when something looks for it by name. Removing
// or renaming a class likewise means checking the templates and scenes that refer to it, since the
// compiler does not see those references. Each class is listed once.
void RegisterUITypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<I18nComponent>();
    // UIOrderStack holds its entries as references to this base, so modals and announces of
    // different classes fit in the same map. It has no include of its own name above; its
    // declaration arrives through the other UI headers.
    TypeRegistry::Register<TRUIBase>();
    TypeRegistry::Register<TRUIWindow>();
    // UIOrderStack::ShowModal casts to this class to read HideOtherModals; a UI of another class
    // shown there leaves the other modals as they are.
    TypeRegistry::Register<TRUIModal>();
    TypeRegistry::Register<TRUIAnnounce>();
    // This class, TRUIFooter, TRUIComponent, TRUIGameWindow and TRUIGameComponent have no include
    // of their own name either, so removing a header above that looks unused can break these
    // lines.
    TypeRegistry::Register<TRUIHeader>();
    TypeRegistry::Register<TRUIFooter>();
    TypeRegistry::Register<TRUIComponent>();
    TypeRegistry::Register<TRUIGameWindow>();
    TypeRegistry::Register<TRUIGameComponent>();
    // UIOrderStack opens its modals and announces through this class's static InitialiseUI.
    TypeRegistry::Register<TRUIManager>();
    TypeRegistry::Register<PrefabManager>();
    TypeRegistry::Register<UIManager>();
    TypeRegistry::Register<DialogItem>();
    TypeRegistry::Register<InputTextItem>();
    TypeRegistry::Register<ModalMessage>();
    TypeRegistry::Register<ModalInput>();
    TypeRegistry::Register<ModalAssetShop>();
    TypeRegistry::Register<AssetShopProductItem>();
    TypeRegistry::Register<AssetShopBuyCompleteDialog>();
    TypeRegistry::Register<AssetShopToastPopup>();
    TypeRegistry::Register<ShopPointItem>();
    TypeRegistry::Register<ModalWaitingScenario>();
    TypeRegistry::Register<ModalList>();
    TypeRegistry::Register<ModalLanguage>();
    TypeRegistry::Register<ModalReview>();
    // Registered separately from ModalReview, although no include above carries its name.
    TypeRegistry::Register<ModalReviewStore>();
    TypeRegistry::Register<ModalTicketBounusAd>();
    TypeRegistry::Register<AdManager>();
    TypeRegistry::Register<AssetInfo>();
    TypeRegistry::Register<FrameAssetNumber>();
    TypeRegistry::Register<ListManager>();
    TypeRegistry::Register<PageManager>();
    TypeRegistry::Register<CheckGroupItem>();
    // Like ModalReviewStore, this class has no include of its own name and is declared by one of
    // the headers above.
    TypeRegistry::Register<ToggleCheckItem>();
    TypeRegistry::Register<LabelItem>();
    TypeRegistry::Register<SettingItem>();
    TypeRegistry::Register<ScrollRectSnap>();
    TypeRegistry::Register<AvatarCharacterScrollRect>();
    TypeRegistry::Register<GridLayoutGroup>();
    TypeRegistry::Register<SceneUIRoot>();
    TypeRegistry::Register<FlickButtonUI>();
    TypeRegistry::Register<PageUI>();
    TypeRegistry::Register<PageButtonUI>();
    TypeRegistry::Register<AnnouncePresent>();
    TypeRegistry::Register<SwipeDetector>();
    TypeRegistry::Register<TouchParticles>();
    TypeRegistry::Register<PointerListener>();
    TypeRegistry::Register<BalloonHelp>();
    TypeRegistry::Register<LabelAnimItem>();
    TypeRegistry::Register<TextSettingUI>();
    TypeRegistry::Register<TextColorUI>();
    TypeRegistry::Register<SetDirty>();
    TypeRegistry::Register<DynamicVScrollText>();
    TypeRegistry::Register<DynamicScrollTextItem>();
    TypeRegistry::Register<ModalInformation>();
    TypeRegistry::Register<ModalLoading>();
    TypeRegistry::Register<ModalWebView>();
    // Code can also attach this one: its Create functions add it to an object that does not have
    // it yet.
    TypeRegistry::Register<VerticalSoftMaskScrollRect>();
    TypeRegistry::Register<ScrollRectEx>();
    TypeRegistry::Register<SliderValToScroll>();
    TypeRegistry::Register<ScrollBgItem>();
    TypeRegistry::Register<TopScrollRect>();
    TypeRegistry::Register<ScrollViewManager>();
    TypeRegistry::Register<TabManager>();
    TypeRegistry::Register<TabMove>();
    TypeRegistry::Register<BackButtonItem>();
    TypeRegistry::Register<CanvasScalerAdjustItem>();
    TypeRegistry::Register<ProgressBar>();
    TypeRegistry::Register<RawImageDownloader>();
    TypeRegistry::Register<MaskImageDownloader>();
    TypeRegistry::Register<InvisibleImage>();
    TypeRegistry::Register<AnimationEvents>();
    TypeRegistry::Register<DynamicUIBase>();
    TypeRegistry::Register<InfomationFooter>();
    TypeRegistry::Register<GlobalDebugUI>();
}

}  // namespace game
