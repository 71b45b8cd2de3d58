// The analytics records kept on the device until the server acknowledges them: asset-download
// timings, scenario metrics and store-review answers, with their binary file form (the user
// file "analytics") and the JSON form sent to the server under "011002".
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

class BinaryReader;
class BinaryWriter;

class AnalyticsDataBase {
public:
    std::string id;  // eight characters of a-z and 0-9, given when the record is stored

    virtual ~AnalyticsDataBase() = default;
    // The full type name written before the record in the file.
    virtual const char* TypeName() const = 0;
    // Record version 0, the id, then the fields.
    void Write(BinaryWriter& writer) const;
    // A record version other than 0 keeps the default fields; false on data cut short.
    bool Read(BinaryReader& reader);
    // The JSON object text of the public fields; false (with empty text) when it cannot be
    // written, such as a text that is no valid UTF-8.
    bool ToJson(std::string& out) const;
    void ToJsonObject(nlohmann::ordered_json& object) const;

protected:
    virtual void WriteFields(BinaryWriter& writer) const = 0;
    virtual bool ReadFields(BinaryReader& reader) = 0;
    virtual void FieldsToJson(nlohmann::ordered_json& object) const = 0;
};

class AssetDownloadAnalyticsData : public AnalyticsDataBase {
public:
    static constexpr const char* FullTypeName = "Sorvane.AssetDownloadAnalyticsData";
    std::int32_t drama_id = 0;
    std::int32_t episode_id = 0;
    std::int32_t chapter_id = 0;
    std::int32_t asset_num = 0;
    double ms = 0;

    const char* TypeName() const override { return FullTypeName; }

protected:
    void WriteFields(BinaryWriter& writer) const override;
    bool ReadFields(BinaryReader& reader) override;
    void FieldsToJson(nlohmann::ordered_json& object) const override;
};

class MetricsAnalyticsData : public AnalyticsDataBase {
public:
    static constexpr const char* FullTypeName = "Sorvane.MetricsAnalyticsData";
    std::int32_t episode_id = 0;
    std::int32_t chapter_id = 0;
    std::string key;
    std::string value;

    const char* TypeName() const override { return FullTypeName; }
    // Stores a metric of the loaded save's episode and chapter, even with analytics switched off.
    static void AddMetric(const std::string& key, const std::string& value);

protected:
    void WriteFields(BinaryWriter& writer) const override;
    bool ReadFields(BinaryReader& reader) override;
    void FieldsToJson(nlohmann::ordered_json& object) const override;
};

class ReviewAnalyticsData : public AnalyticsDataBase {
public:
    static constexpr const char* FullTypeName = "Sorvane.ReviewAnalyticsData";
    std::int32_t star = 0;

    const char* TypeName() const override { return FullTypeName; }

protected:
    void WriteFields(BinaryWriter& writer) const override;
    bool ReadFields(BinaryReader& reader) override;
    void FieldsToJson(nlohmann::ordered_json& object) const override;
};

// The record of a type name; null for a name not in the table.
std::unique_ptr<AnalyticsDataBase> CreateAnalyticsRecord(const std::string& typeName);

class AnalyticsData {
public:
    static constexpr std::int32_t Version = 0;
    std::vector<std::unique_ptr<AnalyticsDataBase>> list;

    void Write(BinaryWriter& writer) const;
    // Replaces the list with the file's. A version above 0 reads as an empty list; a bad count,
    // length, type name or record is an error that leaves the list empty (the reason in `error`).
    bool Read(BinaryReader& reader, std::string& error);
    // {"list": [record, ...]}; false with empty text when a record cannot be written.
    bool ToJson(std::string& out) const;
    // The same for the given records.
    static bool ToJson(std::span<const AnalyticsDataBase* const> records, std::string& out);
};

}  // namespace game
