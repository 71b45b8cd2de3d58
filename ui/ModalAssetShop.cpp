/*
 * Runs the in-game shop for rubies and tickets: a modal with two tabs, one product list that is
 * rebuilt for the selected tab, and a purchase-complete dialog. Init finds the template's parts
 * and makes this the current shop; a frame later the products are requested if the store is not
 * ready, and then a tab is turned on. The list is built from the toggle's change event, not by the
 * code that selects the tab. Update repeats a build that ran before the store was ready. The
 * static instance decides which shop may reset the shared back-hiding override.
 */
#include "ui/ModalAssetShop.h"

#include <utility>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Clone.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/AssetInfo.h"
#include "ui/AssetShopBuyCompleteDialog.h"
#include "ui/AssetShopProductItem.h"
#include "ui/AssetShopToastPopup.h"
#include "ui/ModalFacade.h"
#include "ui/PurchaseManager.h"
#include "ui/TRUIManager.h"
#include "ui/ToggleGroupAccess.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::log::Log;
using platform::scene::Transform;
using platform::ui::Toggle;

namespace {

// A missing purchase manager counts as a store that is not ready.
bool StoreReady() {
    const PurchaseManager* purchases = PurchaseManager::Instance();
    return purchases && purchases->IsInitialized();
}

// A product needs an entry in the store under its Sku as well as one in the server's list;
// otherwise it gets no row.
bool Offered(const ShopProductData& product) {
    const PurchaseManager* purchases = PurchaseManager::Instance();
    return purchases && purchases->GetProduct(product.Sku).has_value();
}

// The negative test comes first because a cast of -1 to size_t gives a huge number. An index out
// of range yields a null sprite.
template <class T>
std::shared_ptr<platform::render::Sprite> IconAt(const T& icons, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= icons.size()) return nullptr;
    return icons[static_cast<std::size_t>(index)];
}

}  // namespace

void ModalAssetShop::Describe(platform::scene::Schema<ModalAssetShop>& s) {
    s.Asset("m_RubyIcons", &ModalAssetShop::m_RubyIcons);
    s.Asset("m_TicketIcons", &ModalAssetShop::m_TicketIcons);
    s.Field("m_itemSpacing", &ModalAssetShop::m_itemSpacing);
    s.Method("OnClickRuby", &ModalAssetShop::OnClickRuby);
    s.Method("OnClickTicket", &ModalAssetShop::OnClickTicket);
    for (const char* child : {"TabContainer", TAB_RUBY, TAB_TICKET, "Content", "ProductItem", "AssetInfoRuby",
                              "AssetInfoTicket", "ToastPopup", "ShopBuyComplete"})
        s.RequiresChild(child);
}

void ModalAssetShop::Init() {
    // The earlier shop is hidden before this one takes over the instance and sets the override. If
    // its OnFinal runs inside Hide, the value it writes is replaced below; if it runs later, the
    // instance check there stops it from writing.
    if (ModalAssetShop* other = instance.Get(); other && other != this) other->Hide();
    instance = platform::Ref<ModalAssetShop>(this);
    TRUIModal::Init();
    // With the tab forgotten, the next build is not skipped as a repeat of the one shown last
    // time.
    currentTab.reset();
    ModalFacade::overrideBackHidingModals = BackHidingOverride::FALSE;
    Remap();
    // Each counter shows its own currency, whatever its template says.
    if (m_assetInfoRuby) m_assetInfoRuby->SetRubyFlag(true);
    if (m_assetInfoTicket) m_assetInfoTicket->SetRubyFlag(false);
    // The row template has to sit outside "Content", as everything below that object is destroyed
    // here and at each list build.
    if (m_listContent) SceneHelpers::DestroyChildren(*m_listContent);
    // Init can run again on the same object; the flag keeps the listeners from being added twice,
    // which would handle each click or tab change twice.
    if (!m_bound) {
        m_bound = true;
        platform::Ref<ModalAssetShop> self(this);
        if (m_tabGroup) {
            for (Toggle* toggle : ToggleGroupAccess::GetToggles(*m_tabGroup)) {
                platform::Ref<Toggle> bound(toggle);
                toggle->OnValueChanged.Add([self, bound](bool) {
                    if (self && bound) self->OnToggleValueChange(*bound);
                });
            }
        }
        // The template's close control.
        if (auto* close = SceneHelpers::Child<platform::ui::Button>(&GetTransform(), "BtnHide", true)) {
            close->OnClick.Add([self] {
                if (self) self->Hide();
            });
        }
    }
    if (m_itemTemplate) m_itemTemplate->GetGameObject().SetActive(false);
    if (m_toast) m_toast->GetGameObject().SetActive(false);
    SetupBuyCompleteDialog();
}

