// Scene state text form, module registration and the apply / reapply cycle.
#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/ModuleBase.h"
#include "engine/SceneStateManager.h"
#include "platform/loop/Screen.h"

using namespace game;

namespace {

// A sample state part shared by most tests here. GetName supplies the key the part is stored under
// inside "permanent" or "immediate", and the fields given to PF_JSON_FIELDS appear in the JSON in
// that order. It mixes text, number, vector and list fields so that the text form of each kind is
// covered.
struct BackgroundState : SceneStatePartOf<BackgroundState> {
    std::string name;
    float fade = 0;
    glm::vec2 offset{0, 0};
    std::vector<std::string> layers;
    std::string GetName() const override { return "background"; }
    PF_JSON_FIELDS(name, fade, offset, layers)
};

// A second kind of part, needed to show the order of parts in the text and to have text that names
// a part other than the background.
struct SoundState : SceneStatePartOf<SoundState> {
    std::string bgm;
    std::string GetName() const override { return "sound"; }
    PF_JSON_FIELDS(bgm)
};

// The probes are created by AddComponent without arguments, so they reach the current test's call
// list through this pointer. It is null outside the SceneStates fixture, and Rec then records
// nothing.
std::vector<std::string>* g_calls = nullptr;

// Modules of order N; each presents by copying the background part into the applied state.
template <int N>
class Probe : public ModuleBase<Probe<N>> {
    PF_COMPONENT(Probe, ModuleBase<Probe<N>>)
public:
    // Starts as N but can be changed by a test, while the tag in the call log stays N. That lets
    // two modules share an order and still be told apart.
    int order = N;
    // Set to false by a test to play a module that is still presenting.
    bool ready = true;
    int resizes = 0;
    // Each reported size in the order it came, so a test can check both the latest size and the
    // number of reports.
    std::vector<std::pair<int, int>> sizes;
    // Entries read as module number and event, for example "0:Apply:bg03".
    void Rec(const std::string& what) {
        if (g_calls) g_calls->push_back(std::to_string(N) + ":" + what);
    }
    int GetOrder() override { return order; }
    void Init() override { Rec("Init"); }
    bool IsReady() override { return ready; }
    void OnResize(int w, int h) override { sizes.emplace_back(w, h); }
    void OnUpdate() override { Rec("OnUpdate"); }
    // Only Probe<0> handles a command, and only "bg"; false means not handled. The name goes to
    // the permanent part and the fade to the immediate one, so a test can see which of the two
    // outlives an apply.
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine&) override {
        if (name != "bg" || N != 0) return false;
        state.GetPermanent<BackgroundState>().name = args.empty() ? "" : args[0];
        state.GetImmediate<BackgroundState>().fade = 1.5f;
        return true;
    }
    void ApplyState(CommandEngine&, SceneState& next, SceneState& applied) override {
        // Find gives null when the part is absent, whereas GetPermanent would create it. The log
        // can thus show "-" for a state without a background.
        auto* bg = next.permanent.Find<BackgroundState>();
        Rec("Apply:" + (bg ? bg->name : std::string("-")));
        // Without a background in the next state the applied one is reset to defaults, so the old
        // name does not linger. The other probes only log.
        if (N == 0) applied.GetPermanent<BackgroundState>() = bg ? *bg : BackgroundState{};
    }
    // Both entries receive the same full text, and each reads only the section under its own key.
    void StateFromJSON(const std::string& text, SceneState& state) override {
        state.permanent.FromJson<BackgroundState>(text);
        state.immediate.FromJson<BackgroundState>(text);
    }
};

class SceneStates : public game::testing::GameTestEngine {
protected:
    // The base is set up first because the engine and the scene objects come from it. The call
    // list is hooked up before a test creates any module, so that Init calls are recorded too.
    void SetUp() override {
        GameTestEngine::SetUp();
        g_calls = &calls;
        engine = &DramaEngine();
        CreateObject("SceneStateManager").AddComponent<SceneStateManager>();
    }
    void TearDown() override {
        // Cleared before the base is taken down, because the list belongs to this fixture and
        // calls made by modules during teardown must not be recorded.
        g_calls = nullptr;
        GameTestEngine::TearDown();
    }
    std::vector<std::string> calls;
    CommandEngine* engine = nullptr;
};

}  // namespace

// Asking for a part creates it with default values, so sound appears in the text although nothing
// was assigned, and it comes first because it was asked for first. Whole numbers keep a decimal
// point, as in -2.0.
TEST(SceneStateText, NewStateAndPartsInFirstUseOrder) {
    SceneState s;
    EXPECT_EQ(s.ToJson(), R"({"permanent":{},"immediate":{}})");
    s.GetPermanent<SoundState>();
    auto& bg = s.GetPermanent<BackgroundState>();
    bg.name = "bg01";
    bg.fade = 0.3f;
    bg.offset = {1.5f, -2};
    s.GetImmediate<BackgroundState>();
    EXPECT_EQ(
        s.ToJson(),
        R"({"permanent":{"sound":{"bgm":""},"background":{"name":"bg01","fade":0.3,"offset":{"x":1.5,"y":-2.0},)"
        R"("layers":[]}},"immediate":{"background":{"name":"","fade":0.0,"offset":{"x":0.0,"y":0.0},"layers":[]}}})");
    // Empties one side only: the immediate part count falls to 0 while sound and background remain
    // in the permanent side.
    s.ResetImmediate();
    EXPECT_EQ(s.immediate.PartCount(), 0u);
    EXPECT_EQ(s.permanent.PartCount(), 2u);
}

