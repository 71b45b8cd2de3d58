// The list, page-dot and check-group widgets, the list dialog, the setting row and the dialog
// frame, on their templates and through taps: rows and dots are copies of their inactive
// template child, the group's limit follows the answers, and the list dialog preselects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/drive/InputDriver.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CheckGroupItem.h"
#include "ui/DialogItem.h"
#include "ui/ListManager.h"
#include "ui/ModalList.h"
#include "ui/PageManager.h"
#include "ui/PrefabTables.h"
#include "ui/SettingItem.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::CheckGroupItem;
using game::ListManager;
using game::UIDataMap;
using platform::scene::GameObject;

// Widgets are loaded under the manager's modal object, and the tests then drive them through their
// own methods or through simulated taps.
class WidgetsTest : public ui_test::OutGameUITest {
protected:
    // Returns null both when the prefab cannot be loaded and when its root object has no T, so
    // callers assert the result before using it. Children are not searched by this code.
    template <class T>
    T* Load(const std::string& path) {
        auto made = game::PrefabManager::LoadPrefab(path, m_manager->m_ModalObj.Get());
        return made ? made->GetComponent<T>() : nullptr;
    }
    // The queued input runs before this returns, so a caller can check the effect of a tap on the
    // next line. A failed assertion here leaves only this helper, not the calling test.
    void Tap(GameObject& o) {
        ASSERT_TRUE(platform::drive::InputDriver::TapObject(o));
        RunQueuedInput();
    }
    // The path is relative to the row and must exist, since the result of Find is dereferenced
    // directly.
    static GameObject& Part(GameObject& row, const std::string& path) {
        return row.GetTransform().Find(path)->GetGameObject();
    }
};

TEST_F(WidgetsTest, ListRowsAreCopiesThatJoinTheGroupAndLeaveIt) {
    auto* list = Load<ListManager>("Items/ChoiceList");
    ASSERT_NE(list, nullptr);
    auto* group = list->GetComponent<CheckGroupItem>();
    list->Init();
    list->SetCount(3);
    ASSERT_EQ(list->Items().size(), 3u);
    EXPECT_EQ(group->Items().size(), 3u);
    for (const auto& row : list->Items()) {
        EXPECT_TRUE(row->ActiveSelf());
        EXPECT_EQ(row->GetTransform().Parent()->GetGameObject().Name(), "Content");
    }
    // Positions are compared rather than fixed, so the template's row height can change. A lower y
    // is further down the screen.
    const float y0 = list->Items()[0]->GetTransform().AsRect()->AnchoredPosition().y;
    EXPECT_LT(list->Items()[1]->GetTransform().AsRect()->AnchoredPosition().y, y0) << "rows stack downwards";

    // The last argument is the initial chosen state: true here makes GetFlag report the row as
    // chosen without a tap. The text argument is a key, shown as its translated label.
    list->SetItem(0, ListManager::MultipleChoice, 2, true, "BUTTON_OK", true);
    GameObject& row = *list->Items()[0];
    EXPECT_TRUE(Part(row, "Check").ActiveSelf());
    EXPECT_FALSE(Part(row, "Radio").ActiveSelf());
    EXPECT_EQ(Part(row, "label").GetComponent<platform::ui::Text>()->Content(), "OK");
    EXPECT_TRUE(list->GetFlag(0, ListManager::MultipleChoice));
    // The flag is read per kind, so asking with kind 1 gives false even though the same row is
    // chosen as a multiple choice.
    EXPECT_FALSE(list->GetFlag(0, 1));
    list->SetItem(1, 1, 0, false, "BUTTON_CANCEL", true);
    EXPECT_EQ(Part(*list->Items()[1], "label").GetComponent<platform::ui::Text>()->Content(), "Cancel");
    EXPECT_FALSE(list->GetFlag(1, ListManager::MultipleChoice)) << "kind 1 only sets the label";
    // With three rows the valid indexes are 0 to 2, so index 3 is one past the end. Setting it
    // must do nothing and reading it must give false, although the last argument asks for a chosen
    // row.
    list->SetItem(3, ListManager::SingleChoice, 0, false, "BUTTON_OK", true);
    EXPECT_FALSE(list->GetFlag(3, ListManager::SingleChoice));

    // Going from three rows to one removes rows from the end, and the removed ones must leave the
    // group as well, or it would go on counting answers that are no longer shown. The address
    // taken earlier in row shows that the first one was kept and not rebuilt.
    list->SetCount(1);
    EXPECT_EQ(list->Items().size(), 1u);
    EXPECT_EQ(group->Items().size(), 1u);
    EXPECT_EQ(list->Items()[0].Get(), &row) << "kept rows stay as they are";
    list->SetCount(0);
    EXPECT_TRUE(group->Items().empty());
}

