// The message dialog on the out-game manager, driven through taps: its data keys, and each
// button callback running exactly once, after the frame's close animation when it has one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalMessage;
using game::UIAction;
using game::UIData;
using game::UIDataMap;

class ModalMessageTest : public ui_test::OutGameUITest {
protected:
    ModalMessage* Open(UIData data, game::UICompleteCallback done = nullptr) {
        auto* modal = game::UIManager::ShowModal<ModalMessage>(game::ModalPrefabTable::MODAL_MESSAGE(), data,
                                                               std::move(done), true);
        Step();  // the dialog binds its data one frame after it opened
        return modal;
    }
    UIAction Count(const std::string& what) {
        return [this, what] { m_calls.push_back(what); };
    }
    static std::string Label(ModalMessage& modal, const std::string& button) {
        auto* b = modal.GetElement<platform::ui::Button>(button);
        auto* text = b ? b->GetGameObject().GetComponentInChildren<platform::ui::Text>(true) : nullptr;
        return text ? text->Content() : "<none>";
    }
    std::vector<std::string> m_calls;
};

TEST_F(ModalMessageTest, DataKeysDecideTitleLabelsAndButtons) {
    struct Case {
        const char* name;
        std::function<void(UIDataMap&)> fill;
        bool title, cancel;
        std::string okLabel, cancelLabel;
    };
    const Case cases[] = {
        {"message only", [](UIDataMap&) {}, false, false, "OK", "Cancel"},
        {"title and cancel",
         [this](UIDataMap& d) {
             d["title"] = std::string("Notice");
             d["cbCancel"] = Count("cancel");
         },
         true, true, "OK", "Cancel"},
        {"null cancel callback", [](UIDataMap& d) { d["cbCancel"] = UIAction(); }, false, false, "OK",
         "Cancel"},
        {"labels from the data, a number as text",
         [this](UIDataMap& d) {
             d["okBtnText"] = 42;
             d["cancelBtnText"] = std::string("Later");
             d["cbCancel"] = Count("cancel");
         },
         false, true, "42", "Later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<UIDataMap>();
        (*data)["message"] = std::string("Hello");
        c.fill(*data);
        ModalMessage* modal = Open(data);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(Ui().TextOf("message"), "Hello");
        EXPECT_EQ(modal->GetElement<platform::ui::Text>("DialogTitleText")->GetGameObject().ActiveSelf(),
                  c.title);
        EXPECT_EQ(modal->GetElement<platform::ui::Button>("cancel")->GetGameObject().ActiveSelf(), c.cancel);
        EXPECT_EQ(Label(*modal, "ok"), c.okLabel);
        EXPECT_EQ(Label(*modal, "cancel"), c.cancelLabel);
        game::UIManager::CloseAllModals();
        Step();
    }
}

TEST_F(ModalMessageTest, TheBackgroundClosesOnlyWhenAllowed) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Hello");
    (*data)["cbCancel"] = Count("cancel");
    Open(data);
    TapScreen({40, 40});  // the background, clear of the frame
    Frames(30);
    EXPECT_EQ(ModalCount(), 1) << "a background tap without \"canBeClosed\" does nothing";
    EXPECT_TRUE(m_calls.empty());
    game::UIManager::CloseAllModals();
    Step();

    (*data)["canBeClosed"] = true;
    Open(data);
    TapScreen({40, 40});  // the background, clear of the frame
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 120));
    EXPECT_EQ(m_calls, std::vector<std::string>{"cancel"});
}

// With the frame's animation the callback waits for the end of "out"; a second tap during
// it changes nothing; without the animation the callback runs before the close. Either way
// it runs once and the close callback sees the data.
TEST_F(ModalMessageTest, EachButtonCallbackRunsOnceAlsoOnAnAnimatedClose) {
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated close" : "plain close");
        m_calls.clear();
        auto data = std::make_shared<UIDataMap>();
        (*data)["message"] = std::string("Continue?");
        (*data)["cbOk"] = Count("ok");
        (*data)["cbCancel"] = Count("cancel");
        int closed = 0;
        ModalMessage* modal = Open(data, [&](const UIData& d) {
            ++closed;
            EXPECT_EQ(d, data);
            EXPECT_EQ(m_calls, std::vector<std::string>{"ok"})
                << "the button callback runs before the close one";
        });
        ASSERT_NE(modal, nullptr);
        modal->animatedClose = animated;
        ASSERT_TRUE(TapObject("ok"));
        if (animated) {
            EXPECT_TRUE(m_calls.empty()) << "OK waits for the close animation";
            EXPECT_EQ(modal->Result(), game::MessageResult::Ok);
            ASSERT_TRUE(TapObject("ok"));
        }
        ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 120));
        Frames(5);
        EXPECT_EQ(m_calls, std::vector<std::string>{"ok"});
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(ModalMessageTest, ADisableHideDialogClosesWhenAModalOpensOverIt) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Waiting");
    (*data)["disableHide"] = true;
    (*data)["cbDisable"] = Count("disabled");
    int closed = 0;
    Open(data, [&](const UIData&) { ++closed; });
    m_manager->ShowMessageModal("On top", "", Count("ok"), nullptr, true);
    Frames(2);
    EXPECT_EQ(m_calls, std::vector<std::string>{"disabled"});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ModalCount(), 1) << "only the new dialog stays";
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 120));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"disabled", "ok"}));
}

