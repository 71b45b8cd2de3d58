// OrderedKeyedList operations and the reconciliation walk the canvas and character modules
// present their items with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/OrderedKeyedList.h"

namespace game {
namespace {

// The first tests work on a list alone: its order, its lookup by key and its JSON form. The next
// ones run ReconcileKeyedList, which compares a wanted list with an applied one, reports
// additions, updates, reorderings and removals through callbacks, and brings the applied list to
// the wanted keys and order. ListOf numbers the values from 1 in key order, Keys reads the order
// back, and Reconcile turns the callbacks into text so that their exact sequence can be compared.
// The last test takes a list through JSON as a field of a record.
OrderedKeyedList<int> ListOf(const std::vector<std::string>& keys) {
    OrderedKeyedList<int> list;
    int value = 0;
    for (const auto& k : keys) list.Set(k, ++value);
    return list;
}

std::vector<std::string> Keys(const OrderedKeyedList<int>& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries) out.push_back(e.Key);
    return out;
}

// The front key is the one that moves, to the place right after the back key: with C and A, the
// list A B C becomes B C A. Without a back key, or with an unknown one, the front key goes to the
// end; without a front key the back key goes to the start. The result is false when nothing moved,
// as for A and C, which already stand in that order though not side by side.
TEST(OrderedKeyedList, Reorder) {
    using K = std::optional<std::string_view>;
    const struct {
        K back, front;
        bool changed;
        std::vector<std::string> order;
    } cases[] = {
        {std::nullopt, "A", true, {"B", "C", "A"}},
        {std::nullopt, "C", false, {"A", "B", "C"}},
        {"C", std::nullopt, true, {"C", "A", "B"}},
        {"A", std::nullopt, false, {"A", "B", "C"}},
        {"A", "C", false, {"A", "B", "C"}},
        {"C", "A", true, {"B", "C", "A"}},
        {"B", "A", true, {"B", "A", "C"}},
        {"C", "B", true, {"A", "C", "B"}},
        {"B", "B", false, {"A", "B", "C"}},
        {"x", "y", false, {"A", "B", "C"}},
        {std::nullopt, std::nullopt, false, {"A", "B", "C"}},
        {"x", "A", true, {"B", "C", "A"}},
    };
    for (const auto& c : cases) {
        auto list = ListOf({"A", "B", "C"});
        EXPECT_EQ(list.Reorder(c.back, c.front), c.changed);
        EXPECT_EQ(Keys(list), c.order);
    }
}

TEST(OrderedKeyedList, SetGetRemove) {
    auto list = ListOf({"a", "b", "c"});
    // Setting a key that exists replaces its value and keeps its place; only a new key such as "d"
    // goes to the end.
    list.Set("a", 10);
    list.Set("d", 4);
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_NE(list.Get("a"), nullptr);
    EXPECT_EQ(*list.Get("a"), 10);
    EXPECT_EQ(list.Get(""), nullptr);
    EXPECT_EQ(list.Get("zz"), nullptr);
    EXPECT_EQ(list.IndexOf("c"), 2);
    list.Remove("b");
    // Removing a key that is not in the list changes nothing.
    list.Remove("zz");
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "c", "d"}));
    list.Clear();
    EXPECT_TRUE(list.entries.empty());
}

// The order of the entries is part of the data, so they are written as an array and not as one
// object keyed by name.
TEST(OrderedKeyedList, JsonIsAnArrayOfKeyValueObjects) {
    auto list = ListOf({"a", "b"});
    EXPECT_EQ(platform::formats::Json::Dump(list.ToJsonValue()),
              "[{\"Key\":\"a\",\"Value\":1},{\"Key\":\"b\",\"Value\":2}]");

    OrderedKeyedList<int> back;
    ASSERT_TRUE(back.FromJsonValue(list.ToJsonValue()).Ok());
    EXPECT_EQ(Keys(back), Keys(list));
    EXPECT_EQ(*back.Get("b"), 2);

    // This is well-formed JSON, so the refusal has to come from reading a text value as an int.
    auto bad = platform::formats::Json::Parse("[{\"Key\":\"z\",\"Value\":\"text\"}]");
    ASSERT_TRUE(bad.Ok());
    EXPECT_FALSE(back.FromJsonValue(*bad).Ok());
    EXPECT_EQ(Keys(back), Keys(list));  // a bad document leaves the list as it was
}

