// The name page through taps on the out-game UI: the name it proposes (the save's nickname, the
// stored default, the drama's default), OK only for a valid name under "max_name_size" with the
// field's own limit of 10, a size that is not a positive integer read as 10, OK storing the name
// and the menu button opening the common menu.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "outgame/InputNamePageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/core/Text.h"
#include "platform/core/Value.h"
#include "platform/loop/Input.h"
#include "platform/ui/Button.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::InputNamePageWindow;

// Drives the name page by taps and key presses and checks what the field, the OK button and the
// stored names show afterwards. Each test first sets what the page reads, namely the size
// constant, the drama, its save and the stored name, and only then opens the page, because the
// proposal is made on opening. That state lives in managers outside the page, so a test has to put
// in place or clear each source it depends on. The layout test at the end repeats the opening on
// two screen sizes.
class InputNamePage : public ui_test::OutGameUITest {
protected:
    // The size goes in as text, so a case can also pass something like "ten". A failed assert here
    // leaves only this helper, not the calling test.
    void SetMaxNameSize(const std::string& text) {
        platform::Value constants = platform::Value::Map();
        constants.Set("max_name_size", platform::Value(text));
        ASSERT_TRUE(game::MasterDataManager::Instance()->ResponseConstantList(constants).Ok());
    }
    // Gives null when the active window is of another type, so callers assert on the result before
    // using it.
    InputNamePageWindow* OpenPage() {
        game::UIManager::ChangeWindow("Windows/InputNamePage", nullptr, nullptr);
        Frames(2);
        return dynamic_cast<InputNamePageWindow*>(game::UIManager::GetActiveWindow());
    }
    // A missing object or component counts as disabled.
    bool OkEnabled() {
        auto* ok = Ui().Find("m_okButton");
        auto* button = ok ? ok->GetComponent<platform::ui::Button>() : nullptr;
        return button && button->Interactable();
    }
    // "?" stands for a missing text object, which keeps it apart from a field that is really
    // empty.
    std::string Field() { return Ui().TextOf("m_inputField/Text").value_or("?"); }
    // Backspaces over the whole field, as a player empties it.
    void ClearField() {
        // One backspace is queued per UTF-16 unit, not per byte: "Aoi" with the snowman is 6 bytes
        // in UTF-8 but 4 units, so 4 presses empty it.
        const std::size_t n = platform::Text::Utf16Length(Field());
        ASSERT_TRUE(TapObject("m_inputField"));
        for (std::size_t i = 0; i < n; ++i) {
            // Press and release go into separate frames, so each round is a new key press and not
            // one key held down.
            platform::loop::Input::QueueFrame(
                {platform::loop::InputEvent::KeyPress(platform::loop::Key::Backspace)});
            platform::loop::Input::QueueFrame(
                {platform::loop::InputEvent::KeyRelease(platform::loop::Key::Backspace)});
        }
        RunQueuedInput();
    }
};

