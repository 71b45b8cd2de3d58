// The UI base classes and the UI loader, driven through the real input path: the lifecycle
// order of InitialiseUI, "Btn"/"Tog" binding by object name, element capture, modal open and
// hide effects, announce life time, and which manager a closing modal or announce tells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Toggle.h"
#include "gamescreen/GameUIManager.h"
#include "ui/TRUIAnnounce.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/TRUIRoles.h"
#include "ui/TRUIWindow.h"
#include "ui/UIManager.h"

namespace uibase_test {

// Log shared by the probes and the tests. The panel is built from a template by type name, so a
// test cannot hand it a recorder and both sides use this global. It outlives a single test, so
// SetUp clears it.
std::vector<std::string> g_events;

// A panel that records its lifecycle and the methods its children call.
class ProbePanel : public game::TRUIBase {
    PF_COMPONENT(ProbePanel, game::TRUIBase)
public:
    // Publishes the two methods under the names that buttons and toggles look up. "BtnClose"
    // reaches Close through this entry, while "BtnMissing" finds none and ends in a log line.
    static void Describe(platform::scene::Schema<ProbePanel>& s) {
        s.Method("Close", &ProbePanel::Close);
        s.Method("Pick", &ProbePanel::Pick);
    }
    // Records before handing on to the base, so the entry marks the moment of the call. Both
    // arguments are moved, so neither may be read here after the base call.
    void Initialize(game::UIData d, game::UICompleteCallback cb) override {
        g_events.push_back("Initialize");
        TRUIBase::Initialize(std::move(d), std::move(cb));
    }
    // The base runs first because the entry reports the state it leaves behind. A panel still
    // switched off after the base call would log "Open (inactive)" and fail the order test.
    void Open() override {
        TRUIBase::Open();
        g_events.push_back(GetGameObject().ActiveSelf() ? "Open" : "Open (inactive)");
    }
    void Init() override { g_events.push_back("Init"); }
    void ExecuteAfterOneFrame() override { g_events.push_back("ExecuteAfterOneFrame"); }
    void Close() { g_events.push_back("Close"); }
    // Receives the toggle's new state, so one method serves both directions.
    void Pick(bool on) { g_events.push_back(on ? "Pick on" : "Pick off"); }
};

// A modal that records when its open effect has ended.
class ProbeModal : public game::TRUIModal {
    PF_COMPONENT(ProbeModal, game::TRUIModal)
public:
    void OnOpen() override { g_events.push_back("OnOpen"); }
};

}  // namespace uibase_test

namespace {

using game::TRUIBase;
using game::TRUIManager;
using game::TRUIModal;
using game::UIData;
using game::UIDataMap;
using platform::storage::Resources;
using uibase_test::g_events;
using uibase_test::ProbePanel;
using Events = std::vector<std::string>;

// Builds the JSON of a 400 by 120 child at height y. The heights used in the panel are 200 apart,
// which leaves a gap of 80 between neighbours, so a tap on one does not land on the next.
std::string Pressable(const std::string& name, const char* widget, int y) {
    return R"({ "name": ")" + name + R"(", "rect": { "pos": [0, )" + std::to_string(y) +
           R"(], "size": [400, 120] }, "components": [ { "type": "Image" }, { "type": ")" + widget +
           R"(" } ] })";
}

// Builds a template whose root stretches over its parent and carries one component, named by type.
// The children are finished JSON objects and are inserted unescaped.
std::string Panel(const std::string& name, const std::string& type,
                  const std::vector<std::string>& children) {
    std::string json =
        R"({ "name": ")" + name +
        R"(", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] }, "components": [ { "type": ")" +
        type + R"(" } ], "children": [ )";
    // The separator goes before each child except the first, so one child gives no comma and an
    // empty list gives an empty, still valid array.
    for (std::size_t i = 0; i < children.size(); ++i) json += (i ? ", " : "") + children[i];
    return json + " ] }";
}

class UIBaseTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        g_events.clear();
        Game();  // without a game manager the UI manager would load the global scene
        // The panel template names this component as text, so the type has to be registered before
        // a test loads the template. ProbeModal needs no entry here because its test adds it
        // directly.
        platform::scene::TypeRegistry::Register<ProbePanel>();
        CreateObject("TRUIManager").AddComponent<TRUIManager>();
        auto& canvas = CreateObject("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        canvas.AddComponent<platform::ui::GraphicRaycaster>();
        m_canvas = &canvas.GetTransform();
        // Stored under the full resource path, but loaded as "Test/Panel". The children cover the
        // naming cases: a method that exists, the bare prefix, a name shorter than the prefix, a
        // method that is not published, and a toggle.
        Resources::AddVirtual("Prefabs/Test/Panel.json",
                              Panel("Panel", "ProbePanel",
                                    {Pressable("BtnClose", "Button", 600), Pressable("Btn", "Button", 400),
                                     Pressable("Bt", "Button", 200), Pressable("BtnMissing", "Button", 0),
                                     Pressable("TogPick", "Toggle", -200)}));
        // "BtnHide" leads to the modal's own Hide once GenericBtnsMap has been called on it.
        Resources::AddVirtual("Prefabs/Test/Modal.json",
                              Panel("Modal", "TRUIModal", {Pressable("BtnHide", "Button", 0)}));
    }

    // Loads the panel with the flag set, so its whole lifecycle runs, and returns it with an empty
    // log. Tests that use it can compare g_events with just the events they cause.
    ProbePanel& LoadPanel() {
        auto* panel = TRUIManager::LoadUIBase<ProbePanel>("Test/Panel", m_canvas, nullptr, true);
        if (!panel) ADD_FAILURE() << "the panel did not load";
        // Lets the pending ExecuteAfterOneFrame run before the log is cleared. Without this step
        // the entry would turn up in the first comparison a test makes after its own Step.
        Step();
        g_events.clear();
        return *panel;
    }

    platform::scene::Transform* m_canvas = nullptr;
};

