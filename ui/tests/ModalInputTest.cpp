// The input dialog on the out-game manager, driven through taps and typed text: the
// validator gates the OK button, the character limit holds, only accepted text leaves the
// dialog, and the background closes it only when allowed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "ui/InputTextItem.h"
#include "ui/ModalInput.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalInput;
using game::UIDataMap;

// Google Test builds a new fixture for each TEST_F, so the count and the last text start fresh per
// test, but they carry over between dialogs opened in one test's loop.
class ModalInputTest : public ui_test::OutGameUITest {
protected:
    // Takes the map by value, so adding "cbOk" leaves the caller's map alone, and a "cbOk" the
    // caller put in is replaced. The callback captures the fixture, so it must not run after the
    // test ends. The one frame is run here so that each test starts with the dialog already
    // stepped.
    ModalInput* Open(UIDataMap data) {
        data["cbOk"] = game::UITextAction([this](const std::string& text) {
            ++m_okCount;
            m_entered = text;
        });
        auto* modal = game::UIManager::ShowModal<ModalInput>(game::ModalPrefabTable::MODAL_INPUT(),
                                                             std::make_shared<UIDataMap>(std::move(data)),
                                                             nullptr, true);
        Step();
        return modal;
    }
    // A missing button also gives false, so a false result alone does not prove that the button
    // exists and is disabled.
    bool OkEnabled(ModalInput& modal) { return modal.m_okButton && modal.m_okButton->Interactable(); }
    std::string FieldText(ModalInput& modal) {
        return modal.m_inputField ? modal.m_inputField->Text() : "<none>";
    }

    int m_okCount = 0;
    // Holds no value until OK first reports, which differs from OK reporting an empty text. It is
    // not cleared between dialogs.
    std::optional<std::string> m_entered;
};

TEST_F(ModalInputTest, TheValidatorGatesOkFromTheFirstEdit) {
    UIDataMap data;
    data["defaultValue"] = std::string("no");
    data["message"] = std::string("Your name");
    // With a minimum of four characters, the default "no" would already fail. That is what makes
    // the enabled OK before the first edit a real check.
    data["validateFunc"] = game::UITextValidator([](const std::string& t) { return t.size() >= 4; });
    ModalInput* modal = Open(data);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(FieldText(*modal), "no");
    EXPECT_EQ(Ui().TextOf("m_message"), "Your name");
    EXPECT_FALSE(modal->m_title->GetGameObject().ActiveSelf()) << "no title, no title object";
    EXPECT_TRUE(OkEnabled(*modal)) << "before any edit the validator is not asked";
    ASSERT_TRUE(TypeText("m_inputField", "p"));
    EXPECT_FALSE(OkEnabled(*modal)) << "\"nop\" is rejected";
    // The tap itself must succeed even though the button is disabled; the unchanged count after
    // two more frames shows that it had no effect.
    ASSERT_TRUE(TapObject("m_okButton"));
    Frames(2);
    EXPECT_EQ(m_okCount, 0);
    // Typing appends, so "nop" becomes "nope", which has exactly four characters and passes.
    ASSERT_TRUE(TypeText("m_inputField", "e"));
    EXPECT_TRUE(OkEnabled(*modal));
    ASSERT_TRUE(TapObject("m_okButton"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 60));
    EXPECT_EQ(m_okCount, 1);
    EXPECT_EQ(m_entered, "nope");
}

TEST_F(ModalInputTest, TheCharacterLimitHolds) {
    struct Case {
        std::optional<int> limit;
        std::size_t kept;
    };
    // Forty characters are typed in both cases: without a "limit" key 30 remain, with a limit of 5
    // only 5 do.
    for (const Case& c : {Case{std::nullopt, 30}, Case{5, 5}}) {
        SCOPED_TRACE(c.limit ? "limit 5" : "no limit given");
        UIDataMap data;
        if (c.limit) data["limit"] = *c.limit;
        ModalInput* modal = Open(data);
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(TypeText("m_inputField", std::string(40, 'a')));
        EXPECT_EQ(FieldText(*modal).size(), c.kept);
        EXPECT_EQ(modal->CurrentText().size(), c.kept);
        // The dialog is still open here, and the next round looks up "m_inputField" by name, so it
        // has to go first.
        game::UIManager::CloseAllModals();
        Step();
    }
}

// Without a validator every text enables OK, but only a name the game accepts leaves the
// dialog: an empty text or an unsupported character keeps it open.
TEST_F(ModalInputTest, OnlyAcceptedTextLeavesTheDialog) {
    struct Case {
        const char* typed;
        bool leaves;
    };
    // The second text is a letter followed by one three-byte UTF-8 character, so its refusal
    // cannot come from being empty.
    const Case cases[] = {{"", false}, {"a\xE2\x98\x85", false}, {"Mia", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this reset a count from an earlier round would leak into this one.
        m_okCount = 0;
        ModalInput* modal = Open({});
        ASSERT_NE(modal, nullptr);
        if (*c.typed) {
            ASSERT_TRUE(TypeText("m_inputField", c.typed));
        }
        EXPECT_TRUE(OkEnabled(*modal));
        ASSERT_TRUE(TapObject("m_okButton"));
        Frames(3);
        EXPECT_EQ(m_okCount, c.leaves ? 1 : 0);
        EXPECT_EQ(ModalCount(), c.leaves ? 0 : 1);
        // The last accepted text is compared only when this round reported one; otherwise the
        // value would be absent or stale.
        if (c.leaves) {
            EXPECT_EQ(m_entered, c.typed);
        }
        game::UIManager::CloseAllModals();
        Step();
    }
}

TEST_F(ModalInputTest, CancelAndTheBackgroundCloseOnlyWhenHidingIsAllowed) {
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowHide true" : "allowHide false");
        UIDataMap data;
        data["allowHide"] = allow;
        // "Mia" is a name that OK would accept, so a count of zero means that closing never acted
        // as OK, not that the text was refused.
        data["defaultValue"] = std::string("Mia");
        Open(data);
        TapScreen({40, 40});  // the background, clear of the frame
        Frames(3);
        EXPECT_EQ(ModalCount(), allow ? 0 : 1);
        // When hiding is allowed the background tap has already closed the dialog, so there is no
        // cancel button left to tap.
        if (!allow) {
            ASSERT_TRUE(TapObject("BtnOnCancel"));
            Frames(3);
            EXPECT_EQ(ModalCount(), 1);
        }
        EXPECT_EQ(m_okCount, 0) << "cancel runs no callback";
        game::UIManager::CloseAllModals();
        Step();
    }
}

