// The out-game UI manager on the demo templates: screens, page windows with their history and
// the back key, headers and footers, the canvas fade, the announce queue and the modal stack
// with its backdrop, driven through taps and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Text.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIModal.h"
#include "ui/UIManager.h"
#include "ui/testing/UITestTexts.h"

namespace {

using game::TRUIBase;
using game::UIData;
using game::UIDataMap;
using game::UIManager;
using platform::scene::Transform;
using platform::storage::Resources;
using Events = std::vector<std::string>;

constexpr const char* kHome = "Screens/Home";
// Passed to ChangeWindow in this short form, while SetUp stores the template as
// "Prefabs/Test/OtherWindow.json".
constexpr const char* kOther = "Test/OtherWindow";
// A plain timed announce with a localised text (the present banner writes its own message).
constexpr const char* kAnnounce = "Prefabs/Test/Announce";

// The tag is stored as a std::string, and the readers cast to exactly that type. A plain character
// pointer in the map would make std::any_cast throw.
UIData Args(const std::string& tag) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["tag"] = tag;
    return data;
}

std::string Tag(const TRUIBase* ui) {
    const auto tag = ui ? ui->Data().GetItem("tag") : std::nullopt;
    return tag ? std::any_cast<std::string>(*tag) : "<none>";
}

class UIManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Game().PackageName = "net.sorvane.demo";
        auto& managers = CreateObject("Managers");
        managers.AddComponent<game::TRUIManager>();
        managers.AddComponent<game::PrefabManager>();
        // The texts must be in place before the start screen appears, because its title and the
        // announce are checked in their localised form.
        ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
        // A window without a header, so moving to it from the character page has to switch that
        // page's header off.
        Resources::AddVirtual(
            "Prefabs/Test/OtherWindow.json",
            std::string(
                R"({ "name": "OtherWindow", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                                 "components": [ { "type": "TRUIWindow" } ] })"));
        Resources::AddVirtual(
            std::string(kAnnounce) + ".json",
            std::string(R"({ "name": "Announce", "components": [ { "type": "TRUIAnnounce" } ],
                                 "children": [ { "name": "Text", "components": [
                                   { "type": "Text", "Content": "ANNOUNCE_PRESENT_TEXT" } ] } ] })"));

        auto& root = CreateObject("UIManager", true);
        m_manager = &root.AddComponent<UIManager>();
        m_manager->m_CanvasObj = Layer("Canvas", root.GetTransform(), true);
        // Screens, windows, headers and footers share one canvas, so fading it or blocking its
        // touches affects them together.
        m_manager->m_ScreenObj = Layer("Screens", *m_manager->m_CanvasObj, false);
        m_manager->m_windowObj = Layer("Windows", *m_manager->m_CanvasObj, false);
        m_manager->m_HeaderObj = Layer("Headers", *m_manager->m_CanvasObj, false);
        m_manager->m_FooterObj = Layer("Footers", *m_manager->m_CanvasObj, false);
        // Modals and announces get canvases of their own beside the main one. They keep their
        // alpha and touches when the main canvas is faded or blocked.
        m_manager->m_ModalObj = Layer("Modals", *Layer("ModalCanvas", root.GetTransform(), true), false);
        m_manager->m_AnnounceObj =
            Layer("Announces", *Layer("AnnounceCanvas", root.GetTransform(), true), false);
        auto& camera = CreateObject("UICamera", true, &root.GetTransform());
        m_manager->UICamera =
            platform::Ref<platform::render::Camera>(&camera.AddComponent<platform::render::Camera>());
        m_blur = &camera.AddComponent<platform::render::Blur>();
        m_overlay = &camera.AddComponent<platform::render::ScreenOverlay>();
        // Has to be set before Awake and the Step below, after which the tests expect this screen
        // to be up.
        m_manager->m_startScreenName = "Home";
        // In a template the layers are set before the creation step runs; here they come after.
        m_manager->Awake();
        Step();
    }

    // Each layer gets a canvas group, since the tests read alpha and touch blocking from it. The
    // flag adds what a canvas root needs: the canvas, its scaler and a raycaster.
    platform::Ref<Transform> Layer(const std::string& name, Transform& parent, bool canvas) {
        auto& go = CreateObject(name, true, &parent);
        if (canvas) {
            go.AddComponent<platform::ui::Canvas>();
            go.AddComponent<platform::ui::CanvasScaler>();
            go.AddComponent<platform::ui::GraphicRaycaster>();
        }
        go.AddComponent<platform::ui::CanvasGroup>();
        return platform::Ref<Transform>(&go.GetTransform());
    }
    // Dereferences without a check, so it may be used just for layers built by Layer, which have
    // the group.
    platform::ui::CanvasGroup& Group(const platform::Ref<Transform>& layer) {
        return *layer->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    }
    // A window hides the screen, so it is asked for first. Window "OtherWindow" with tag "b" gives
    // "OtherWindow:b", a screen gives its bare name, and neither gives "<nothing>".
    std::string Shown() {
        TRUIBase* w = UIManager::GetActiveWindow();
        if (w) return w->GetGameObject().Name() + ":" + Tag(w);
        TRUIBase* s = UIManager::GetActiveScreen();
        return s ? s->GetGameObject().Name() : "<nothing>";
    }

    UIManager* m_manager = nullptr;
    platform::render::Blur* m_blur = nullptr;
    platform::render::ScreenOverlay* m_overlay = nullptr;
};

