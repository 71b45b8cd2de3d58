// The present modal through its template, headless: the tab the data asks for, one dialog at a
// time, each currency's own amount, the send button following the balance, the close controls,
// and the sending indicator's report.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/ModalPresent.h"
#include "groupplay/PresentAssetItem.h"
#include "groupplay/PresentPickerItem.h"
#include "groupplay/PresentSendingAnimItem.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/UIDataValues.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalPresent;
using game::PresentAssetItem;
using platform::drive::UiQuery;

// The user status as a server reply would store it.
void SetBalance(int rubies, int tickets) {
    auto* user = game::UserDataManager::Instance();
    game::UserProfileRecord status = std::move(user->UserStatus());
    status.Ruby = rubies;
    status.Ticket = tickets;
    user->UserStatus(std::move(status));
}

class PresentModalTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        SetBalance(50, 5);
    }
    // Opens the modal with "tab" set to `tab` (no data for null) and lets the tab selection run.
    ModalPresent* Open(const char* tab) {
        game::UIData args;
        if (tab) {
            args = std::make_shared<game::UIDataMap>();
            (*args)["tab"] = std::string(tab);
        }
        auto* modal = game::ModalFacade::ShowModal<ModalPresent>(game::ModalPrefabTable::MODAL_PRESENT(),
                                                                 std::move(args), nullptr, true);
        Frames(2);
        return modal;
    }
    static std::string Amount() { return UiQuery::TextOf("TextPresentNum").value_or("<none>"); }
    static std::string Owned() { return UiQuery::TextOf("AssetInfo/TextAssetNum").value_or("<none>"); }
    static bool IsOn(const char* tab) {
        auto* object = UiQuery::Find(tab);
        auto* toggle = object ? object->GetComponent<platform::ui::Toggle>() : nullptr;
        return toggle && toggle->IsOn();
    }
    static platform::ui::Button* SendButton() {
        auto* object = UiQuery::Find("BtnSend");
        return object ? object->GetComponent<platform::ui::Button>() : nullptr;
    }
    // The shop's arguments, as a map the data readers take.
    static game::UIData shopData(game::ModalAssetShop& shop) {
        auto copy = std::make_shared<game::UIDataMap>();
        for (const auto& key : shop.Data().Keys())
            if (auto value = shop.Data().GetItem(key)) (*copy)[key] = *value;
        return copy;
    }
    // The alpha of the send button's label, a graphic below the button.
    static float SendLabelAlpha() {
        auto* label = UiQuery::Find("BtnSend/Label");
        auto* text = label ? label->GetComponent<platform::ui::Text>() : nullptr;
        return text ? text->GetColor().a : -1.0f;
    }
};

// "ticket" selects the ticket tab; "ruby", any other value or no data the ruby tab. Each shows
// its currency's first amount, and a given tab is logged.
TEST_F(PresentModalTest, TheDataChoosesTheTab) {
    const struct {
        const char* tab;  // null: no data
        bool ticket;
        const char* amount;
    } cases[] = {
        {"ticket", true, "1"},   {"ruby", false, "10"},  {"RUBY", false, "10"},
        {"Ticket", false, "10"}, {nullptr, false, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab ? c.tab : "<no data>");
        Log().Clear();
        ModalPresent* modal = Open(c.tab);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(IsOn("TabTicket"), c.ticket);
        EXPECT_EQ(IsOn("TabRuby"), !c.ticket);
        ASSERT_NE(modal->Panel(), nullptr);
        EXPECT_EQ(modal->Panel()->IsRuby(), !c.ticket);
        EXPECT_EQ(Amount(), c.amount);
        EXPECT_EQ(UiQuery::IsActive("ImageAssetTicket"), c.ticket);
        EXPECT_EQ(UiQuery::IsActive("ImageAssetRuby"), !c.ticket);
        const std::string logged = c.tab ? std::string("DATA_TAB: ") + c.tab : "DATA_TAB: ";
        EXPECT_EQ(Log().Contains(logged), c.tab != nullptr) << Log().Tail();
        EXPECT_FALSE(UiQuery::IsActive("PanelPicker")) << "the picker starts hidden";
        EXPECT_FALSE(UiQuery::IsActive("PresentComplete")) << "the sent page starts hidden";
        modal->Close();
        Frames(2);
        EXPECT_EQ(ModalPresent::Instance(), nullptr);
    }
}

