// Schema<T>: what a component's static Describe(Schema<T>&) fills in: fields that templates
// bind (plain values, references inside the tree, assets, other templates), methods callable
// by name (Invoker, "Btn"/"Tog" binding, animation events) and the children a template must
// have.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/scene/FieldTraits.h"

namespace platform {
class Value;
}

namespace platform::templates {
class TemplateAsset;
// A template named by another one (a window's header or footer), loaded with it.
using TemplatePtr = std::shared_ptr<const TemplateAsset>;
}  // namespace platform::templates

namespace platform::scene {

class Component;
class TypeInfo;

using ArgList = std::vector<Value>;

// Argument conversions for call by name; false when the value does not fit.
bool ArgAsBool(const ArgList& args, bool& out);
bool ArgAsInt(const ArgList& args, int& out);
bool ArgAsFloat(const ArgList& args, float& out);
bool ArgAsString(const ArgList& args, std::string& out);

struct MethodEntry {
    std::string Name;
    // Calls the method with converted arguments; false (after logging) on a mismatch.
    std::function<bool(Component&, const ArgList&)> Call;
};

class GameObject;

// A reference inside a template's tree: the object, and the component type the link names
// (null when it names none).
struct RefTarget {
    GameObject* Object = nullptr;
    const TypeInfo* ComponentType = nullptr;
};

enum class FieldKind { Value, Ref, Asset, Template };

// A live reference as a field holds it: the object of a reference to an object, or the
// component of a reference to a component (the other one null).
struct RefValue {
    GameObject* Object = nullptr;
    Component* Target = nullptr;
};

struct FieldEntry {
    std::string Name;
    FieldKind Kind = FieldKind::Value;
    bool List = false;  // an array of values, refs, assets or templates
    // Value fields: sets from a plain value; an error (no change) when the value does not fit.
    std::function<Status(Component&, const Value&)> SetValue;
    // Value fields with a readable member; empty for setter-only fields.
    std::function<Value(const Component&)> GetValue;
    // Ref fields: one target (or one per list element); an error when a target lacks the type.
    std::function<Status(Component&, const std::vector<RefTarget>&)> SetRefs;
    // Ref fields as live values, for copying a live tree: read them, and set them back as
    // they are (each value already of the field's type, or null).
    std::function<std::vector<RefValue>(const Component&)> GetRefs;
    std::function<void(Component&, const std::vector<RefValue>&)> SetRefValues;
    // Asset fields: the asset class, and the resolved assets (each of that class).
    std::type_index AssetType = typeid(void);
    std::string AssetTypeName;
    std::function<void(Component&, const std::vector<std::shared_ptr<void>>&)> SetAssets;
    // The assets the component holds; empty for setter-only asset fields.
    std::function<std::vector<std::shared_ptr<void>>(const Component&)> GetAssets;
    // Template fields.
    std::function<void(Component&, const std::vector<templates::TemplatePtr>&)> SetTemplates;
    std::function<std::vector<templates::TemplatePtr>(const Component&)> GetTemplates;
};

// The component of obj that a reference asks for: the first whose type is (or derives from)
// `named` when given, and that `accept` takes. Null when none.
Component* FindLinkedComponent(GameObject& obj, const TypeInfo* named,
                               const std::function<bool(Component&)>& accept);
// A readable class name for messages.
std::string DisplayTypeName(const std::type_info& type);

template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : m_info(info) {}

    Schema& Method(const std::string& name, void (T::*m)());
    Schema& Method(const std::string& name, void (T::*m)(bool));
    Schema& Method(const std::string& name, void (T::*m)(int));
    Schema& Method(const std::string& name, void (T::*m)(float));
    Schema& Method(const std::string& name, void (T::*m)(const std::string&));
    Schema& Method(const std::string& name, void (T::*m)(const ArgList&));
    Schema& RequiresChild(const std::string& name);

    // A plain field bound to a member: Field("HideOtherModals", &T::HideOtherModals).
    template <class C, FieldType F>
    requires std::is_base_of_v<C, T> Schema& Field(const std::string& name, F C::*member);
    // A plain field set through a setter (and read through a getter when given).
    template <class C, class V>
    requires std::is_base_of_v<C, T> && FieldType<std::remove_cvref_t<V>> Schema& Field(
        const std::string& name, void (C::*setter)(V));
    template <class C, class G, class V>
    requires std::is_base_of_v<C, T> && FieldType<std::remove_cvref_t<V>> Schema& Field(
        const std::string& name, G (C::*getter)() const, void (C::*setter)(V));
    // A reference to an object or component in the same tree: Ref("m_Scroll", &T::m_Scroll).
    template <class C, class U>
    requires std::is_base_of_v<C, T> Schema& Ref(const std::string& name, ::platform::Ref<U> C::*member);
    template <class C, class U>
    requires std::is_base_of_v<C, T> Schema& Ref(const std::string& name,
                                                 std::vector<::platform::Ref<U>> C::*member);
    // An asset (texture, sprite, clip, font, material, controller) by resource path.
    template <class C, class A>
    requires std::is_base_of_v<C, T> Schema& Asset(const std::string& name, std::shared_ptr<A> C::*member);
    template <class C, class A>
    requires std::is_base_of_v<C, T> Schema& Asset(const std::string& name,
                                                   std::vector<std::shared_ptr<A>> C::*member);
    template <class C, class A>
    requires std::is_base_of_v<C, T> Schema& Asset(const std::string& name,
                                                   void (C::*setter)(std::shared_ptr<A>));
    template <class C, class A>
    requires std::is_base_of_v<C, T> Schema& Asset(const std::string& name,
                                                   void (C::*setter)(const std::shared_ptr<A>&));
    // A setter with its getter, so that a copy of a live object keeps the asset.
    template <class C, class A>
    requires std::is_base_of_v<C, T> Schema& Asset(const std::string& name,
                                                   const std::shared_ptr<A>& (C::*getter)() const,
                                                   void (C::*setter)(std::shared_ptr<A>));
    // Another template: Template("header", &T::header).
    template <class C>
    requires std::is_base_of_v<C, T> Schema& Template(const std::string& name,
                                                      templates::TemplatePtr C::*member);
    template <class C>
    requires std::is_base_of_v<C, T> Schema& Template(const std::string& name,
                                                      std::vector<templates::TemplatePtr> C::*member);

private:
    template <class U>
    static Status LinkTarget(const RefTarget& target, ::platform::Ref<U>& out);
    template <class U>
    static RefValue ToRefValue(const ::platform::Ref<U>& ref);
    template <class U>
    static ::platform::Ref<U> FromRefValue(const RefValue& value);
    template <class A>
    Schema& AddAsset(const std::string& name, bool list,
                     std::function<void(T&, const std::vector<std::shared_ptr<void>>&)> set);

    void Add(const std::string& name, std::function<bool(Component&, const ArgList&)> call);
    TypeInfo& m_info;
};

}  // namespace platform::scene
