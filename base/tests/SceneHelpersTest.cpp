// SceneHelpers on a small object tree: name lookups, attaching and creating children,
// clearing children within the frame, delayed calls by name, and the container accessors.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <forward_list>
#include <limits>
#include <map>
#include <stack>
#include <unordered_map>

#include "base/ReadOnlyDictionaryWrapper.h"
#include "base/SceneHelpers.h"
#include "platform/core/Value.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using Helpers = game::SceneHelpers;
using platform::Ref;
using platform::Value;
using platform::log::LogType;
using platform::loop::Time;
using platform::scene::Behaviour;
using platform::scene::Component;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::scene::Schema;
using platform::scene::Transform;

namespace {

// Stands in for a text component: anything with SetText.
class Label : public Component {
    PF_COMPONENT(Label, Component)
public:
    void SetText(const std::string& s) {
        text = s;
        ++sets;
    }
    std::string text;
    // Counts the calls, so a test can tell that a call reached the component even if the text came
    // out the same.
    int sets = 0;
};

class Disabler : public Behaviour {
    PF_COMPONENT(Disabler, Behaviour)
public:
    // Must be set before the object is disabled or destroyed, as OnDisable writes through it
    // without a check.
    std::vector<std::string>* log = nullptr;
    void OnDisable() override { log->push_back(Name()); }
};

// Call targets: one behaviour, one plain component.
class Callee : public Behaviour {
    PF_COMPONENT(Callee, Behaviour)
public:
    // InvokeDelayed finds its target by name, so a method has to be registered here under the
    // string the tests pass.
    static void Describe(Schema<Callee>& s) {
        s.Method("Mark", &Callee::Mark).Method("SetValue", &Callee::SetValue);
    }
    // Stores the frame number rather than a plain count, so a test can work out how many frames a
    // call was delayed.
    void Mark() { calls.push_back(Time::FrameCount()); }
    void SetValue(int v) {
        value = v;
        calls.push_back(Time::FrameCount());
    }
    std::vector<int> calls;
    int value = 0;
};

// Not a Behaviour, so it covers delayed calls on a component of the more basic kind.
class PlainCallee : public Component {
    PF_COMPONENT(PlainCallee, Component)
public:
    static void Describe(Schema<PlainCallee>& s) { s.Method("Mark", &PlainCallee::Mark); }
    void Mark() { calls.push_back(Time::FrameCount()); }
    std::vector<int> calls;
};

class SceneHelpers : public platform::testing::TestEngine {
protected:
    // root
    //   a
    //     dup
    //   hidden (inactive)
    //     deep
    //   dup      (has a Label)
    void SetUp() override {
        // This override hides the base SetUp, which therefore has to be called by hand, ahead of
        // the first CreateObject.
        TestEngine::SetUp();
        root = &CreateObject("root").GetTransform();
        a = &CreateObject("a", false, root).GetTransform();
        aDup = &CreateObject("dup", false, a).GetTransform();
        hidden = &CreateObject("hidden", false, root).GetTransform();
        deep = &CreateObject("deep", false, hidden).GetTransform();
        // Only this object is switched off. Its child deep stays active in itself and is inactive
        // through its parent, a difference the look-ups have to respect.
        hidden->GetGameObject().SetActive(false);
        // Made after a, so a walk from root meets a's own dup before this one.
        dup = &CreateObject("dup", false, root).GetTransform();
        dupLabel = &dup->GetGameObject().AddComponent<Label>();
    }
    // Plain pointers into the scene. A test that destroys one of these objects must not follow its
    // pointer after the frame ends; tests that need to ask later hold a Ref.
    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* aDup = nullptr;
    Transform* hidden = nullptr;
    Transform* deep = nullptr;
    Transform* dup = nullptr;
    Label* dupLabel = nullptr;
};

}  // namespace

