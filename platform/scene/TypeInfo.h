// TypeInfo: the run-time description of a component class (name, base, factory, methods
// callable by name, fields bound by templates), built from the class's static Describe.
// One table drives call-by-name, template binding and debug dumps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Schema.h"

namespace platform::scene {

class Component;

class TypeInfo {
public:
    std::string Name;
    const TypeInfo* Base = nullptr;
    std::function<std::unique_ptr<Component>()> Factory;  // empty for abstract classes
    std::vector<MethodEntry> Methods;
    std::vector<FieldEntry> Fields;
    std::vector<std::string> RequiredChildren;

    // Walks the base chain.
    const MethodEntry* FindMethod(const std::string& name) const;
    const FieldEntry* FindField(const std::string& name) const;
    bool IsA(const TypeInfo& other) const;
};

// Type entries by name, for templates and scenes. Folders register their classes explicitly.
class TypeRegistry {
public:
    static void Add(const TypeInfo& info);
    static const TypeInfo* Find(const std::string& name);
    template <class T>
    static void Register() {
        Add(T::StaticType());
    }
};

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.Name = T::StaticTypeName();
        if constexpr (!std::is_same_v<typename T::Super, T>) t.Base = &T::Super::StaticType();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.Factory = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (requires(Schema<T>& s) { static_cast<void (*)(Schema<T>&)>(&T::Describe); }) {
            Schema<T> schema(t);
            T::Describe(schema);
        }
        return t;
    }();
    return info;
}

template <class T>
void Schema<T>::Add(const std::string& name, std::function<bool(Component&, const ArgList&)> call) {
    m_info.Methods.push_back(MethodEntry{name, std::move(call)});
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)()) {
    Add(name, [m](Component& c, const ArgList&) {
        (static_cast<T&>(c).*m)();
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)(bool)) {
    Add(name, [m](Component& c, const ArgList& a) {
        bool v{};
        if (!ArgAsBool(a, v)) return false;
        (static_cast<T&>(c).*m)(v);
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)(int)) {
    Add(name, [m](Component& c, const ArgList& a) {
        int v{};
        if (!ArgAsInt(a, v)) return false;
        (static_cast<T&>(c).*m)(v);
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)(float)) {
    Add(name, [m](Component& c, const ArgList& a) {
        float v{};
        if (!ArgAsFloat(a, v)) return false;
        (static_cast<T&>(c).*m)(v);
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)(const std::string&)) {
    Add(name, [m](Component& c, const ArgList& a) {
        std::string v;
        if (!ArgAsString(a, v)) return false;
        (static_cast<T&>(c).*m)(v);
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)(const ArgList&)) {
    Add(name, [m](Component& c, const ArgList& a) {
        (static_cast<T&>(c).*m)(a);
        return true;
    });
    return *this;
}
template <class T>
Schema<T>& Schema<T>::RequiresChild(const std::string& name) {
    m_info.RequiredChildren.push_back(name);
    return *this;
}

}  // namespace platform::scene