TEST_F(UIManagerTest, StartShowsTheLocalisedStartScreenAndFitsTheScalers) {
    EXPECT_EQ(Shown(), "Home");
    EXPECT_EQ(UIManager::GetActiveScreen()->GetElement<platform::ui::Text>("Title")->Content(), "Home");
    auto* scaler = m_manager->m_CanvasObj->GetGameObject().GetComponent<platform::ui::CanvasScaler>();
    EXPECT_EQ(scaler->ReferenceResolution(), glm::vec2(1080, 1920)) << "the configured layout at start";
    // The start layout of 1080 by 1920 gives way to 828 by 1472. Both have the ratio 0.5625, so
    // the layout gets larger on screen without changing its shape.
    m_manager->SetRefResolutionNewForWindow();
    m_manager->SetRefResolutionNewForModal();
    EXPECT_EQ(scaler->ReferenceResolution(), glm::vec2(828, 1472));
    // The scaler sits on the canvas object, one level above the modal layer.
    auto* modalScaler =
        m_manager->m_ModalObj->Parent()->GetGameObject().GetComponent<platform::ui::CanvasScaler>();
    EXPECT_EQ(modalScaler->ReferenceResolution(), glm::vec2(828, 1472));
}

TEST_F(UIManagerTest, BackReturnsThroughTheHistoryWithTheFirstArguments) {
    Events closed;
    // Writes the tag of the arguments the callback receives, or "?" if there are none, so the
    // order of closing and the data are checked together.
    auto record = [&closed](const UIData& d) {
        closed.push_back(d ? std::any_cast<std::string>((*d)["tag"]) : "?");
    };
    const std::string page = game::PagePrefabTable::CHARACTER_PAGE();
    UIManager::ChangeWindow(page, Args("a1"), record);
    EXPECT_FLOAT_EQ(Group(m_manager->m_ScreenObj).Alpha(), 0.0f) << "the screen layer hides under a window";
    ASSERT_NE(UIManager::FindWindow(page), nullptr);
    EXPECT_TRUE(m_manager->m_HeaderObj->GetChild(0).GetGameObject().ActiveSelf())
        << "the page brings its header";
    UIManager::ChangeWindow(kOther, Args("b"), record);
    EXPECT_EQ(closed, (Events{"a1"})) << "the window left reports with its own arguments";
    EXPECT_FALSE(m_manager->m_HeaderObj->GetChild(0).GetGameObject().ActiveSelf());
    // Opening the window already on top changes its arguments without closing it. That is why "b"
    // never appears in closed and the next back step reports "b2".
    UIManager::ChangeWindow(kOther, Args("b2"), record);
    ASSERT_EQ(m_manager->History().size(), 2u) << "the window on top adds no entry";

    // Leaves OtherWindow and shows the page again with "a1", the arguments it was first opened
    // with.
    PressBack();
    Step();
    EXPECT_EQ(Shown(), "CharacterPage:a1");
    EXPECT_EQ(closed, (Events{"a1", "b2"}));
    EXPECT_EQ(m_manager->History().size(), 1u);
    PressBack();
    Step();
    EXPECT_EQ(Shown(), "Home");
    EXPECT_FLOAT_EQ(Group(m_manager->m_ScreenObj).Alpha(), 1.0f);
    EXPECT_EQ(closed, (Events{"a1", "b2"})) << "a window shown from the history has no callback";
    PressBack();
    Step();
    EXPECT_EQ(Shown(), "Home") << "no history: the back key does nothing";

    UIManager::ChangeWindow(page, Args("x"), nullptr);
    UIManager::ChangeWindow(kOther, Args("y"), nullptr);
    UIManager::ChangeWindow(page, Args("z"), nullptr);
    // With z on top, going back would normally show y. Dropping one entry first makes the same
    // step land on x.
    UIManager::RemoveHistory();
    UIManager::OnBackWindow();
    EXPECT_EQ(Shown(), "CharacterPage:x") << "a removed entry skips one step back";
}

