/*
 * Serves typed settings out of one shared JsonStore, which reads the file on first access. Getters
 * look a key up through Find and check the stored type; setters go through Put, which saves at
 * once unless the value is unchanged. Setters and deletes return nothing, so a failed write shows
 * only in the log and in what Save returns.
 */
#include "platform/storage/Preferences.h"

#include <limits>

#include "platform/core/StaticRegistry.h"
#include "platform/storage/JsonStore.h"

namespace platform::storage {

using formats::Json;
using formats::JsonValue;

namespace {

JsonStore& Store() {
    static JsonStore store({Preferences::FileName, "Preferences", 0644, false});
    return store;
}

PF_STATIC_RESET(Preferences_Reset, [] { Store().Reset(); });

// The pointer leads into the store's own object, so use it before the next change or reload.
const JsonValue* Find(std::string_view key) {
    const JsonValue& data = Store().Data();
    auto it = data.find(key);
    return it == data.end() ? nullptr : &*it;
}

void Put(std::string_view key, JsonValue value) {
    JsonValue& data = Store().MutableData();
    auto it = data.find(key);
    // JSON numbers compare by value, so 1 equals 1.0; the type check makes replacing one with the
    // other count as a change.
    if (it != data.end() && *it == value && it->type() == value.type()) return;
    data[std::string(key)] = std::move(value);
    Store().Changed();
}

}  // namespace

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) {
    const JsonValue* v = Find(key);
    if (!v || !v->is_number_integer()) return fallback;
    // Unsigned values are checked apart because a huge one would wrap as int64:
    // 18446744073709551615 would become -1 and pass the range check below.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? fallback
                   : static_cast<std::int32_t>(u);
    }
    auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(i);
}

float Preferences::GetFloat(std::string_view key, float fallback) {
    const JsonValue* v = Find(key);
    if (!v) return fallback;
    float out = fallback;
    if (!v->is_number() || !Json::FromValue(*v, out)) return fallback;
    return out;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const JsonValue* v = Find(key);
    if (!v || !v->is_string()) return std::string(fallback);
    return v->get<std::string>();
}

void Preferences::SetInt(std::string_view key, std::int32_t value) { Put(key, JsonValue(value)); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, Json::ToValue(value)); }
void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, JsonValue(std::string(value)));
}

bool Preferences::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
    JsonValue& data = Store().MutableData();
    auto it = data.find(key);
    if (it == data.end()) return;
    data.erase(it);
    Store().Changed();
}

void Preferences::DeleteAll() {
    JsonValue& data = Store().MutableData();
    // With nothing to delete there is no write, so a missing file is not created.
    if (data.empty()) return;
    data = JsonValue::object();
    Store().Changed();
}

bool Preferences::Save() { return Store().Save(); }

void Preferences::Reload() { Store().Reset(); }

}  // namespace platform::storage