TEST_F(SceneHelpers, ChildSearchesTheSubtreeInHierarchyOrder) {
    struct Case {
        const char* name;
        bool includeInactive;
        Transform* expected;
    };
    // The root itself counts as a candidate. "dup" gives the one under a, because a's subtree is
    // walked before root's later children. "Dup" and "du" find nothing: names match in full and by
    // case. The flag decides whether hidden and what lies under it can be found.
    const Case cases[] = {
        {"root", false, root},       {"root", true, root},     {"dup", false, aDup},
        {"a", false, a},             {"deep", false, nullptr}, {"deep", true, deep},
        {"hidden", false, nullptr},  {"hidden", true, hidden}, {"Dup", true, nullptr},
        {"du", true, nullptr},       {"missing", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.includeInactive ? " (inactive too)" : ""));
        EXPECT_EQ(Helpers::Child(root, c.name, c.includeInactive), c.expected);
    }
    // Below a root that is not the top.
    EXPECT_EQ(Helpers::Child(a, "dup"), aDup);
    // The search goes downwards from the given transform and does not climb to its parents.
    EXPECT_EQ(Helpers::Child(a, "root"), nullptr);
    EXPECT_EQ(Helpers::Child(nullptr, "root", true), nullptr);
}

TEST_F(SceneHelpers, ChildOfAComponentTypeSkipsNamesakesWithoutIt) {
    // The dup under a comes first in the walk but has no Label, so the search goes on to the next
    // object of that name instead of giving up.
    EXPECT_EQ(Helpers::Child<Label>(root, "dup"), dupLabel);
    EXPECT_EQ(Helpers::Child<Label>(root, "a"), nullptr);
    auto& deepLabel = deep->GetGameObject().AddComponent<Label>();
    // The component type does not loosen the activity rule: deep has its Label, yet it is found
    // only with the flag set.
    EXPECT_EQ(Helpers::Child<Label>(root, "deep"), nullptr);
    EXPECT_EQ(Helpers::Child<Label>(root, "deep", true), &deepLabel);
}

TEST_F(SceneHelpers, InactiveRootIsSearchedOnlyWhenAsked) {
    root->GetGameObject().SetActive(false);
    // Without the flag an inactive start ends the search, for the root's own name as well as for
    // those below it.
    EXPECT_EQ(Helpers::Child(root, "root"), nullptr);
    EXPECT_EQ(Helpers::Child(root, "dup"), nullptr);
    EXPECT_EQ(Helpers::Child(root, "root", true), root);
    // Active itself but inactive through its parent.
    EXPECT_EQ(Helpers::Child(a, "dup"), nullptr);
    EXPECT_EQ(Helpers::Child(a, "dup", true), aDup);
}

TEST_F(SceneHelpers, FindComponentFollowsThePathThroughInactiveChildren) {
    auto& deepLabel = deep->GetGameObject().AddComponent<Label>();
    // The path is taken from root, one child name per slash, and unlike Child this look-up needs
    // no flag to pass through inactive objects.
    EXPECT_EQ(Helpers::FindComponent<Label>(root, "hidden/deep"), &deepLabel);
    EXPECT_EQ(Helpers::FindComponent<Label>(root, "dup"), dupLabel);
    // The path picks exactly one object. When that one lacks the component the result is null,
    // although another dup has a Label.
    EXPECT_EQ(Helpers::FindComponent<Label>(root, "a/dup"), nullptr);  // no Label there
    EXPECT_EQ(Helpers::FindComponent<Label>(root, "a/nope"), nullptr);
    EXPECT_EQ(Helpers::FindComponent<Transform>(root, "a/dup"), aDup);
    EXPECT_EQ(Helpers::FindComponent<Label>(nullptr, "dup"), nullptr);
}