TEST_F(WidgetsTest, TheGroupLimitFollowsTheAnswersTappedOnTheRows) {
    auto* list = Load<ListManager>("Items/ChoiceList");
    ASSERT_NE(list, nullptr);
    auto* group = list->GetComponent<CheckGroupItem>();
    list->Init();
    list->SetCount(3);
    // The last argument is false this time, so all three rows start unchosen and only the taps
    // below change the answers.
    for (int i = 0; i < 3; ++i) list->SetItem(i, ListManager::MultipleChoice, 2, true, "BUTTON_OK", false);
    Step();
    // UpdateParam does two things: it returns whether the current answers are acceptable, and it
    // refreshes which items can be tapped. With nothing chosen the result depends only on the
    // first argument.
    EXPECT_FALSE(group->UpdateParam(true, 2)) << "required and nothing chosen";
    EXPECT_TRUE(group->UpdateParam(false, 2));
    Tap(Part(*list->Items()[0], "Check"));
    Tap(Part(*list->Items()[1], "Check"));
    // This stops the test if a tap did not register, because the limit checks below need exactly
    // two chosen answers.
    ASSERT_TRUE(list->GetFlag(0, ListManager::MultipleChoice) &&
                list->GetFlag(1, ListManager::MultipleChoice));
    EXPECT_TRUE(group->UpdateParam(true, 2));
    auto* third = Part(*list->Items()[2], "Check").GetComponent<game::ToggleCheckItem>();
    EXPECT_FALSE(third->Interactable()) << "the limit is reached";
    EXPECT_TRUE(group->Items()[0]->Interactable()) << "chosen answers can be taken back";
    // Two answers are still chosen here. A maximum of 0 does not mean that no answer is allowed,
    // and 3 leaves room for one more, so the third row is usable in both cases.
    for (int max : {0, 3}) {
        group->UpdateParam(true, max);
        EXPECT_TRUE(third->Interactable()) << "maximum " << max << " sets no limit";
    }
    // The maximum of 2 locks the third row again. Taking back the first answer leaves one chosen,
    // and the next UpdateParam finds 1 below 2 and unlocks the row.
    group->UpdateParam(true, 2);
    Tap(Part(*list->Items()[0], "Check"));
    group->UpdateParam(true, 2);
    EXPECT_TRUE(third->Interactable());
    group->UpdateParam(true, 2);
    Tap(Part(*list->Items()[0], "Check"));
    group->UpdateParam(true, 2);
    // The count is already 3, so this shows that SetCount resets the rows even when none is added
    // or removed. The pointer in third stays usable because kept rows are not rebuilt.
    list->SetCount(3);
    EXPECT_TRUE(third->Interactable()) << "setting the count makes every answer usable again";
}

TEST_F(WidgetsTest, PageDotsAreCentredAndMarkTheCurrentPage) {
    auto* pages = Load<game::PageManager>("Items/PageDots");
    ASSERT_NE(pages, nullptr);
    pages->SetCount(3);
    ASSERT_EQ(pages->Pages().size(), 3u);
    std::vector<float> xs;
    for (const auto& dot : pages->Pages()) xs.push_back(dot->GetTransform().LocalPosition().x);
    // Dots are 60 apart and centred on zero, which fits x = (i - (n - 1) / 2) * 60: three dots
    // give -60, 0 and 60, and a single dot gives 0.
    EXPECT_EQ(xs, (std::vector<float>{-60, 0, 60}));
    // Reads the enabled state of each checkmark image afresh on every call, so it can be used
    // after each page change.
    auto marks = [&] {
        std::vector<bool> out;
        for (const auto& dot : pages->Pages())
            out.push_back(dot->GetTransform()
                              .Find("Background/Checkmark")
                              ->GetGameObject()
                              .GetComponent<platform::ui::Image>()
                              ->Enabled());
        return out;
    };
    pages->SetPage(1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    // Page -1 matches no dot and so clears every mark.
    pages->SetPage(-1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    // The dot that remains must move back to the centre; as the first of three it stood at -60.
    pages->SetCount(1);
    EXPECT_EQ(pages->Pages().size(), 1u);
    EXPECT_EQ(pages->Pages()[0]->GetTransform().LocalPosition().x, 0.0f);
}

TEST_F(WidgetsTest, TheListDialogPreselectsAndReportsTheChoiceOnce) {
    struct Case {
        const char* defaultValue;
        int preselected;
    };
    // The value "a" is at indexes 0 and 2 and the expected preselection is 2, so the last match
    // wins. The value "z" is not among the options and falls back to index 0.
    for (const Case& c : {Case{"a", 2}, Case{"z", 0}}) {
        SCOPED_TRACE(c.defaultValue);
        // The callbacks capture these locals by reference, so the dialog has to be gone before the
        // pass ends. A vector is used instead of a single value so that a second report would show
        // up.
        std::vector<int> selected;
        int cancelled = 0;
        auto data = std::make_shared<UIDataMap>();
        (*data)["options"] = std::vector<std::string>{"a", "b", "a"};
        (*data)["defaultValue"] = std::string(c.defaultValue);
        (*data)["allowHide"] = true;
        (*data)["onSelect"] = game::UIIndexAction([&](int i) { selected.push_back(i); });
        (*data)["onCancel"] = game::UIAction([&] { ++cancelled; });
        auto* modal = game::ModalList::Show(data, nullptr);
        ASSERT_NE(modal, nullptr);
        Step();
        ASSERT_TRUE(modal->dropdownField);
        EXPECT_EQ(modal->dropdownField->Value(), c.preselected);
        ASSERT_TRUE(TapObject("m_dropdown"));
        // A tap on the dropdown moves to the next option and wraps at the end: from 2 it goes to
        // (2 + 1) % 3 = 0, labelled "a", and from 0 to 1, labelled "b".
        const int next = (c.preselected + 1) % 3;
        EXPECT_EQ(Ui().TextOf("m_dropdown/Label"), next == 1 ? "b" : "a");
        ASSERT_TRUE(TapObject("BtnSelect"));
        // Closing may take several frames, so the checks wait until no modal is left. By then a
        // repeated report or a stray cancel would have been recorded.
        ASSERT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 30));
        EXPECT_EQ(selected, std::vector<int>{next});
        EXPECT_EQ(cancelled, 0);
    }
}

