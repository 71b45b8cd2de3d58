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
    // Null at the root of the hierarchy, which is what ends the chain walks.
    const TypeInfo* Base = nullptr;
    std::function<std::unique_ptr<Component>()> Factory;  // empty for abstract classes
    std::vector<MethodEntry> Methods;
    std::vector<FieldEntry> Fields;
    // Holds what this type's own schema adds; entries of the base are not merged in.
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

// Builds the description on the first call and returns the same object from then on. IsA compares
// addresses, so a copy of the result would not match.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.Name = T::StaticTypeName();
        // The root class names itself as Super; it gets no base, so the chain ends there.
        if constexpr (!std::is_same_v<typename T::Super, T>) t.Base = &T::Super::StaticType();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.Factory = [] { return std::unique_ptr<Component>(new T()); };
        // Describe must accept a Schema of exactly T. One inherited from a base that takes the
        // base's Schema fails this cast and is skipped, so the base's entries are not repeated
        // here; lookups reach them through Base.
        if constexpr (requires(Schema<T> & s) { static_cast<void (*)(Schema<T>&)>(&T::Describe); }) {
            Schema<T> schema(t);
            T::Describe(schema);
        }
        return t;
    }();
    return info;
}

// Appends without checking for duplicates. FindMethod stops at the first match, so the earlier of
// two entries with one name is the one called.
template <class T>
void Schema<T>::Add(const std::string& name, std::function<bool(Component&, const ArgList&)> call) {
    m_info.Methods.push_back(MethodEntry{name, std::move(call)});
}
// Arguments are ignored and the call reports success. The cast to T is unchecked here and in the
// other accessors below, so the component passed in must be a T or derived from it.
template <class T>
Schema<T>& Schema<T>::Method(const std::string& name, void (T::*m)()) {
    Add(name, [m](Component& c, const ArgList&) {
        (static_cast<T&>(c).*m)();
        return true;
    });
    return *this;
}
// Returns false without calling the method when the arguments do not convert to a bool. The int,
// float and string overloads follow the same pattern.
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
// Passes the arguments on unconverted. The method has to check them itself, and the caller gets
// true whatever it makes of them.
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