TEST_F(SceneHelpers, AttachChildPlacesRectByAnchoredPositionAndPlainByLocalPosition) {
    for (bool rect : {true, false}) {
        SCOPED_TRACE(rect ? "rect" : "plain");
        auto& parent = CreateObject("parent", rect);
        parent.SetLayer(5);
        // A scale other than 1 on the parent shows that the given scale is set as the child's
        // local scale: 2 stays 2 and is not divided by 3.
        parent.GetTransform().SetLocalScale({3, 3, 3});
        // The child starts under a, so attaching it has to move it from one parent to another.
        auto& child = CreateObject("child", rect, a);
        auto& grandchild = CreateObject("grandchild", rect, &child.GetTransform());
        // The z of 7 and the rotation below are leftovers from the old place. The rotation must be
        // reset in both cases, while the z survives only for a rect.
        child.GetTransform().SetLocalPosition({0, 0, 7});
        child.GetTransform().SetLocalEulerAngles({0, 0, 45});

        GameObject& out = Helpers::AttachChild(parent.GetTransform(), child, {10, 20, 30}, {2, 2, 1});

        EXPECT_EQ(&out, &child);
        Transform& t = child.GetTransform();
        EXPECT_EQ(t.Parent(), &parent.GetTransform());
        // Only a's own dup is left, so the child really was taken off its former parent.
        EXPECT_EQ(a->ChildCount(), 1);
        EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 1));
        // The constructor takes w first, so this is the identity rotation.
        EXPECT_EQ(t.LocalRotation(), glm::quat(1, 0, 0, 0));
        if (rect) {
            auto& r = dynamic_cast<RectTransform&>(t);
            // A rect takes x and y as its anchored position, while a plain transform takes all
            // three numbers as its local position.
            EXPECT_EQ(r.AnchoredPosition(), glm::vec2(10, 20));
            EXPECT_FLOAT_EQ(r.LocalPosition().z, 7.0f);  // the given z is ignored
        } else {
            EXPECT_EQ(t.LocalPosition(), glm::vec3(10, 20, 30));
        }
        EXPECT_EQ(child.Layer(), 5);
        // The layer is passed on below the attached child too, not just to the child itself.
        EXPECT_EQ(grandchild.Layer(), 5);
        // Removes the parent with the child and grandchild at once, so the second pass starts from
        // the same tree.
        platform::scene::World::Current().DestroyImmediate(parent);
    }
}

