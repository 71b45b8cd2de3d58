/*
 * Reads single answer fields into typed variables and reports a mismatch as a format error that
 * starts with Lead. The readers share WrongKind for a value of the wrong kind, and they write to
 * `out` only on success, so a failed read leaves the caller's value as it was.
 */
#include "api/AnswerFields.h"

#include <limits>

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

Status AnswerFields::WrongKind(std::string_view key, MsgPackView v, const char* wanted) const {
    return MakeError(ErrorCode::Format, std::string(Lead) + "\"" + std::string(key) + "\" is " +
                                            v.KindName() + ", not " + wanted);
}

Status AnswerFields::ReadInt32(std::string_view key, MsgPackView v, std::int32_t& out) const {
    const auto n = v.GetInteger();
    if (!n) return WrongKind(key, v, "an integer");
    // Checked before the cast narrows the value: 2147483648 is refused instead of being changed
    // into another number.
    if (*n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return MakeError(ErrorCode::Format,
                         std::string(Lead) + "\"" + std::string(key) + "\" is out of range");
    out = static_cast<std::int32_t>(*n);
    return {};
}

Status AnswerFields::ReadBool(std::string_view key, MsgPackView v, bool& out) const {
    const auto b = v.GetBool();
    if (!b) return WrongKind(key, v, "a boolean");
    out = *b;
    return {};
}

Status AnswerFields::ReadText(std::string_view key, MsgPackView v, std::optional<std::string>& out) const {
    if (v.IsNil()) {
        // Nil is a success that also clears any text the caller's variable held before.
        out.reset();
        return {};
    }
    const auto s = v.GetString();
    if (!s) return WrongKind(key, v, "a text");
    out = std::string(*s);
    return {};
}

}  // namespace game