TEST_F(UIManagerTest, AMissingWindowTemplateLeavesTheCurrentWindow) {
    UIManager::ChangeWindow(kOther, Args("b"), nullptr);
    UIManager::ChangeWindow("Test/NoSuchWindow", Args("c"), nullptr);
    EXPECT_TRUE(Log().Contains("Prefab not found: Test/NoSuchWindow"));
    EXPECT_EQ(Shown(), "OtherWindow:b");
    // The failed change left no entry, so the back key does not lead to a window that was never
    // shown.
    EXPECT_EQ(m_manager->History().size(), 1u);
    // Repeats the failure with no window open, where hiding the screen layer too early would leave
    // an empty display.
    UIManager::CloseAllWindows();
    UIManager::ChangeWindow("Test/NoSuchWindow", nullptr, nullptr);
    EXPECT_FLOAT_EQ(Group(m_manager->m_ScreenObj).Alpha(), 1.0f) << "the screen stays visible and usable";
    EXPECT_EQ(Shown(), "Home");
}

TEST_F(UIManagerTest, FadeCanvasRunsFromItsStartingEnd) {
    auto& canvas = Group(m_manager->m_CanvasObj);
    int done = 0;
    // The canvas already has full alpha, so this call returns without keeping the callback. Code
    // that must continue in either case uses FadeCanvasThen.
    m_manager->FadeCanvas(true, [&done] { ++done; });
    Seconds(0.5);
    EXPECT_EQ(done, 0) << "already shown: no fade, no callback";
    // A value in between counts as not shown. The fade then starts from 0 and not from 0.5, so the
    // canvas jumps down before it rises.
    canvas.SetAlpha(0.5f);
    m_manager->FadeCanvas(true, [&done] { ++done; });
    EXPECT_FLOAT_EQ(canvas.Alpha(), 0.0f);
    Seconds(0.1);
    EXPECT_GT(canvas.Alpha(), 0.0f);
    EXPECT_LT(canvas.Alpha(), 1.0f);
    EXPECT_EQ(done, 0);
    // Together with the 0.1 above this makes 0.27 seconds, by which time the fade has ended. The
    // count is 1 because the callback of the first call was dropped.
    Seconds(0.17);
    EXPECT_FLOAT_EQ(canvas.Alpha(), 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(UIManagerTest, FadeCanvasThenRunsAtOnceWhenTheCanvasIsAlreadyThere) {
    auto& canvas = Group(m_manager->m_CanvasObj);
    int done = 0;
    // Unlike FadeCanvas, this one runs the callback even if there is nothing to fade, and does so
    // before returning.
    UIManager::FadeCanvasThen(true, [&done] { ++done; });
    EXPECT_EQ(done, 1) << "already shown: at once";
    UIManager::FadeCanvasThen(false, [&done] { ++done; });
    EXPECT_EQ(done, 1) << "a real fade: at its end";
    Seconds(0.3);
    EXPECT_FLOAT_EQ(canvas.Alpha(), 0.0f);
    EXPECT_EQ(done, 2);
}

TEST_F(UIManagerTest, AnnouncesQueueInArrivalOrderAndCloseAllRunsEveryCallback) {
    Events closed;
    std::vector<TRUIBase*> shown;
    for (const char* tag : {"1", "2", "3"})
        shown.push_back(UIManager::ShowAnnounce(kAnnounce, Args(tag), [&closed](const UIData& d) {
            closed.push_back(std::any_cast<std::string>((*d)["tag"]));
        }));
    ASSERT_TRUE(shown[0] && shown[1] && shown[2]);
    // Orders follow arrival, and the waiting announces have theirs before they open.
    EXPECT_EQ(shown[2]->Order(), 3);
    EXPECT_FALSE(shown[1]->GetGameObject().ActiveSelf());
    Step();
    EXPECT_EQ(shown[0]->GetElement<platform::ui::Text>("Text")->Content(), "A present has arrived");
    // The second and third announce were never opened, yet their callbacks run as well, in order
    // of arrival and before the call returns.
    UIManager::CloseAllAnnounces();
    EXPECT_EQ(closed, (Events{"1", "2", "3"}));
    // The objects go away with the next frame, so the child count is read after a Step.
    Step();
    EXPECT_EQ(m_manager->m_AnnounceObj->ChildCount(), 0);
    // With the queue empty, numbering starts again at 1.
    EXPECT_EQ(UIManager::ShowAnnounce(kAnnounce, nullptr, nullptr)->Order(), 1);
}

TEST_F(UIManagerTest, ModalsStackWithBackdropsAndTheBackKeyClosesTheTopFirst) {
    UIManager::ChangeWindow(kOther, Args("b"), nullptr);
    bool hearted = false;
    // The heart modal takes order 1 and the loading modal order 2. Passing false below keeps the
    // heart modal visible under it.
    m_manager->ShowGiftHeartAnim([&hearted] { hearted = true; });
    TRUIBase* loading = m_manager->ShowLoading(false, game::LoadingStyle::Normal);
    ASSERT_NE(loading, nullptr);
    // A reference to the manager's own stack, so the later checks see each change without fetching
    // it again.
    const auto& stack = m_manager->Modals();
    ASSERT_TRUE(stack.Contains(1) && stack.Contains(2));
    TRUIBase* heart = stack.Entries().at(1).ui.Get();
    EXPECT_TRUE(heart->GetGameObject().ActiveSelf()) << "a modal that hides nothing leaves the one below";
    EXPECT_FALSE(Group(m_manager->m_CanvasObj).BlocksRaycasts())
        << "the windows take no touches under a modal";
    EXPECT_TRUE(m_overlay->Enabled());
    EXPECT_FALSE(m_blur->Enabled());
    EXPECT_TRUE(m_manager->IsShowModal<game::TRUIModal>());

    // One press closes one modal. The window underneath keeps its place, since the history is not
    // touched while a modal is open.
    PressBack();
    Step();
    EXPECT_FALSE(stack.Contains(2)) << "the back key closes the top modal";
    EXPECT_EQ(Shown(), "OtherWindow:b");
    Seconds(0.5);  // the heart modal's bounce has settled
    heart->GenericBtnsMap();  // the plain modal class binds nothing by itself
    ASSERT_TRUE(TapObject("BtnHide"));
    // The callback waits for the hide effect, so the result is checked after a pause and not
    // straight after the tap.
    Seconds(0.5);
    EXPECT_TRUE(hearted);
    EXPECT_TRUE(stack.Empty());
    // Touches return to the windows and the backdrop goes off once the last modal has left the
    // stack.
    EXPECT_TRUE(Group(m_manager->m_CanvasObj).BlocksRaycasts());
    EXPECT_FALSE(m_overlay->Enabled());
    EXPECT_EQ(m_manager->ShowLoading(true, game::LoadingStyle::Gauge)->Order(), 1);
}

TEST_F(UIManagerTest, OrdersAreNotReusedAndCloseAllModalsEmptiesTheStack) {
    TRUIBase* first = m_manager->ShowLoading(false, game::LoadingStyle::Normal);
    TRUIBase* second = m_manager->ShowLoading(false, game::LoadingStyle::Normal);
    ASSERT_TRUE(first && second);
    // Closes the lower modal while the upper one stays, leaving a gap in the numbering.
    first->Hide();
    // The stack now holds just order 2. The next modal gets 3, one above the highest and not one
    // above the count, which would collide with the modal still open.
    EXPECT_EQ(m_manager->ShowLoading(true, game::LoadingStyle::Normal)->Order(), 3);
    EXPECT_FALSE(second->GetGameObject().ActiveSelf()) << "a modal that hides the others covers them";
    EXPECT_TRUE(m_manager->IsShowModal<game::TRUIModal>());

    // Also closes the modal that was covered and inactive. The objects disappear with the next
    // step, and the canvas and overlay return to their state without modals.
    UIManager::CloseAllModals();
    Step();
    EXPECT_TRUE(m_manager->Modals().Empty());
    EXPECT_EQ(m_manager->m_ModalObj->ChildCount(), 0);
    EXPECT_TRUE(Group(m_manager->m_CanvasObj).BlocksRaycasts());
    EXPECT_FALSE(m_overlay->Enabled());
}

}  // namespace
