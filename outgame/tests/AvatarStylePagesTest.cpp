// The look and name pages of avatar creation through taps, against a fake avatar screen: Back on
// the look page asks first and on the name page goes straight back, the look page's entry
// animation blocks input until it ends, the name page's default name (by gender and drawn index,
// an index out of range shown as name 0), OK storing the typed name or the default one and
// publishing Named once, the over-limit notice, the partner's return to character select, and
// default names that keep the language of their first use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SceneHelpers.h"
#include "data/I18nMaster.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "outgame/AvatarCharacterInputNamePageWindow.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "outgame/AvatarCharacterSelectStylePageWindow.h"
#include "outgame/tests/AvatarPagesFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/InputTextItem.h"

namespace {

using game::AvatarCharacterInputNamePageWindow;
using game::AvatarCharacterSelectStylePageWindow;
using game::AvatarGender;
using game::AvatarPage;
using game::AvatarSyncState;

class AvatarStylePages : public game::testing::AvatarPagesFixture {
protected:
    // The animation is asked for by the presence of an argument; without it the page opens as on a
    // return from a later page. The result is null when the active window is not the look page, so
    // callers check it first.
    AvatarCharacterSelectStylePageWindow* OpenLook(bool inAnim) {
        auto args = std::make_shared<game::UIDataMap>();
        if (inAnim) (*args)[game::IAvatarScreen::WINDOW_ARGS_IN_ANIM] = 1;
        return Open<AvatarCharacterSelectStylePageWindow>(AvatarPage::StyleSelect, args);
    }
    AvatarCharacterInputNamePageWindow* OpenName() {
        return Open<AvatarCharacterInputNamePageWindow>(AvatarPage::NameInput);
    }
    std::string Field() { return Ui().TextOf("InputName/Text").value_or("?"); }
    // A missing object reads as "?", so a comparison with an expected name fails instead of
    // matching an empty text.
    std::string Placeholder() { return Ui().TextOf("InputName/Placeholder").value_or("?"); }
    bool Shown(const std::string& name) { return Ui().IsActive(name); }
    // The search stays below the given page and reads the object's own active flag, so a button
    // does not count as hidden merely because its page is. An object that is not found counts as
    // not shown.
    static bool ShownOn(game::TRUIBase& page, const std::string& name) {
        platform::scene::Transform* t = game::SceneHelpers::Child(&page.GetTransform(), name, true);
        return t && t->GetGameObject().ActiveSelf();
    }
};

TEST_F(AvatarStylePages, BackOnTheLookPageAsksFirstAndNextOpensTheNamePage) {
    ASSERT_NE(OpenLook(false), nullptr);
    // Taken after the page has opened, so that CallsFrom(opened) leaves out the call that opened
    // it.
    const std::size_t opened = screen.calls.size();
    ASSERT_TRUE(TapObject("BtnBack"));
    Frames(2);
    EXPECT_EQ(OpenMessageTitle(), Text("GSD06_DLG_3B_TITLE"));
    EXPECT_FALSE(screen.Called("ChangeWindow:CharacterSelect")) << "nothing happens before the answer";

    AnswerMessage(false);
    EXPECT_EQ(OpenMessageTitle(), std::nullopt);
    EXPECT_FALSE(screen.Called("ChangeWindow:CharacterSelect"));
    // Cancel watches for the partner again: its return to character select is noticed.
    screen.SetPartner(AvatarSyncState::Ready);
    // The partner's return brings up a different dialog (3C) from the one Back asks with (3B), so
    // the title tells which of the two is open.
    Frames(3);
    EXPECT_EQ(OpenMessageTitle(), Text("GSD06_DLG_3C_TITLE"));
    AnswerMessage(true);
    // This covers everything since the page opened: the cancelled Back, the partner's return and
    // its confirmation together led to a single page change.
    EXPECT_EQ(screen.CallsFrom(opened), (std::vector<std::string>{"ChangeWindow:CharacterSelect"}));

    // The partner has to leave Ready again, or the reopened page would notice its return and show
    // the 3C dialog in place of the one for Back.
    screen.SetPartner(AvatarSyncState::SyncCompleted);
    ASSERT_NE(OpenLook(false), nullptr);
    ASSERT_TRUE(TapObject("BtnBack"));
    Frames(2);
    AnswerMessage(true);
    EXPECT_EQ(screen.calls.back(), "ChangeWindow:CharacterSelect");

    ASSERT_NE(OpenLook(false), nullptr);
    const std::size_t before = screen.calls.size();
    ASSERT_TRUE(TapObject("BtnOnClickNext"));
    Frames(2);
    EXPECT_EQ(screen.CallsFrom(before), (std::vector<std::string>{"ChangeWindow:NameInput"}))
        << "Next publishes nothing";
}

TEST_F(AvatarStylePages, TheCentredLookBecomesTheChoiceAndALaterVisitStartsOnIt) {
    AvatarCharacterSelectStylePageWindow* page = OpenLook(false);
    ASSERT_NE(page, nullptr);
    game::AvatarCharacterScrollViewItem* carousel = page->ScrollView();
    ASSERT_NE(carousel, nullptr);
    // Every look of the chosen character, with the wrap-around copies.
    ASSERT_EQ(carousel->Avatars().size(), manager->m_avatarDatas[0]->m_spriteStyles.size() + 2);
    EXPECT_EQ(screen.looksId, 1) << "a first visit starts on look 1";
    EXPECT_EQ(screen.setting.looksID, 1);
    EXPECT_EQ(screen.characterData, manager->m_avatarDatas[0].Get());

    // The index differs from the fixture's 2, so finding 4 after the scroll shows that choosing a
    // look changes the stored setting and does not rebuild it.
    screen.setting.defaultNameIndex = 4;
    carousel->SetLooksId(0);
    // Moving the carousel is not the whole step: the page takes over the centred look when the
    // scroll value change is reported, and the test triggers that itself instead of dragging.
    carousel->ForceCallScrollValueChanged();
    Frames(2);
    EXPECT_EQ(screen.looksId, 0);
    EXPECT_EQ(screen.setting.looksID, 0);
    EXPECT_EQ(screen.setting.avatarIndex, 0) << "the other fields stay";
    EXPECT_EQ(screen.setting.defaultNameIndex, 4);

    // The name page shows that look alone.
    auto* name = OpenName();
    ASSERT_NE(name, nullptr);
    auto* shown = game::SceneHelpers::Child<game::AvatarCharacterScrollViewItem>(
        &name->GetTransform(), "AvatarCharacterScrollView", true);
    ASSERT_NE(shown, nullptr);
    // With a single look to show there are no wrap-around copies, unlike on the look page.
    ASSERT_EQ(shown->Avatars().size(), 1u);
    EXPECT_EQ(shown->Avatars()[0]->LookdID(), 0);

    page = OpenLook(false);
    EXPECT_EQ(screen.looksId, 0) << "coming back starts on the look chosen before";
    // The index counts the wrap-around copies too, so it is not a look number. The test reads the
    // look from the item at that position.
    const int centred = page->ScrollView()->ScrollRect()->hIndex();
    EXPECT_EQ(page->ScrollView()->Avatars().at(static_cast<std::size_t>(centred))->LookdID(), 0);
}

TEST_F(AvatarStylePages, TheEntryAnimationBlocksInputUntilItEnds) {
    AvatarCharacterSelectStylePageWindow* page = OpenLook(true);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsInAnimPlaying());
    EXPECT_TRUE(Shown("BlockAll"));
    const std::size_t before = screen.calls.size();
    // The handler is called directly because a tap could be stopped by BlockAll. This way the
    // page's own check during the animation is what gets tested.
    page->OnClickNext();
    EXPECT_EQ(screen.calls.size(), before) << "Next waits for the animation";

