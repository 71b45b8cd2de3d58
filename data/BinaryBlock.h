// BinaryBlock: length-prefixed blocks inside a binary record, so a reader can always skip to
// the end of a block whatever it holds. The localised-text cache and the analytics store keep
// each entry in one.
#pragma once

#include <functional>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"

namespace game {

class BinaryBlock {
public:
    // A 32-bit little-endian content length, then what the writer wrote.
    static void WriteBlock(BinaryWriter& writer, const std::function<void(BinaryWriter&)>& content);
    // Gives the reader exactly the block's bytes and then moves past the block, whether the
    // reader read all of it, part of it, or failed; a failure inside is dropped (logged). A
    // block length that is negative or runs past the data fails the enclosing read.
    // The callback reads a reader of its own over the block's bytes only, so a read past the
    // block's end fails inside it instead of taking bytes of the next block: a damaged entry
    // can never make its neighbours read as garbage.
    static void ReadBlock(BinaryReader& reader, const std::function<void(BinaryReader&)>& content);
};

}  // namespace game