// A second dialog closes the first; the static instance follows the open one.
TEST_F(PresentModalTest, ASecondDialogClosesTheFirst) {
    ModalPresent* first = Open("ruby");
    ASSERT_NE(first, nullptr);
    platform::Ref<ModalPresent> firstRef(first);
    ModalPresent* second = Open("ticket");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstRef) << "the first is gone";
    EXPECT_EQ(ModalPresent::Instance(), second);
    EXPECT_EQ(ModalCount(), 1);
}

// Switching the currency keeps each one's chosen amount: 10 rubies and 1 ticket at first, an
// amount picked for tickets comes back with the ticket tab. A tab change hides an open picker.
TEST_F(PresentModalTest, EachCurrencyKeepsItsAmount) {
    ModalPresent* modal = Open("ruby");
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Amount(), "10");
    ASSERT_TRUE(TapObject("TabTicket"));
    Step();
    EXPECT_EQ(Amount(), "1");

    // The drum opened at 1 moved up by one row picks 2.
    ASSERT_TRUE(TapObject("BtnPicker"));
    Step();
    game::PresentPickerItem* picker = modal->Picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(UiQuery::IsActive("PanelPicker"));
    EXPECT_EQ(picker->SelectedValue(), 1);
    picker->Content()->SetAnchoredPosition({0, picker->RowHeight()});
    Frames(3);
    EXPECT_EQ(picker->SelectedValue(), 2);
    ASSERT_TRUE(TapObject("BtnDone"));
    Step();
    EXPECT_FALSE(UiQuery::IsActive("PanelPicker")) << "Done puts the picker away";
    EXPECT_EQ(Amount(), "2");

    ASSERT_TRUE(TapObject("TabRuby"));
    Step();
    EXPECT_EQ(Amount(), "10");
    ASSERT_TRUE(TapObject("BtnPicker"));
    Step();
    ASSERT_TRUE(UiQuery::IsActive("PanelPicker"));
    EXPECT_EQ(picker->SelectedValue(), 10) << "the drum opens at the shown amount";
    modal->TabTicketToggle()->SetIsOn(true);
    Step();
    EXPECT_FALSE(UiQuery::IsActive("PanelPicker")) << "a tab change hides the picker";
    EXPECT_EQ(Amount(), "2");
    EXPECT_EQ(modal->Panel()->RubyPresentNum(), 10);
    EXPECT_EQ(modal->Panel()->TicketPresentNum(), 2);
}

// The send button is enabled exactly while the owned balance covers the amount; disabled, the
// graphics below it take the disabled colour's alpha, and a raised balance enables it on the
// next frame.
TEST_F(PresentModalTest, ABalanceBelowTheAmountDisablesSend) {
    ASSERT_NE(Open("ruby"), nullptr);
    platform::ui::Button* send = SendButton();
    ASSERT_NE(send, nullptr);
    const float normal = send->NormalColor().a, disabled = send->DisabledColor().a;
    ASSERT_NE(normal, disabled) << "the template's colours must tell the states apart";
    const struct {
        int rubies;
        bool enabled;
    } cases[] = {{50, true}, {9, false}, {10, true}, {0, false}, {11, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rubies);
        SetBalance(c.rubies, 5);
        Step();
        EXPECT_EQ(Owned(), std::to_string(c.rubies));
        EXPECT_EQ(send->Interactable(), c.enabled);
        EXPECT_FLOAT_EQ(SendLabelAlpha(), c.enabled ? normal : disabled);
        auto* image = send->GetGameObject().GetComponent<platform::ui::Graphic>();
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f) << "the button's own graphic keeps its colour";
    }
    // The ticket tab shows and compares the ticket balance.
    SetBalance(0, 1);
    ASSERT_TRUE(TapObject("TabTicket"));
    Step();
    EXPECT_EQ(Owned(), "1");
    EXPECT_TRUE(send->Interactable());
}

