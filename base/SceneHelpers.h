// SceneHelpers: the stateless helpers every screen and the canvas use: find a descendant by
// name, attach or create children with a set local placement and render layer, clear
// children, call a method by name after a delay, and container accessors that return a
// default in place of failing.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <stack>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

// The kinds of container the accessors below take.
namespace scene_helpers_detail {

// Maps: std::map, std::unordered_map, platform::OrderedMap and ReadOnlyDictionaryWrapper.
template <class M>
concept MapLike = requires {
    typename M::key_type;
    typename M::mapped_type;
};

template <class C>
concept IndexedSequence = !MapLike<C> && std::ranges::sized_range<const C> &&
                          requires(const C& c, std::size_t i) { c[i]; };

}  // namespace scene_helpers_detail

class SceneHelpers {
public:
    using Transform = platform::scene::Transform;
    using GameObject = platform::scene::GameObject;
    using Component = platform::scene::Component;

    // ---- Scene objects

    // The first transform of root's subtree, root included, in hierarchy order whose object
    // is named exactly `name`; null when none (or root is null).
    static Transform* Child(Transform* root, const std::string& name, bool includeInactive = false);

    // The first T in the same search whose object is named `name`.
    template <class T>
    static T* Child(Transform* root, const std::string& name, bool includeInactive = false);

    // The T of the descendant at `path` ("a/b/c", inactive children included); null when
    // the path finds nothing.
    template <class T>
    static T* FindComponent(Transform* transform, const std::string& path) {
        if (!transform) return nullptr;
        Transform* found = transform->Find(path);
        return found ? found->GetGameObject().GetComponent<T>() : nullptr;
    }

    // Moves child under parent with this local placement and the parent's render layer. A
    // rect transform takes x and y as its anchored position and keeps its own z.
    static GameObject& AttachChild(Transform& parent, GameObject& child,
                                   glm::vec3 localPosition = glm::vec3(0.0f),
                                   glm::vec3 localScale = glm::vec3(1.0f));

    // A new object under parent, with a rect transform when the parent has one.
    static GameObject& CreateChild(Transform& parent, const std::string& name,
                                   glm::vec3 localPosition = glm::vec3(0.0f),
                                   glm::vec3 localScale = glm::vec3(1.0f));

    template <class T>
    static T& CreateChildWithComponent(Transform& parent, const std::string& name,
                                       glm::vec3 localPosition = glm::vec3(0.0f),
                                       glm::vec3 localScale = glm::vec3(1.0f)) {
        return GetOrAddComponent<T>(CreateChild(parent, name, localPosition, localScale));
    }

    template <class T>
    static T& GetOrAddComponent(GameObject& object) {
        if (T* c = object.GetComponent<T>()) return *c;
        return object.AddComponent<T>();
    }

    // The slot's component while it lives; otherwise the object's T (null when none), kept
    // in the slot for the next call.
    template <class T>
    static T* GetComponentCached(GameObject& object, platform::Ref<T>& slot) {
        if (slot) return slot.Get();
        slot = platform::Ref<T>(object.GetComponent<T>());
        return slot.Get();
    }

    static void SetLayerRecursively(GameObject& object, int layer);

    // Deactivates and detaches every child at once (the child count is 0 on return), then
    // destroys them at the end of the frame.
    static void DestroyChildren(Transform& transform);

    // Sets the text only while the component lives.
    template <class T>
    static void SetText(const platform::Ref<T>& text, const std::string& value) {
        if (text) text->SetText(value);
    }
    template <class T>
    static void SetText(T* text, const std::string& value) {
        SetText(platform::Ref<T>(text), value);
    }

    // Calls the method `name` of the component after `delaySeconds` of scaled time, with
    // args; with no delay the call happens inside this call. The routine belongs to the
    // component when it is a behaviour, otherwise to a small runner behaviour added to its
    // object, so either way it ends with the object.
    static platform::routine::RoutineHandle InvokeDelayed(Component& component, const std::string& name,
                                                          float delaySeconds,
                                                          platform::scene::ArgList args = {});

    // ---- Values and collections

    // Digits grouped by thousands: 1234567 -> "1,234,567".
    static std::string FormatThousands(std::int64_t value);

    static bool IsNullOrEmpty(const char* s) { return !s || !*s; }
    static bool IsNullOrEmpty(const std::string& s) { return s.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }
    template <std::ranges::sized_range C>
    static bool IsNullOrEmpty(const C& sequence) {
        return std::ranges::empty(sequence);
    }
    template <std::ranges::sized_range C>
    static bool IsNullOrEmpty(const C* sequence) {
        return !sequence || std::ranges::empty(*sequence);
    }

    // The last n elements in order; all of them when there are fewer, none for n <= 0.
    template <std::ranges::forward_range C>
    static std::vector<std::ranges::range_value_t<C>> TakeLast(const C& sequence, std::ptrdiff_t n) {
        std::vector<std::ranges::range_value_t<C>> out;
        if (n <= 0) return out;
        std::ptrdiff_t count = std::ranges::distance(sequence);
        std::ptrdiff_t skip = count > n ? count - n : 0;
        out.reserve(static_cast<std::size_t>(count - skip));
        std::ptrdiff_t i = 0;
        for (const auto& e : sequence)
            if (i++ >= skip) out.push_back(e);
        return out;
    }