TEST_F(WidgetsTest, TheListDialogWithoutHidingIgnoresTheBackground) {
    int cancelled = 0;
    auto data = std::make_shared<UIDataMap>();
    (*data)["options"] = std::vector<std::string>{"English"};
    (*data)["allowHide"] = false;
    (*data)["onCancel"] = game::UIAction([&] { ++cancelled; });
    ASSERT_NE(game::ModalList::Show(data, nullptr), nullptr);
    Step();
    EXPECT_FALSE(Ui().IsActive("BtnHide"));
    TapScreen({40, 40});
    // A few frames pass so that a close started by the tap would have time to show before the
    // dialog is checked as still open.
    Frames(3);
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(WidgetsTest, ASettingRowTakesItsTitleAndActionOnlyTogether) {
    for (bool withTitle : {true, false}) {
        SCOPED_TRACE(withTitle ? "title and action" : "action only");
        int tapped = 0;
        auto data = std::make_shared<UIDataMap>();
        (*data)["OnClick"] = game::UIAction([&] { ++tapped; });
        // Without a title the action is dropped too: the label stays empty and the tap below must
        // leave the counter at 0.
        if (withTitle) (*data)["title"] = std::string("Text speed");
        auto* item =
            game::TRUIManager::LoadUIBase("Items/SettingItem", m_manager->m_ModalObj.Get(), data, true);
        ASSERT_NE(item, nullptr);
        Step();
        EXPECT_EQ(item->GetElement<platform::ui::Text>("Title")->Content(), withTitle ? "Text speed" : "");
        Tap(item->GetGameObject());
        EXPECT_EQ(tapped, withTitle ? 1 : 0);
        // The row's action refers to the local counter, and the next pass loads another row under
        // the same parent, so this one is removed at once.
        platform::scene::World::Current().DestroyImmediate(item->GetGameObject());
    }
}

// The frame closes its owner once the first of its animators reaches "stop", or on the next
// frame without animators; a second tap during the close is ignored.
TEST_F(WidgetsTest, TheDialogFrameHidesItsOwnerOnceAtTheEndOfOut) {
    for (int animators : {0, 2}) {
        SCOPED_TRACE(animators);
        int closed = 0;
        // A minimal owner with only the modal component is registered in memory. The path here
        // carries the .json ending, while ShowModal is given it without.
        platform::storage::Resources::AddVirtual(
            "Prefabs/Test/Framed.json",
            std::string(R"({ "name": "Framed", "components": [ { "type": "TRUIModal" } ] })"));
        auto* owner = game::UIManager::ShowModal(
            "Prefabs/Test/Framed", std::make_shared<UIDataMap>(), [&](const game::UIData&) { ++closed; },
            true);
        ASSERT_NE(owner, nullptr);
        // The frame is added in code and not by the prefab, so its owner and its animators have to
        // be filled in by hand before the close is requested.
        auto& frame = owner->GetGameObject().AddComponent<game::DialogItem>();
        frame.m_Parent = platform::Ref<game::TRUIBase>(owner);
        if (animators) {
            auto controller = platform::anim::LoadController("Anim/DialogFrame");
            ASSERT_TRUE(controller);
            // The slow animator comes first in the list on purpose of the check below: if the
            // frame waited for the first entry and not for the earliest to finish, nothing would
            // be closed after 0.3 seconds.
            for (float speed : {0.25f, 1.0f}) {
                auto& go = CreateObject("Anim", true, &owner->GetTransform());
                go.AddComponent<platform::ui::CanvasGroup>();
                auto& a = go.AddComponent<platform::anim::Animator>();
                a.SetController(*controller);
                a.SetSpeed(speed);
                frame.m_Animator.emplace_back(&a);
            }
        }
        frame.OnClickClose();
        frame.OnClickClose();
        Step();
        EXPECT_EQ(closed, animators ? 0 : 1);
        Seconds(0.3);  // the fast animator is done, the slow one is not
        EXPECT_EQ(closed, 1);
        // The fast animator was done within 0.3 seconds, so at a quarter of the speed the slow one
        // needs at most about 1.2. Waiting until 1.3 covers its end as well, and the count must
        // still be 1.
        Seconds(1.0);
        EXPECT_EQ(closed, 1);
    }
}

}  // namespace
