// SyncProperty: one shared value of a realtime room or player, kept under a short key. Setting
// it queues the new value for the room layer to send; reading it gives the value last received
// from the realtime service (the sender's own writes come back the same way), else the default.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace game {

template <class T>
class SyncProperty {
public:
    SyncProperty(std::string key, T defaultValue)
        : m_key(std::move(key)), m_default(std::move(defaultValue)) {}

    const std::string& Key() const { return m_key; }
    const T& GetValue() const { return m_received ? *m_received : m_default; }
    // Queued only when it differs from GetValue; a later write replaces an unsent one.
    void SetValue(const T& value) {
        if (value == GetValue()) {
            m_pending.reset();
            return;
        }
        m_pending = value;
    }

    // A written value waits to be sent.
    bool HasPending() const { return m_pending.has_value(); }
    // Room layer use: the value waiting to be sent, taken once.
    std::optional<T> TakePending() { return std::exchange(m_pending, std::nullopt); }
    void Receive(const T& value) { m_received = value; }
    void Clear() {
        m_received.reset();
        m_pending.reset();
    }

private:
    std::string m_key;
    T m_default;
    std::optional<T> m_received;
    std::optional<T> m_pending;
};

}  // namespace game
