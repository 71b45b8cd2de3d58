// The manager base, the owner-typed state machine and the read-only dictionary view.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/ManagerSingleton.h"
#include "base/ReadOnlyDictionaryWrapper.h"
#include "base/StateMachine.h"
#include "platform/testing/TestEngine.h"

using namespace game;

namespace {

// An empty manager type that names itself as the template argument, so Instance() yields a
// DemoManager pointer the tests can compare with the address of the component they added.
class DemoManager : public ManagerSingleton<DemoManager> {
    PF_COMPONENT(DemoManager, ManagerSingleton<DemoManager>)
};

class Singletons : public platform::testing::TestEngine {};

}  // namespace

TEST_F(Singletons, InstanceFindsCachesAndRefindsAfterDestroy) {
    EXPECT_EQ(DemoManager::Instance(), nullptr);
    // The null answer just read is not remembered as final: this component is made after that
    // read, and the next Instance() call still finds it.
    auto& first = CreateObject("first").AddComponent<DemoManager>();
    // Adding the component does not fill the cache by itself. IsInstantiated() reports the cached
    // pointer without searching, so it stays false until Instance() is read.
    EXPECT_FALSE(DemoManager::IsInstantiated());  // no read yet
    EXPECT_EQ(DemoManager::Instance(), &first);
    EXPECT_TRUE(DemoManager::IsInstantiated());
    auto& second = CreateObject("second").AddComponent<DemoManager>();
    EXPECT_EQ(DemoManager::Instance(), &first);  // cached
    platform::scene::Destroy(first.GetGameObject());
    // Destroy takes effect at the end of the frame, so the frame has to run before the cache can
    // be seen to let go of the first manager.
    Step();
    EXPECT_FALSE(DemoManager::IsInstantiated());
    // With the cached manager gone, Instance() searches again and reaches the copy that was passed
    // over while the first was alive.
    EXPECT_EQ(DemoManager::Instance(), &second);
}

TEST_F(Singletons, InstanceSkipsInactiveObjectsAndNeverCreates) {
    auto& go = CreateObject("m");
    go.SetActive(false);
    go.AddComponent<DemoManager>();
    EXPECT_EQ(DemoManager::Instance(), nullptr);
    // Activating the object is enough to make its manager reachable; nothing is added again
    // between the two reads.
    go.SetActive(true);
    EXPECT_NE(DemoManager::Instance(), nullptr);
}

