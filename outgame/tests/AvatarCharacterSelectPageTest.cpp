// The character page on two devices in one room: both adopt the first player's draw of default
// names and start on different characters; the same character on both sends both back to Ready
// with the duplicate dialog, different ones take both to the look page; a reopened page draws
// nothing new and comes back to the character chosen before. The partner's published list and
// character index are checked before use.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/MasterDataManager.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "outgame/AvatarCharacterSelectPageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/tests/AvatarDevices.h"
#include "ui/AvatarCharacterScrollRect.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"

namespace {

using namespace avatar_test;
using game::AvatarCharacterSelectPageWindow;
using game::testing::DeliveryFrames;

constexpr const char* kPage = "Windows/AvatarCharacterSelectPage";
constexpr const char* kStylePage = "Windows/AvatarCharacterSelectStylePage";
// A's page stands under the UI manager, so its button can be tapped by path. B's page stands on
// B's own root, and the tests call its OnClickNext directly instead.
constexpr const char* kNextOnA = "Windows/AvatarCharacterSelectPage/BtnOnClickNext";

// Both devices run in one process and share one modal manager, so the modal helpers see the
// dialogs of A and B together, while the pages are looked up for one device at a time.
class CharacterSelectPage : public AvatarDevicesTest {
protected:
    // Gives null while no such window is found or when it has another type. Polling code passes
    // the result through Settled, which accepts null.
    AvatarCharacterSelectPageWindow* PageA() const {
        return dynamic_cast<AvatarCharacterSelectPageWindow*>(game::UIManager::FindWindow(kPage));
    }
    AvatarCharacterSelectPageWindow* PageB() const { return b.Page<AvatarCharacterSelectPageWindow>(kPage); }
    // A null page counts as not settled, so this can be polled before the window exists. Drawn
    // names are not enough by themselves: the set-up must have ended too, since the tests then
    // compare the agreed lists.
    static bool Settled(const AvatarCharacterSelectPageWindow* page) {
        return page && page->DefaultNamesDrawn() && !page->IsSettingUpDefaultNames();
    }
    // Both devices open the page and agree on the names.
    void BothOnThePage() {
        // The devices meet before either gets a screen. A's screen goes under the UI manager and
        // B's on its own root, which is where PageA and PageB look. ASSERT_TRUE returns without a
        // value on failure, so this helper has to stay void.
        MeetAB();
        AddScreen(a, "A", Pages::OnUIManager);
        AddScreen(b, "B", Pages::OnOwnRoot);
        ASSERT_TRUE(RunUntil([&] { return Settled(PageA()) && Settled(PageB()); }, 4 * DeliveryFrames));
    }
    // Counts the open message dialogs with this title across both devices, so one dialog on each
    // gives 2. A dialog that is already closing is left out.
    int MessagesTitled(const std::string& title) {
        int n = 0;
        for (const auto& [order, entry] : m_manager->Modals().Entries()) {
            auto* message = dynamic_cast<game::ModalMessage*>(entry.ui.Get());
            if (!message || message->IsClosing() || !entry.data) continue;
            const auto found = entry.data->find(game::ModalMessage::PARAM_TITLE_TEXT);
            // The pointer form of any_cast gives null for a value of another type instead of
            // throwing, so an entry whose title is missing or no string is just not counted.
            const auto* text =
                found == entry.data->end() ? nullptr : std::any_cast<std::string>(&found->second);
            if (text && *text == title) ++n;
        }
        return n;
    }
    bool Waiting() { return game::ModalFacade::IsActiveModal<game::ModalWaitingScenario>(); }
    static std::string Text(const char* key) { return game::MasterDataManager::Instance()->I18N(key); }
};

TEST_F(CharacterSelectPage, BothDevicesAdoptTheFirstPlayersDrawAndStartOnDifferentCharacters) {
    BothOnThePage();
    // The list has one entry per carousel item, wrap-around copies included, so it is longer than
    // the number of characters: two characters give four entries.
    const auto names = PageA()->DefaultNameIndexes();
    ASSERT_EQ(names.size(), PageA()->OwnDraw().size());
    ASSERT_GE(names.size(), 3u) << "the characters with their wrap-around copies";
    EXPECT_EQ(names, PageA()->OwnDraw()) << "A comes first in the table and publishes its own draw";
    EXPECT_EQ(PageB()->DefaultNameIndexes(), names) << "B adopts it item by item";
    EXPECT_TRUE(RunUntil([&] { return !Waiting(); }, 60)) << "the waiting modals go";
    // B entered first, so it holds the lower actor number and starts on the first character.
    EXPECT_TRUE(RunUntil(
        [&] {
            // The lower actor number gets character 0 and the other device character 1, so the two
            // do not collide before anyone has chosen.
            return b.screen->SelfAvatarSetting().avatarIndex == 0 &&
                   a.screen->SelfAvatarSetting().avatarIndex == 1;
        },
        10));
    // The local choice carries the agreed name of the centred item.
    const auto& itemsB = PageB()->DefaultNameIndexes();
    // The search starts at B's own root, which keeps A's carousel out of the result.
    const auto* carouselB =
        b.root->GetGameObject().GetComponentInChildren<game::AvatarCharacterScrollViewItem>();
    ASSERT_NE(carouselB, nullptr);
    // This is the position among the carousel items, not the character number. It is checked
    // against zero before the cast to size_t, which would turn -1 into a huge index.
    const int page = carouselB->ScrollRect()->hIndex();
    ASSERT_GE(page, 0);
    // The name list runs parallel to the items, so it is read with the carousel position and not
    // with avatarIndex.
    EXPECT_EQ(b.screen->SelfAvatarSetting().defaultNameIndex, itemsB[static_cast<std::size_t>(page)]);
    EXPECT_EQ(a.screen->SelfAvatarLooksID(), 1);
}

TEST_F(CharacterSelectPage, TheSameCharacterOnBothSendsBothBackAndTheNextNextStartsOver) {
    BothOnThePage();
    auto* carouselA = PageA()->GetGameObject().GetComponentInChildren<game::AvatarCharacterScrollViewItem>();
    ASSERT_NE(carouselA, nullptr);
    // B starts on character 0, so moving A there from its starting character 1 sets up the clash.
    carouselA->SetAvatarIndex(0);
    // The setting follows the carousel with a delay. Next is pressed once the setting shows
    // character 0, or the comparison could still run with A's old choice.
    ASSERT_TRUE(RunUntil([&] { return a.screen->SelfAvatarSetting().avatarIndex == 0; }, 10));

    ASSERT_TRUE(TapObject(kNextOnA));
    Frames(DeliveryFrames);
    EXPECT_TRUE(PageA()->IsWaitingForPartner()) << "A waits behind the waiting modal for B's Next";
    EXPECT_TRUE(Waiting());
    PageB()->OnClickNext();
    // Both pages have to stop waiting, because each device compares the two characters for itself.
    ASSERT_TRUE(RunUntil([&] { return !PageA()->IsWaitingForPartner() && !PageB()->IsWaitingForPartner(); },
                         6 * DeliveryFrames));
    EXPECT_EQ(MessagesTitled(Text("GSD06_DLG_3A_TITLE")), 2) << "both devices show the dialog";
    // The return to Ready goes through a queue on each screen. The local states are read once both
    // queues are empty; before that they could still show the earlier step.
    ASSERT_TRUE(
        RunUntil([&] { return a.screen->IsSyncStateQueueEmpty() && b.screen->IsSyncStateQueueEmpty(); },
                 2 * DeliveryFrames));
    EXPECT_EQ(a.LocalState(), 0);
    EXPECT_EQ(b.LocalState(), 0);
    EXPECT_EQ(a.screen->SelfAvatarSetting().avatarIndex, 0) << "the carousels stay where they were";
    EXPECT_EQ(b.screen->SelfAvatarSetting().avatarIndex, 0);
    EXPECT_EQ(std::count(a.opened.begin(), a.opened.end(), kStylePage), 0);

    // The duplicate dialogs are cleared away before the second attempt, which begins from Ready on
    // both devices.
    game::UIManager::CloseAllModals();
    carouselA->SetAvatarIndex(1);
    ASSERT_TRUE(RunUntil([&] { return a.screen->SelfAvatarSetting().avatarIndex == 1; }, 10));
    PageA()->OnClickNext();
    PageB()->OnClickNext();
    ASSERT_TRUE(RunUntil([&] { return a.opened.back() == kStylePage && b.opened.back() == kStylePage; },
                         6 * DeliveryFrames))
        << "different characters: both go on to the look page";
    // State 2 is SyncCompleted, the state a device holds once it has moved on past the character
    // page.
    EXPECT_EQ(a.LocalState(), 2);
    EXPECT_EQ(b.LocalState(), 2);
}

TEST_F(CharacterSelectPage, AReopenedPageDrawsNothingNewAndReturnsToThePreviousCharacter) {
    BothOnThePage();
    auto* carouselA = PageA()->GetGameObject().GetComponentInChildren<game::AvatarCharacterScrollViewItem>();
    ASSERT_NE(carouselA, nullptr);
    ASSERT_TRUE(RunUntil([&] { return a.screen->SelfAvatarSetting().avatarIndex == 1; }, 10))
        << "A starts on the second character";
    // A leaves its starting character 1 for 0. Only then can the check after reopening tell the
    // character chosen before from the starting one.
    carouselA->SetAvatarIndex(0);
    ASSERT_TRUE(RunUntil([&] { return a.screen->SelfAvatarSetting().avatarIndex == 0; }, 10));
    // Both lists are taken as copies, so the reopened pages are compared with the values from
    // before and not with themselves.
    const auto agreed = PageA()->DefaultNameIndexes();
    const auto drawn = PageB()->OwnDraw();
    // Both moved on past the character page.
    for (AvatarDevice* d : {&a, &b}) {
        // The two states are queued in the order a page would go through them, Sync (1) and then
        // SyncCompleted (2), and the test waits until both devices report 2.
        d->screen->SetSyncState(AvatarSyncState::Sync);
        d->screen->SetSyncState(AvatarSyncState::SyncCompleted);
    }
    ASSERT_TRUE(RunUntil([&] { return a.LocalState() == 2 && b.LocalState() == 2; }, 6 * DeliveryFrames));

    for (AvatarDevice* d : {&b, &a}) d->screen->ChangeWindow(game::AvatarPage::CharacterSelect);
    ASSERT_TRUE(RunUntil([&] { return Settled(PageA()) && Settled(PageB()); }, 4 * DeliveryFrames));
    EXPECT_EQ(PageA()->DefaultNameIndexes(), agreed);
    EXPECT_EQ(PageB()->DefaultNameIndexes(), agreed) << "read again from the publishing player";
    EXPECT_EQ(PageB()->OwnDraw(), drawn) << "no new draw";
    EXPECT_TRUE(RunUntil([&] { return a.screen->SelfAvatarSetting().avatarIndex == 0; }, 10))
        << "A is back on the character it chose, not on its starting one";
    // The position may be that of a wrap-around copy, so the check goes through the item to its
    // character Index. The carousel pointer dates from before the reopening, so the page object
    // has to survive the change of window.
    EXPECT_EQ(carouselA->Avatars()[static_cast<std::size_t>(carouselA->ScrollRect()->hIndex())]->Index, 0);
    EXPECT_TRUE(RunUntil([&] { return a.LocalState() == 0 && b.LocalState() == 0; }, 4 * DeliveryFrames))
        << "both are back at Ready";
}

TEST_F(CharacterSelectPage, TheMenuButtonOpensTheCommonMenu) {
    BothOnThePage();
    // The button is tapped once the waiting modals of the name set-up have gone.
    ASSERT_TRUE(RunUntil([&] { return !Waiting(); }, 60));
    ASSERT_TRUE(TapObject("Windows/AvatarCharacterSelectPage/BtnOnClickMenu"));
    Frames(2);
    EXPECT_TRUE(m_manager->IsActiveModal<game::ModalCommonMenu>());
}

// The result has two levels. An outer nullopt means the text is no complete list; an inner nullopt
// marks one unusable value and keeps its place, so the 4 in the second case stays at position 6.
// An empty list is valid and differs from no list.
TEST_F(CharacterSelectPage, APublishedListIsReadAsIntegersFrom0To255) {
    const struct {
        const char* text;
        std::optional<std::vector<std::optional<std::uint8_t>>> values;
    } cases[] = {
        {"[3,0,255]", std::vector<std::optional<std::uint8_t>>{3, 0, 255}},
        {"[1,\"2\",256,-1,2.5,null,4]",
         std::vector<std::optional<std::uint8_t>>{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, 4}},
        {"[]", std::vector<std::optional<std::uint8_t>>{}},
        {"{\"0\":1}", std::nullopt},
        {"7", std::nullopt},
        {"", std::nullopt},
        {"[1,2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AvatarCharacterSelectPageWindow::ParseDefaultNameList(c.text), c.values);
    }
}

// The partner (B, first in the table, no page of its own) publishes by hand what no page would:
// a faulty name list and character indexes outside the list.
TEST_F(CharacterSelectPage, APartnersFaultyListAndIndexesAreIgnoredAndLogged) {
    // MeetAB and BothOnThePage are not used here, because B must have no page that would publish
    // values of its own. B's group manager is added first, which puts B first in the table.
    b.group = &AddGroupManager("B", "match-0");
    a.group = &AddGroupManager("A", "match-a");
    ASSERT_TRUE(JoinQueued());
    auto& partner = b.Local()->PlayerProperties;
    // The properties are set before A's screen is added, so A's page finds the faulty list as soon
    // as it sets up its names.
    partner.AvatarDefaultNameIndexState.SetValue(1);
    partner.AvatarDefaultNameIndexList.SetValue("[4,\"x\",300,1,2,3,4,5,6,7]");
    partner.AvatarState.SetValue(1);
    partner.AvatarIsAvatarSelected.SetValue(1);
    partner.AvatarIndex.SetValue(99);
    AddScreen(a, "A", Pages::OnUIManager);
    ASSERT_TRUE(RunUntil([&] { return Settled(PageA()); }, 4 * DeliveryFrames));
    const auto own = PageA()->OwnDraw();
    const auto names = PageA()->DefaultNameIndexes();
    // Ten values meet four items: 4 is taken, "x" and 300 are refused, 1 is taken, and the last
    // six have no item to go to.
    ASSERT_EQ(names.size(), 4u) << "two characters and their wrap-around copies";
    EXPECT_EQ(names[0], 4);
    EXPECT_EQ(names[1], own[1]) << "a value that is no integer keeps the item's own draw";
    EXPECT_EQ(names[2], own[2]) << "as does one past 255";
    EXPECT_EQ(names[3], 1) << "the values past the items are ignored";
    EXPECT_TRUE(Log().Contains("were ignored")) << Log().Tail();

    // The two values lie past the upper and below the lower end of the character list.
    for (const int index : {99, -1}) {
        SCOPED_TRACE(index);
        partner.AvatarIndex.SetValue(index);
        partner.AvatarState.SetValue(1);
        // A's own view of the partner is polled, since a value set on B's side reaches A with a
        // delay. Next must not be pressed before both the index and state 1 have arrived.
        ASSERT_TRUE(RunUntil(
            [&] {
                const auto& seen = a.Partner()->PlayerProperties;
                return seen.AvatarIndex.GetValue() == index && seen.AvatarState.GetValue() == 1;
            },
            2 * DeliveryFrames));
        // Cleared so that the wait below ends on a page opened by this Next and not on one left
        // over from an earlier step or pass.
        a.opened.clear();
        PageA()->OnClickNext();
        ASSERT_TRUE(RunUntil([&] { return !a.opened.empty(); }, 6 * DeliveryFrames));
        EXPECT_EQ(a.opened.back(), kStylePage) << "an index outside the characters matches none";
        EXPECT_EQ(MessagesTitled(Text("GSD06_DLG_3A_TITLE")), 0);
        EXPECT_TRUE(Log().Contains("outside the")) << Log().Tail();
        // The look page is not there yet: the partner goes back to Ready and the character
        // page starts over.
        partner.AvatarState.SetValue(0);
        ASSERT_TRUE(RunUntil([&] { return a.PartnerState() == 0; }, 2 * DeliveryFrames));
        a.screen->ChangeWindow(game::AvatarPage::CharacterSelect);
        // The queue must be empty as well as the names settled, or the next pass would start with
        // a state change of this one still pending.
        ASSERT_TRUE(RunUntil([&] { return Settled(PageA()) && a.screen->IsSyncStateQueueEmpty(); },
                             4 * DeliveryFrames));
    }
}

}  // namespace
