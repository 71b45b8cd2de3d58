// Schema<T>: what a component's static Describe(Schema<T>&) fills in: methods callable by
// name (Invoker, "Btn"/"Tog" binding, animation events) and the children a template must
// have. Field entries for template binding join here as templates arrive.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
class Value;
}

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

struct FieldEntry {
    std::string Name;
};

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

private:
    void Add(const std::string& name, std::function<bool(Component&, const ArgList&)> call);
    TypeInfo& m_info;
};

}  // namespace platform::scene
