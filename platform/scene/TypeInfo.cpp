/*
 * Searches a type's method and field tables up its base chain, and keeps the process-wide map from
 * names to types.
 */
#include "platform/scene/TypeInfo.h"

#include <unordered_map>

namespace platform::scene {

// The derived table is searched first, so its entry hides a base entry of the same name.
const MethodEntry* TypeInfo::FindMethod(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->Base)
        for (const auto& m : t->Methods)
            if (m.Name == name) return &m;
    return nullptr;
}

const FieldEntry* TypeInfo::FindField(const std::string& name) const {
    for (const TypeInfo* t = this; t; t = t->Base)
        for (const auto& f : t->Fields)
            if (f.Name == name) return &f;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base)
        if (t == &other) return true;
    return false;
}

namespace {
std::unordered_map<std::string, const TypeInfo*>& Registry() {
    static std::unordered_map<std::string, const TypeInfo*> r;
    return r;
}
}  // namespace

// Stores the address, so info must outlive its use through the registry. Adding a name again
// replaces the earlier type.
void TypeRegistry::Add(const TypeInfo& info) { Registry()[info.Name] = &info; }

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace platform::scene