// Reading is tolerant: a missing section, a missing part, broken JSON and a field of the wrong
// type all leave the value as it was.
TEST(SceneStateText, EntryReadKeepsPartsTheTextDoesNotName) {
    const struct {
        const char* name;
        const char* text;
        const char* expectedName;
    } cases[] = {
        {"reads the part", R"({"permanent":{"background":{"name":"bg02","layers":["a"]}}})", "bg02"},
        {"no permanent key", R"({"immediate":{"background":{"name":"x"}}})", "old"},
        {"no module key", R"({"permanent":{"sound":{"bgm":"m"}}})", "old"},
        {"not JSON", R"({"permanent":)", "old"},
        {"wrong field type", R"({"permanent":{"background":{"name":5}}})", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneStateModuleEntry entry("permanent");
        // A value that no text contains, so an untouched part can be recognised after the read.
        entry.GetValue<BackgroundState>().name = "old";
        entry.FromJson<BackgroundState>(c.text);
        EXPECT_EQ(entry.GetValue<BackgroundState>().name, c.expectedName);
    }
}

// The module with order 1000 is created first and must still end up last.
TEST_F(SceneStates, ModulesRegisterByOrderAndOnlyOnce) {
    auto& late = CreateObject("m1000").AddComponent<Probe<1000>>();
    auto& a = CreateObject("m0").AddComponent<Probe<0>>();
    auto& b = CreateObject("m1").AddComponent<Probe<1>>();
    b.order = 0;  // same order as a: registration order holds
    // b was already registered when it was created, so this second call must add neither a fourth
    // module nor a second "1:Init".
    SceneStateManager::RegisterModule(b);
    const auto& modules = SceneStateManager::Modules();
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules[2], &late);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "1:Init"), 1);
    EXPECT_EQ(CommandThreadV1::Responders().size(), 3u);
    EXPECT_EQ(CommandThreadV1::Responders().back(), static_cast<CommandResponder*>(&late));
    (void)a;
    // Removal is checked after a frame has run, and the module has to leave the module list and
    // the command responders alike.
    platform::scene::Destroy(late.GetGameObject());
    Step();
    EXPECT_EQ(SceneStateManager::Modules().size(), 2u);
    EXPECT_EQ(CommandThreadV1::Responders().size(), 2u);
}

// The command fills both sides of the working state. After the apply the request is cleared, the
// immediate side is empty, and the name is found in the working and the applied state.
TEST_F(SceneStates, WaitPointPresentsThenEmptiesTheImmediatePart) {
    auto& m = CreateObject("m0").AddComponent<Probe<0>>();
    SceneState& working = SceneStateManager::GetState();
    ASSERT_TRUE(m.ApplyCommandToState("bg", {"bg01"}, working, *engine));
    EXPECT_FALSE(m.ApplyCommandToState("bgm", {}, working, *engine));
    SceneStateManager::RequestApply();
    SceneStateManager::ApplyState(engine);
    EXPECT_FALSE(SceneStateManager::IsApplyRequested());
    EXPECT_EQ(working.immediate.PartCount(), 0u);
    EXPECT_EQ(working.GetPermanent<BackgroundState>().name, "bg01");
    EXPECT_EQ(SceneStateManager::GetAppliedState().GetPermanent<BackgroundState>().name, "bg01");
}

// Without an engine the request has to stay pending so that a later call can still serve it. With
// an engine and no modules there is nothing to present, and the request is done.
TEST_F(SceneStates, ApplyWithoutEngineDoesNothingAndWithoutModulesClearsTheRequest) {
    SceneStateManager::RequestApply();
    SceneStateManager::ApplyState(nullptr, &SceneStateManager::GetState());
    EXPECT_TRUE(SceneStateManager::IsApplyRequested());
    SceneStateManager::ApplyState(engine, &SceneStateManager::GetState());
    EXPECT_FALSE(SceneStateManager::IsApplyRequested());
}

TEST_F(SceneStates, ReapplyTakesDownThenPresentsTheWorkingState) {
    auto& m = CreateObject("m0").AddComponent<Probe<0>>();
    m.ApplyCommandToState("bg", {"bg03"}, SceneStateManager::GetState(), *engine);
    // Drops the Init entry, so that only the calls made by the reapply are compared.
    calls.clear();
    SceneStateManager::ReapplyState(engine);
    // The first call gets a state without a background, which takes the scene down, and the second
    // gets the working state.
    EXPECT_EQ(calls, (std::vector<std::string>{"0:Apply:-", "0:Apply:bg03"}));
    EXPECT_EQ(SceneStateManager::GetAppliedState().GetPermanent<BackgroundState>().name, "bg03");
}

