// ApiBatch: the calls of one API batch, written straight as the MessagePack body the server
// reads: an array of maps, each opening with "id" (the call's six-digit API id) and then the
// call's parameters in the order they are added. Request records fill one in `packed`,
// ApiManager::SendRequest appends the pending analytics, NetworkManager posts its bytes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/formats/MsgPackWriter.h"

namespace game {

class ApiBatch;

// One call's map, open for its parameters until the batch's next Call. Each adds one key
// and its value; values take the wire kinds of MsgPackWriter.
class ApiCall {
public:
    ApiCall& Text(std::string_view key, std::string_view text) {
        Key(key).String(text);
        return *this;
    }
    // The number as its decimal text, as most calls send ids.
    ApiCall& DecimalText(std::string_view key, std::int64_t n);
    // Nil when absent.
    ApiCall& TextOrNil(std::string_view key, const std::optional<std::string>& text);
    ApiCall& Int32(std::string_view key, std::int32_t n) {
        Key(key).Int32(n);
        return *this;
    }
    ApiCall& Bool(std::string_view key, bool b) {
        Key(key).Bool(b);
        return *this;
    }
    // An array of texts; an absent list goes out empty.
    ApiCall& Texts(std::string_view key, const std::vector<std::string>& texts);
    ApiCall& Texts(std::string_view key, const std::optional<std::vector<std::string>>& texts);
    // Any other value: writes the key, and the caller writes exactly one value (a container
    // with its elements) into the returned writer.
    platform::formats::MsgPackWriter& Key(std::string_view key);

private:
    friend class ApiBatch;
    ApiCall(ApiBatch& batch, std::size_t index) : m_batch(&batch), m_index(index) {}
    ApiBatch* m_batch;
    std::size_t m_index;  // which call of the batch; only the last one takes keys
};

class ApiBatch {
public:
    // Starts the next call's map with {"id": apiId}.
    ApiCall Call(std::string_view apiId);

    std::size_t Size() const { return m_calls; }
    bool Empty() const { return m_calls == 0; }
    // The body as posted, a whole MessagePack array after every call; valid until the batch
    // next changes.
    std::span<const std::uint8_t> Bytes() const;
    // A copy of Bytes; empty (and logged) when a text or list passed what the format can count.
    std::vector<std::uint8_t> Body() const;
    // The calls read back as maps, for log lines, error reports and tests.
    platform::ValueArray Maps() const;

private:
    friend class ApiCall;
    platform::formats::MsgPackWriter& AddKey(std::size_t call, std::string_view key);

    platform::formats::MsgPackWriter m_out;
    std::size_t m_calls = 0;
    std::size_t m_callAt = 0;  // offset of the last call's map header
    std::size_t m_keys = 0;    // keys of the last call
};

inline platform::formats::MsgPackWriter& ApiBatch::AddKey(std::size_t call, std::string_view key) {
    // A call's keys follow its map header, so only the last call can take more.
    assert(call + 1 == m_calls && "a call takes keys only until the batch's next Call");
    (void)call;
    ++m_keys;
    m_out.SetMapLength(m_callAt, m_keys);
    m_out.String(key);
    return m_out;
}

inline platform::formats::MsgPackWriter& ApiCall::Key(std::string_view key) {
    return m_batch->AddKey(m_index, key);
}

}  // namespace game