// Looks every part up by object name. A part the template lacks leaves an empty reference, which
// is why the users of these members test them first.
void ModalAssetShop::Remap() {
    Transform* root = &GetTransform();
    m_tabGroup = platform::Ref<platform::ui::ToggleGroup>(
        SceneHelpers::Child<platform::ui::ToggleGroup>(root, "TabContainer", true));
    m_tabRuby = platform::Ref<Transform>(SceneHelpers::Child(root, TAB_RUBY, true));
    m_tabTicket = platform::Ref<Transform>(SceneHelpers::Child(root, TAB_TICKET, true));
    m_listContent = platform::Ref<Transform>(SceneHelpers::Child(root, "Content", true));
    m_itemTemplate = platform::Ref<AssetShopProductItem>(
        SceneHelpers::Child<AssetShopProductItem>(root, "ProductItem", true));
    m_assetInfoRuby = platform::Ref<AssetInfo>(SceneHelpers::Child<AssetInfo>(root, "AssetInfoRuby", true));
    m_assetInfoTicket =
        platform::Ref<AssetInfo>(SceneHelpers::Child<AssetInfo>(root, "AssetInfoTicket", true));
    m_toast = platform::Ref<AssetShopToastPopup>(
        SceneHelpers::Child<AssetShopToastPopup>(root, "ToastPopup", true));
}

// The dialog is initialised once per Init and hidden straight away; it waits for
// Open_ShopBuyCompleteDialog.
void ModalAssetShop::SetupBuyCompleteDialog() {
    auto* dialog = SceneHelpers::Child<AssetShopBuyCompleteDialog>(&GetTransform(), "ShopBuyComplete", true);
    m_shopBuyCompleteDialog = platform::Ref<AssetShopBuyCompleteDialog>(dialog);
    if (!dialog) return;
    TRUIManager::InitialiseUI(*dialog, nullptr, nullptr);
    dialog->Hide();
}

void ModalAssetShop::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalAssetShop::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
    if (m_shopBuyCompleteDialog) m_shopBuyCompleteDialog->Resume();
}

// All tabs are turned off first so that the SelectTab call in InitComponent is a change from off
// to on, and it is that change event which builds the list.
void ModalAssetShop::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    // Off-events build nothing (OnToggleValueChange takes only toggles turned on).
    if (m_tabGroup) m_tabGroup->SetAllTogglesOff(true);
    // The action keeps its own handle on the data and looks "onActivity" up when it is called. A
    // missing, wrongly typed or empty entry makes the call do nothing.
    const UIData shopData = data;
    activityAction = [shopData] {
        UIAction onActivity;
        if (ui_data::TypedOf(shopData, "onActivity", onActivity) == ui_data::Read::Value && onActivity)
            onActivity();
    };
    // The answer may come after the modal is gone, so the callback tests the reference before
    // using it.
    platform::Ref<ModalAssetShop> self(this);
    EnsureShopProducts(
        [self] {
            if (self) self->InitComponent();
        },
        nullptr);
}

// With a ready store onReady runs inside this call; without a server client onFailed does.
// Otherwise both are handed to the request, so callers must cope with an immediate as well as a
// later answer. Either callback may be empty.
void ModalAssetShop::EnsureShopProducts(std::function<void()> onReady, std::function<void()> onFailed) {
    if (StoreReady()) {
        if (onReady) onReady();
        return;
    }
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("ModalAssetShop: no server client to ask for the shop products");
        if (onFailed) onFailed();
        return;
    }
    api->RequestShopProduct(std::move(onReady), std::move(onFailed));
}