// Busy follows IsReady of the registered module. The module is also needed for the second half,
// where its StateFromJSON turns the text into a BackgroundState; the empty "immediate" section
// creates no part.
TEST_F(SceneStates, BusyWhileAModuleIsPresentingAndStateReadsThroughModules) {
    auto& m = CreateObject("m0").AddComponent<Probe<0>>();
    EXPECT_FALSE(SceneStateManager::Busy());
    m.ready = false;
    EXPECT_TRUE(SceneStateManager::Busy());
    SceneState s;
    s.FromJson(R"({"permanent":{"background":{"name":"from text","fade":2}},"immediate":{}})");
    EXPECT_EQ(s.GetPermanent<BackgroundState>().name, "from text");
    EXPECT_FLOAT_EQ(s.GetPermanent<BackgroundState>().fade, 2.0f);
    EXPECT_EQ(s.immediate.PartCount(), 0u);
}

TEST_F(SceneStates, ResizeIsReportedAtCreationAndOnceBeforeTheFrameUpdate) {
    auto& m = CreateObject("m0").AddComponent<Probe<0>>();
    ASSERT_EQ(m.sizes.size(), 1u);
    Step();
    calls.clear();
    platform::loop::Screen::SetResolution(1920, 1080);
    Step();
    EXPECT_EQ(m.sizes.back(), (std::pair<int, int>{1920, 1080}));
    // The last step below has no change of size to report, so the count stays at 3.
    EXPECT_EQ(m.sizes.size(), 3u);  // creation, the first frame's check, the rotation
    Step();
    EXPECT_EQ(m.sizes.size(), 3u);
}

// The second argument is the fallback, used for missing text and for text that does not fit as a
// whole: "1.5" is no integer and gives 4. Truth values ignore case and outer blanks, but "yes" and
// "1" are not among them and give the fallback.
TEST(ModuleArgs, NumberAndTruthReaders) {
    EXPECT_FLOAT_EQ(ModuleArgs::ParseFloatArg("1.25", 0), 1.25f);
    EXPECT_FLOAT_EQ(ModuleArgs::ParseFloatArg("x", 7), 7.0f);
    EXPECT_FLOAT_EQ(ModuleArgs::ParseFloatArg(std::nullopt, 3), 3.0f);
    EXPECT_EQ(ModuleArgs::ParseIntArg("-12", 0), -12);
    EXPECT_EQ(ModuleArgs::ParseIntArg("1.5", 4), 4);
    EXPECT_TRUE(ModuleArgs::ParseBoolArg("True ", false));
    EXPECT_FALSE(ModuleArgs::ParseBoolArg(" FALSE", true));
    EXPECT_TRUE(ModuleArgs::ParseBoolArg("yes", true));
    EXPECT_FALSE(ModuleArgs::ParseBoolArg("1", false));
}

// A value with a colon is stored under its own key and uses up no position, so in the first row
// "left" takes the second name, "pos". Positions are counted from the start index: with start 1,
// "a" takes the first name.
TEST(ModuleArgs, NamedArguments) {
    using Map = std::map<std::string, std::string>;
    const struct {
        const char* name;
        std::vector<std::string> args;
        int start;
        std::vector<std::string> names;
        Map expected;
    } cases[] = {
        {"keys and positions",
         {"bg01", "fade:1.5", "left"},
         0,
         {"name", "pos"},
         {{"name", "bg01"}, {"fade", "1.5"}, {"pos", "left"}}},
        {"start index skips", {"skip", "a"}, 1, {"name"}, {{"name", "a"}}},
        {"leading colon is positional", {":x"}, 0, {"name"}, {{"name", ":x"}}},
        {"spare bare values are ignored", {"a", "b"}, 0, {"name"}, {{"name", "a"}}},
        {"later key wins; trailing quotes and blanks trimmed", {"k\" : \"v", "k:w"}, 0, {}, {{"k", "w"}}},
        {"only leading quotes go", {"k: \"v\""}, 0, {}, {{"k", "v\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModuleArgs::ParseNamedArgs(c.args, c.start, c.names), c.expected);
    }
}

// Adding a layer to the copy must leave the source with two, which a shared list would not. For
// null the type has to be spelled out, as it cannot be deduced from nullptr, and the result is
// empty.
TEST(ModuleArgs, CloneIsDeepAndNoneStaysNone) {
    BackgroundState src;
    src.layers = {"a", "b"};
    auto copy = Probe<0>::Clone(&src);
    ASSERT_TRUE(copy);
    copy->layers.push_back("c");
    EXPECT_EQ(src.layers.size(), 2u);
    EXPECT_FALSE(Probe<0>::Clone<BackgroundState>(nullptr));
}