TEST_F(UIBaseTest, InitialiseRunsInitializeOpenInitThenTheStepAfterOneFrame) {
    TRUIBase* ui = TRUIManager::LoadUIBase("Test/Panel", m_canvas, nullptr, false);
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(g_events.empty()) << "the flag cleared initialises nothing";
    // Switched off on purpose: the plain "Open" expected below proves that opening activates the
    // object.
    ui->GetGameObject().SetActive(false);

    auto data = std::make_shared<UIDataMap>();
    (*data)["id"] = 7;
    TRUIManager::InitialiseUI(*ui, data, nullptr);
    // A second call on the same object is not ignored. It runs the three stages again and queues
    // its own late step, which is why two ExecuteAfterOneFrame entries follow.
    TRUIManager::InitialiseUI(*ui, data, nullptr);
    EXPECT_EQ(g_events, (Events{"Initialize", "Open", "Init", "Initialize", "Open", "Init"}));
    // The arguments are held, not copied.
    (*data)["later"] = std::string("seen");
    EXPECT_TRUE(ui->Data().ContainsKey("later"));

    g_events.clear();
    Step();
    EXPECT_EQ(g_events, (Events{"ExecuteAfterOneFrame", "ExecuteAfterOneFrame"}));
    // Three more frames add nothing, so the late step runs once per initialisation and does not
    // repeat.
    Frames(3);
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(UIBaseTest, ButtonsCallTheirMethodOnTheFrameAfterTheClick) {
    ProbePanel& panel = LoadPanel();
    // The panel binds nothing while loading, so each test asks for the binding itself. The name
    // after "Btn" selects the method, here Close.
    panel.GenericBtnsMap();
    ASSERT_TRUE(TapObject("BtnClose"));
    EXPECT_TRUE(g_events.empty()) << "the method must not run inside the click";
    Step();
    EXPECT_EQ(g_events, (Events{"Close"}));
}

TEST_F(UIBaseTest, OnlyButtonsNamedBtnAndAMethodCallAnything) {
    ProbePanel& panel = LoadPanel();
    panel.GenericBtnsMap();
    // "Btn" leaves no method name after the prefix, "Bt" lacks the full prefix, and "BtnMissing"
    // asks for Missing, which Describe does not publish. The last one is the case that logs.
    for (const char* name : {"Btn", "Bt", "BtnMissing"}) {
        ASSERT_TRUE(TapObject(name)) << name;
        // Calls arrive one frame after the click, so a second frame leaves room for a late one to
        // show up.
        Frames(2);
    }
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(Log().Contains("Method ProbePanel.Missing couldn't be called"));
}

TEST_F(UIBaseTest, AButtonUnderAPartOfItsOwnIsNotTheWindows) {
    ProbePanel& panel = LoadPanel();
    auto& part = CreateObject("Counter", true, &panel.GetTransform());
    // This component makes the object a part of its own. The binding walk of the panel must leave
    // the buttons below it alone.
    part.AddComponent<game::TRUIComponent>();
    // It has the same name as the panel's own button, so the name cannot tell them apart and the
    // owner has to decide.
    auto& inner = CreateObject("BtnClose", true, &part.GetTransform()).AddComponent<platform::ui::Button>();
    panel.GenericBtnsMap();
    // Pressed directly, because two objects are now called BtnClose and a tap by name would not
    // say which one is meant.
    inner.Press();
    Frames(2);
    EXPECT_TRUE(g_events.empty()) << "the part's button must not call the window's method";
    ASSERT_TRUE(TapObject("BtnClose"));
    Step();
    EXPECT_EQ(g_events, (Events{"Close"})) << "the window's own button still does";
}

TEST_F(UIBaseTest, BindingTwiceCallsTwiceAndAListenerTakesEveryButton) {
    ProbePanel& panel = LoadPanel();
    panel.GenericBtnsMap();
    // Binding adds a listener and does not replace the earlier one, so one tap then gives two
    // Close entries. Code that binds again on reopening would double its calls.
    panel.GenericBtnsMap();
    ASSERT_TRUE(TapObject("BtnClose"));
    Step();
    EXPECT_EQ(g_events, (Events{"Close", "Close"}));

    // The cleared flag skips the lifecycle, so this panel writes no entries of its own.
    ProbePanel& other = *TRUIManager::LoadUIBase<ProbePanel>("Test/Panel", m_canvas, nullptr, false);
    // Both panels come from the same template and lie on the same spot. The first is switched off
    // so that the taps reach the second.
    panel.GetGameObject().SetActive(false);
    Step();
    g_events.clear();
    std::vector<std::string> pressed;
    // With a listener the name no longer matters: "Bt", which calls nothing when bound by name, is
    // reported too. The listener receives the button itself and the test reads its object name.
    other.GenericBtnsMap(
        [&pressed](platform::ui::Button& b) { pressed.push_back(b.GetGameObject().Name()); });
    ASSERT_TRUE(TapObject("Bt"));
    ASSERT_TRUE(TapObject("BtnClose"));
    Step();
    EXPECT_EQ(pressed, (Events{"Bt", "BtnClose"}));
    EXPECT_TRUE(g_events.empty()) << "a listener replaces the call by name";
}

// There is no Step between tap and check, because a toggle calls its method within the change,
// unlike a button. The first tap gives "Pick on", so the toggle starts off.
TEST_F(UIBaseTest, TogglesCallTheirMethodInsideTheChange) {
    ProbePanel& panel = LoadPanel();
    panel.GenericTogBtnsMap();
    ASSERT_TRUE(TapObject("TogPick"));
    EXPECT_EQ(g_events, (Events{"Pick on"}));
    ASSERT_TRUE(TapObject("TogPick"));
    EXPECT_EQ(g_events, (Events{"Pick on", "Pick off"}));
}

TEST_F(UIBaseTest, ElementsAreCapturedOnFirstUse) {
    ProbePanel& panel = LoadPanel();
    // The first lookup collects the children by name, and later lookups answer from that
    // collection.
    ASSERT_NE(panel.GetElement<platform::ui::Button>("BtnClose"), nullptr);
    EXPECT_EQ(panel.GetElement<platform::ui::Button>("TogPick"), nullptr) << "the element has no button";
    // Added after the capture, so neither lookup below may find it. A screen that adds elements at
    // run time cannot count on GetElement for them.
    auto& late = CreateObject("BtnLate", true, &panel.GetTransform());
    late.AddComponent<platform::ui::Button>();
    EXPECT_EQ(panel.GetElement<platform::ui::Button>("BtnLate"), nullptr);
    // The four are BtnClose, Btn, Bt and BtnMissing. TogPick has no button, and BtnLate would make
    // it five if the capture were repeated.
    EXPECT_EQ(panel.GetElements<platform::ui::Button>().size(), 4u);
}

TEST_F(UIBaseTest, GenericLoadAddsTheKindAndRefusesANullParent) {
    // The template carries a ProbePanel and no header, so a result that is not null shows that the
    // typed load added the missing component.
    auto* header = TRUIManager::LoadUIBase<game::TRUIHeader>("Test/Panel", m_canvas, nullptr, false);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetGameObject().Name(), "Panel");
    // A null parent and an unknown template both give a null result and a log entry, so callers
    // have to test what they get back.
    EXPECT_EQ(TRUIManager::LoadUIBase<game::TRUIHeader>("Test/Panel", nullptr, nullptr, true), nullptr);
    EXPECT_TRUE(Log().Contains("Error: TRUIBase.LoadUIBase - parent cant be null"));
    EXPECT_EQ(TRUIManager::LoadUIBase("Test/None", m_canvas, nullptr, true), nullptr);
    EXPECT_TRUE(Log().Contains("Prefab not found: Test/None"));
}

