/*
 * Keeps the values reported for a room or player apart from the changes this device wants sent,
 * and converts between C++ types and the service's values. Reports enter CustomProperties through
 * UpdateProperties and UpdateProperty, and the typed views read them there. Their SetValue writes
 * only to ChangedCustomProperties; nothing here moves a pending value to the reported side. A view
 * holds a reference to its set, which must outlive it.
 */
#include "groupplay/SyncProperty.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/log/Log.h"

namespace game {

using platform::Value;

namespace {

// "pi" is the one key whose -1 never overwrites a reported value: a known group player id
// stays known.
constexpr const char* PlayerIdKey = "pi";

// The value's text form is "-1": the integer -1 of any width, a number equal to -1, or the text.
bool IsMinusOne(const Value& value) {
    if (const auto number = value.GetInteger()) return *number == -1;
    if (const auto number = value.GetDouble()) return *number == -1.0;
    // The text has to match exactly; "-1.0" is not taken for -1.
    if (const std::string* text = value.GetString()) return *text == "-1";
    return false;
}

}  // namespace

void CustomPropertySet::UpdateProperty(const std::string& key, const Value& value) {
    // With 42 stored, a reported -1 leaves 42. With nothing stored the key stays absent, so a view
    // of it reads its default.
    if (key == PlayerIdKey && IsMinusOne(value)) return;
    CustomProperties.Set(key, value);
}

void CustomPropertySet::UpdateProperties(const Value& table, std::string_view logPrefix) {
    const platform::ValueMap* map = table.GetMap();
    if (!map) return;
    for (const auto& [key, value] : *map) {
        if (key.IsString()) {
            // A virtual call, so a derived set's own refusals apply to whole tables as well.
            UpdateProperty(key.String(), value);
        } else if (!logPrefix.empty()) {
            platform::log::Log::Warning("{}: a property with the key {} is skipped (no text)", logPrefix,
                                        key.ToString());
        }
    }
}

bool CustomPropertySet::ContainsProperty(const std::string& key) const {
    return CustomProperties.Find(key) != nullptr;
}

const Value* CustomPropertySet::GetProperty(const std::string& key) const {
    return CustomProperties.Find(key);
}

bool CustomPropertySet::HasChangedProperties() const { return ChangedCustomProperties.Size() > 0; }

// Both become empty maps, not null values, so later writes have a map to go into. Views stay
// usable, as they refer to the set and not to its maps.
void CustomPropertySet::Reset() {
    CustomProperties = Value::Map();
    ChangedCustomProperties = Value::Map();
}

namespace detail {

template <>
std::optional<bool> PropertyValueAs<bool>(const Value& value) {
    return value.GetBool();
}

template <>
std::optional<int> PropertyValueAs<int>(const Value& value) {
    const auto number = value.GetInteger();
    // Without the range test the cast would change the number: 3000000000 is above 2147483647 and
    // gives none instead of a negative int.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

template <>
std::optional<float> PropertyValueAs<float>(const Value& value) {
    if (const auto number = value.GetDouble()) return static_cast<float>(*number);
    // Whole numbers are accepted for a float too. Large ones are rounded: 16777217 becomes
    // 16777216.
    if (const auto number = value.GetInteger()) return static_cast<float>(*number);
    return std::nullopt;
}

template <>
std::optional<std::string> PropertyValueAs<std::string>(const Value& value) {
    if (const std::string* text = value.GetString()) return *text;
    return std::nullopt;
}

template <>
Value PropertyWireValue<bool>(const bool& value) {
    return Value(value);
}

template <>
Value PropertyWireValue<int>(const int& value) {
    // The explicit int32 fixes the kind of number that is sent, and the braces reject a narrowing
    // conversion at compile time.
    return Value(std::int32_t{value});
}

template <>
Value PropertyWireValue<float>(const float& value) {
    return Value(value);
}

template <>
Value PropertyWireValue<std::string>(const std::string& value) {
    return Value(value);
}

}  // namespace detail

template <class T>
T SyncProperty<T>::GetValue() const {
    const Value* reported = m_owner.GetProperty(m_key);
    if (!reported) return m_default;
    // A value of the wrong kind is not removed from the set; it only reads as the default.
    auto value = detail::PropertyValueAs<T>(*reported);
    return value ? std::move(*value) : m_default;
}

template <class T>
bool SyncProperty<T>::SetValue(const T& value) {
    // GetValue falls back to the default, so with a default of 0 and nothing reported, SetValue(0)
    // queues nothing and the key stays unreported.
    if (value == GetValue()) {
        // A pending change to another value is withdrawn: the last write wins, and it asks for
        // what the room already holds.
        if (platform::ValueMap* pending = m_owner.ChangedCustomProperties.GetMap()) pending->Erase(m_key);
        return false;
    }
    m_owner.ChangedCustomProperties.Set(m_key, detail::PropertyWireValue<T>(value));
    return true;
}

template <class T>
SyncIndexedProperty<T>::SyncIndexedProperty(CustomPropertySet& owner, std::string key,
                                            std::string friendlyKey, int defaultIndex, std::vector<T> values)
    : m_owner(owner),
      m_key(std::move(key)),
      m_friendlyKey(std::move(friendlyKey)),
      m_defaultIndex(defaultIndex),
      m_values(std::move(values)) {}

template <class T>
int SyncIndexedProperty<T>::GetIndex() const {
    const Value* reported = m_owner.GetProperty(m_key);
    if (!reported) return -1;
    return detail::PropertyValueAs<int>(*reported).value_or(-1);
}

template <class T>
T SyncIndexedProperty<T>::GetValue() const {
    const auto within = [this](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < m_values.size();
    };
    // A bad index falls back in two steps. With three values and default index 0, a reported 5
    // gives the first value; if the default index does not fit either, the result is T{}.
    const int index = GetIndex();
    if (within(index)) return m_values[static_cast<std::size_t>(index)];
    if (within(m_defaultIndex)) return m_values[static_cast<std::size_t>(m_defaultIndex)];
    return T{};
}

template <class T>
bool SyncIndexedProperty<T>::SetValue(int index) {
    // GetIndex is -1 while nothing is reported, so choosing the default index is still queued
    // then, unlike a default value in SyncProperty.
    if (index < 0 || static_cast<std::size_t>(index) >= m_values.size() || index == GetIndex()) return false;
    m_owner.ChangedCustomProperties.Set(m_key, Value(std::int32_t{index}));
    return true;
}

// The template bodies are visible only in this source file, so a view of another type compiles
// elsewhere but does not link until it is added here.
template class SyncProperty<bool>;
template class SyncProperty<int>;
template class SyncProperty<float>;
template class SyncProperty<std::string>;
template class SyncIndexedProperty<bool>;
template class SyncIndexedProperty<int>;
template class SyncIndexedProperty<float>;
template class SyncIndexedProperty<std::string>;

}  // namespace game
