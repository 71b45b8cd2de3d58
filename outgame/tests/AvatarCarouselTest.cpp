// The avatar carousel from its real templates: the character records of the data template,
// the pages InitContent lays out (wrap-around copies, the cell width for the screen's aspect),
// finding a character or a look, the centred item's report and texts, the flick buttons, the
// header's step bar, and a character number the user data's node-id table does not have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/UserDataManager.h"
#include "outgame/AvatarCharacterAvatarItem.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterHeaderItem.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "platform/loop/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Text.h"
#include "ui/GridLayoutGroup.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::AvatarCharacterAvatarItem;
using game::AvatarCharacterDataManager;
using game::AvatarCharacterHeaderItem;
using game::AvatarCharacterScrollViewItem;
using game::AvatarGender;
using game::AvatarHeaderStep;
using game::AvatarListEntry;

constexpr const char* Folder = "Prefabs/Items/AvatarCharacter/";

// Builds the carousel and its data from the templates on one canvas before each test. An entry's
// position in the list handed to InitContent is the Index its item reports, which is a different
// number from the character's avatarIndex: in ThreeEntries Tom has Index 2 and avatarIndex 1.
class AvatarCarousel : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // Indexed by avatarIndex: 0 gives node_lena, 1 gives node_tom.
        game::UserDataManager::Instance()->CharacterNodeIds =
            std::vector<std::string>{"node_lena", "node_tom"};
        m_canvas = &CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(*m_canvas);
        Data = Make<AvatarCharacterDataManager>("AvatarCharacterDataManager");
        Carousel = Make<AvatarCharacterScrollViewItem>("AvatarCharacterScrollView");
        Step();
    }
    template <class T>
    T* Make(const std::string& name) {
        auto made = platform::templates::Instantiate(Folder + name, &m_canvas->GetTransform());
        // The failure is reported with the template's name before the abort. Stopping the run
        // spares the tests a null check, as they use Data and Carousel directly.
        EXPECT_TRUE(made) << name << ": " << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        T* component = (*made)->GetComponent<T>();
        if (!component) std::abort();
        return component;
    }
    AvatarListEntry Entry(int avatarIndex, int looksId) {
        AvatarListEntry entry;
        // avatarIndex must be 0 or 1, since At returns null outside the template's characters and
        // is dereferenced here. looksId may be out of range, which leaves the entry without a
        // sprite.
        entry.Set(*Data->At(avatarIndex), looksId);
        return entry;
    }
    // Lena in both looks and Tom in his first: three pages before the copies.
    std::vector<AvatarListEntry> ThreeEntries() { return {Entry(0, 0), Entry(0, 1), Entry(1, 0)}; }
    // The Index of the items in page order, copies included, so a wrap-around shows as a repeated
    // number.
    std::vector<int> Indexes() {
        std::vector<int> out;
        for (const auto& item : Carousel->Avatars()) out.push_back(item->Index);
        return out;
    }
    int Page() { return Carousel->ScrollRect()->hIndex(); }
    // The frame's text, shown or not.
    std::string TextOf(const std::string& name) {
        platform::scene::Transform* t = Carousel->GetTransform().Find("ImageFrame/" + name);
        auto* text = t ? t->GetGameObject().GetComponent<platform::ui::Text>() : nullptr;
        // "?" tells a missing object or text from one that was emptied, which gives "".
        return text ? text->Content() : "?";
    }

    platform::scene::GameObject* m_canvas = nullptr;
    AvatarCharacterDataManager* Data = nullptr;
    AvatarCharacterScrollViewItem* Carousel = nullptr;
};