struct EffectCase {
    game::ModalEffectType effect;
    // Zero means the effect has no waiting phase, and the test then skips the check in between.
    double before;  // seconds after Hide with no callback yet
    double after;   // seconds after Hide by which both callbacks ran
};

// Uses the enum value as an index, so the names must stay in the order of ModalEffectType. A new
// effect needs an entry here too.
std::string EffectName(const ::testing::TestParamInfo<EffectCase>& p) {
    static const char* const kNames[] = {"NONE", "FADE", "BOUNCE"};
    return kNames[static_cast<int>(p.param.effect)];
}

class ModalEffectTest : public UIBaseTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ModalEffectTest, HideReportsAfterTheEffectWithTheScaleRestored) {
    auto* modal = TRUIManager::LoadUIBase<TRUIModal>("Test/Modal", m_canvas, nullptr, false);
    ASSERT_NE(modal, nullptr);
    modal->effectType = GetParam().effect;
    // Turns false once the modal is destroyed, where the raw pointer would dangle. The callback
    // and the last check rely on that.
    platform::Ref<TRUIModal> ref(modal);
    Events seen;
    const UIData data = std::make_shared<UIDataMap>();
    // Compares the pointers, not the contents, so the callback must be given the very object
    // passed in. An extra entry in seen would mark a scale left over from the effect.
    TRUIManager::InitialiseUI(*modal, data, [&seen, ref, data](const UIData& d) {
        seen.push_back(d == data ? "complete" : "complete without the opener's data");
        if (ref && ref->GetTransform().LocalScale() != glm::vec3(1, 1, 1))
            seen.push_back("scale not restored");
    });
    // Lets the open effect finish first, so the times measured below belong to the hide effect
    // alone.
    Seconds(0.5);
    modal->Hide([&seen] { seen.push_back("hide"); });
    if (GetParam().before > 0) {
        Seconds(GetParam().before);
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(ref && ref->GetGameObject().ActiveSelf()) << "the modal shows its hide effect";
    }
    // The clock has already advanced by before, so just the rest is added. For the bounce that is
    // 0.2 and then 0.05, which makes 0.25 seconds after Hide.
    Seconds(GetParam().after - GetParam().before);
    // The callback given at opening runs before the one given to Hide.
    EXPECT_EQ(seen, (Events{"complete", "hide"}));
    Step();
    EXPECT_FALSE(ref) << "a closed modal is destroyed";
}

// Each pair brackets the end of an effect: the bounce ends between 0.2 and 0.25 seconds, the fade
// between 0.27 and 0.32. Changing an effect's duration means moving its pair.
INSTANTIATE_TEST_SUITE_P(Effects, ModalEffectTest,
                         ::testing::Values(EffectCase{game::ModalEffectType::NONE, 0, 0},
                                           EffectCase{game::ModalEffectType::BOUNCE, 0.2, 0.25},
                                           EffectCase{game::ModalEffectType::FADE, 0.27, 0.32}),
                         EffectName);