TEST_F(InputNamePage, ProposesTheFirstNameThereIsAndOkFollowsTheCheck) {
    const std::string snowman = "Aoi\xE2\x98\x83";  // a character outside the allowed blocks
    struct NameCase {
        const char* name;
        std::optional<std::string> maxNameSize;  // the constant's text; none: missing
        std::string nickname;                    // the loaded drama save's; empty: no save
        std::string stored;                      // the user's stored default name
        int sex;
        std::string proposed;  // the field after opening
        bool okAtOpen;
        // None skips the typing step altogether, while an empty string still clears the field and
        // types nothing.
        std::optional<std::string> typed;  // typed into the emptied field
        std::string field;                 // the field after typing
        bool okAfter;
    };
    // With size 5, the 8 letters of "Abcdefgh" fit the field's limit of 10 but exceed 5, so OK
    // goes off. With size 12, the field cuts the 12 typed letters to "Abcdefghij", and 10 is
    // within 12, so OK stays on.
    const NameCase cases[] = {
        {"an empty field disables OK", std::nullopt, "", "Aoi", 1, "Aoi", true, "", "", false},
        {"a size below 10 lets a longer name be typed but not accepted", "5", "", "Aoi", 1, "Aoi", true,
         "Abcdefgh", "Abcdefgh", false},
        {"a size above 10 keeps the field's limit", "12", "", "Aoi", 1, "Aoi", true, "Abcdefghijkl",
         "Abcdefghij", true},
        {"a default the check refuses is shown with OK off", std::nullopt, "", snowman, 1, snowman, false,
         "Aoi", "Aoi", true},
        {"the save's nickname comes before the stored default", std::nullopt, "Kai", "Aoi", 1, "Kai", true,
         std::nullopt, "Kai", true},
        {"without names, the drama's hero", std::nullopt, "", "", 2, "Liam", true, std::nullopt, "Liam",
         true},
        {"without names, the drama's heroine", std::nullopt, "", "", 1, "Emma", true, std::nullopt, "Emma",
         true},
        {"a size of 0 reads as 10", "0", "", "Aoi", 1, "Aoi", true, "Abcdefghij", "Abcdefghij", true},
        {"a negative size reads as 10", "-3", "", "Aoi", 1, "Aoi", true, std::nullopt, "Aoi", true},
        {"a size that is no number reads as 10", "ten", "", "Aoi", 1, "Aoi", true, std::nullopt, "Aoi", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.maxNameSize) SetMaxNameSize(*c.maxNameSize);
        // The save's nickname ranks first, so a "Kai" left from an earlier case would hide the
        // stored default.
        Game().LoadedDramaSaveData.reset();
        if (!c.nickname.empty()) {
            Game().LoadedDramaSaveData = std::make_shared<game::UserDramaSaveData>();
            Game().LoadedDramaSaveData->NickName = c.nickname;
        }
        game::DramaMasterData drama;
        drama.Sex = c.sex;
        Game().LoadedDramaData = drama;
        // Written even when empty, since the hero and heroine cases need the previous case's name
        // gone.
        game::UserDataManager::Instance()->UserLocal().DefaultName(c.stored);

        InputNamePageWindow* page = OpenPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Field(), c.proposed);
        EXPECT_EQ(OkEnabled(), c.okAtOpen);
        EXPECT_EQ(Ui().TextOf("m_inputField/Placeholder"), "Name");
        if (c.typed) {
            // The proposed name has to go first, or the typed text would be added to it.
            ClearField();
            EXPECT_EQ(Field(), "");
            if (!c.typed->empty()) {
                ASSERT_TRUE(TypeText("m_inputField", *c.typed));
            }
            RunQueuedInput();
        }
        // Cases that type nothing come here too, and then expect the proposed name unchanged.
        EXPECT_EQ(Field(), c.field);
        EXPECT_EQ(page->CurrentName(), c.field);
        EXPECT_EQ(OkEnabled(), c.okAfter);
        page->HideImmediately();
        // Keeps a size such as 5 from reaching a later case that sets none.
        SetMaxNameSize("10");
    }
}

TEST_F(InputNamePage, OkStoresTheNameInTheUserAndTheSaveAndClosesThePage) {
    Game().LoadedDramaSaveData = std::make_shared<game::UserDramaSaveData>();
    // Starting from an empty stored name lets the check after the first tap show that a disabled
    // OK wrote nothing.
    game::UserDataManager::Instance()->UserLocal().DefaultName("");
    ASSERT_NE(OpenPage(), nullptr);
    ClearField();
    // The true result only says that the tap was delivered, not that the button acted on it.
    ASSERT_TRUE(TapObject("m_okButton"));  // disabled: nothing happens
    Frames(2);
    EXPECT_TRUE(Ui().IsActive("m_okButton"));
    EXPECT_EQ(game::UserDataManager::Instance()->UserLocal().DefaultName(), "");

    ASSERT_TRUE(TypeText("m_inputField", "Noa"));
    RunQueuedInput();
    ASSERT_TRUE(TapObject("m_okButton"));
    Frames(2);
    EXPECT_EQ(game::UserDataManager::Instance()->UserLocal().DefaultName(), "Noa");
    // The page writes to the save object created at the start of this test, beside the user's own
    // default name.
    EXPECT_EQ(Game().LoadedDramaSaveData->NickName, "Noa");
    EXPECT_TRUE(Game().LoadedDramaSaveData->IsDirty);
    EXPECT_FALSE(Ui().IsActive("m_okButton")) << "the page is closed";
}

TEST_F(InputNamePage, TheMenuButtonOpensTheCommonMenu) {
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(TapObject("BtnOnClickMenu"));
    Frames(2);
    EXPECT_TRUE(m_manager->IsActiveModal<game::ModalCommonMenu>());
}

class InputNamePageLayout : public ui_test::OutGameUITest,
                            public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // The screen size must reach the base class while the fixture is being built; googletest
    // already provides the parameter at that point.
    InputNamePageLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(InputNamePageLayout, ThePageReadsWellWithItsProposedName) {
    // Ten letters, the most the field accepts, so the layout is measured with a name of full
    // length.
    game::UserDataManager::Instance()->UserLocal().DefaultName("Alexandrin");
    game::UIManager::ChangeWindow("Windows/InputNamePage", nullptr, nullptr);
    Frames(2);
    auto* page = dynamic_cast<InputNamePageWindow*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    // The bounds come from the same parameter the fixture was built with, so page and limits
    // agree.
    ui_test::ExpectTemplateReadable(page->GetGameObject(), ui_test::ScreenRectOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, InputNamePageLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
