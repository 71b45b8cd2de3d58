// OrderedKeyedList<V>: named items in back-to-front drawing order (the canvas and character
// modules' on-screen items), and ReconcileKeyedList, which walks a new list against the list a
// module presented last and reports each addition, update, move and removal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/formats/Json.h"

namespace game {

template <class V>
struct KeyedEntry {
    std::string Key;
    V Value;

    PF_JSON_FIELDS(Key, Value)
};

template <class V>
struct OrderedKeyedList {
    using Entry = KeyedEntry<V>;

    // First entry farthest back, last entry in front. Keys are unique while the list is only
    // changed through the operations below.
    std::vector<Entry> entries;

    int IndexOf(std::string_view key) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Key == key) return static_cast<int>(i);
        return -1;
    }

    // Nothing for an empty key or a key that is not in the list.
    const V* Get(std::string_view key) const {
        if (key.empty()) return nullptr;
        int i = IndexOf(key);
        return i < 0 ? nullptr : &entries[static_cast<std::size_t>(i)].Value;
    }
    V* Get(std::string_view key) {
        return const_cast<V*>(static_cast<const OrderedKeyedList&>(*this).Get(key));
    }

    // Replaces the value where it stands, or adds the entry in front of all others.
    void Set(std::string_view key, V value) {
        int i = IndexOf(key);
        if (i >= 0)
            entries[static_cast<std::size_t>(i)].Value = std::move(value);
        else
            entries.push_back(Entry{std::string(key), std::move(value)});
    }

    void Remove(std::string_view key) {
        int i = IndexOf(key);
        if (i >= 0) entries.erase(entries.begin() + i);
    }

    void Clear() { entries.clear(); }

    // Moves entries so that `front` is drawn in front of `back`; an absent key counts as not in
    // the list. True when the order changed.
    bool Reorder(std::optional<std::string_view> back, std::optional<std::string_view> front) {
        const int a = back ? IndexOf(*back) : -1;
        const int b = front ? IndexOf(*front) : -1;
        const int last = static_cast<int>(entries.size()) - 1;
        if (a < 0 && b < 0) return false;
        if (a < 0) {
            if (b == last) return false;
            Move(b, last);
            return true;
        }
        if (b < 0) {
            if (a == 0) return false;
            Move(a, 0);
            return true;
        }
        if (b >= a) return false;
        // front stands behind back: take it out and put it directly after back, whose index
        // drops by one once front is gone.
        Move(b, a);
        return true;
    }

    // The JSON form: an array of {"Key": ..., "Value": ...} objects.
    platform::formats::JsonValue ToJsonValue() const { return platform::formats::Json::ToValue(entries); }
    // On failure the list is left as it was.
    platform::Status FromJsonValue(const platform::formats::JsonValue& value) {
        return platform::formats::Json::FromValue(value, entries);
    }

private:
    void Move(int from, int to) {
        Entry moved = std::move(entries[static_cast<std::size_t>(from)]);
        entries.erase(entries.begin() + from);
        entries.insert(entries.begin() + to, std::move(moved));
    }
};

// Walks `next` against `applied` position by position and makes `applied` hold next's keys in
// next's order:
//   add(key, nextValue)                  a key applied lacks; a clone of the value is stored
//   update(key, nextValue, appliedValue) a key both hold; the callback presents the change and
//                                        copies it into appliedValue. It may erase that entry
//                                        from both lists; the walk then goes on at the same place.
//   order(previousKey, key)              after any move or insertion, once per neighbour pair
//   remove(key)                          an applied key that next no longer has
template <class V, class Add, class Update, class Order, class Remove, class CloneFn>
void ReconcileKeyedList(OrderedKeyedList<V>& next, OrderedKeyedList<V>& applied, Add&& add, Update&& update,
                        Order&& order, Remove&& remove, CloneFn&& clone) {
    auto& n = next.entries;
    auto& a = applied.entries;
    bool reordered = false;
    std::size_t i = 0;
    while (i < n.size()) {
        const std::string key = n[i].Key;
        const std::size_t sizeBefore = n.size();
        if (i >= a.size()) {
            add(key, n[i].Value);
            a.push_back(KeyedEntry<V>{key, clone(n[i].Value)});
        } else if (a[i].Key == key) {
            update(key, n[i].Value, a[i].Value);
        } else {
            std::size_t j = i + 1;
            while (j < a.size() && a[j].Key != key) ++j;
            if (j < a.size()) {
                auto moved = std::move(a[j]);
                a.erase(a.begin() + static_cast<std::ptrdiff_t>(j));
                a.insert(a.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
                update(key, n[i].Value, a[i].Value);
            } else {
                add(key, n[i].Value);
                a.insert(a.begin() + static_cast<std::ptrdiff_t>(i), KeyedEntry<V>{key, clone(n[i].Value)});
            }
            reordered = true;
        }
        // An update that erased its entry leaves the following entry at i: look at it next.
        const bool erased = n.size() < sizeBefore && (i >= n.size() || n[i].Key != key);
        if (!erased) ++i;
    }
    while (a.size() > n.size()) {
        remove(std::string(a[n.size()].Key));
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(n.size()));
    }
    if (reordered)
        for (std::size_t k = 1; k < n.size(); ++k) order(n[k - 1].Key, n[k].Key);
}

// The same, storing plain copies of the new values.
template <class V, class Add, class Update, class Order, class Remove>
void ReconcileKeyedList(OrderedKeyedList<V>& next, OrderedKeyedList<V>& applied, Add&& add, Update&& update,
                        Order&& order, Remove&& remove) {
    ReconcileKeyedList(next, applied, std::forward<Add>(add), std::forward<Update>(update),
                       std::forward<Order>(order), std::forward<Remove>(remove),
                       [](const V& v) { return V(v); });
}

}  // namespace game