TEST_F(UIBaseTest, OpenEffectsEndInOnOpen) {
    for (auto effect :
         {game::ModalEffectType::NONE, game::ModalEffectType::FADE, game::ModalEffectType::BOUNCE}) {
        g_events.clear();
        auto& go = CreateObject("Modal", true, m_canvas);
        // Switched off before the component is added, so the modal starts from a closed state and
        // InitialiseUI does the opening.
        go.SetActive(false);
        auto& modal = go.AddComponent<uibase_test::ProbeModal>();
        modal.effectType = effect;
        TRUIManager::InitialiseUI(modal, nullptr, nullptr);
        // OnOpen has already run inside InitialiseUI, so there is no running effect to inspect and
        // the loop moves on.
        if (effect == game::ModalEffectType::NONE) {
            EXPECT_EQ(g_events, (Events{"OnOpen"})) << "without an effect the modal opens at once";
            continue;
        }
        Step();
        EXPECT_TRUE(g_events.empty()) << static_cast<int>(effect);
        auto* group = modal.GetComponent<platform::ui::CanvasGroup>();
        ASSERT_NE(group, nullptr) << "the effect adds a canvas group";
        // One frame in, the two effects differ in what they animate: the fade moves the alpha at
        // work between 0 and 1, while the bounce keeps full alpha and starts below full scale.
        if (effect == game::ModalEffectType::FADE) {
            EXPECT_GT(group->Alpha(), 0.0f);
            EXPECT_LT(group->Alpha(), 1.0f);
        } else {
            EXPECT_EQ(group->Alpha(), 1.0f);
            EXPECT_LT(modal.GetTransform().LocalScale().x, 1.0f);
        }
        Seconds(0.3);
        EXPECT_EQ(g_events, (Events{"OnOpen"})) << static_cast<int>(effect);
        EXPECT_EQ(group->Alpha(), 1.0f);
        EXPECT_EQ(modal.GetTransform().LocalScale(), glm::vec3(1, 1, 1));
    }
}

TEST_F(UIBaseTest, AClosingModalTellsOnlyTheManagerThatPushedIt) {
    CreateObject("UIManager").AddComponent<game::UIManager>();
    CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
    auto* outGame = TRUIManager::LoadUIBase<TRUIModal>("Test/Modal", m_canvas, nullptr, false);
    auto* inGame = TRUIManager::LoadUIBase<TRUIModal>("Test/Modal", m_canvas, nullptr, false);
    ASSERT_TRUE(outGame && inGame);
    // Set before ShowModal, so showing this modal does not cover others.
    inGame->HideOtherModals = false;
    bool stackEmptyInCallback = false;
    game::GameUIManager::ShowModal(*inGame, nullptr, nullptr);
    // Reads the stack from inside the callback, since a check after the close could not tell
    // whether the entry was removed before or after the call.
    game::UIManager::ShowModal(*outGame, nullptr, [&stackEmptyInCallback](const UIData&) {
        stackEmptyInCallback = game::UIManager::Instance()->Modals().Empty();
    });
    // Each manager numbers its own stack, so both modals get order 1. The order alone does not say
    // which manager a modal belongs to.
    ASSERT_EQ(outGame->Order(), 1);
    ASSERT_EQ(inGame->Order(), 1);
    // Both modals have a BtnHide in the same place. Switching this one off lets the tap reach the
    // other, while its entry stays in its manager's stack.
    inGame->GetGameObject().SetActive(false);
    Step();

    outGame->GenericBtnsMap();
    ASSERT_TRUE(TapObject("BtnHide"));
    Step();
    EXPECT_TRUE(stackEmptyInCallback) << "the callback sees the stack without the closing modal";
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Empty());
    EXPECT_TRUE(game::GameUIManager::Instance()->Modals().Contains(1)) << "the other manager's modal stays";
}

