// CustomPropertySet: the shared values of one realtime room or player as the service last
// reported them (CustomProperties) and the values set here and not yet sent
// (ChangedCustomProperties). SyncProperty and SyncIndexedProperty are typed views of one key of a
// set: a write only queues a change, and a read gives the reported value, so a write reads back
// once the room has echoed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace game {

class CustomPropertySet {
public:
    CustomPropertySet() = default;
    virtual ~CustomPropertySet() = default;
    CustomPropertySet(const CustomPropertySet&) = delete;
    CustomPropertySet& operator=(const CustomPropertySet&) = delete;

    // String-keyed maps.
    platform::Value CustomProperties = platform::Value::Map();
    platform::Value ChangedCustomProperties = platform::Value::Map();

    // A value the service reported: replaces or adds it. "pi" reported as -1 is not stored (a
    // known player id is never reset by a report). A set may refuse other values (logged).
    virtual void UpdateProperty(const std::string& key, const platform::Value& value);
    // Each string-keyed entry of a service table through UpdateProperty; other keys are skipped,
    // with a warning under logPrefix when one is given. Nothing for a table that is no map.
    void UpdateProperties(const platform::Value& table, std::string_view logPrefix = {});
    bool ContainsProperty(const std::string& key) const;
    // Null when absent.
    const platform::Value* GetProperty(const std::string& key) const;
    bool HasChangedProperties() const;
    // Forgets every reported and pending value, as a fresh set.
    void Reset();
};

namespace detail {
// The reported value as T: none when it is of another kind (or, for int, outside int32).
// bool: a bool only; int: any integer kind within int32; float: any number; string: a string.
template <class T>
std::optional<T> PropertyValueAs(const platform::Value& value);
// T as the wire value: bool, int32, float, string.
template <class T>
platform::Value PropertyWireValue(const T& value);
}  // namespace detail

template <class T>
class SyncProperty {
public:
    SyncProperty(CustomPropertySet& owner, std::string key, std::string friendlyKey, T defaultValue)
        : m_owner(owner), m_key(std::move(key)), m_friendlyKey(std::move(friendlyKey)),
          m_default(std::move(defaultValue)) {}
    SyncProperty(const SyncProperty&) = delete;
    SyncProperty& operator=(const SyncProperty&) = delete;

    const std::string& Key() const { return m_key; }
    const std::string& FriendlyKey() const { return m_friendlyKey; }
    const T& DefaultValue() const { return m_default; }
    // The reported value; the default when absent or of another kind.
    T GetValue() const;
    // False, queuing nothing, when the value equals GetValue; else queued (replacing a pending
    // one) and true.
    bool SetValue(const T& value);

private:
    CustomPropertySet& m_owner;
    std::string m_key;
    std::string m_friendlyKey;
    T m_default;
};

template <class T>
class SyncIndexedProperty {
public:
    SyncIndexedProperty(CustomPropertySet& owner, std::string key, std::string friendlyKey, int defaultIndex,
                        std::vector<T> values);
    SyncIndexedProperty(const SyncIndexedProperty&) = delete;
    SyncIndexedProperty& operator=(const SyncIndexedProperty&) = delete;

    const std::string& Key() const { return m_key; }
    const std::string& FriendlyKey() const { return m_friendlyKey; }
    // The reported index; -1 when absent or no integer.
    int GetIndex() const;
    // The element at GetIndex when it is within the values, else the one at the default index.
    T GetValue() const;
    // False for a negative index, one not below the number of values, or GetIndex; else the
    // index is queued and true.
    bool SetValue(int index);

private:
    CustomPropertySet& m_owner;
    std::string m_key;
    std::string m_friendlyKey;
    int m_defaultIndex;
    std::vector<T> m_values;
};

}  // namespace game