void ModalAssetShop::InitComponent() {
    // Inside the shop the counters' add buttons switch tabs instead of opening another shop.
    platform::Ref<ModalAssetShop> self(this);
    for (auto [counter, ruby] :
         {std::pair{m_assetInfoRuby.Get(), true}, std::pair{m_assetInfoTicket.Get(), false}}) {
        auto* add =
            counter ? SceneHelpers::Child<platform::ui::Button>(&counter->GetTransform(), "BtnAssetAdd", true)
                    : nullptr;
        if (!add) continue;
        // Clearing removes the handler that the counter came with, and also keeps a second run
        // from stacking handlers.
        add->OnClick.Clear();
        // The init-capture is needed because ruby is a structured binding, which a lambda cannot
        // capture plainly before C++20.
        add->OnClick.Add([self, ruby = ruby] {
            if (self) self->SelectTab(ruby);
        });
    }
    if (!data) {
        SelectTab(true);
        return;
    }
    // Only the exact text "ticket" opens the ticket tab; a missing entry or any other value opens
    // the ruby tab.
    bool ruby = true;
    if (const std::any* tab = ui_data::Find(data, "tab")) {
        const std::string value = ui_data::AsText(*tab);
        Log::Info("DATA_TAB: {}", value);
        ruby = value != "ticket";
    }
    SelectTab(ruby);
    // The presence of "not_enough" is enough, its value is not read; the message follows the tab
    // chosen above.
    if (ui_data::Find(data, "not_enough") && m_toast)
        m_toast->Open(
            MasterDataManager::Localised(ruby ? "GSD17_NOT_ENOUGH_RUBIES" : "GSD17_NOT_ENOUGH_TICKETS"));
}

Toggle* ModalAssetShop::TabToggle(bool isRuby) const {
    const Transform* tab = isRuby ? m_tabRuby.Get() : m_tabTicket.Get();
    return tab ? tab->GetGameObject().GetComponent<Toggle>() : nullptr;
}

// Only turns the toggle on; the list follows through OnToggleValueChange.
void ModalAssetShop::SelectTab(bool isRuby) {
    if (Toggle* toggle = TabToggle(isRuby)) toggle->SetIsOn(true);
}

// Switching tabs can raise one event for the tab going off and one for the tab going on; only the
// latter builds. The toggle's object name serves as the tab key, so it has to match TAB_RUBY or
// TAB_TICKET for the list to be filtered.
void ModalAssetShop::OnToggleValueChange(Toggle& toggle) {
    if (!toggle.IsOn()) return;
    const std::string name = toggle.GetGameObject().Name();
    Log::Info("OnTabChange: {}", name);
    LoadListItem(name);
}

void ModalAssetShop::LoadListItem(const std::string& tabName) { BuildList(tabName, true); }

void ModalAssetShop::BuildList(const std::string& tabName, bool logSelection) {
    // Selecting the tab already shown does nothing; a caller that wants a rebuild must reset
    // currentTab first, as Update does.
    if (currentTab && !currentTab->empty() && *currentTab == tabName) return;
    currentTab = tabName;
    // Recorded before the early return below, so a build that found no product list is also
    // repeated by Update if the store was not ready at the time.
    m_builtWithoutStore = !StoreReady();
    if (m_listContent) SceneHelpers::DestroyChildren(*m_listContent);

    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->ShopProductResponseData || !master->ShopProductResponseData->ProductList) {
        Log::Warning("ProductOthersList is null");
        return;
    }
    // Stays empty for a tab name that is neither of the two: products of both currencies are then
    // listed, and neither the logged currency nor the menu log is touched.
    std::optional<std::int32_t> group;
    if (tabName == TAB_RUBY) {
        group = AssetGroup::Ruby;
        ServerLogContext::Purches = CurrencyKind::Ruby;
        if (logSelection) ServerLogger::LogMenuSelect(MenuSelectKind::PurchaseRuby);
    } else if (tabName == TAB_TICKET) {
        group = AssetGroup::Ticket;
        ServerLogContext::Purches = CurrencyKind::Ticket;
        if (logSelection) ServerLogger::LogMenuSelect(MenuSelectKind::PurchaseTicket);
    }
    // A copy: a row's creation may run code that asks for the lists again.
    const std::vector<ShopProductData> products = *master->ShopProductResponseData->ProductList;
    // Counts only the products that pass the filters, so the rows have no gaps: ruby, ticket, ruby
    // on the ruby tab gives the indices 0 and 1.
    int index = 0;
    for (const ShopProductData& product : products) {
        if (group && product.AssetGroupId != *group) continue;
        if (product.AssetGroupId != AssetGroup::Ruby && product.AssetGroupId != AssetGroup::Ticket) continue;
        if (!Offered(product)) continue;
        CreateProductItem(AssetShopProductItem::PARAM_PRODUCT, product, index);
        ++index;
    }
}

