/*
 * Keeps secrets as JSON strings in one private JsonStore, loaded on first access. Get answers from
 * the loaded object, so it also returns a secret whose write failed; Set and Delete report whether
 * the file is up to date.
 */
#include "platform/storage/SecureStore.h"

#include "platform/core/StaticRegistry.h"
#include "platform/storage/JsonStore.h"

namespace platform::storage {

using formats::JsonValue;

namespace {

JsonStore& Store() {
    static JsonStore store({SecureStore::FileName, "SecureStore", 0600, true});
    return store;
}

PF_STATIC_RESET(SecureStore_Reset, [] { Store().Reset(); });

}  // namespace

std::optional<Secret> SecureStore::Get(std::string_view key) {
    const JsonValue& data = Store().Data();
    auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    return Secret(it->get<std::string>());
}

bool SecureStore::Set(std::string_view key, const Secret& value) {
    JsonValue& data = Store().MutableData();
    auto it = data.find(key);
    // An unchanged secret still goes through Save, which retries an earlier failed write and
    // otherwise returns true without writing.
    if (it != data.end() && it->is_string() && it->get_ref<const std::string&>() == value.Reveal())
        return Store().Save();
    data[std::string(key)] = value.Reveal();
    return Store().Changed();
}

bool SecureStore::Delete(std::string_view key) {
    JsonValue& data = Store().MutableData();
    auto it = data.find(key);
    if (it == data.end()) return Store().Save();
    data.erase(it);
    return Store().Changed();
}

void SecureStore::Reload() { Store().Reset(); }

}  // namespace platform::storage
