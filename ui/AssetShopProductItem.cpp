/*
 * Fills one shop row from its data record and runs the purchase its button starts. Init finds the
 * parts and blanks them, then ExecuteAfterOneFrame reads the product and hands it to
 * SetShopProductMasterData, which sets amount, price and picture. A click reads the product from
 * the data again and gives the purchase manager a success and a failure callback.
 * PurchaseContext::IsRestore is shared beyond the row: it goes false at the click and true when
 * the completion is closed.
 */
#include "ui/AssetShopProductItem.h"

#include <fmt/format.h>

#include "api/ShopRecords.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/PurchaseManager.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::log::Log;
using platform::ui::Image;
using platform::ui::Text;

namespace {

// An empty reference is skipped, so a template that lacks a part still works.
template <class T>
void Show(const platform::Ref<T>& part, bool on) {
    if (T* p = part.Get()) p->GetGameObject().SetActive(on);
}

// The picture of a row: the shop's icon for it when there is one, else the template's.
void ShowPicture(const platform::Ref<Image>& image, const std::shared_ptr<platform::render::Sprite>& icon) {
    Show(image, true);
    // With no icon the image keeps the sprite it already has.
    if (icon && image) image->SetSprite(icon);
}

}  // namespace

void AssetShopProductItem::Describe(platform::scene::Schema<AssetShopProductItem>& s) {
    s.Method("OnClickPurchase", &AssetShopProductItem::OnClickPurchase);
    s.Method("Purchase", &AssetShopProductItem::OnClickPurchase);  // the name "BtnPurchase" binds
    s.RequiresChild("BtnPurchase");
}

void AssetShopProductItem::Init() {
    TRUIComponent::Init();
    // Comes before the texts, button and pictures are touched, because all of them are reached
    // through the references Remap fills.
    Remap();
    SetTitle("");
    SetPrice("");
    // m_bound keeps a repeated Init from adding a second handler, which would start two purchases
    // for one click.
    if (m_btnPurchase && !m_bound) {
        m_bound = true;
        // The handler holds a Ref, not a bare this, so a click that arrives after the row is
        // destroyed does nothing.
        m_btnPurchase->OnClick.Add([self = platform::Ref<AssetShopProductItem>(this)] {
            if (self) self->OnClickPurchase();
        });
    }
    Show(m_imageRuby, false);
    Show(m_imageTicket, false);
}

void AssetShopProductItem::Remap() {
    platform::scene::Transform* root = &GetTransform();
    m_imageRuby = platform::Ref<Image>(SceneHelpers::Child<Image>(root, "ImageRuby", true));
    m_imageTicket = platform::Ref<Image>(SceneHelpers::Child<Image>(root, "ImageTicket", true));
    m_textAssetNum = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "TextAssetNum", true));
    m_textPrice = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "TextPrice", true));
    m_btnPurchase = platform::Ref<platform::ui::Button>(
        SceneHelpers::Child<platform::ui::Button>(root, "BtnPurchase", true));
}

void AssetShopProductItem::ExecuteAfterOneFrame() {
    TRUIComponent::ExecuteAfterOneFrame();
    ShopProductData product;
    // Without a readable product the row stays as Init left it: blank texts and no picture.
    if (ui_data::TypedOf(data, PARAM_PRODUCT, product) == ui_data::Read::Value)
        SetShopProductMasterData(product);
}

void AssetShopProductItem::Resume() { TRUIComponent::Resume(); }

void AssetShopProductItem::SetShopProductMasterData(const ShopProductData& product) {
    // Num 100 with Bonus 20 shows "x120". Num is widened before the addition, so the sum is made
    // in 64 bits.
    SetTitle(fmt::format("x{}", static_cast<std::int64_t>(product.Num) + product.Bonus));
    const PurchaseManager* purchases = PurchaseManager::Instance();
    // The price text falls back to the record's own Price both when there is no purchase manager
    // and when it has no product for this SKU.
    const auto offered = purchases ? purchases->GetProduct(product.Sku) : std::nullopt;
    SetPrice(offered ? offered->LocalizedPriceString : product.Price);
    SetAssetGroupId(product.AssetGroupId);
}

void AssetShopProductItem::SetTitle(const std::string& text) {
    if (m_textAssetNum) m_textAssetNum->SetContent(text);
}

void AssetShopProductItem::SetPrice(const std::string& text) {
    if (m_textPrice) m_textPrice->SetContent(text);
}

void AssetShopProductItem::SetAssetGroupId(std::int32_t group) {
    // Both are hidden first, so a row filled again with another group never shows two pictures.
    Show(m_imageRuby, false);
    Show(m_imageTicket, false);
    ModalAssetShop* shop = Parent.Get();
    if (group == AssetGroup::Ticket) {
        ShowPicture(m_imageTicket, shop ? shop->GetTicketIcon(ItemIndex) : nullptr);
        // Remembered for OnClickPurchase, which passes it on to choose the currency in the
        // completion dialog.
        isRuby = false;
    } else if (group == AssetGroup::Ruby) {
        ShowPicture(m_imageRuby, shop ? shop->GetRubyIcon(ItemIndex) : nullptr);
        isRuby = true;
    }
}

void AssetShopProductItem::OnClickPurchase() {
    ShopProductData product;
    if (ui_data::TypedOf(data, PARAM_PRODUCT, product) != ui_data::Read::Value) {
        Log::Warning("ShopProductMasterData is missing");
        return;
    }
    PurchaseContext::IsRestore = false;
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    // The row may be gone by the answer (its tab rebuilt); what the answer needs is kept here.
    const platform::Ref<ModalAssetShop> shop = Parent;
    // Copied to locals so that the callbacks capture values and never this.
    const bool ruby = isRuby;
    const UIData itemData = data;
    auto success = [loading, shop, ruby, itemData] {
        if (loading) loading->Hide();
        // Runs when the completion is closed, not when the store answers; it holds its own copy of
        // the row's data to find "onActivity".
        auto onClose = [itemData] {
            PurchaseContext::IsRestore = true;
            UIAction activity;
            if (ui_data::TypedOf(itemData, "onActivity", activity) == ui_data::Read::Value && activity)
                activity();
        };
        // onClose is moved from in this branch only, so the other branch can still call it.
        if (ModalAssetShop* open = shop.Get()) {
            open->Open_ShopBuyCompleteDialog(ruby, std::move(onClose));
        } else {
            // No shop to show the completion in: the purchase flow ends here.
            Log::Info("AssetShopProductItem: the shop closed before the purchase completed");
            onClose();
        }
    };
    auto failure = [loading] {
        if (loading) loading->Hide();
        ModalFacade::ShowMessageModal(MasterDataManager::Localised("PURCHASE_FAILED"),
                                      MasterDataManager::Localised("PURCHASE_FAILED_TITLE"), {}, {}, false);
    };
    PurchaseManager* purchases = PurchaseManager::Instance();
    // Goes through the same failure callback as a refused purchase, so the loading modal opened
    // above is hidden again and the player sees the message.
    if (!purchases) {
        Log::Warning("AssetShopProductItem: no purchase manager to buy {}", product.Sku);
        failure();
        return;
    }
    purchases->BuyConsumable(product.Sku, std::move(success), std::move(failure));
}

}  // namespace game
