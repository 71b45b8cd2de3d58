// IBinarySaveRecord: a record that lives in one binary file of the save tree and writes and
// reads itself whole. FileIOManager::WriteBinary / ReadBinary take one.
#pragma once

#include <string>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"

namespace game {

class IBinarySaveRecord {
public:
    virtual ~IBinarySaveRecord() = default;

    // The file's full path.
    std::string Path;

    virtual void Write(BinaryWriter& writer) const = 0;
    // False when the bytes are not this record (the reason is in reader.Error()); fields read
    // before the failure keep the values read.
    virtual bool Read(BinaryReader& reader) = 0;

protected:
    IBinarySaveRecord() = default;
    explicit IBinarySaveRecord(std::string path) : Path(std::move(path)) {}
    IBinarySaveRecord(IBinarySaveRecord&&) = default;
    IBinarySaveRecord& operator=(IBinarySaveRecord&&) = default;
};

}  // namespace game
