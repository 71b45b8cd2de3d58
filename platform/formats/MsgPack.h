// MsgPack: Value <-> MessagePack bytes for server batches, room frames and saved blobs.
// Integer widths and map order survive a round trip; Unpack never throws and fails cleanly
// past its caps. Unpack does not log: the caller names the source in its log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::formats {

struct MsgPack {
    // Byte, int16, int32 and int64 always take their fixed-width forms (uint8, int16, int32,
    // int64), floats float32 and doubles float64, so the kind reads back unchanged; strings,
    // blobs, arrays and maps take the shortest header for their length. Returns an empty
    // vector (and logs) only when a string, blob or container passes 4 GiB.
    static std::vector<std::uint8_t> Pack(const Value& v);

    // Reads exactly one value; trailing bytes are an error. Formats map to kinds as:
    // uint8 -> byte; int8, int16 -> int16; fixints, uint16, int32 -> int32;
    // uint32, int64, uint64 (up to INT64_MAX) -> int64; float32 -> float; float64 -> double;
    // str -> string; bin -> bytes. Map keys must be strings or integers; a repeated key keeps
    // its first place and takes the later value; extension types are refused. One pass over
    // the bytes, which are never read past their end. MsgPackDocument::Read reads the same
    // bytes with the same rules without building a Value tree.
    static Result<Value> Unpack(std::span<const std::uint8_t> bytes);

    static constexpr int MaxDepth = 64;                  // nested arrays/maps
    static constexpr std::size_t MaxElements = 1 << 22;  // per array or map
    static constexpr std::size_t MaxBlob = 256u << 20;   // per string or blob, bytes
};

}  // namespace platform::formats