// The static Show opens the dialog and then initialises it again with the data: the buttons
// are bound once, so OK still reports once.
TEST_F(ModalMessageTest, ShowInitialisesTheDialogAgainWithItsData) {
    ModalMessage* modal = ModalMessage::Show("Saved", "Notice", Count("ok"), nullptr);
    ASSERT_NE(modal, nullptr);
    Step();
    EXPECT_EQ(Ui().TextOf("message"), "Saved");
    EXPECT_EQ(Ui().TextOf("DialogTitleText"), "Notice");
    EXPECT_FALSE(modal->GetElement<platform::ui::Button>("cancel")->GetGameObject().ActiveSelf());
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 120));
    EXPECT_EQ(m_calls, std::vector<std::string>{"ok"});
}

// A modal closes once: hiding it again during its hide effect (a button and the back key in
// one frame), or closing it at once during the effect, must not
// report to its opener a second time.
TEST_F(ModalMessageTest, HidingAgainDuringTheHideEffectClosesOnce) {
    platform::storage::Resources::AddVirtual(
        "Prefabs/Test/FadeModal.json",
        std::string(
            R"({ "name": "FadeModal", "components": [ { "type": "TRUIModal", "effectType": "FADE" } ] })"));
    for (bool immediately : {false, true}) {
        SCOPED_TRACE(immediately ? "HideImmediately during the fade" : "Hide during the fade");
        int closed = 0;
        game::TRUIBase* modal = game::UIManager::ShowModal(
            "Prefabs/Test/FadeModal", nullptr, [&](const UIData&) { ++closed; }, true);
        ASSERT_NE(modal, nullptr);
        Seconds(0.5);
        modal->Hide();  // a button and the back key in one frame
        if (immediately)
            modal->HideImmediately();
        else
            modal->Hide();
        Seconds(0.5);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(ModalCount(), 0);
    }
}

// A label of one word wider than its button is never split inside the word: the message
// dialog's labels shrink until the word fits whole on one line.
TEST_F(ModalMessageTest, AOneWordLabelWiderThanItsButtonShrinksOntoOneLine) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Leave the room?");
    (*data)["cbCancel"] = Count("cancel");
    (*data)["cancelBtnText"] = std::string("BUTTON_CANCEL");
    ModalMessage* modal = Open(data);
    ASSERT_NE(modal, nullptr);
    auto* cancel = modal->GetElement<platform::ui::Button>("cancel");
    ASSERT_NE(cancel, nullptr);
    auto* label = cancel->GetGameObject().GetComponentInChildren<platform::ui::Text>(true);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->Content(), "BUTTON_CANCEL");
    const platform::ui::TextLayout layout = label->ComputeLayout();
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_EQ(layout.Lines[0].Text, "BUTTON_CANCEL");
    EXPECT_TRUE(layout.Fits) << "shrunk to " << layout.FontSize;
    EXPECT_LT(layout.FontSize, label->FontSize());
    auto* ok = modal->GetElement<platform::ui::Button>("ok");
    auto* okLabel = ok ? ok->GetGameObject().GetComponentInChildren<platform::ui::Text>(true) : nullptr;
    ASSERT_NE(okLabel, nullptr);
    EXPECT_EQ(okLabel->ComputeLayout().FontSize, okLabel->FontSize()) << "a label that fits keeps its size";
}

// A message asked of the façade is always answered: when the registered interface has no dialog
// for it (none registered, or its message template does not load) the built-in dialog shows on
// the out-game manager, and with no manager at all the default button answers at once.
TEST_F(ModalMessageTest, TheFacadeAnswersEveryMessageEvenWithoutItsDialog) {
    platform::storage::Resources::AddVirtual("Prefabs/Modals/BrokenMessage.json",
                                             std::string("{ \"name\": "));
    struct Case {
        const char* name;
        bool registered;           // the out-game manager is the modal interface
        const char* templatePath;  // the table's message template; null keeps it
        bool manager;              // the out-game manager lives
        std::string answer;        // "ok" (the caller passes both callbacks) or "cancel" (only that)
        bool atOnce;               // answered without a dialog
        const char* logged;
    };
    const Case cases[] = {
        {"no interface registered", false, nullptr, true, "ok", false, "built-in message dialog"},
        {"a broken message template", true, "Modals/BrokenMessage", true, "ok", false, "built-in message"},
        {"a missing message template", true, "Modals/NoSuchMessage", true, "ok", false, "built-in message"},
        {"no interface and no manager", false, nullptr, false, "ok", true, "as its OK button"},
        {"nothing, only a cancel callback", false, nullptr, false, "cancel", true, "as its cancel button"},
    };
    // The manager registers itself as the modal interface when it starts; the cases without it
    // come last.
    Step();
    bool managerGone = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        Log().Clear();
        if (!c.registered) game::ModalFacade::RegisterModalInterface(nullptr);
        if (c.templatePath) game::ModalPrefabTable::Table().Set("MODAL_MESSAGE", c.templatePath);
        if (!c.manager && !managerGone) {
            platform::scene::World::Current().DestroyImmediate(m_manager->GetGameObject());
            managerGone = true;
        }

        game::ModalFacade::ShowMessageModal("The server is busy.", "Error",
                                            c.answer == "ok" ? Count("ok") : UIAction(), Count("cancel"));
        EXPECT_EQ(m_calls, c.atOnce ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
        EXPECT_TRUE(Log().Contains(c.logged)) << Log().Tail();
        if (c.manager) {
            Step();
            ASSERT_EQ(ModalCount(), 1);
            EXPECT_EQ(Ui().TextOf("message"), "The server is busy.");
            ASSERT_TRUE(TapObject("ok"));
            ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 120));
        }
        EXPECT_EQ(m_calls, std::vector<std::string>{c.answer});
        if (!managerGone) game::ModalFacade::RegisterModalInterface(m_manager);
        game::ModalPrefabTable::Table().Set("MODAL_MESSAGE", "Prefabs/Modals/ModalMessage");
    }
}

}  // namespace
