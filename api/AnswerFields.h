// The readers of one field of a server answer, shared by the answer records: each failure is a
// format error whose text opens with the answer's own words, e.g. "room confirmation answer: ".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

struct AnswerFields {
    // The words each error text opens with, the quoted key following them.
    std::string_view Lead;

    // "<lead>"key" is <kind>, not <wanted>".
    platform::Status WrongKind(std::string_view key, platform::formats::MsgPackView v,
                               const char* wanted) const;
    // An integer that fits 32 bits.
    platform::Status ReadInt32(std::string_view key, platform::formats::MsgPackView v,
                               std::int32_t& out) const;
    platform::Status ReadBool(std::string_view key, platform::formats::MsgPackView v, bool& out) const;
    // A text; nil reads as none.
    platform::Status ReadText(std::string_view key, platform::formats::MsgPackView v,
                              std::optional<std::string>& out) const;
};

}  // namespace game