// The counter's add button opens the shop on the shown currency's tab, with its header; the
// panel's add puts the picker away first.
TEST_F(PresentModalTest, TheAddButtonOpensTheShopOnTheShownCurrency) {
    ModalPresent* modal = Open("ticket");
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(TapObject("BtnAssetAdd"));
    Frames(2);
    auto* shop = game::ModalFacade::FindOpenModal<game::ModalAssetShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(game::ui_data::TextOf(shopData(*shop), "tab"), "ticket");
    EXPECT_EQ(game::ui_data::TextOf(shopData(*shop), "showHeader"), "True");
    shop->Hide();
    Frames(2);

    // The picker lies over the counter; an add asked while it is open puts it away.
    modal->Panel()->OnClickPicker();
    Step();
    ASSERT_TRUE(UiQuery::IsActive("PanelPicker"));
    modal->Panel()->OnClickAddAsset();
    Frames(2);
    EXPECT_FALSE(UiQuery::IsActive("PanelPicker"));
}

// SetButtonEnabled touches only the active graphics below the button.
TEST_F(PresentModalTest, SetButtonEnabledLeavesInactiveGraphicsAlone) {
    auto& buttonObject = CreateObject("Button", true);
    auto& button = buttonObject.AddComponent<platform::ui::Button>();
    auto& own = buttonObject.AddComponent<platform::ui::Image>();
    auto& shown =
        CreateObject("Shown", true, &buttonObject.GetTransform()).AddComponent<platform::ui::Image>();
    auto& hiddenObject = CreateObject("Hidden", true, &buttonObject.GetTransform());
    auto& hidden = hiddenObject.AddComponent<platform::ui::Image>();
    hiddenObject.SetActive(false);
    shown.SetColor({0.2f, 0.4f, 0.6f, 1});
    PresentAssetItem::SetButtonEnabled(button, false);
    EXPECT_FALSE(button.Interactable());
    EXPECT_FLOAT_EQ(shown.GetColor().a, button.DisabledColor().a);
    EXPECT_FLOAT_EQ(shown.GetColor().g, 0.4f) << "red, green and blue stay";
    EXPECT_FLOAT_EQ(hidden.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(own.GetColor().a, 1.0f);
    PresentAssetItem::SetButtonEnabled(button, true);
    EXPECT_TRUE(button.Interactable());
    EXPECT_FLOAT_EQ(shown.GetColor().a, button.NormalColor().a);
}

// The panel's cancel control closes the dialog, and so does OK on the sent page; a tap on the
// backdrop leaves it open.
TEST_F(PresentModalTest, CancelAndOkCloseTheDialog) {
    ASSERT_NE(Open("ruby"), nullptr);
    TapScreen({20, 20});  // the backdrop, outside the dialog
    Frames(2);
    EXPECT_NE(game::ModalFacade::FindOpenModal<ModalPresent>(), nullptr) << "the backdrop keeps it";
    ASSERT_TRUE(TapObject("BtnCancel"));
    Frames(2);
    EXPECT_EQ(game::ModalFacade::FindOpenModal<ModalPresent>(), nullptr);
    EXPECT_EQ(ModalCount(), 0);

    ModalPresent* modal = Open("ticket");
    ASSERT_NE(modal, nullptr);
    modal->Panel()->CallbackSendingAnimFinish(true);
    Step();
    EXPECT_TRUE(UiQuery::IsActive("PresentComplete"));
    EXPECT_TRUE(UiQuery::IsActive("Img_PresentComp_Ticket"));
    EXPECT_FALSE(UiQuery::IsActive("Img_PresentComp_Ruby"));
    EXPECT_FALSE(UiQuery::IsActive("TabContainer"));
    EXPECT_FALSE(UiQuery::IsActive("PanelHideInAnim"));
    ASSERT_TRUE(TapObject("BtnOk"));
    Frames(2);
    EXPECT_EQ(game::ModalFacade::FindOpenModal<ModalPresent>(), nullptr);
}

// The sending indicator: the owner's SEND_SUCCESS shows the completion panel and reports true,
// SEND_FAILURE reports false; Resume of an indicator left mid-state reports at once and rests.
TEST_F(PresentModalTest, TheSendingIndicatorReportsItsOutcome) {
    auto& root = CreateObject("Indicator", true);
    auto& sendingPanel = CreateObject("PresentSending", true, &root.GetTransform());
    auto& completePanel = CreateObject("PresentComplete", true, &root.GetTransform());
    auto& text =
        CreateObject("TextPresentSending", true, &root.GetTransform()).AddComponent<platform::ui::Text>();
    auto& item = root.AddComponent<game::PresentSendingAnimItem>();
    item.Init();
    std::vector<bool> reports;
    const auto record = [&reports](bool sent) { reports.push_back(sent); };

    item.Open(record);
    Step();
    EXPECT_EQ(item.State(), game::PresentSendState::SENDING);
    EXPECT_TRUE(sendingPanel.ActiveSelf());
    EXPECT_FALSE(completePanel.ActiveSelf());
    EXPECT_EQ(text.Content(), game::MasterDataManager::Localised(game::PresentSendingAnimItem::SendingKey));
    Frames(3);
    EXPECT_TRUE(reports.empty()) << "it waits for its owner";
    item.SetState(game::PresentSendState::SEND_SUCCESS);
    Frames(2);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_FALSE(sendingPanel.ActiveSelf());
    EXPECT_TRUE(completePanel.ActiveSelf());
    EXPECT_EQ(item.State(), game::PresentSendState::NONE);

    item.Open(record);
    Step();
    item.SetState(game::PresentSendState::SEND_FAILURE);
    Frames(2);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));

    item.SetState(game::PresentSendState::SEND_SUCCESS);
    item.Resume();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(item.State(), game::PresentSendState::NONE);
    item.Resume();
    EXPECT_EQ(reports.size(), 3u) << "at rest it reports nothing";
}

