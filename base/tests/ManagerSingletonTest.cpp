// The manager base, the owner-typed state machine and the read-only dictionary view.
#include <gtest/gtest.h>

#include <map>

#include "base/ManagerSingleton.h"
#include "base/ReadOnlyDictionaryWrapper.h"
#include "base/StateMachine.h"
#include "platform/testing/TestEngine.h"

using namespace game;

namespace {

class DemoManager : public ManagerSingleton<DemoManager> {
    PF_COMPONENT(DemoManager, ManagerSingleton<DemoManager>)
};

class Singletons : public platform::testing::TestEngine {};

}  // namespace

TEST_F(Singletons, InstanceFindsCachesAndRefindsAfterDestroy) {
    EXPECT_EQ(DemoManager::Instance(), nullptr);
    auto& first = CreateObject("first").AddComponent<DemoManager>();
    EXPECT_FALSE(DemoManager::IsInstantiated());  // no read yet
    EXPECT_EQ(DemoManager::Instance(), &first);
    EXPECT_TRUE(DemoManager::IsInstantiated());
    auto& second = CreateObject("second").AddComponent<DemoManager>();
    EXPECT_EQ(DemoManager::Instance(), &first);  // cached
    platform::scene::Destroy(first.GetGameObject());
    Step();
    EXPECT_FALSE(DemoManager::IsInstantiated());
    EXPECT_EQ(DemoManager::Instance(), &second);
}

TEST_F(Singletons, InstanceSkipsInactiveObjectsAndNeverCreates) {
    auto& go = CreateObject("m");
    go.SetActive(false);
    go.AddComponent<DemoManager>();
    EXPECT_EQ(DemoManager::Instance(), nullptr);
    go.SetActive(true);
    EXPECT_NE(DemoManager::Instance(), nullptr);
}

namespace {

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

struct Remembers : StateBase<Owner> {
    Owner* seen = nullptr;
    void Execute(Owner&) override { seen = owner; }
};

}  // namespace

TEST(StateMachine, StartsEmptyAndReentersTheSameState) {
    Owner o;
    StateMachine<Owner> sm(o);
    sm.Update();
    EXPECT_TRUE(o.log.empty());
    auto a = std::make_shared<Named>("a");
    sm.ChangeState(a);
    sm.Update();
    sm.ChangeState(a);
    EXPECT_EQ(o.log, (std::vector<std::string>{"a.Enter", "a.Execute", "a.Exit", "a.Enter"}));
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
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_FALSE(view.GetItem("z"));
    auto add = view.Add("c", 3);
    ASSERT_FALSE(add.Ok());
    EXPECT_EQ(add.Message(), "This dictionary is read-only");
    EXPECT_FALSE(view.Remove("a").Ok());
    EXPECT_FALSE(view.Clear().Ok());
    EXPECT_EQ(data.size(), 2u);
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_FALSE((ReadOnlyDictionaryWrapper<std::map<std::string, int>>().IsValid()));
}

TEST(ReadOnlyDictionaryWrapper, CopyToFillsFromTheIndexOrFailsWritingNothing) {
    using Map = std::map<std::string, int>;
    using Pair = std::pair<std::string, int>;
    const Map data{{"a", 1}, {"b", 2}};
    const ReadOnlyDictionaryWrapper<Map> view(data);
    const Pair blank{"-", 0};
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
    EXPECT_TRUE(invalid.CopyTo(none, 0).Ok());
}