// Reconciles and records every callback as text.
std::vector<std::string> Reconcile(OrderedKeyedList<int>& next, OrderedKeyedList<int>& applied,
                                   const std::string& eraseOnUpdate = "") {
    std::vector<std::string> calls;
    ReconcileKeyedList(
        next, applied, [&](const std::string& key, const int&) { calls.push_back("add " + key); },
        [&](const std::string& key, const int& value, int& appliedValue) {
            calls.push_back("update " + key);
            // The new value is stored before the entry may be erased below; afterwards the
            // reference might no longer belong to this key.
            appliedValue = value;
            if (key == eraseOnUpdate) {
                next.Remove(key);
                applied.Remove(key);
            }
        },
        [&](const std::string& back, const std::string& key) {
            calls.push_back("order " + back + " " + key);
        },
        [&](const std::string& key) { calls.push_back("remove " + key); });
    return calls;
}

// Updates and additions come in the order of the wanted list, then the removals, then the order
// calls. For a, x over a, b that means update a, add x, remove b, and last order a x. An order
// call names the item behind first and the one in front of it second.
TEST(ReconcileKeyedList, Cases) {
    const struct {
        std::vector<std::string> next, applied;
        std::vector<std::string> calls;
    } cases[] = {
        {{"a", "b", "c"}, {"a", "c"}, {"update a", "add b", "update c", "order a b", "order b c"}},
        {{"a"}, {"a", "b"}, {"update a", "remove b"}},
        {{"a", "b"}, {}, {"add a", "add b"}},
        {{}, {"a", "b"}, {"remove a", "remove b"}},
        {{"b", "a"}, {"a", "b"}, {"update b", "update a", "order b a"}},
        {{"a", "x"}, {"a", "b"}, {"update a", "add x", "remove b", "order a x"}},
        {{"a", "b"}, {"a", "b"}, {"update a", "update b"}},
    };
    for (const auto& c : cases) {
        OrderedKeyedList<int> next;
        // Wanted values start at 100 and applied ones at 1, so a kept entry whose value was not
        // updated shows up in the last check.
        for (std::size_t i = 0; i < c.next.size(); ++i) next.Set(c.next[i], static_cast<int>(100 + i));
        auto applied = ListOf(c.applied);
        EXPECT_EQ(Reconcile(next, applied), c.calls);
        EXPECT_EQ(Keys(applied), c.next);
        for (const auto& e : next.entries) EXPECT_EQ(*applied.Get(e.Key), e.Value) << e.Key;
    }
}

// The callback takes b out of both lists in the middle of the walk, which moves c into its
// position. A walk that simply stepped to the next index would pass over c; the expected calls
// show that it is still updated.
TEST(ReconcileKeyedList, UpdateThatErasesItsEntryDoesNotSkipTheNext) {
    auto next = ListOf({"a", "b", "c"});
    auto applied = ListOf({"a", "b", "c"});
    EXPECT_EQ(Reconcile(next, applied, "b"), (std::vector<std::string>{"update a", "update b", "update c"}));
    EXPECT_EQ(Keys(applied), (std::vector<std::string>{"a", "c"}));
}

TEST(ReconcileKeyedList, StoresClonesOfAddedValues) {
    OrderedKeyedList<std::vector<int>> next;
    next.Set("a", {1, 2});
    OrderedKeyedList<std::vector<int>> applied;
    ReconcileKeyedList(
        next, applied, [](const std::string&, const auto&) {}, [](const std::string&, const auto&, auto&) {},
        [](const std::string&, const std::string&) {}, [](const std::string&) {});
    std::vector<int>* added = next.Get("a");
    const std::vector<int>* stored = applied.Get("a");
    ASSERT_NE(added, nullptr);
    ASSERT_NE(stored, nullptr);
    // Changing the wanted value after the reconciliation must not reach the applied one, which
    // still holds 1 and 2.
    added->push_back(3);
    EXPECT_EQ(*stored, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace game

namespace {
// The field list names what is written, and its order is the order of the keys in the JSON text.
struct HoldsList {
    std::string name;
    game::OrderedKeyedList<int> items;
    PF_JSON_FIELDS(name, items)
};
}  // namespace

TEST(OrderedKeyedList, RoundTripsInsideARecord) {
    HoldsList h;
    h.name = "c";
    // b is set before a, so sorting by key on either way through JSON would change the text.
    h.items.Set("b", 2);
    h.items.Set("a", 1);
    std::string text = platform::formats::Json::ToJson(h);
    EXPECT_EQ(text, R"({"name":"c","items":[{"Key":"b","Value":2},{"Key":"a","Value":1}]})");
    auto back = platform::formats::Json::FromJson<HoldsList>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(platform::formats::Json::ToJson(*back), text);
}