    ASSERT_TRUE(RunUntil([&] { return !page->IsInAnimPlaying(); }, 120));
    EXPECT_FALSE(Shown("BlockAll"));
    auto* back = Ui().Find("BtnBack")->GetComponent<platform::ui::Image>();
    EXPECT_FLOAT_EQ(back->GetColor().a, 1.0f) << "the back button shows fully once the page is in";
    auto* information = Ui().Find("Information")->GetTransform().AsRect();
    // Equal anchors of 0.5 put the information at the horizontal centre of its parent, its place
    // once the animation is over.
    EXPECT_FLOAT_EQ(information->AnchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(information->AnchorMax().x, 0.5f);

    // Coming back from a later page shows it at once.
    page = OpenLook(false);
    EXPECT_FALSE(page->IsInAnimPlaying());
    EXPECT_FALSE(Shown("BlockAll"));
}

TEST_F(AvatarStylePages, TheNamePageProposesTheDrawnDefaultNameOfTheGender) {
    struct Case {
        AvatarGender gender;
        int index;
        const char* key;  // the name expected
        bool logged;      // an index out of range
    };
    // The index counts from 0 and the keys from 1, so index 2 gives name 03. The male list has
    // five names: for Unknow, index 4 is the last male name and index 5 becomes 5 - 5 = 0, the
    // first female one. Male 5 and Female 200 are past their lists, so they fall back to name 01
    // and are logged.
    const Case cases[] = {
        {AvatarGender::Female, 2, "GSD06_DEFAULT_FEMALE_NAME_03", false},
        {AvatarGender::Female, 9, "GSD06_DEFAULT_FEMALE_NAME_10", false},
        {AvatarGender::Male, 4, "GSD06_DEFAULT_MALE_NAME_05", false},
        // Unknow: the male names, then the female ones.
        {AvatarGender::Unknow, 4, "GSD06_DEFAULT_MALE_NAME_05", false},
        {AvatarGender::Unknow, 5, "GSD06_DEFAULT_FEMALE_NAME_01", false},
        {AvatarGender::Male, 5, "GSD06_DEFAULT_MALE_NAME_01", true},
        {AvatarGender::Female, 200, "GSD06_DEFAULT_FEMALE_NAME_01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.index));
        // Each case needs an empty log, or a message from an earlier case would count for this
        // one.
        Log().Clear();
        screen.setting.genderIdentities = c.gender;
        screen.setting.defaultNameIndex = static_cast<std::uint8_t>(c.index);
        ASSERT_NE(OpenName(), nullptr);
        EXPECT_EQ(Placeholder(), Text(c.key));
        EXPECT_EQ(Log().Contains("AvatarCharacterInputNamePage: default name"), c.logged);
    }
}

TEST_F(AvatarStylePages, OkStoresTheTypedNameOrTheDefaultAndPublishesNamedOnce) {
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;
    };
    // The fixture's setting is Female with index 2, so an empty field stores female name 03. The
    // twelve typed letters are cut to the first ten, and the spaces around "Kai" count as part of
    // the name.
    const Case cases[] = {
        {"an empty field is the default name", "", Text("GSD06_DEFAULT_FEMALE_NAME_03")},
        {"ten characters are taken whole", "Abcdefghij", "Abcdefghij"},
        {"the field stops at ten", "Abcdefghijkl", "Abcdefghij"},
        {"a name is taken as typed", " Kai ", " Kai "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores a name in the same setting. Clearing it keeps the previous one from
        // filling the field or passing for this case's result.
        screen.setting.playerName.clear();
        AvatarCharacterInputNamePageWindow* page = OpenName();
        ASSERT_NE(page, nullptr);
        page->InputName()->ClearText();
        if (!c.typed.empty()) {
            ASSERT_TRUE(TypeText("InputName", c.typed));
        }
        // The typed text has to reach the field before OK is tapped, because OK decides between
        // the typed name and the default by what the field holds.
        RunQueuedInput();
        const std::size_t before = screen.calls.size();
        ASSERT_TRUE(TapObject("BtnOk"));
        Frames(2);
        EXPECT_EQ(screen.setting.playerName, c.stored);
        // The whole list is compared, so Named (3) is queued exactly once and before the page
        // changes to the confirmation.
        EXPECT_EQ(screen.CallsFrom(before),
                  (std::vector<std::string>{"SetSyncState:3", "ChangeWindow:Confirm"}));
        EXPECT_FALSE(ShownOn(*page, "BtnOk")) << "no second OK while the page leaves";
        EXPECT_FALSE(ShownOn(*page, "BtnBack"));
    }
}

// Unlike Back on the look page, this one opens no dialog, so the page change follows the tap
// without an answer.
TEST_F(AvatarStylePages, BackOnTheNamePageGoesStraightToTheLookPage) {
    ASSERT_NE(OpenName(), nullptr);
    const std::size_t before = screen.calls.size();
    ASSERT_TRUE(TapObject("BtnBack"));
    Frames(2);
    EXPECT_EQ(OpenMessageTitle(), std::nullopt);
    EXPECT_EQ(screen.CallsFrom(before), (std::vector<std::string>{"ChangeWindow:StyleSelect"}));
}

TEST_F(AvatarStylePages, TheOverLimitNoticeShowsForThreeSeconds) {
    AvatarCharacterInputNamePageWindow* page = OpenName();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsLimitNoticeShown());
    // The notice is triggered directly, without typing too long a name. It is checked at 2.5
    // seconds and again at 2.5 + 0.6 = 3.1, on either side of the three-second limit.
    page->OnOverCharacterLimit();
    Seconds(2.5);
    EXPECT_TRUE(page->IsLimitNoticeShown());
    Seconds(0.6);
    EXPECT_FALSE(page->IsLimitNoticeShown());
}

// The name page watches the partner as the look page does and shows the same 3C dialog; the page
// changes once it is answered with OK.
TEST_F(AvatarStylePages, APartnerBackAtCharacterSelectSendsTheNamePageBackToo) {
    ASSERT_NE(OpenName(), nullptr);
    screen.SetPartner(AvatarSyncState::Ready);
    Frames(3);
    EXPECT_EQ(OpenMessageTitle(), Text("GSD06_DLG_3C_TITLE"));
    AnswerMessage(true);
    EXPECT_EQ(screen.calls.back(), "ChangeWindow:CharacterSelect");
}

TEST_F(AvatarStylePages, DefaultNamesKeepTheLanguageOfTheirFirstUse) {
    screen.setting.genderIdentities = AvatarGender::Male;
    screen.setting.defaultNameIndex = 0;
    ASSERT_NE(OpenName(), nullptr);
    // The text is kept as a string before the language changes, because Text() would return the
    // new language afterwards.
    const std::string first = Text("GSD06_DEFAULT_MALE_NAME_01");
    EXPECT_EQ(Placeholder(), first);

    // A second language whose names differ becomes the user's.
    game::I18nMaster other;
    other.Version = "test-2";
    other.LanguageId = 2;
    ASSERT_TRUE(other.Add({"GSD06_DEFAULT_MALE_NAME_01", "Luca"}));
    auto* master = game::MasterDataManager::Instance();
    ASSERT_TRUE(master->SaveI18nMaster(other));
    ASSERT_TRUE(master->LoadI18nMaster(2));
    // Loading the second language is followed by making it the user's. The check below confirms
    // that the lookup now gives "Luca", since otherwise an unchanged placeholder would prove
    // nothing.
    game::UserDataManager::Instance()->UserStatus().Lang = 2;
    ASSERT_EQ(Text("GSD06_DEFAULT_MALE_NAME_01"), "Luca") << "the user's language changed";

    ASSERT_NE(OpenName(), nullptr);
    // The reopened page still proposes the earlier text although the same key now reads "Luca", so
    // the default names are not looked up again on each visit.
    EXPECT_EQ(Placeholder(), first);
}

}  // namespace
