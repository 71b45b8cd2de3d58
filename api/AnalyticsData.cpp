/*
 * Turns analytics records into their binary file form and back, and into JSON. AnalyticsDataBase
 * handles the version and the id around each record, while the derived types supply only their own
 * fields through WriteFields, ReadFields and FieldsToJson. AnalyticsData frames each record with
 * its type name and block length, and CreateAnalyticsRecord turns that name back into an object on
 * reading. The write and read sides must keep the same field order, as the file holds no field
 * names.
 */
#include "api/AnalyticsData.h"

#include <nlohmann/json.hpp>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"

namespace game {

namespace {
// Versions the layout inside one record block; AnalyticsData::Version covers the file around the
// blocks.
constexpr std::int32_t kRecordVersion = 0;
}

void AnalyticsDataBase::Write(BinaryWriter& writer) const {
    writer.WriteInt32(kRecordVersion);
    writer.WriteString(id);
    WriteFields(writer);
}

bool AnalyticsDataBase::Read(BinaryReader& reader) {
    std::int32_t version = 0;
    if (!reader.ReadInt32(version)) return false;
    // The rest of the block stays unread here, the id included. AnalyticsData::Read can still go
    // on, because it skips to the next record by the block length.
    if (version != kRecordVersion) return true;  // an unknown record version keeps its defaults
    return reader.ReadString(id) && ReadFields(reader);
}

void AnalyticsDataBase::ToJsonObject(nlohmann::ordered_json& object) const {
    // Starts from a fresh object, so earlier content is dropped. The ordered type keeps insertion
    // order, which puts "id" ahead of the fields.
    object = nlohmann::ordered_json::object();
    object["id"] = id;
    FieldsToJson(object);
}

bool AnalyticsDataBase::ToJson(std::string& out) const {
    out.clear();
    // dump throws on text that is not valid UTF-8; the catch turns that into false with empty
    // text.
    try {
        nlohmann::ordered_json object;
        ToJsonObject(object);
        out = object.dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        out.clear();
        return false;
    }
}

void AssetDownloadAnalyticsData::WriteFields(BinaryWriter& w) const {
    w.WriteInt32(drama_id);
    w.WriteInt32(episode_id);
    w.WriteInt32(chapter_id);
    w.WriteInt32(asset_num);
    w.WriteDouble(ms);
}

bool AssetDownloadAnalyticsData::ReadFields(BinaryReader& r) {
    // && runs left to right and stops at the first failed read, so the chain both keeps the order
    // of WriteFields and reports data cut short.
    return r.ReadInt32(drama_id) && r.ReadInt32(episode_id) && r.ReadInt32(chapter_id) &&
           r.ReadInt32(asset_num) && r.ReadDouble(ms);
}

void AssetDownloadAnalyticsData::FieldsToJson(nlohmann::ordered_json& o) const {
    o["drama_id"] = drama_id;
    o["episode_id"] = episode_id;
    o["chapter_id"] = chapter_id;
    o["asset_num"] = asset_num;
    o["ms"] = ms;
}

void MetricsAnalyticsData::WriteFields(BinaryWriter& w) const {
    w.WriteInt32(episode_id);
    w.WriteInt32(chapter_id);
    w.WriteString(key);
    w.WriteString(value);
}

bool MetricsAnalyticsData::ReadFields(BinaryReader& r) {
    // Same order as WriteFields: key and value are both strings, so swapping them would go
    // unnoticed on reading.
    return r.ReadInt32(episode_id) && r.ReadInt32(chapter_id) && r.ReadString(key) && r.ReadString(value);
}

void MetricsAnalyticsData::FieldsToJson(nlohmann::ordered_json& o) const {
    o["episode_id"] = episode_id;
    o["chapter_id"] = chapter_id;
    o["key"] = key;
    o["value"] = value;
}

void ReviewAnalyticsData::WriteFields(BinaryWriter& w) const { w.WriteInt32(star); }

bool ReviewAnalyticsData::ReadFields(BinaryReader& r) { return r.ReadInt32(star); }

void ReviewAnalyticsData::FieldsToJson(nlohmann::ordered_json& o) const { o["star"] = star; }

// Matches the exact full type name and gives a record with default fields. A new record type needs
// its own branch here, or a file holding one is refused as a whole.
std::unique_ptr<AnalyticsDataBase> CreateAnalyticsRecord(const std::string& typeName) {
    if (typeName == AssetDownloadAnalyticsData::FullTypeName)
        return std::make_unique<AssetDownloadAnalyticsData>();
    if (typeName == MetricsAnalyticsData::FullTypeName) return std::make_unique<MetricsAnalyticsData>();
    if (typeName == ReviewAnalyticsData::FullTypeName) return std::make_unique<ReviewAnalyticsData>();
    return nullptr;
}

void AnalyticsData::Write(BinaryWriter& writer) const {
    writer.WriteInt32(Version);
    writer.WriteInt32(static_cast<std::int32_t>(list.size()));
    for (const auto& record : list) {
        writer.WriteString(record->TypeName());
        // The length stands before the bytes but is known only once the record is written, so each
        // record first goes into a writer of its own.
        BinaryWriter block;
        record->Write(block);
        writer.WriteInt32(static_cast<std::int32_t>(block.Length()));
        writer.WriteBytes(block.Buffer());
    }
}

bool AnalyticsData::Read(BinaryReader& reader, std::string& error) {
    list.clear();
    // Every failure leaves the list empty. The reader's own error wins when it has one; the given
    // text serves for faults found in readable data, such as an unknown type name.
    auto fail = [&](std::string why) {
        list.clear();
        error = reader.Ok() ? std::move(why) : reader.Error();
        return false;
    };
    std::int32_t version = 0;
    if (!reader.ReadInt32(version)) return fail("the file is cut short");
    // The list was cleared above, so a file of version 1 reads as a success with no records.
    if (version > Version) return true;
    if (version < 0) return fail("negative format version " + std::to_string(version));
    std::int32_t count = 0;
    if (!reader.ReadInt32(count)) return fail("the record count is cut short");
    // Every record takes at least a name length byte and a four-byte block length.
    if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining() / 5)
        return fail("record count " + std::to_string(count) + " does not fit the file");
    // Records gather here and reach the list only after the last one is read, so a failure midway
    // cannot leave half a file in it.
    std::vector<std::unique_ptr<AnalyticsDataBase>> records;
    // The count check above bounds this reservation by the data left: with 12 bytes remaining, 12
    // / 5 allows 2 records, and a count of 3 is refused.
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::string typeName;
        if (!reader.ReadString(typeName)) return fail("record type name cut short");
        auto record = CreateAnalyticsRecord(typeName);
        if (!record) return fail("unknown record type \"" + typeName + "\"");
        std::int32_t length = 0;
        if (!reader.ReadInt32(length)) return fail("record block length cut short");
        if (length < 0 || static_cast<std::size_t>(length) > reader.Remaining())
            return fail("record block of " + std::to_string(length) + " bytes does not fit the file");
        std::span<const std::uint8_t> block;
        if (!reader.Slice(static_cast<std::size_t>(length), block)) return fail("record block");
        // A reader limited to the block keeps a record from reading into the one after it.
        BinaryReader blockReader(block);
        if (!record->Read(blockReader))
            return fail("record " + std::to_string(i) + ": " + blockReader.Error());
        // Moves past the full block however much of it the record used, so the next type name is
        // found even after a record of unknown version.
        if (!reader.Seek(reader.Position() + static_cast<std::size_t>(length))) return fail("record block");
        records.push_back(std::move(record));
    }
    list = std::move(records);
    return true;
}

// One try covers all records, so a single text that cannot be written fails the whole document.
// The pointers must not be null. A review record gives, for example,
// {"list":[{"id":"ab12cd34","star":5}]}.
bool AnalyticsData::ToJson(std::span<const AnalyticsDataBase* const> records, std::string& out) {
    out.clear();
    try {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const AnalyticsDataBase* record : records) {
            nlohmann::ordered_json object;
            record->ToJsonObject(object);
            items.push_back(std::move(object));
        }
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        doc["list"] = std::move(items);
        out = doc.dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        out.clear();
        return false;
    }
}

bool AnalyticsData::ToJson(std::string& out) const {
    // Borrowed pointers for the length of this call; the list keeps ownership.
    std::vector<const AnalyticsDataBase*> records;
    records.reserve(list.size());
    for (const auto& r : list) records.push_back(r.get());
    return ToJson(records, out);
}

}  // namespace game