    // The element when 0 <= index < size, else the default.
    template <scene_helpers_detail::IndexedSequence C>
    static std::ranges::range_value_t<C> GetOrDefault(const C& array, std::ptrdiff_t index,
                                                      const std::ranges::range_value_t<C>& fallback) {
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(std::ranges::size(array))) return fallback;
        return array[static_cast<std::size_t>(index)];
    }

    // The element when the index lies between the first and the last index, else the default.
    template <scene_helpers_detail::IndexedSequence C>
    static std::ranges::range_value_t<C> ElementOrDefault(const C& array, std::ptrdiff_t index,
                                                          const std::ranges::range_value_t<C>& fallback) {
        const std::ptrdiff_t lower = 0;
        const std::ptrdiff_t upper = static_cast<std::ptrdiff_t>(std::ranges::size(array)) - 1;
        if (index < lower || index > upper) return fallback;
        return array[static_cast<std::size_t>(index)];
    }

    // The value of the key, else the default.
    template <scene_helpers_detail::MapLike M>
    static typename M::mapped_type GetOrDefault(const M& map, const typename M::key_type& key,
                                                const typename M::mapped_type& fallback);

    // The value of the key, else a default-constructed value (null, 0, false, nil).
    template <scene_helpers_detail::MapLike M>
    static typename M::mapped_type GetValueOrDefault(const M& map, const typename M::key_type& key);

    // Replaces the value of an existing key, else adds the pair (at the end of an ordered map).
    template <scene_helpers_detail::MapLike M>
    static void AddOrSet(M& map, const typename M::key_type& key, typename M::mapped_type value) {
        if constexpr (requires { map.insert_or_assign(key, std::move(value)); })
            map.insert_or_assign(key, std::move(value));
        else
            map.Set(key, std::move(value));
    }

    template <class T, class C>
    static T PopOrDefault(std::stack<T, C>& stack, const std::type_identity_t<T>& fallback) {
        if (stack.empty()) return fallback;
        T top = std::move(stack.top());
        stack.pop();
        return top;
    }

    template <class T, class C>
    static T PeekOrDefault(const std::stack<T, C>& stack, const std::type_identity_t<T>& fallback) {
        return stack.empty() ? fallback : stack.top();
    }

    template <std::ranges::range C, class F>
    static void ForEach(C&& sequence, F&& action) {
        for (auto&& e : sequence) action(e);
    }

    // action(element, index), the index counting from 0.
    template <std::ranges::range C, class F>
    static void ForEachWithIndex(C&& sequence, F&& action) {
        int index = 0;
        for (auto&& e : sequence) action(e, index++);
    }

private:
    static platform::routine::Routine _invoke(platform::Ref<Component> component, std::string name,
                                              float delaySeconds, platform::scene::ArgList args);
};

// ---- Details: the subtree search and the map lookup behind the accessors above.

namespace scene_helpers_detail {

// The value of the key, or none.
template <MapLike M>
std::optional<typename M::mapped_type> Lookup(const M& map, const typename M::key_type& key) {
    using V = typename M::mapped_type;
    if constexpr (requires(V& out) { map.TryGetValue(key, out); }) {
        V out{};
        if (map.TryGetValue(key, out)) return out;
        return std::nullopt;
    } else if constexpr (requires { { map.Find(key) } -> std::convertible_to<const V*>; }) {
        if (const V* v = map.Find(key)) return *v;
        return std::nullopt;
    } else {
        auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
}

// The first non-null match in hierarchy order: the node, then each child's subtree in order.
// Inactive objects (and everything below them) are skipped unless includeInactive.
template <class F>
auto FirstInSubtree(platform::scene::Transform& node, bool includeInactive, F& match)
    -> decltype(match(node.GetGameObject())) {
    platform::scene::GameObject& object = node.GetGameObject();
    if (!includeInactive && !object.ActiveSelf()) return nullptr;
    if (auto* hit = match(object)) return hit;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (auto* hit = FirstInSubtree(node.GetChild(i), includeInactive, match)) return hit;
    return nullptr;
}

template <class F>
auto FirstUnder(platform::scene::Transform* root, bool includeInactive, F match)
    -> decltype(match(root->GetGameObject())) {
    if (!root) return nullptr;
    if (!includeInactive && !root->GetGameObject().ActiveInHierarchy()) return nullptr;
    return FirstInSubtree(*root, includeInactive, match);
}

}  // namespace scene_helpers_detail

template <class T>
T* SceneHelpers::Child(Transform* root, const std::string& name, bool includeInactive) {
    return scene_helpers_detail::FirstUnder(root, includeInactive, [&](GameObject& o) -> T* {
        return o.Name() == name ? o.GetComponent<T>() : nullptr;
    });
}

template <scene_helpers_detail::MapLike M>
typename M::mapped_type SceneHelpers::GetOrDefault(const M& map, const typename M::key_type& key,
                                                   const typename M::mapped_type& fallback) {
    auto v = scene_helpers_detail::Lookup(map, key);
    return v ? std::move(*v) : fallback;
}

template <scene_helpers_detail::MapLike M>
typename M::mapped_type SceneHelpers::GetValueOrDefault(const M& map, const typename M::key_type& key) {
    auto v = scene_helpers_detail::Lookup(map, key);
    return v ? std::move(*v) : typename M::mapped_type{};
}

}  // namespace game