// The field's clear button shows only while there is text and the field takes input.
TEST_F(ModalInputTest, TheClearButtonFollowsTheTextAndTheFieldsState) {
    ModalInput* modal = Open({});
    ASSERT_NE(modal, nullptr);
    auto* item = modal->GetElement<game::InputTextItem>("m_inputField");
    ASSERT_NE(item, nullptr);
    auto clearShown = [&] { return Ui().IsActive("m_inputField/ClearButton"); };
    EXPECT_FALSE(clearShown());
    ASSERT_TRUE(TypeText("m_inputField", "Mia"));
    EXPECT_TRUE(clearShown());
    item->SetInteractable(false);
    EXPECT_FALSE(clearShown()) << "a field that takes no input hides it, text or not";
    item->SetInteractable(true);
    EXPECT_TRUE(clearShown());
    ASSERT_TRUE(TapObject("ClearButton"));
    EXPECT_EQ(modal->CurrentText(), "");
    EXPECT_FALSE(clearShown());
    // One named lambda is passed twice because two separate lambda expressions would have
    // different types and not be the same callback.
    auto react = [] {};
    item->SetCharacterLimit(4, react);
    item->SetCharacterLimit(4, react);
    EXPECT_EQ(item->OverLimitCallbackCount(), 1) << "the same callback is held once";
    EXPECT_EQ(item->GetInputField()->CharacterLimit(), 4);
}

// The item's content type is the field's: integer numbers take digits (and a leading minus)
// only, from typed and set text alike, and what is already there is cut to it; a type given
// before the field is linked reaches it when the item is enabled.
TEST_F(ModalInputTest, TheIntegerContentTypeReachesTheField) {
    using platform::ui::ContentType;
    ModalInput* modal = Open({});
    ASSERT_NE(modal, nullptr);
    auto* item = modal->GetElement<game::InputTextItem>("m_inputField");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetContentType(), ContentType::Standard);
    ASSERT_TRUE(TypeText("m_inputField", "R4"));
    item->SetContentType(ContentType::IntegerNumber);
    EXPECT_EQ(item->GetInputField()->GetContentType(), ContentType::IntegerNumber);
    EXPECT_EQ(item->Text(), "4") << "the letter typed before goes";
    // Appended to "4", the "2" and "0" are taken, while "x" and the minus, no longer leading, are
    // dropped, giving "420".
    ASSERT_TRUE(TypeText("m_inputField", "2x-0"));
    EXPECT_EQ(modal->CurrentText(), "420");
    item->SetText("-0042a");
    EXPECT_EQ(item->Text(), "-0042") << "leading zeros stay: a room id is typed as it is shown";
    // Going back to Standard leaves the existing text as it is and lets letters in again, so "b"
    // is appended.
    item->SetContentType(ContentType::Standard);
    ASSERT_TRUE(TypeText("m_inputField", "b"));
    EXPECT_EQ(item->Text(), "-0042b");

    auto& loose = CreateObject("LooseItem", true, &modal->GetTransform());
    // The object must be inactive before the item is added, so that the item is first enabled only
    // after its type is set and its field linked.
    loose.SetActive(false);
    auto& late = loose.AddComponent<game::InputTextItem>();
    late.SetContentType(ContentType::IntegerNumber);
    EXPECT_EQ(late.GetContentType(), ContentType::IntegerNumber) << "kept until there is a field";
    late.m_inputField =
        platform::Ref<platform::ui::InputField>(&loose.AddComponent<platform::ui::InputField>());
    loose.SetActive(true);
    Step();
    // The set text is filtered to "7" only if the type given earlier reached the field on
    // activation.
    late.SetText("7 up");
    EXPECT_EQ(late.Text(), "7");
}

TEST_F(ModalInputTest, TheManagersInputOperationOpensTheDialog) {
    // The callback writes to this local by reference, so the test waits for the dialog to close
    // before it reads the value and returns.
    std::string entered;
    game::UIManager::ShowInputModal(
        "Room id", [&](const std::string& t) { entered = t; }, nullptr, "id", "");
    Step();
    // "id" is only the placeholder and not a default text, which is why the result below is "R42"
    // and not "idR42".
    EXPECT_EQ(Ui().TextOf("Placeholder"), "id");
    ASSERT_TRUE(TypeText("m_inputField", "R42"));
    ASSERT_TRUE(TapObject("m_okButton"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 60));
    EXPECT_EQ(entered, "R42");
}

}  // namespace