// With nobody to give to, a tap on send asks the server nothing and
// the panel stays at its input: showing the sent page would tell of a present that never went.
class PresentSendTest : public PresentModalTest {
protected:
    void SetUp() override {
        PresentModalTest::SetUp();
        ServeApiFrom(Server, *m_managers);
        game::DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = Game().PackageName;
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        Step();
    }
    std::size_t PresentCalls() {
        std::size_t n = 0;
        for (const auto& request : Server.Requests("/api"))
            if (request.Body.find("060007") != std::string::npos) ++n;
        return n;
    }
    standin::StandinServer Server;
};

TEST_F(PresentSendTest, NoPartnerOrNoDramaSendsNothing) {
    const struct {
        const char* name;
        bool groupManager;  // a group manager without a room connection
    } cases[] = {{"no group play", false}, {"not connected", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.groupManager && !game::GroupScenarioManager::Instance())
            CreateObject("Group").AddComponent<game::GroupScenarioManager>();
        Log().Clear();
        ModalPresent* modal = Open("ruby");
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(TapObject("BtnSend"));
        Frames(10);
        EXPECT_TRUE(Log().Contains("RequestPresentAsset partnerMatchingIdentifier none")) << Log().Tail();
        EXPECT_EQ(PresentCalls(), 0u);
        EXPECT_TRUE(UiQuery::IsActive("PanelHideInAnim")) << "still the input";
        EXPECT_TRUE(UiQuery::IsActive("TabContainer"));
        EXPECT_FALSE(UiQuery::IsActive("PresentComplete"));
        EXPECT_FALSE(UiQuery::IsActive("BtnOk"));
        EXPECT_EQ(game::UserDataManager::Instance()->UserStatus().Ruby, 50);
        modal->Close();
        Frames(2);
    }
}

}  // namespace

namespace {

// The dialog reads well on phone screens at input, with the drum open, and on the sent page: every
// text fits its rect and lies on the screen, and no two texts or buttons overlap (the full-screen
// backdrop aside, and the drum laid over the panel it covers).
class PresentModalLayout : public ui_test::OutGameUITest,
                           public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    PresentModalLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
    void ExpectReadable(const char* name) {
        platform::scene::GameObject* object = UiQuery::Find(name);
        ASSERT_NE(object, nullptr) << name;
        ui_test::ExpectTemplateReadable(*object, ui_test::ScreenRectOf(GetParam()));
    }
};

TEST_P(PresentModalLayout, TheDialogReadsWell) {
    SetBalance(1234, 0);
    auto* modal = game::ModalFacade::ShowModal<ModalPresent>(game::ModalPrefabTable::MODAL_PRESENT(), nullptr,
                                                             nullptr, true);
    ASSERT_NE(modal, nullptr);
    Frames(2);
    ExpectReadable("Dialog");
    modal->Panel()->OnClickPicker();
    Step();
    ExpectReadable("PanelPicker");
    modal->Picker()->GetGameObject().SetActive(false);
    modal->Panel()->CallbackSendingAnimFinish(true);
    Step();
    ExpectReadable("Dialog");
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, PresentModalLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