TEST_F(UIBaseTest, ClosingTheTopModalResumesTheOneBelow) {
    CreateObject("UIManager").AddComponent<game::UIManager>();
    auto* below = TRUIManager::LoadUIBase<TRUIModal>("Test/Modal", m_canvas, nullptr, false);
    auto* top = TRUIManager::LoadUIBase<TRUIModal>("Test/Modal", m_canvas, nullptr, false);
    ASSERT_TRUE(below && top);
    game::UIManager::ShowModal(*below, nullptr, nullptr);
    game::UIManager::ShowModal(*top, nullptr, nullptr);
    EXPECT_FALSE(below->GetGameObject().ActiveSelf()) << "a modal that hides the others covers them";
    EXPECT_EQ(top->Order(), 2);
    // No Step follows: the modal below is active again and entry 2 is gone by the time Hide
    // returns.
    top->Hide();
    EXPECT_TRUE(below->GetGameObject().ActiveSelf());
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Contains(1));
    EXPECT_FALSE(game::UIManager::Instance()->Modals().Contains(2));
}

TEST_F(UIBaseTest, AnnouncesCloseOnTheFirstFrameAboveTheirLifeTimeAndTheNextOneOpens) {
    // A step of 0.25 adds up without rounding, so 12 frames make exactly 3 seconds. The 13th
    // reaches 3.25, the first value above the life time.
    Clock().SetStep(0.25);
    CreateObject("UIManager").AddComponent<game::UIManager>();
    // The life time is set before the announce is shown, as a template would have done.
    auto make = [this](float life) {
        auto& go = CreateObject("Announce", true, m_canvas);
        auto& a = go.AddComponent<game::TRUIAnnounce>();
        a.m_lifeTime = life;
        return &a;
    };
    auto* first = make(3);
    auto* second = make(0);
    Events closed;
    game::UIManager::ShowAnnounce(*first, nullptr, [&closed](const UIData&) { closed.push_back("first"); });
    game::UIManager::ShowAnnounce(*second, nullptr, [&closed](const UIData&) { closed.push_back("second"); });
    EXPECT_FALSE(second->GetGameObject().ActiveSelf()) << "the second announce waits";
    // A waiting announce already has its place in the queue, although its object is switched off.
    EXPECT_EQ(second->Order(), 2);
    Frames(12);  // exactly 3 s shown: not above the life time
    EXPECT_TRUE(closed.empty());
    Step();
    EXPECT_EQ(closed, (Events{"first"}));
    EXPECT_TRUE(second->GetGameObject().ActiveSelf()) << "the next announce opens";
    Seconds(10);
    EXPECT_EQ(closed, (Events{"first"})) << "a life time of 0 never closes by itself";
}

TEST_F(UIBaseTest, WindowsBringTheirHeaderAndShareItByTemplateName) {
    auto& manager = CreateObject("UIManager").AddComponent<game::UIManager>();
    manager.m_HeaderObj =
        platform::Ref<platform::scene::Transform>(&CreateObject("Headers", true, m_canvas).GetTransform());
    manager.m_FooterObj =
        platform::Ref<platform::scene::Transform>(&CreateObject("Footers", true, m_canvas).GetTransform());
    ASSERT_TRUE(game::UIManager::Instance());
    auto header =
        platform::templates::TemplateLoader::LoadFromText("Test/Header", Panel("Header", "TRUIHeader", {}));
    ASSERT_TRUE(header);
    // The object is switched off before the window is added, and the header is set before
    // InitialiseUI, which is when the window brings it up. A null template makes a window without
    // a header.
    auto makeWindow = [this](platform::templates::TemplatePtr h) {
        auto& go = CreateObject("Window", true, m_canvas);
        go.SetActive(false);
        auto& w = go.AddComponent<game::TRUIWindow>();
        w.header = std::move(h);
        return &w;
    };
    auto* a = makeWindow(*header);
    auto* b = makeWindow(*header);
    auto* bare = makeWindow(nullptr);
    TRUIManager::InitialiseUI(*a, nullptr, nullptr);
    TRUIManager::InitialiseUI(*b, nullptr, nullptr);
    // The second window finds the header of the first by the template name "Test/Header" and
    // builds no second copy.
    ASSERT_EQ(manager.m_HeaderObj->ChildCount(), 1) << "two windows share one header";
    auto& shown = manager.m_HeaderObj->GetChild(0).GetGameObject();
    EXPECT_TRUE(shown.ActiveSelf());
    // The header is switched off, not destroyed, so the reference taken above is still good for
    // the check.
    TRUIManager::InitialiseUI(*bare, nullptr, nullptr);
    EXPECT_FALSE(shown.ActiveSelf()) << "a window without a header hides the headers";
}

}  // namespace
