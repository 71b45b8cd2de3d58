// AssetShopProductItem: one product row of the shop's list, made from the shop template's
// "ProductItem" with the data "ShopProductMasterData" (the product) and, when the shop has one,
// "onActivity". It shows the amount ("x" and the amount with its bonus), the store's price and
// the currency's picture, and buys the product through the purchase manager.
#pragma once

#include <cstdint>
#include <string>

#include "data/MasterDataRecords.h"
#include "platform/core/Object.h"
#include "ui/TRUIRoles.h"

namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class ModalAssetShop;

class AssetShopProductItem : public TRUIComponent {
    PF_COMPONENT(AssetShopProductItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<AssetShopProductItem>& s);

    // The data key of the product.
    static constexpr const char* PARAM_PRODUCT = "ShopProductMasterData";

    std::int32_t ProductId = 0;  // never set by the shop
    platform::Ref<ModalAssetShop> Parent;
    std::int32_t ItemIndex = 0;  // position among the listed products, from 0

    // Clears the texts, hides both pictures and binds the buy button.
    void Init() override;
    // "ImageRuby", "ImageTicket", "TextAssetNum", "TextPrice", "BtnPurchase".
    void Remap() override;
    // Shows the product of the data, when it holds one.
    void ExecuteAfterOneFrame() override;
    void Resume() override;

    void SetShopProductMasterData(const ShopProductData& product);
    void SetTitle(const std::string& text);
    void SetPrice(const std::string& text);
    // A product's title, description and deal flag are not shown.
    void SetDealTitle(const std::string&) {}
    void SetDescription(const std::string&) {}
    // 2 rubies, 3 tickets: that picture only, with the shop's icon for this row when it has
    // one. Any other group hides both and keeps IsRuby.
    void SetAssetGroupId(std::int32_t group);
    bool IsRuby() const { return isRuby; }

    // Buys the product: the loading modal over the shop, then the completion dialog or the
    // failure message.
    void OnClickPurchase();

private:
    platform::Ref<platform::ui::Image> m_imageRuby;
    platform::Ref<platform::ui::Image> m_imageTicket;
    platform::Ref<platform::ui::Text> m_textAssetNum;
    platform::Ref<platform::ui::Text> m_textPrice;
    platform::Ref<platform::ui::Button> m_btnPurchase;
    bool isRuby = false;
    bool m_bound = false;
};

}  // namespace game