TEST_F(AvatarCarousel, TheDataTemplateHoldsTheGroupDemosTwoCharacters) {
    ASSERT_EQ(Data->AvatarDatas().size(), 2u);
    EXPECT_EQ(Data->At(0)->m_characterID, "lena");
    EXPECT_EQ(Data->At(0)->m_avatarIndex, 0);
    EXPECT_EQ(Data->At(0)->m_genderIdentities, AvatarGender::Female);
    EXPECT_EQ(Data->At(1)->m_characterID, "tom");
    EXPECT_EQ(Data->At(1)->m_avatarIndex, 1);
    EXPECT_EQ(Data->At(1)->m_genderIdentities, AvatarGender::Male);
    EXPECT_EQ(Data->At(2), nullptr);
    EXPECT_EQ(Data->At(-1), nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Data->At(i)->m_spriteStyles.size(), 2u) << "two looks";
        for (const auto& sprite : Data->At(i)->m_spriteStyles) EXPECT_TRUE(sprite);
    }

    const AvatarListEntry tom = Entry(1, 1);
    EXPECT_EQ(tom.avatarIndex, 1);
    EXPECT_EQ(tom.characterID, "tom");
    EXPECT_EQ(tom.looksID, 1);
    EXPECT_EQ(tom.gender, AvatarGender::Male);
    EXPECT_EQ(tom.sprite, Data->At(1)->m_spriteStyles[1]);
    EXPECT_EQ(Entry(1, 2).sprite, nullptr) << "a look the character does not have";
}

TEST_F(AvatarCarousel, InitContentLaysOutThePagesWithTheirWrapAroundCopies) {
    std::vector<int> changed;
    Carousel->OnAvatarChanged.Add([&](AvatarCharacterAvatarItem& item) { changed.push_back(item.Index); });

    // The first flag turns on the loop with its copies, the second the frame with the texts. Three
    // entries become five pages: entry 2 is repeated in front and entry 0 behind, so a scroll past
    // either end still has a page to show.
    Carousel->InitContent(ThreeEntries(), true, true);
    EXPECT_EQ(Indexes(), (std::vector<int>{2, 0, 1, 2, 0}));
    EXPECT_EQ(Carousel->ScrollRect()->hPageNum(), 5);
    EXPECT_TRUE(Carousel->ScrollRect()->IsLoop());
    EXPECT_EQ(Carousel->Avatars()[0]->CharacterID(), "node_tom") << "page 0 is the copy of the last entry";
    EXPECT_EQ(Carousel->Avatars()[4]->LookdID(), 0);
    EXPECT_EQ(Carousel->Avatars()[2]->LookdID(), 1);
    EXPECT_EQ(Carousel->Avatars()[2]->CharacterLabel(), "Lena") << "the label localised";
    EXPECT_FALSE(changed.empty()) << "the centred item reported";

    // Fewer pages than the page it stood on: nothing to report there, and no item read past the end.
    Carousel->ScrollRect()->ScrollImmediatelyTo(4);
    // The scroll itself may have reported, so the list is emptied to leave just what the rebuild
    // reports. The page stood on is 4, while the new pages run from 0 to 2.
    changed.clear();
    Carousel->InitContent(ThreeEntries(), false, false);
    EXPECT_TRUE(changed.empty());
    Step();
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Carousel->ScrollRect()->hPageNum(), 3);
    EXPECT_FALSE(Carousel->ScrollRect()->IsLoop());
    // Counts the active children of the content and not Avatars(), which would miss old objects
    // left in the scene.
    int live = 0;
    auto& content = Carousel->ScrollRect()->Content()->GetTransform();
    for (int i = 0; i < content.ChildCount(); ++i)
        live += content.GetChild(i).GetGameObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(live, 3) << "the old items are gone";
    EXPECT_FALSE(Ui().IsActive("ImageFrame"));
}

TEST_F(AvatarCarousel, TheCellFillsTheScreenWidthAtEveryAspect) {
    struct AspectCase {
        const char* name;
        int width, height;
        float cell;
    };
    // 828 is the width at 9:16, and the narrower 9:19.5 keeps it. At 3:4 it grows with the aspect:
    // 828 * (3/4) / (9/16) = 1104.
    const AspectCase cases[] = {
        {"9:16", 1080, 1920, 828}, {"9:19.5", 1080, 2340, 828}, {"3:4", 1536, 2048, 1104}};
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(AvatarCharacterScrollViewItem::CellWidthFor(static_cast<float>(c.width),
                                                                    static_cast<float>(c.height)),
                        c.cell);
        platform::loop::Screen::SetResolution(c.width, c.height);
        Carousel->InitContent(ThreeEntries(), true, true);
        auto* grid = Carousel->ScrollRect()->Content()->GetGameObject().GetComponent<game::GridLayoutGroup>();
        ASSERT_NE(grid, nullptr);
        EXPECT_FLOAT_EQ(grid->CellSize().x, c.cell);
        EXPECT_FLOAT_EQ(grid->CellSize().y, 760) << "the height kept";
        // Each page is one cell: at page 2 the content stands two cells to the left.
        Carousel->SetAvatarIndex(1);
        EXPECT_EQ(Page(), 2);
        Step();
        // One cell of 828 gives -1656 at page 2, and one of 1104 gives -2208.
        EXPECT_NEAR(Carousel->ScrollRect()->Content()->AnchoredPosition().x, -2 * c.cell, 0.5f);
        EXPECT_EQ(TextOf("TextName"), "Lena");
        ui_test::ExpectTemplateReadable(Carousel->GetGameObject(),
                                        ui_test::ScreenRectOf({c.width, c.height}));
    }
    platform::loop::Screen::SetResolution(1080, 1920);
}