// C may be a base of T, so a class can bind a member it inherits.
template <class T>
template <class C, FieldType F>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Field(const std::string& name, F C::*member) {
    FieldEntry e;
    e.Name = name;
    e.List = IsListField<F>;
    e.SetValue = [member](Component& c, const Value& v) -> Status {
        // Converted into a temporary first, so a value that fails to convert leaves the member as
        // it was.
        F value{};
        if (auto st = FieldTraits<F>::Set(value, v); !st) return st;
        static_cast<T&>(c).*member = std::move(value);
        return {};
    };
    e.GetValue = [member](const Component& c) {
        return FieldTraits<F>::Get(static_cast<const T&>(c).*member);
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

// Writes through the setter, which is not called when the conversion fails. GetValue stays unset
// in this form; the getter overload below adds it.
template <class T>
template <class C, class V>
requires std::is_base_of_v<C, T> && FieldType<std::remove_cvref_t<V>> Schema<T>
&Schema<T>::Field(const std::string& name, void (C::*setter)(V)) {
    using F = std::remove_cvref_t<V>;
    FieldEntry e;
    e.Name = name;
    e.SetValue = [setter](Component& c, const Value& v) -> Status {
        F value{};
        if (auto st = FieldTraits<F>::Set(value, v); !st) return st;
        (static_cast<T&>(c).*setter)(std::move(value));
        return {};
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

template <class T>
template <class C, class G, class V>
requires std::is_base_of_v<C, T> && FieldType<std::remove_cvref_t<V>> Schema<T>
&Schema<T>::Field(const std::string& name, G (C::*getter)() const, void (C::*setter)(V)) {
    // Must come first: it pushes the entry that back() then completes with a getter.
    Field(name, setter);
    using F = std::remove_cvref_t<V>;
    m_info.Fields.back().GetValue = [getter](const Component& c) {
        return FieldTraits<F>::Get(static_cast<F>((static_cast<const T&>(c).*getter)()));
    };
    return *this;
}

// Resolves a target into a typed reference. A target without an object is valid and clears the
// reference; on an error, out is left untouched.
template <class T>
template <class U>
Status Schema<T>::LinkTarget(const RefTarget& target, ::platform::Ref<U>& out) {
    if (!target.Object) {
        out = nullptr;
        return {};
    }
    if constexpr (std::is_same_v<U, GameObject>) {
        // The object itself is wanted here, so a target that also names a component type is
        // refused.
        if (target.ComponentType)
            return MakeError(ErrorCode::InvalidArgument, "a GameObject reference names no component");
        out = ::platform::Ref<U>(target.Object);
        return {};
    } else {
        // The predicate accepts a component that can be cast to U, and dynamic_cast lets U be an
        // interface that does not derive from Component.
        Component* found = FindLinkedComponent(*target.Object, target.ComponentType,
                                               [](Component& c) { return dynamic_cast<U*>(&c) != nullptr; });
        if (!found)
            return MakeError(
                ErrorCode::NotFound,
                fmt::format("the object has no {} component",
                            target.ComponentType ? target.ComponentType->Name : DisplayTypeName(typeid(U))));
        out = ::platform::Ref<U>(dynamic_cast<U*>(found));
        return {};
    }
}

// Fills one side of the pair: Object for a GameObject, Target for a component. An empty reference
// gives a default RefValue. FromRefValue reads back the same side.
template <class T>
template <class U>
RefValue Schema<T>::ToRefValue(const ::platform::Ref<U>& ref) {
    U* p = ref.Get();
    if (!p) return {};
    if constexpr (std::is_same_v<U, GameObject>) {
        return RefValue{p, nullptr};
    } else {
        return RefValue{nullptr, dynamic_cast<Component*>(p)};
    }
}

template <class T>
template <class U>
::platform::Ref<U> Schema<T>::FromRefValue(const RefValue& value) {
    if constexpr (std::is_same_v<U, GameObject>)
        return ::platform::Ref<U>(value.Object);
    else
        return ::platform::Ref<U>(dynamic_cast<U*>(value.Target));
}

template <class T>
template <class C, class U>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Ref(const std::string& name, ::platform::Ref<U> C::*member) {
    FieldEntry e;
    e.Name = name;
    e.Kind = FieldKind::Ref;
    e.SetRefs = [member](Component& c, const std::vector<RefTarget>& targets) -> Status {
        // Clearing through this path also takes one target, one with no object; an empty list is
        // an error. SetRefValues below is looser: an empty list clears the member and values after
        // the first are ignored.
        if (targets.size() != 1) return MakeError(ErrorCode::InvalidArgument, "expected one reference");
        ::platform::Ref<U> r;
        if (auto st = LinkTarget(targets[0], r); !st) return st;
        static_cast<T&>(c).*member = r;
        return {};
    };
    e.GetRefs = [member](const Component& c) {
        return std::vector<RefValue>{ToRefValue(static_cast<const T&>(c).*member)};
    };
    e.SetRefValues = [member](Component& c, const std::vector<RefValue>& values) {
        static_cast<T&>(c).*member = values.empty() ? ::platform::Ref<U>() : FromRefValue<U>(values[0]);
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

// The list form takes a list of any length, and an empty one empties the member.
template <class T>
template <class C, class U>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Ref(const std::string& name, std::vector<::platform::Ref<U>> C::*member) {
    FieldEntry e;
    e.Name = name;
    e.Kind = FieldKind::Ref;
    e.List = true;
    e.SetRefs = [member](Component& c, const std::vector<RefTarget>& targets) -> Status {
        // Sized up front so that each target fills the slot of its own index; a target without an
        // object stays in place as an empty reference.
        std::vector<::platform::Ref<U>> refs(targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (auto st = LinkTarget(targets[i], refs[i]); !st)
                return MakeError(st.Err().Code, fmt::format("[{}]: {}", i, st.Message()));
        // Reached when every target has resolved, so one failure leaves the old list whole. The
        // error carries the index, as in "[2]: " for the third target.
        static_cast<T&>(c).*member = std::move(refs);
        return {};
    };
    e.GetRefs = [member](const Component& c) {
        std::vector<RefValue> out;
        for (const auto& r : static_cast<const T&>(c).*member) out.push_back(ToRefValue(r));
        return out;
    };
    e.SetRefValues = [member](Component& c, const std::vector<RefValue>& values) {
        std::vector<::platform::Ref<U>> refs;
        for (const RefValue& v : values) refs.push_back(FromRefValue<U>(v));
        static_cast<T&>(c).*member = std::move(refs);
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

// Shared by the asset bindings below. Assets travel as shared_ptr<void>, and the entry records the
// type A beside them because the pointer no longer carries it.
template <class T>
template <class A>
Schema<T>& Schema<T>::AddAsset(const std::string& name, bool list,
                               std::function<void(T&, const std::vector<std::shared_ptr<void>>&)> set) {
    FieldEntry e;
    e.Name = name;
    e.Kind = FieldKind::Asset;
    e.List = list;
    e.AssetType = typeid(A);
    e.AssetTypeName = DisplayTypeName(typeid(A));
    e.SetAssets = [set = std::move(set)](Component& c, const std::vector<std::shared_ptr<void>>& assets) {
        set(static_cast<T&>(c), assets);
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

// An empty list clears the member and assets after the first are ignored. The cast back to A is
// unchecked, so the caller must pass pointers that were made from an A, as AssetType says.
template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Asset(const std::string& name, std::shared_ptr<A> C::*member) {
    AddAsset<A>(name, false, [member](T& t, const std::vector<std::shared_ptr<void>>& a) {
        t.*member = a.empty() ? nullptr : std::static_pointer_cast<A>(a[0]);
    });
    // Completes the entry AddAsset has just pushed. The result has one element even when the
    // member is null.
    m_info.Fields.back().GetAssets = [member](const Component& c) {
        return std::vector<std::shared_ptr<void>>{static_cast<const T&>(c).*member};
    };
    return *this;
}

// Replaces the whole list in the given order, and null pointers keep their places.
template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Asset(const std::string& name, std::vector<std::shared_ptr<A>> C::*member) {
    AddAsset<A>(name, true, [member](T& t, const std::vector<std::shared_ptr<void>>& a) {
        std::vector<std::shared_ptr<A>> out;
        for (const auto& p : a) out.push_back(std::static_pointer_cast<A>(p));
        t.*member = std::move(out);
    });
    m_info.Fields.back().GetAssets = [member](const Component& c) {
        const auto& held = static_cast<const T&>(c).*member;
        return std::vector<std::shared_ptr<void>>(held.begin(), held.end());
    };
    return *this;
}

// Calls the setter with null when no asset is given. GetAssets is not set here, so an entry bound
// this way has no read side; the overload with a getter supplies one.
template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Asset(const std::string& name, void (C::*setter)(std::shared_ptr<A>)) {
    return AddAsset<A>(name, false, [setter](T& t, const std::vector<std::shared_ptr<void>>& a) {
        (t.*setter)(a.empty() ? nullptr : std::static_pointer_cast<A>(a[0]));
    });
}

template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Asset(const std::string& name, void (C::*setter)(const std::shared_ptr<A>&)) {
    return AddAsset<A>(name, false, [setter](T& t, const std::vector<std::shared_ptr<void>>& a) {
        (t.*setter)(a.empty() ? nullptr : std::static_pointer_cast<A>(a[0]));
    });
}

// Registers through the setter form first, then adds the getter to that same entry, so the order
// of the two steps matters.
template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Asset(const std::string& name, const std::shared_ptr<A>& (C::*getter)() const,
                  void (C::*setter)(std::shared_ptr<A>)) {
    Asset(name, setter);
    m_info.Fields.back().GetAssets = [getter](const Component& c) {
        return std::vector<std::shared_ptr<void>>{(static_cast<const T&>(c).*getter)()};
    };
    return *this;
}

// Takes the first template, or null for an empty list. Reading gives back a list of one, holding
// null when the member is unset.
template <class T>
template <class C>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Template(const std::string& name, templates::TemplatePtr C::*member) {
    FieldEntry e;
    e.Name = name;
    e.Kind = FieldKind::Template;
    e.SetTemplates = [member](Component& c, const std::vector<templates::TemplatePtr>& t) {
        static_cast<T&>(c).*member = t.empty() ? nullptr : t[0];
    };
    e.GetTemplates = [member](const Component& c) {
        return std::vector<templates::TemplatePtr>{static_cast<const T&>(c).*member};
    };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

// Writing replaces the whole list and reading returns a copy of it, so changing the returned list
// does not alter the component's own.
template <class T>
template <class C>
requires std::is_base_of_v<C, T> Schema<T>
&Schema<T>::Template(const std::string& name, std::vector<templates::TemplatePtr> C::*member) {
    FieldEntry e;
    e.Name = name;
    e.Kind = FieldKind::Template;
    e.List = true;
    e.SetTemplates = [member](Component& c, const std::vector<templates::TemplatePtr>& t) {
        static_cast<T&>(c).*member = t;
    };
    e.GetTemplates = [member](const Component& c) { return static_cast<const T&>(c).*member; };
    m_info.Fields.push_back(std::move(e));
    return *this;
}

}  // namespace platform::scene