// Each row gets a data map of its own, with the value under the given key and, when there is one,
// the shop's activity action. Null is returned when no usable row could be made.
AssetShopProductItem* ModalAssetShop::CreateProductItem(const std::string& key, std::any value, int index) {
    if (!m_itemTemplate || !m_listContent) {
        Log::Error("ModalAssetShop: no \"ProductItem\" row or \"Content\" list in the template");
        return nullptr;
    }
    auto itemData = std::make_shared<UIDataMap>();
    (*itemData)[key] = std::move(value);
    if (activityAction) (*itemData)["onActivity"] = UIAction(activityAction);
    auto made = platform::scene::CloneTree(m_itemTemplate->GetGameObject(), m_listContent.Get());
    if (!made) return nullptr;
    platform::scene::GameObject& row = **made;
    row.SetName(std::string("ProductItem") + std::to_string(index));
    // Rows stack downwards from the template's place, one row and one gap apart.
    if (auto* rect = row.GetTransform().AsRect()) {
        // With a template at y -10, a height of 100 and a spacing of 20, the step is 120. Row 2
        // lands at -250 and needs a content height of 10 + 3 * 120 = 370, which includes the gap
        // after it. The content is only ever enlarged here.
        const glm::vec2 at = rect->AnchoredPosition();
        const float step = rect->SizeDelta().y + m_itemSpacing;
        rect->SetAnchoredPosition({at.x, at.y - step * static_cast<float>(index)});
        if (auto* content = m_listContent->AsRect()) {
            const float needed = -at.y + step * static_cast<float>(index + 1);
            if (content->SizeDelta().y < needed) content->SetSizeDelta({content->SizeDelta().x, needed});
        }
    }
    auto* item = row.GetComponent<AssetShopProductItem>();
    if (!item) return nullptr;
    // Parent and ItemIndex are set after this call, so code that runs during the row's
    // initialisation cannot rely on them.
    TRUIManager::InitialiseUI(*item, std::move(itemData), nullptr);
    item->Parent = platform::Ref<ModalAssetShop>(this);
    item->ItemIndex = index;
    return item;
}

// Reads the rows from the content's children in their order there, skipping children without the
// item component.
std::vector<AssetShopProductItem*> ModalAssetShop::Items() const {
    std::vector<AssetShopProductItem*> out;
    if (!m_listContent) return out;
    for (int i = 0; i < m_listContent->ChildCount(); ++i)
        if (auto* item = m_listContent->GetChild(i).GetGameObject().GetComponent<AssetShopProductItem>())
            out.push_back(item);
    return out;
}

std::shared_ptr<platform::render::Sprite> ModalAssetShop::GetRubyIcon(int index) const {
    return IconAt(m_RubyIcons, index);
}

std::shared_ptr<platform::render::Sprite> ModalAssetShop::GetTicketIcon(int index) const {
    return IconAt(m_TicketIcons, index);
}

void ModalAssetShop::Open_ShopBuyCompleteDialog(bool isRuby, std::function<void()> onClose) {
    if (AssetShopBuyCompleteDialog* dialog = m_shopBuyCompleteDialog.Get()) {
        dialog->Open(isRuby, std::move(onClose));
        return;
    }
    // No dialog in the template: nothing waits for a close.
    if (onClose) onClose();
}

void ModalAssetShop::Update() {
    TRUIModal::Update();
    // A list built before the store was ready lists nothing; built again once it is.
    if (!m_builtWithoutStore || !currentTab || !StoreReady()) return;
    // The name is copied before the reset, which is needed because BuildList returns early for the
    // current tab. BuildList also refreshes m_builtWithoutStore, so this does not repeat each
    // frame, and passing false keeps the player's one selection from being logged twice.
    const std::string tab = *currentTab;
    currentTab.reset();
    Log::Info("ModalAssetShop: the store is ready; {} is built again", tab);
    BuildList(tab, false);
}

void ModalAssetShop::OnFinal() {
    // A shop that took over from this one keeps its own setting.
    if (!instance || instance.Get() == this)
        ModalFacade::overrideBackHidingModals = BackHidingOverride::DISABLED;
    TRUIModal::OnFinal();
}

void ModalAssetShop::OnDestroy() {
    // A shop that has already been replaced fails this test, so its destruction leaves the newer
    // shop's instance and override alone.
    if (instance.Get() == this) {
        instance.Reset();
        // Destroyed without closing (its scene unloaded): the other modals hide as usual again.
        ModalFacade::overrideBackHidingModals = BackHidingOverride::DISABLED;
    }
    TRUIModal::OnDestroy();
}

}  // namespace game
