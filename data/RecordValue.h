// Typed reads of the values in a server answer map (MessagePack), for the records' Unpack
// operations: the value is checked against the kind the record expects, and a mismatch is an
// error naming the key, as the MessagePack reader reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace game::record_value {

// Any integer width in 32-bit range.
platform::Status Int32(const platform::Value& v, std::string_view key, std::int32_t& out);
// A string; nil reads as the empty text.
platform::Status Text(const platform::Value& v, std::string_view key, std::string& out);
platform::Status Bool(const platform::Value& v, std::string_view key, bool& out);
// An array of 32-bit integers, appended to out in order.
platform::Status Int32List(const platform::Value& v, std::string_view key, std::vector<std::int32_t>& out);
// The map itself, or an error when the value is no map.
platform::Result<const platform::ValueMap*> Map(const platform::Value& v, std::string_view record);

platform::Error Mismatch(std::string_view key, std::string_view expected, const platform::Value& got);

}  // namespace game::record_value