TEST_F(AvatarCarousel, SetAvatarIndexAndSetLooksIdFindTheirPage) {
    Carousel->InitContent(ThreeEntries(), true, true);
    struct FindCase {
        const char* name;
        bool byLook;
        int value;
        int page;
    };
    // The search runs from page 0 and takes the first match. Index 2 is on pages 0 and 3 and so
    // gives 0; 256 cut to a byte is 0, which is first met on page 1. Without a match the page is
    // 0.
    const FindCase cases[] = {
        {"index 0 is page 1 behind the copy", false, 0, 1},
        {"index 2: the copy on page 0 comes first", false, 2, 0},
        {"an index no item has", false, 7, 0},
        {"a byte compare: 256 is 0", false, 256, 1},
        {"look 1", true, 1, 2},
        {"a look no item has", true, 5, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from page 2, so a result of 0 or 1 comes from the call and not from the
        // case before.
        Carousel->ScrollRect()->ScrollImmediatelyTo(2);
        c.byLook ? Carousel->SetLooksId(c.value) : Carousel->SetAvatarIndex(c.value);
        EXPECT_EQ(Page(), c.page);
        // Five pages leave four steps between them, a quarter each: page 2 is 0.5. The position is
        // read with no frame in between, so an animated scroll would fail here.
        EXPECT_FLOAT_EQ(Carousel->ScrollRect()->HorizontalNormalizedPosition(), c.page * 0.25f) << "at once";
    }

    // The texts: the centred character's, only while the frame shows.
    Carousel->SetAvatarIndex(2);
    EXPECT_EQ(TextOf("TextName"), "Tom");
    EXPECT_NE(TextOf("TextDescription"), "");
    EXPECT_NE(TextOf("TextDescription"), "GSD06_CHARA_TOM_DESC") << "localised";
    // Page 0 and page 3 both show Tom; the move between them needs frames to run, and the text is
    // the same before and after.
    Frames(3);
    EXPECT_EQ(Page(), 3) << "the loop moves off the copy to the same picture";
    EXPECT_EQ(TextOf("TextName"), "Tom");
    Carousel->InitContent(ThreeEntries(), true, false);
    EXPECT_EQ(TextOf("TextName"), "") << "emptied";
    Carousel->SetAvatarIndex(2);
    Frames(3);
    EXPECT_EQ(TextOf("TextName"), "") << "no frame, no texts";
    Carousel->ShowCharacterTexts(9);  // outside the items: nothing
}

TEST_F(AvatarCarousel, TheFlickButtonsMoveOnePageAndTheTextsFollowAtRest) {
    // Pages: Tom (copy), Lena 0, Lena 1, Tom, Lena 0 (copy).
    Carousel->InitContent(ThreeEntries(), true, true);
    // Index 1 is Lena's second look on page 2, from where one flick to the right reaches Tom
    // without touching a copy.
    Carousel->SetAvatarIndex(1);
    Frames(3);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(TextOf("TextName"), "Lena");
    std::vector<int> changed;
    Carousel->OnAvatarChanged.Add([&](AvatarCharacterAvatarItem& item) { changed.push_back(item.Index); });

    ASSERT_TRUE(TapObject("BtnFlickR"));
    EXPECT_TRUE(RunUntil([&] { return TextOf("TextName") == "Tom"; }, 120)) << "Tom's texts once at rest";
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(changed, (std::vector<int>{2})) << "reported once, with the centred item";
    changed.clear();

    // From page 3 the flick goes to page 4, the copy of the first entry, and the loop then moves
    // to page 1. The last report is checked here and not the count.
    ASSERT_TRUE(TapObject("BtnFlickR"));
    EXPECT_TRUE(RunUntil([&] { return TextOf("TextName") == "Lena"; }, 120));
    EXPECT_EQ(Page(), 1) << "past the copy of the first entry, back on the first page";
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), 0);
    EXPECT_EQ(Carousel->Avatars()[1]->LookdID(), 0);

    // From page 1 to the copy of Tom on page 0, and from there to page 3.
    ASSERT_TRUE(TapObject("BtnFlickL"));
    EXPECT_TRUE(RunUntil([&] { return TextOf("TextName") == "Tom"; }, 120));
    EXPECT_EQ(Page(), 3) << "round the other way";
    EXPECT_EQ(changed.back(), 2);
}

