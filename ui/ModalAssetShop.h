// ModalAssetShop: the shop that sells rubies and tickets through the platform store, opened
// through ModalFacade::ShowShop from every place that sells currency. One modal with a ruby and
// a ticket tab; each tab lists the shop products of its currency that the store offers, in the
// master data's order. At most one shop lives: a new one hides the old one. While it is open,
// modals opened over it (loading, messages) leave it visible
// (ModalFacade::overrideBackHidingModals).
//
// Data keys: "tab" ("ticket" selects the ticket tab, anything else or none the ruby tab),
// "not_enough" (present: the toast says the balance was short), "onActivity" (an action run
// when the completion dialog of a purchase closes); "showHeader" is not read.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/StaticRegistry.h"
#include "ui/TRUIModal.h"

namespace platform::render {
class Sprite;
}  // namespace platform::render
namespace platform::ui {
class Toggle;
class ToggleGroup;
}  // namespace platform::ui

namespace game {

class AssetInfo;
class AssetShopBuyCompleteDialog;
class AssetShopProductItem;
class AssetShopToastPopup;

class ModalAssetShop : public TRUIModal {
    PF_COMPONENT(ModalAssetShop, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalAssetShop>& s);

    static constexpr const char* TAB_RUBY = "TabRuby";
    static constexpr const char* TAB_TICKET = "TabTicket";

    // The one live shop; null when none.
    static ModalAssetShop* Instance() { return instance.Get(); }

    // Sprites of the rows by their index among the listed products (template data).
    std::vector<std::shared_ptr<platform::render::Sprite>> m_RubyIcons;
    std::vector<std::shared_ptr<platform::render::Sprite>> m_TicketIcons;
    float m_itemSpacing = 24;  // between two rows of the list

    void Init() override;
    void Remap() override;
    void ExecuteAfterOneFrame() override;
    void OnFinal() override;
    void OnOpen() override;
    void Resume() override;
    // Builds the shown tab again once the store is ready, when it was built without it.
    void Update() override;
    void OnDestroy() override;

    void OnClickRuby() { SelectTab(true); }
    void OnClickTicket() { SelectTab(false); }
    // Turns the tab's toggle on; its listener builds the list.
    void SelectTab(bool isRuby);
    // Only for a toggle turned on: that tab's list.
    void OnToggleValueChange(platform::ui::Toggle& toggle);
    // The list of that tab ("TabRuby", "TabTicket"; any other name lists every product of
    // either currency and logs nothing); nothing when it is the one shown.
    void LoadListItem(const std::string& tabName);

    std::shared_ptr<platform::render::Sprite> GetRubyIcon(int index) const;
    std::shared_ptr<platform::render::Sprite> GetTicketIcon(int index) const;
    void Open_ShopBuyCompleteDialog(bool isRuby, std::function<void()> onClose);
    // onReady at once when the store is ready, else after the shop lists have been asked for
    // (the store then starts from them and may finish later).
    void EnsureShopProducts(std::function<void()> onReady, std::function<void()> onFailed);
    // A row under the list content with the data {key: value} (and "onActivity").
    AssetShopProductItem* CreateProductItem(const std::string& key, std::any value, int index);

    // The tab whose list is shown; none before the first.
    const std::optional<std::string>& CurrentTab() const { return currentTab; }
    AssetInfo* RubyCounter() const { return m_assetInfoRuby.Get(); }
    AssetInfo* TicketCounter() const { return m_assetInfoTicket.Get(); }
    AssetShopToastPopup* Toast() const { return m_toast.Get(); }
    AssetShopBuyCompleteDialog* BuyCompleteDialog() const { return m_shopBuyCompleteDialog.Get(); }
    // The rows of the shown list, in list order.
    std::vector<AssetShopProductItem*> Items() const;

private:
    // Once the products are ready: the counters' add buttons switch tabs, the data's tab.
    void InitComponent();
    void SetupBuyCompleteDialog();
    void BuildList(const std::string& tabName, bool logSelection);
    platform::ui::Toggle* TabToggle(bool isRuby) const;

    static inline platform::Ref<ModalAssetShop> instance;
    static inline const bool s_resetRegistered =
        (platform::StaticRegistry::Add([] { instance.Reset(); }), true);

    platform::Ref<platform::ui::ToggleGroup> m_tabGroup;
    platform::Ref<platform::scene::Transform> m_tabRuby;
    platform::Ref<platform::scene::Transform> m_tabTicket;
    platform::Ref<platform::scene::Transform> m_listContent;
    platform::Ref<AssetShopProductItem> m_itemTemplate;
    platform::Ref<AssetInfo> m_assetInfoRuby;
    platform::Ref<AssetInfo> m_assetInfoTicket;
    platform::Ref<AssetShopToastPopup> m_toast;
    platform::Ref<AssetShopBuyCompleteDialog> m_shopBuyCompleteDialog;

    std::optional<std::string> currentTab;
    std::function<void()> activityAction;
    // The shown list was built before the store was ready.
    bool m_builtWithoutStore = false;
    bool m_bound = false;
};

}  // namespace game
