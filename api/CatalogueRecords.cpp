/*
 * Packs the catalogue requests and turns their answers into typed records. packed() builds a new
 * batch with one call from the request's public fields, which have to be set beforehand. The
 * readers look for their own API id in the answer, take its absence as a success without data, and
 * report format errors under that id. ArchivedManifestResponse is the one that writes into shared
 * state, so the master data must exist when an answer with manifests arrives; the others return a
 * new record.
 */
#include "api/CatalogueRecords.h"

#include <string>

#include "data/MasterDataManager.h"

namespace game {

using platform::MakeError;
using platform::formats::MsgPackView;

namespace {

// An inner error wrapped this way keeps its text but not its code, which becomes Format.
platform::Error Bad(const char* id, const std::string& what) {
    return MakeError(platform::ErrorCode::Format, std::string("answer \"") + id + "\": " + what);
}

// The entry's elements, or an error when the entry is not a list.
platform::Result<MsgPackView::ArrayRange> ListOf(MsgPackView entry, const char* id) {
    if (!entry.IsArray()) return Bad(id, std::string("a list expected, got ") + entry.KindName());
    return entry.Items();
}

}  // namespace

ApiBatch DramaGroupRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("package_name", package_name);
    return batch;
}

ApiBatch DramaSearchRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("keyword", keyword);
    return batch;
}

ApiBatch DramaResourceRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Texts("hash_list", hash_list)
        .Int32("drama_id", drama_id)
        .Text("package_name", package_name);
    return batch;
}

ApiBatch ArchivedManifestRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("drama_id", drama_id).DecimalText("serial", serial);
    return batch;
}

ApiBatch ProductPageRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("drama_id", drama_id);
    return batch;
}

platform::Result<DramaGroupResponse> DramaGroupResponse::Unpack(MsgPackView answer) {
    DramaGroupResponse out;
    const auto entry = answer.Find(DramaGroupRequest::ApiId);
    if (!entry) return out;
    auto list = ListOf(*entry, DramaGroupRequest::ApiId);
    if (!list) return list.Err();
    // From here on the list exists even if no item follows, so an empty list in the answer differs
    // from a missing entry.
    out.packages.emplace();
    for (MsgPackView item : *list) {
        auto info = DramaPackageInfo::Unpack(item);
        if (!info) return Bad(DramaGroupRequest::ApiId, info.Message());
        out.packages->push_back(std::move(*info));
    }
    return out;
}

platform::Result<DramaSearchResponse> DramaSearchResponseReader::Unpack(MsgPackView answer) {
    DramaSearchResponse out;
    const auto entry = answer.Find(DramaSearchRequest::ApiId);
    if (!entry) return out;
    auto outer = ListOf(*entry, DramaSearchRequest::ApiId);
    if (!outer) return outer.Err();
    out.DramaList.emplace();
    // An empty outer list gives an empty DramaList. The test also protects the begin() below,
    // which needs a first element.
    if (outer->empty()) return out;
    // With an answer of [[A, B], [C]] the result holds A and B, and C is not looked at.
    auto dramas = ListOf(*outer->begin(), DramaSearchRequest::ApiId);
    if (!dramas) return dramas.Err();
    for (MsgPackView item : *dramas) {
        auto drama = DramaListItemData::Unpack(item);
        if (!drama) return Bad(DramaSearchRequest::ApiId, drama.Message());
        out.DramaList->push_back(std::move(*drama));
    }
    return out;
}

platform::Result<DramaResourceResponse> DramaResourceResponseReader::Unpack(MsgPackView answer) {
    DramaResourceResponse out;
    const auto entry = answer.Find(DramaResourceRequest::ApiId);
    if (!entry) return out;
    auto list = ListOf(*entry, DramaResourceRequest::ApiId);
    if (!list) return list.Err();
    out.resources.emplace();
    for (MsgPackView item : *list) {
        auto file = DownloadFileInfo::Unpack(item);
        if (!file) return Bad(DramaResourceRequest::ApiId, file.Message());
        // Copied before the record is moved into the map, because the key and the error text below
        // both still need the hash.
        const std::string hash = file->Hash;
        // Insert reports in second whether the hash was new. A repeat refuses the whole answer
        // instead of silently keeping one of the two records.
        if (!out.resources->Insert(hash, std::move(*file)).second)
            return Bad(DramaResourceRequest::ApiId, "the hash \"" + hash + "\" is listed twice");
    }
    return out;
}

platform::Status ArchivedManifestResponse::Unpack(MsgPackView answer) {
    const auto entry = answer.Find(ArchivedManifestRequest::ApiId);
    if (!entry) return {};
    auto manifests = ManifestData::Unpack(*entry);
    if (!manifests) return Bad(ArchivedManifestRequest::ApiId, manifests.Message());
    // Looked up only after an entry was found and read, so an answer without manifests succeeds
    // even when there is no master data.
    MasterDataManager* master = MasterDataManager::Instance();
    if (!master) return MakeError(platform::ErrorCode::State, "no master data for the archived manifests");
    for (ManifestData& manifest : *manifests) {
        // The drama is looked up anew for each manifest, so one answer may serve several dramas.
        // drama_id is read before the manifest is moved away.
        if (DramaMasterData* drama = master->GetDramaMasterData(manifest.drama_id))
            drama->ManifestList.push_back(std::move(manifest));
    }
    return {};
}

platform::Result<DramaDetailResponse> DramaDetailResponse::Unpack(MsgPackView answer) {
    DramaDetailResponse out;
    const auto entry = answer.Find(ProductPageRequest::ApiId);
    if (!entry) return out;
    auto drama = DramaMasterData::Unpack(*entry);
    if (!drama) return Bad(ProductPageRequest::ApiId, drama.Message());
    // Reached only when the record has been read, so drama stays empty for a missing entry alone;
    // a bad one returns an error above.
    out.drama = std::move(*drama);
    return out;
}

}  // namespace game
