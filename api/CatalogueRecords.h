// The catalogue and resource calls: drama packages "020008", drama search "020005", resource
// download records "020002", archived manifests "020007" and one drama's master record
// "020001". Requests pack one map each; responses read the whole answer map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "data/MasterDataRecords.h"
#include "data/MasterDataResponses.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class DramaGroupRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "020008";
    std::string package_name;
    ApiBatch packed() const override;
};

class DramaSearchRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "020005";
    std::string keyword;
    ApiBatch packed() const override;
};

// "drama_id" goes out as an integer here, unlike the other catalogue calls.
class DramaResourceRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "020002";
    std::int32_t drama_id = 0;
    std::string package_name;
    std::vector<std::string> hash_list;
    ApiBatch packed() const override;
};

class ArchivedManifestRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "020007";
    std::int32_t drama_id = 0;
    std::int32_t serial = 0;
    ApiBatch packed() const override;
};

class ProductPageRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "020001";
    std::int32_t drama_id = 0;
    ApiBatch packed() const override;
};

class DramaGroupResponse : public ApiResponseBase {
public:
    // None when the answer has no "020008".
    std::optional<std::vector<DramaPackageInfo>> packages;
    static platform::Result<DramaGroupResponse> Unpack(platform::formats::MsgPackView answer);
};

// Reads "020005" into the record MasterDataManager keeps: only the answer's first element,
// itself a list of drama maps, is read.
class DramaSearchResponseReader : public ApiResponseBase {
public:
    static platform::Result<DramaSearchResponse> Unpack(platform::formats::MsgPackView answer);
};

// Reads "020002" into the record MasterDataManager keeps: a new map of download records by
// hash, in answer order. A hash listed twice is an error.
class DramaResourceResponseReader : public ApiResponseBase {
public:
    static platform::Result<DramaResourceResponse> Unpack(platform::formats::MsgPackView answer);
};

// "020007": each manifest is appended to the manifest list of its drama in the master data;
// a manifest of an unknown drama is dropped. Nothing is appended when one does not read.
class ArchivedManifestResponse : public ApiResponseBase {
public:
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

class DramaDetailResponse : public ApiResponseBase {
public:
    // None when the answer has no "020001".
    std::optional<DramaMasterData> drama;
    static platform::Result<DramaDetailResponse> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