// A manager found by a look-up is the first in the depth-first walk of the loaded scenes,
// whatever order the managers were made in and however many there are.
TEST_F(Singletons, InstanceIsTheFirstReachableInWalkOrder) {
    using platform::scene::GameObject;
    using platform::scene::World;
    auto& mainScene = World::Current().ActiveScene();
    // A second scene is needed because the walk takes whole scenes in turn: A, A/x, A/y and B in
    // the main scene, then C in this one.
    auto& otherScene = World::Current().CreateScene("Other");  // walked after the main scene
    // Each row gives the nodes that get a manager, the nodes switched off, and the node whose
    // manager must be found. In the first row managers are made on B, A/y and C; the walk passes A
    // and A/x, which have none, and stops at A/y.
    const struct {
        const char* Name;
        std::vector<std::string> Managers;  // in the order they are made
        std::vector<std::string> Inactive;
        const char* Expected;  // null: none
    } cases[] = {
        // The expected one is made neither first nor last, so no order of making gives it.
        {"an earlier root's child before a later root", {"B", "A/y", "C"}, {}, "A/y"},
        {"a parent before its children", {"A/y", "A", "A/x"}, {}, "A"},
        {"an earlier sibling before a later one", {"A/y", "A/x", "B"}, {}, "A/x"},
        {"an inactive object is skipped", {"B", "A/y", "A/x"}, {"A/x"}, "A/y"},
        {"an inactive parent hides its child", {"A/y", "B"}, {"A"}, "B"},
        {"the main scene before the other", {"B", "C"}, {}, "B"},
        {"the other scene when alone", {"C"}, {}, "C"},
        {"none reachable", {"A/x", "C"}, {"A", "C"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::map<std::string, GameObject*> nodes;
        nodes["A"] = &CreateObject("A");
        // Sibling order follows creation order, so x has to be made before y for the walk to meet
        // A/x first.
        nodes["A/x"] = &CreateObject("x", false, &nodes["A"]->GetTransform());
        nodes["A/y"] = &CreateObject("y", false, &nodes["A"]->GetTransform());
        nodes["B"] = &CreateObject("B");
        // A new root object goes into the active scene. Switching scenes around this one creation
        // puts C in the other scene, and switching back keeps the next row's A and B in the main
        // one.
        World::Current().SetActiveScene(otherScene);
        nodes["C"] = &CreateObject("C");
        World::Current().SetActiveScene(mainScene);
        for (const auto& name : c.Inactive) nodes.at(name)->SetActive(false);
        // Maps each manager back to its node's path, so a mismatch reports a readable name such as
        // "A/y" instead of an address.
        std::map<DemoManager*, std::string> placed;
        for (const auto& name : c.Managers) placed[&nodes.at(name)->AddComponent<DemoManager>()] = name;

        DemoManager* found = DemoManager::Instance();
        if (c.Expected) {
            ASSERT_NE(found, nullptr);
            // at() throws for a pointer that is not among this row's managers, so a manager left
            // over from an earlier row cannot pass as a match.
            EXPECT_EQ(placed.at(found), c.Expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
        // Destroying the three roots takes their children along at once, without a frame. The null
        // read that follows shows that neither a manager nor a cached pointer carries over into
        // the next row.
        for (const char* root : {"A", "B", "C"}) World::Current().DestroyImmediate(*nodes.at(root));
        EXPECT_EQ(DemoManager::Instance(), nullptr);
    }
}

namespace {

// Derives from DemoManager and not from a ManagerSingleton of its own, so it shares DemoManager's
// Instance().
class DerivedManager : public DemoManager {
    PF_COMPONENT(DerivedManager, DemoManager)
};

// Keeps itself only while it is the Instance, as the long-lived managers do.
class KeptManager : public ManagerSingleton<KeptManager> {
    PF_COMPONENT(KeptManager, ManagerSingleton<KeptManager>)
public:
    void Awake() override {
        // A true result means another copy is already the Instance and this one is being
        // destroyed. Returning here keeps the surplus copy from doing the rest of its start-up.
        if (DestroyIfNotInstance()) return;
        awoken = true;
    }
    // Set once Awake gets past the duplicate check, which lets a test tell a kept copy from a
    // rejected one.
    bool awoken = false;
};

}  // namespace

TEST_F(Singletons, InstanceFollowsComponentsAddedAndDestroyed) {
    auto& holder = CreateObject("holder");
    auto& derived = holder.AddComponent<DerivedManager>();
    EXPECT_EQ(DemoManager::Instance(), &derived);  // a subclass answers for its base
    platform::scene::Destroy(derived);             // the component alone, not its object
    Step();
    EXPECT_EQ(DemoManager::Instance(), nullptr);
    auto& later = holder.AddComponent<DemoManager>();
    // The same object can serve again: the look-up finds the new component although the object's
    // previous manager was destroyed.
    EXPECT_EQ(DemoManager::Instance(), &later);
}

TEST_F(Singletons, DestroyIfNotInstanceRemovesOnlyASecondCopy) {
    auto& first = CreateObject("first").AddComponent<KeptManager>();
    // Awake has already run by the time AddComponent returns on an active object, so no frame is
    // needed before this check.
    EXPECT_TRUE(first.awoken);
    auto& secondObject = CreateObject("second");
    // The returned reference is not kept, because this copy rejects itself in Awake and is gone
    // after the next frame.
    secondObject.AddComponent<KeptManager>();
    Step();
    // The object is still there to be asked, so the duplicate check removes the component and
    // leaves its object in place.
    EXPECT_EQ(secondObject.GetComponent<KeptManager>(), nullptr);
    EXPECT_EQ(KeptManager::Instance(), &first);

    platform::scene::Destroy(first.GetGameObject());
    Step();
    EXPECT_EQ(KeptManager::Instance(), nullptr);
    auto& third = CreateObject("third").AddComponent<KeptManager>();
    EXPECT_TRUE(third.awoken);  // no other copy left: it stays
    Step();
    EXPECT_EQ(KeptManager::Instance(), &third);
}

namespace {

// The states write to this log through the owner they are handed, so the order of entries is the
// order of the machine's calls.
struct Owner {
    std::vector<std::string> log;
};

struct Named : IState<Owner> {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    void Enter(Owner& o) override { o.log.push_back(name + ".Enter"); }
    void Execute(Owner& o) override { o.log.push_back(name + ".Execute"); }
    void Exit(Owner& o) override { o.log.push_back(name + ".Exit"); }
};

// Moves the machine on from its own Execute, then still reads its own field.
struct Hands : IState<Owner> {
    // A plain pointer that the test must set before the first Update, since Execute uses it
    // unchecked.
    StateMachine<Owner>* machine = nullptr;
    std::string name = "hands";
    void Enter(Owner&) override {}
    void Execute(Owner& o) override {
        // ChangeState runs this state's Exit and the next state's Enter before it returns, and the
        // machine then holds the next state instead of this one.
        machine->ChangeState(std::make_shared<Named>("next"));
        // Reads a member after the hand-over. This is valid only if the machine keeps its own
        // reference to the running state until Execute returns.
        o.log.push_back(name + " handed over");
    }
    void Exit(Owner& o) override { o.log.push_back(name + ".Exit"); }
};

// Leaves Enter to StateBase and copies the inherited owner member, ignoring Execute's argument, so
// seen shows what Enter stored.
struct Remembers : StateBase<Owner> {
    Owner* seen = nullptr;
    void Execute(Owner&) override { seen = owner; }
};

}  // namespace

TEST(StateMachine, StartsEmptyAndReentersTheSameState) {
    Owner o;
    StateMachine<Owner> sm(o);
    // Updating a machine that has no state yet does nothing.
    sm.Update();
    EXPECT_TRUE(o.log.empty());
    auto a = std::make_shared<Named>("a");
    sm.ChangeState(a);
    sm.Update();
    // Passing the current state again is not skipped: it exits and enters once more, which gives
    // the last two log entries.
    sm.ChangeState(a);
    EXPECT_EQ(o.log, (std::vector<std::string>{"a.Enter", "a.Execute", "a.Exit", "a.Enter"}));
}

TEST(StateMachine, AStateThatChangesTheStateFromExecuteLivesUntilItReturns) {
    Owner o;
    StateMachine<Owner> sm(o);
    auto hands = std::make_shared<Hands>();
    hands->machine = &sm;
    sm.ChangeState(hands);
    hands.reset();  // the machine holds the only reference
    sm.Update();
    // Exit and Enter come before the hand-over line because both run inside ChangeState, in the
    // middle of Execute.
    EXPECT_EQ(o.log, (std::vector<std::string>{"hands.Exit", "next.Enter", "hands handed over"}));
}

TEST(StateMachine, StateBaseEnterStoresTheOwner) {
    Owner o;
    StateMachine<Owner> sm(o);
    auto r = std::make_shared<Remembers>();
    sm.ChangeState(r);
    sm.Update();
    EXPECT_EQ(r->seen, &o);
}

TEST(ReadOnlyDictionaryWrapper, ReadsFollowTheMapAndWritesFail) {
    std::map<std::string, int> data{{"a", 1}};
    ReadOnlyDictionaryWrapper<std::map<std::string, int>> view(data);
    data["b"] = 2;  // the view holds a reference, not a copy
    EXPECT_EQ(view.Count(), 2u);
    int v = 0;
    EXPECT_TRUE(view.TryGetValue("b", v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(view.Contains({"a", 1}));
    // Contains compares the whole pair, so a known key with a different value does not match.
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_FALSE(view.GetItem("z"));
    auto add = view.Add("c", 3);
    ASSERT_FALSE(add.Ok());
    EXPECT_EQ(add.Message(), "This dictionary is read-only");
    EXPECT_FALSE(view.Remove("a").Ok());
    EXPECT_FALSE(view.Clear().Ok());
    EXPECT_EQ(data.size(), 2u);
    EXPECT_TRUE(view.IsReadOnly());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_FALSE((ReadOnlyDictionaryWrapper<std::map<std::string, int>>().IsValid()));
}

TEST(ReadOnlyDictionaryWrapper, CopyToFillsFromTheIndexOrFailsWritingNothing) {
    using Map = std::map<std::string, int>;
    using Pair = std::pair<std::string, int>;
    const Map data{{"a", 1}, {"b", 2}};
    const ReadOnlyDictionaryWrapper<Map> view(data);
    const Pair blank{"-", 0};
    // A copy fits when Index plus the two entries is at most Size. Size 4 with index 1 needs 3
    // slots and fits; size 3 with index 2 needs 4 and fails. For size 2 with index 3, Size - Index
    // would wrap around, as both are unsigned.
    const struct {
        std::size_t Size, Index;
        bool Ok;
        std::vector<Pair> After;
    } cases[] = {
        {2, 0, true, {{"a", 1}, {"b", 2}}},
        {4, 1, true, {blank, {"a", 1}, {"b", 2}, blank}},
        {3, 2, false, {blank, blank, blank}},  // one slot short
        {2, 3, false, {blank, blank}},         // index past the end
        {1, 0, false, {blank}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.Size << ", index " << c.Index);
        // Filling the array with a marker makes untouched slots visible, both around a successful
        // copy and throughout a failed one.
        std::vector<Pair> array(c.Size, blank);
        EXPECT_EQ(view.CopyTo(array, c.Index).Ok(), c.Ok);
        EXPECT_EQ(array, c.After);
    }
}

TEST(ReadOnlyDictionaryWrapper, AnInvalidViewReadsAsEmpty) {
    using Map = std::map<std::string, int>;
    const ReadOnlyDictionaryWrapper<Map> invalid;
    int walked = 0;
    for (const auto& kv : invalid) walked += kv.second;  // walked a null dictionary before
    EXPECT_EQ(walked, 0);
    EXPECT_EQ(invalid.begin(), invalid.end());
    EXPECT_EQ(invalid.Count(), 0u);
    EXPECT_TRUE(invalid.Keys().empty());
    std::vector<std::pair<std::string, int>> none;
    // Copying nothing into an empty array at index 0 is a success, so a caller need not test for
    // an invalid view first.
    EXPECT_TRUE(invalid.CopyTo(none, 0).Ok());
}
