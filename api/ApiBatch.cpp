/*
 * Writes API calls straight into one MessagePack array and keeps that array complete after every
 * step. Call appends a map and AddKey corrects its key count as parameters arrive, so no closing
 * step is needed before Bytes. Body and Maps first check that the writer is still sound and
 * otherwise return an empty result.
 */
#include "api/ApiBatch.h"

#include <charconv>

#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"

namespace game {

using platform::formats::MsgPackWriter;
using platform::log::Log;

namespace {

// The first room of a batch: most batches fit, a long one grows by doubling.
constexpr std::size_t kFirstBytes = 4096;

// An empty MessagePack array, so a batch without calls still yields a whole document.
constexpr std::uint8_t kNoCalls[] = {0x90};

}  // namespace

ApiCall& ApiCall::DecimalText(std::string_view key, std::int64_t n) {
    // The longest 64-bit value takes 20 characters with its sign, so 24 always suffice and the
    // error code of to_chars needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    Key(key).String(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return *this;
}

ApiCall& ApiCall::TextOrNil(std::string_view key, const std::optional<std::string>& text) {
    MsgPackWriter& out = Key(key);
    if (text)
        out.String(*text);
    else
        out.Nil();
    return *this;
}

ApiCall& ApiCall::Texts(std::string_view key, const std::vector<std::string>& texts) {
    MsgPackWriter& out = Key(key);
    // The header announces the count, so exactly that many strings must follow.
    out.ArrayHeader(texts.size());
    for (const std::string& t : texts) out.String(t);
    return *this;
}

ApiCall& ApiCall::Texts(std::string_view key, const std::optional<std::vector<std::string>>& texts) {
    if (texts) return Texts(key, *texts);
    Key(key).ArrayHeader(0);
    return *this;
}

ApiCall ApiBatch::Call(std::string_view apiId) {
    // The buffer and the outer array are set up by the first call only.
    if (m_calls == 0 && m_out.Size() == 0) {
        m_out = MsgPackWriter(kFirstBytes);
        m_out.OpenArray();
    }
    ++m_calls;
    // The array header sits at offset 0 and is rewritten with each new call.
    m_out.SetArrayLength(0, m_calls);
    // AddKey needs this offset to update the map's key count, which restarts at 0 and becomes 1
    // with "id" below.
    m_callAt = m_out.OpenMap();
    m_keys = 0;
    ApiCall call(*this, m_calls - 1);
    call.Text("id", apiId);
    return call;
}

std::span<const std::uint8_t> ApiBatch::Bytes() const {
    if (m_out.Size() == 0) return kNoCalls;
    return m_out.Bytes();
}

std::vector<std::uint8_t> ApiBatch::Body() const {
    if (!m_out.Ok()) {
        Log::Error("API batch of {} calls: a text or list passes 4 GiB and the batch cannot be packed",
                   m_calls);
        return {};
    }
    const auto bytes = Bytes();
    return {bytes.begin(), bytes.end()};
}

platform::ValueArray ApiBatch::Maps() const {
    if (!m_out.Ok()) return {};
    // Decodes the real bytes instead of keeping a second copy of the calls, so the result shows
    // what is posted.
    auto maps = platform::formats::MsgPack::Unpack(Bytes());
    if (!maps || !maps->IsArray()) {
        Log::Error("API batch of {} calls does not read back: {}", m_calls,
                   maps ? std::string("no array") : maps.Message());
        return {};
    }
    return std::move(*maps->GetArray());
}

}  // namespace game