TEST_F(AvatarCarousel, ACharacterNumberOutsideTheNodeIdsGivesNoCharacterId) {
    struct IdCase {
        const char* name;
        std::optional<std::vector<std::string>> ids;
        std::string lena, tom;
    };
    // Tom's avatarIndex is 1: a table of one name ends at 0, so his id is empty while Lena keeps
    // hers.
    const IdCase cases[] = {
        {"both in the table", std::vector<std::string>{"a", "b"}, "a", "b"},
        {"Tom's number past the end", std::vector<std::string>{"a"}, "a", ""},
        {"no table", std::nullopt, "", ""},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        game::UserDataManager::Instance()->CharacterNodeIds = c.ids;
        Carousel->InitContent({Entry(0, 0), Entry(1, 0)}, false, false);
        ASSERT_EQ(Carousel->Avatars().size(), 2u);
        EXPECT_EQ(Carousel->Avatars()[0]->CharacterID(), c.lena);
        EXPECT_EQ(Carousel->Avatars()[1]->CharacterID(), c.tom);
    }
    AvatarListEntry broken = Entry(0, 0);
    broken.avatarIndex = -1;
    Carousel->InitContent({broken}, false, false);
    EXPECT_EQ(Carousel->Avatars()[0]->CharacterID(), "");
    // The sprite sizes the image.
    auto* image = Carousel->Avatars()[0]->CharacterImage();
    ASSERT_NE(image, nullptr);
    // The entry carries its own sprite, so the broken number costs the character id and not the
    // picture.
    EXPECT_EQ(image->Sprite(), Data->At(0)->m_spriteStyles[0]);
    EXPECT_FLOAT_EQ(image->GetTransform().AsRect()->SizeDelta().x,
                    Data->At(0)->m_spriteStyles[0]->GetRect().width);
}

TEST_F(AvatarCarousel, TheHeaderShowsTheStepsReached) {
    auto* header = Make<AvatarCharacterHeaderItem>("AvatarCharacterHeaderItem");
    struct StepCase {
        AvatarHeaderStep step;
        bool bar2, bar3, off2, off3;
    };
    // A step lights its own bar and those before it. The Off icon is the reverse of the On icon,
    // so ChooseLook has step 2 on and just step 3 off.
    const StepCase cases[] = {{AvatarHeaderStep::ChooseChara, false, false, true, true},
                              {AvatarHeaderStep::ChooseLook, true, false, false, true},
                              {AvatarHeaderStep::InputName, true, true, false, false}};
    // Read before SetStep is called, so it checks the state the template starts in.
    EXPECT_FALSE(Ui().IsActive("ImageIcon2On")) << "the template's step 0 at creation";
    for (const StepCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        header->SetStep(c.step);
        EXPECT_TRUE(Ui().IsActive("ImageBar1"));
        EXPECT_TRUE(Ui().IsActive("ImageIcon1On"));
        EXPECT_EQ(Ui().IsActive("ImageBar2"), c.bar2);
        EXPECT_EQ(Ui().IsActive("ImageIcon2On"), c.bar2);
        EXPECT_EQ(Ui().IsActive("ImageIcon2Off"), c.off2);
        EXPECT_EQ(Ui().IsActive("ImageBar3"), c.bar3);
        EXPECT_EQ(Ui().IsActive("ImageIcon3On"), c.bar3);
        EXPECT_EQ(Ui().IsActive("ImageIcon3Off"), c.off3);
    }
}

}  // namespace