TEST_F(SceneHelpers, CreateChildMatchesTheParentsTransformKind) {
    auto& canvas = CreateObject("canvas", true);
    canvas.SetLayer(3);
    GameObject& ui = Helpers::CreateChild(canvas.GetTransform(), "ui", {1, 2, 3}, {2, 2, 2});
    EXPECT_NE(dynamic_cast<RectTransform*>(&ui.GetTransform()), nullptr);
    // The given z of 3 has no place in the two-part anchored position.
    EXPECT_EQ(dynamic_cast<RectTransform&>(ui.GetTransform()).AnchoredPosition(), glm::vec2(1, 2));
    EXPECT_EQ(ui.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(ui.Layer(), 3);
    EXPECT_EQ(ui.Name(), "ui");
    EXPECT_EQ(ui.GetTransform().Parent(), &canvas.GetTransform());

    // The scale is left out here, and the check below expects 1 on each axis.
    GameObject& plain = Helpers::CreateChild(*root, "plain", {1, 2, 3});
    EXPECT_EQ(dynamic_cast<RectTransform*>(&plain.GetTransform()), nullptr);
    EXPECT_EQ(plain.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(plain.GetTransform().LocalScale(), glm::vec3(1));

    Label& label = Helpers::CreateChildWithComponent<Label>(*root, "labelled");
    EXPECT_EQ(label.GetTransform().Parent(), root);
    EXPECT_EQ(label.Name(), "labelled");
    // The component is already there, so the same one comes back and the object still has a single
    // Label.
    EXPECT_EQ(&Helpers::GetOrAddComponent<Label>(label.GetGameObject()), &label);
    EXPECT_EQ(label.GetGameObject().GetComponents<Label>().size(), 1u);
}

TEST_F(SceneHelpers, GetComponentCachedKeepsTheSlotUntilItsComponentIsDestroyed) {
    GameObject& self = a->GetGameObject();
    auto& own = self.AddComponent<Label>();
    // This Label sits on another object than self. A live slot is returned as it stands, without
    // checking whose component it holds.
    Ref<Label> slot(dupLabel);  // set elsewhere: used as it is
    EXPECT_EQ(Helpers::GetComponentCached(self, slot), dupLabel);
    platform::scene::Destroy(*dupLabel);
    Step();
    // Once its target is destroyed the slot reads as empty, so the look-up on self runs and its
    // result is written back into the slot.
    EXPECT_EQ(Helpers::GetComponentCached(self, slot), &own);
    EXPECT_EQ(slot.Get(), &own);

    Ref<Label> none;
    // No Label on the object means null, and nothing is added to fill the slot.
    EXPECT_EQ(Helpers::GetComponentCached(hidden->GetGameObject(), none), nullptr);
}

TEST_F(SceneHelpers, DestroyChildrenEmptiesAtOnceAndDestroysAtTheEndOfTheFrame) {
    std::vector<std::string> disabled;
    std::vector<Ref<GameObject>> children;
    for (Transform* t : {a, hidden, dup}) {
        // The log is attached straight away, before anything can disable the object.
        t->GetGameObject().AddComponent<Disabler>().log = &disabled;
        children.emplace_back(&t->GetGameObject());
    }
    // Not a direct child of root, so it is followed separately to show that it goes when its
    // parent a is destroyed.
    Ref<GameObject> grandchild(&aDup->GetGameObject());

    Helpers::DestroyChildren(*root);

    // Emptied within the call, so code that refills the parent in the same frame does not count or
    // find the old children.
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(Helpers::Child(root, "dup", true), nullptr);
    EXPECT_EQ(disabled, (std::vector<std::string>{"a", "dup"}));  // "hidden" was never enabled
    for (auto& c : children) {
        ASSERT_TRUE(c);  // still there until the end of the frame
        // Each child is switched off and detached before its destruction, which is why OnDisable
        // has already been logged at this point.
        EXPECT_FALSE(c->ActiveSelf());
        EXPECT_EQ(c->GetTransform().Parent(), nullptr);
    }
    Step();
    for (auto& c : children) EXPECT_FALSE(c);
    EXPECT_FALSE(grandchild);
    EXPECT_TRUE(root->GetGameObject().IsAlive());
}

TEST_F(SceneHelpers, SetTextOnlyReachesALiveComponent) {
    Ref<Label> label(dupLabel);
    Helpers::SetText(label, "one");
    // The same component is reached through a plain pointer as through a Ref, which makes two
    // calls in all.
    Helpers::SetText(dupLabel, "two");
    EXPECT_EQ(dupLabel->text, "two");
    EXPECT_EQ(dupLabel->sets, 2);
    // The cast gives the null pointer a component type, which the template needs to be deduced.
    Helpers::SetText(static_cast<Label*>(nullptr), "none");
    Helpers::SetText(Ref<Label>(), "none");
    platform::scene::Destroy(*dupLabel);
    Step();
    Helpers::SetText(label, "after destroy");  // would crash on a dead Ref
    EXPECT_FALSE(label);
}

TEST_F(SceneHelpers, InvokeDelayedCallsWithinTheCallOrAfterTheScaledDelayThenWaitsAFrame) {
    struct Case {
        const char* name;
        float delay;
        float timeScale;
        // Half a second is 30 frames of 1/60 s. At double speed each frame adds 1/30 s of scaled
        // time, so the call comes after 15.
        int callFramesLater;  // at 1/60 s a frame
    };
    const Case cases[] = {
        {"no delay: inside the call", 0, 1, 0},
        {"negative: inside the call", -1, 1, 0},
        {"half a second", 0.5f, 1, 30},
        {"half a second at double speed", 0.5f, 2, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        auto& callee = CreateObject("callee").AddComponent<Callee>();
        Step();
        // Read after the frame above, so the difference counts only the frames from the
        // InvokeDelayed call onwards.
        int start = Time::FrameCount();
        auto handle = Helpers::InvokeDelayed(callee, "SetValue", c.delay, {Value(7)});
        // The limit makes a call that never comes end in a failed check instead of an endless
        // loop. With no delay the list is already filled and no frame runs here.
        for (int i = 0; i < 100 && callee.calls.empty(); ++i) Step();
        ASSERT_EQ(callee.calls.size(), 1u);
        EXPECT_EQ(callee.calls[0] - start, c.callFramesLater);
        EXPECT_EQ(callee.value, 7);
        // The call has been made, yet the handle is still running: it waits one more frame before
        // it counts as done.
        EXPECT_FALSE(handle.IsDone());
        Step();
        EXPECT_TRUE(handle.IsDone());
        EXPECT_FALSE(handle.Failed());
        platform::scene::Destroy(callee.GetGameObject());
        Step();
        // The time scale is shared state that outlives the callee, so it goes back to 1 before the
        // next case.
        Time::SetTimeScale(1);
    }
}

TEST_F(SceneHelpers, InvokeDelayedOnAPlainComponentEndsWithItsObject) {
    auto& plain = a->GetGameObject().AddComponent<PlainCallee>();
    Helpers::InvokeDelayed(plain, "Mark", 0);
    // No frame has run in this test yet, so the recorded frame number is 0 and the call was made
    // inside InvokeDelayed.
    EXPECT_EQ(plain.calls, (std::vector<int>{0}));

    Helpers::InvokeDelayed(plain, "Mark", 0.5f);
    Frames(5);
    // Five frames are well short of the 30 the delay needs. Switching the object off ends the
    // waiting call, so the second that follows brings no new entry.
    a->GetGameObject().SetActive(false);
    Seconds(1);
    EXPECT_EQ(plain.calls.size(), 1u);

    // A component destroyed on its own while its call waits is skipped without a word.
    a->GetGameObject().SetActive(true);
    Helpers::InvokeDelayed(plain, "Mark", 0.5f);
    // This time the object stays active, so the wait itself goes on and has to cope with a target
    // that no longer exists.
    platform::scene::Destroy(plain);
    Seconds(1);
    EXPECT_EQ(Log().Count(LogType::Error), 0);
    // Neither the cut-off wait nor the skipped one is left behind in the scheduler.
    EXPECT_EQ(Engine().GetScheduler().RunningCount(), 0);
}

TEST_F(SceneHelpers, InvokeDelayedReportsWhatCannotBeCalled) {
    auto& callee = a->GetGameObject().AddComponent<Callee>();
    auto handle = Helpers::InvokeDelayed(callee, "Nope", 0);
    EXPECT_TRUE(Log().Contains("Callee.Nope", LogType::Error));
    // The method exists but takes an int, and text is not converted to one: the call is reported
    // and not made.
    Helpers::InvokeDelayed(callee, "SetValue", 0, {Value("seven")});
    EXPECT_TRUE(Log().Contains("Callee.SetValue", LogType::Error));
    EXPECT_TRUE(callee.calls.empty());
    Step();
    // A call that could not be made still lets its handle finish, so code waiting on it is not
    // stuck.
    EXPECT_TRUE(handle.IsDone());

    // Cleared so that the last check can only match an error logged by the call on the inactive
    // object.
    Log().Clear();
    auto& sleeping = hidden->GetGameObject().AddComponent<Callee>();
    // The handle is done as soon as it is returned, with no frame in between, since nothing is
    // started on an inactive object.
    EXPECT_TRUE(Helpers::InvokeDelayed(sleeping, "Mark", 0).IsDone());
    EXPECT_TRUE(sleeping.calls.empty());
    EXPECT_TRUE(Log().Contains("inactive", LogType::Error));
}

// ---- Values and collections

TEST(SceneHelperValues, FormatThousandsGroupsByThree) {
    // The sign is not counted as a digit, so -999 gets no comma. The smallest 64-bit value is the
    // hard case: its positive counterpart does not fit in the same type, so simply negating it
    // would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(Helpers::FormatThousands(v), text) << v;
}

TEST(SceneHelperValues, IsNullOrEmpty) {
    const char* nothing = nullptr;
    std::vector<int> none;
    std::vector<int> one{1};
    // A null pointer to a container counts as empty, just as a null C string does.
    std::vector<int>* missing = nullptr;
    std::vector<std::pair<int, bool>> pairs{{1, true}};
    EXPECT_TRUE(Helpers::IsNullOrEmpty(nothing));
    EXPECT_TRUE(Helpers::IsNullOrEmpty(""));
    EXPECT_FALSE(Helpers::IsNullOrEmpty("x"));
    EXPECT_TRUE(Helpers::IsNullOrEmpty(std::string()));
    // An optional without a value is treated like an empty string.
    EXPECT_TRUE(Helpers::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(Helpers::IsNullOrEmpty(std::optional<std::string>("x")));
    EXPECT_TRUE(Helpers::IsNullOrEmpty(none));
    EXPECT_FALSE(Helpers::IsNullOrEmpty(one));
    EXPECT_TRUE(Helpers::IsNullOrEmpty(missing));
    EXPECT_FALSE(Helpers::IsNullOrEmpty(&one));
    EXPECT_FALSE(Helpers::IsNullOrEmpty(pairs));
}

TEST(SceneHelperValues, TakeLastKeepsOrderAndCapsAtTheLength) {
    std::vector<int> five{1, 2, 3, 4, 5};
    // This list has no size() and cannot be walked backwards, so its length has to be found before
    // the start of the tail is known.
    std::forward_list<int> two{1, 2};  // counted by walking it
    EXPECT_EQ(Helpers::TakeLast(five, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(Helpers::TakeLast(five, 5), five);
    EXPECT_EQ(Helpers::TakeLast(two, 5), (std::vector<int>{1, 2}));
    EXPECT_EQ(Helpers::TakeLast(two, 1), (std::vector<int>{2}));
    EXPECT_TRUE(Helpers::TakeLast(five, 0).empty());
    // A negative count gives an empty result, the same as zero.
    EXPECT_TRUE(Helpers::TakeLast(five, -3).empty());
    EXPECT_TRUE(Helpers::TakeLast(std::vector<int>{}, 3).empty());
}

TEST(SceneHelperValues, IndexAccessorsGiveTheDefaultOutsideTheBounds) {
    const std::vector<std::string> three{"a", "b", "c"};
    const std::array<int, 3> ints{10, 20, 30};
    const int raw[3] = {1, 2, 3};
    // The index is signed, so -1 arrives as a negative number and is out of range like 3, the
    // first position past the end.
    const std::pair<std::ptrdiff_t, const char*> cases[] = {
        {0, "a"}, {2, "c"}, {3, "d"}, {-1, "d"}, {1000, "d"}};
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Helpers::GetOrDefault(three, index, "d"), expected);
        EXPECT_EQ(Helpers::ElementOrDefault(three, index, "d"), expected);
    }
    EXPECT_EQ(Helpers::GetOrDefault(ints, 1, -1), 20);
    EXPECT_EQ(Helpers::GetOrDefault(ints, 3, -1), -1);
    EXPECT_EQ(Helpers::ElementOrDefault(raw, 2, -1), 3);
    EXPECT_EQ(Helpers::ElementOrDefault(raw, -1, -1), -1);
    EXPECT_EQ(Helpers::GetOrDefault(std::vector<int>{}, 0, 9), 9);
}

TEST(SceneHelperValues, MapAccessors) {
    std::map<int, bool> flags{{1, true}, {2, false}};
    game::ReadOnlyDictionaryWrapper<std::map<int, bool>> readOnly(flags);
    EXPECT_EQ(Helpers::GetOrDefault(readOnly, 1, false), true);
    // The stored false wins over the default true: what counts is whether the key is present, not
    // whether its value looks empty.
    EXPECT_EQ(Helpers::GetOrDefault(readOnly, 2, true), false);
    EXPECT_EQ(Helpers::GetOrDefault(readOnly, 3, true), true);
    // A view without a dictionary behaves like an empty one and gives the default.
    EXPECT_EQ(Helpers::GetOrDefault(game::ReadOnlyDictionaryWrapper<std::map<int, bool>>(), 1, true), true);

    int object = 0;
    std::unordered_map<const int*, int> byObject{{&object, 4}};
    EXPECT_EQ(Helpers::GetOrDefault(byObject, &object, -1), 4);
    // Null is looked up like other pointer keys and is simply absent here.
    EXPECT_EQ(Helpers::GetOrDefault(byObject, nullptr, -1), -1);

    std::map<std::string, Value> packed{{"n", Value(5)}};
    EXPECT_EQ(Helpers::GetValueOrDefault(packed, "n"), Value(5));
    // Without a given default, a missing key yields the type's empty value: nil for a Value, null
    // for a pointer.
    EXPECT_TRUE(Helpers::GetValueOrDefault(packed, "missing").IsNil());
    std::map<int, const int*> pointers{{1, &object}};
    EXPECT_EQ(Helpers::GetValueOrDefault(pointers, 1), &object);
    EXPECT_EQ(Helpers::GetValueOrDefault(pointers, 2), nullptr);

    Helpers::AddOrSet(packed, "n", Value(6));
    Helpers::AddOrSet(packed, "m", Value("x"));
    // One call replaced "n" and the other inserted "m", hence two entries and not three.
    EXPECT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed["n"], Value(6));

    // An ordered map keeps the first place of a replaced key.
    platform::ValueMap ordered;
    Helpers::AddOrSet(ordered, "b", Value(1));
    Helpers::AddOrSet(ordered, "a", Value(2));
    Helpers::AddOrSet(ordered, "b", Value(3));
    ASSERT_EQ(ordered.Size(), 2u);
    EXPECT_EQ(ordered.At(0).first, platform::ValueKey("b"));
    EXPECT_EQ(ordered.At(0).second, Value(3));
    EXPECT_EQ(Helpers::GetValueOrDefault(ordered, "a"), Value(2));
    EXPECT_TRUE(Helpers::GetValueOrDefault(ordered, "c").IsNil());
}

TEST(SceneHelperValues, StackAccessors) {
    std::stack<int> stack;
    // Reading the top of an empty std::stack is undefined, so these accessors have to test for
    // emptiness before touching it.
    EXPECT_EQ(Helpers::PeekOrDefault(stack, -1), -1);
    EXPECT_EQ(Helpers::PopOrDefault(stack, -1), -1);
    stack.push(1);
    stack.push(2);
    EXPECT_EQ(Helpers::PeekOrDefault(stack, -1), 2);
    // Peeking leaves the entry in place, so the pop that follows returns the same 2.
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(Helpers::PopOrDefault(stack, -1), 2);
    EXPECT_EQ(Helpers::PopOrDefault(stack, -1), 1);
    EXPECT_TRUE(stack.empty());
    std::stack<const int*> pointers;
    EXPECT_EQ(Helpers::PopOrDefault(pointers, nullptr), nullptr);
}

TEST(SceneHelperValues, ForEachVisitsInOrderWithARunningIndex) {
    // Listed as 2 then 1, but a std::map is walked in key order, which gives "1a2b".
    std::map<int, std::string> pairs{{2, "b"}, {1, "a"}};
    std::string seen;
    // The const on the key matches the map's own element type. Without it each call would bind to
    // a converted copy of the pair.
    Helpers::ForEach(pairs, [&](const std::pair<const int, std::string>& p) {
        seen += std::to_string(p.first) + p.second;
    });
    EXPECT_EQ(seen, "1a2b");

    std::vector<glm::vec2> points{{1, 1}, {2, 2}, {3, 3}};
    std::vector<std::pair<int, float>> visited;
    // Takes the element by plain reference, so the write to y lands in the vector itself, while
    // the index counts up from 0.
    Helpers::ForEachWithIndex(points, [&](glm::vec2& p, int i) {
        visited.emplace_back(i, p.x);
        p.y = 0;  // a mutable sequence can be changed in place
    });
    EXPECT_EQ(visited, (std::vector<std::pair<int, float>>{{0, 1.f}, {1, 2.f}, {2, 3.f}}));
    EXPECT_EQ(points[2].y, 0.f);
}
