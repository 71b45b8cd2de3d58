// SceneState: what a running chapter's scene is, as data. Each module keeps a permanent part
// (what the scene is) and an immediate part (this step's one-shot events) under its JSON key.
// Commands write the working state; modules present the difference at wait points.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/JsonTypeRegistrar.h"

namespace game {

// A module's state record: a plain record of public fields (listed with PF_JSON_FIELDS)
// whose GetName is its key in the JSON text.
class SceneStatePart {
public:
    virtual ~SceneStatePart() = default;
    virtual std::string GetName() const = 0;
    virtual std::string ToJson() const = 0;
};

// Derive records from this: struct SoundState : SceneStatePartOf<SoundState> { ... }.
template <class T>
class SceneStatePartOf : public SceneStatePart {
public:
    std::string ToJson() const override { return JsonTypeRegistrar::ToJson(static_cast<const T&>(*this)); }
};

class SceneStateModuleEntry {
public:
    explicit SceneStateModuleEntry(std::string entryName) : name(std::move(entryName)) {}

    std::string name;

    // The part of type T, added with default values when the entry has none.
    template <class T>
    T& GetValue() {
        if (T* p = Find<T>()) return *p;
        auto part = std::make_unique<T>();
        T& ref = *part;
        m_parts.emplace_back(std::type_index(typeid(T)), std::move(part));
        return ref;
    }
    template <class T>
    T* Find() const {
        for (const auto& [type, part] : m_parts)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(part.get());
        return nullptr;
    }
    std::size_t PartCount() const { return m_parts.size(); }

    std::string ToJson() const;

    // Reads T's record from the whole scene-state text: the object under this entry's name,
    // then under T's name. A missing key, a text that does not parse or a record that does not
    // fit leaves the entry as it was.
    template <class T>
    void FromJson(std::string_view text) {
        auto sub = SubObject(text, T().GetName());
        if (!sub) return;
        if (!Find<T>()) GetValue<T>();
        auto record = JsonTypeRegistrar::FromJson<T>(*sub);
        if (!record) return;
        Replace<T>(std::make_unique<T>(std::move(*record)));
    }

private:
    // The JSON text under [name][partName], or none.
    std::optional<std::string> SubObject(std::string_view text, const std::string& partName) const;
    template <class T>
    void Replace(std::unique_ptr<T> part) {
        for (auto& [type, p] : m_parts)
            if (type == std::type_index(typeid(T))) {
                p = std::move(part);
                return;
            }
    }

    std::vector<std::pair<std::type_index, std::unique_ptr<SceneStatePart>>> m_parts;
};

class SceneState {
public:
    SceneState() : permanent("permanent"), immediate("immediate") {}

    SceneStateModuleEntry permanent;
    SceneStateModuleEntry immediate;

    template <class T>
    T& GetPermanent() {
        return permanent.GetValue<T>();
    }
    template <class T>
    T& GetImmediate() {
        return immediate.GetValue<T>();
    }
    void ResetImmediate() { immediate = SceneStateModuleEntry("immediate"); }

    // {"permanent":{...},"immediate":{...}}
    std::string ToJson() const;
    // Every registered module reads its parts from the text.
    void FromJson(std::string_view text);
};

}  // namespace game
