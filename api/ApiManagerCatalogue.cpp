// ApiManager's catalogue and resource calls: drama packages, search, resource download
// records, archived manifests and one drama's master record.
#include "api/ApiManager.h"
#include "api/CatalogueRecords.h"
#include "data/MasterDataManager.h"

namespace game {

using platform::MakeError;
using platform::Status;

namespace {

// Sends the catalogue requests and either hands the result to the caller or stores it in
// MasterDataManager. Package lists travel as a callback argument. Search results, download records
// and a drama's master record are put into the manager first, and a callback without arguments
// then tells the caller they are there. These three look the manager up while handling the answer
// and return the State error made here if there is none. An unreadable answer returns its error
// before anything is stored.
platform::Error NoMasterData() { return MakeError(platform::ErrorCode::State, "no master data manager"); }

}  // namespace

void ApiManager::RequestDramaGroup(
    const std::string& packageName,
    std::function<void(const std::optional<std::vector<DramaPackageInfo>>&)> onSuccess,
    std::function<void()> onFailure) {
    DramaGroupRequest request;
    request.package_name = packageName;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            auto response = DramaGroupResponse::Unpack(answer);
            if (!response) return response.Err();
            // The list is optional and passed on as it is, so the caller can tell a missing list
            // from an empty one.
            if (onSuccess) onSuccess(response->packages);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestDramaSearch(const std::string& keyword, std::function<void()> onSuccess,
                                    std::function<void()> onFailure) {
    DramaSearchRequest request;
    request.keyword = keyword;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            auto response = DramaSearchResponseReader::Unpack(answer);
            if (!response) return response.Err();
            // The manager is looked up when the answer is handled, so no pointer to it is held
            // while the request is under way.
            MasterDataManager* master = MasterDataManager::Instance();
            if (!master) return NoMasterData();
            // The new result replaces the previous search's. It must be stored before onSuccess,
            // which gets no argument and has to find the data in the manager.
            master->DramaSearchResponseData = std::move(*response);
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

// The caller's hash list is copied into the request, so it need not outlive this call. As with the
// search, the manager holds one answer: a second drama's download records replace the first's.
void ApiManager::RequestDramaResource(std::int32_t dramaId, const std::string& packageName,
                                      const std::vector<std::string>& hashList,
                                      std::function<void()> onSuccess, std::function<void()> onFailure) {
    DramaResourceRequest request;
    request.drama_id = dramaId;
    request.package_name = packageName;
    request.hash_list = hashList;
    // A fresh header set keeps the extra entry to this request alone.
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            auto response = DramaResourceResponseReader::Unpack(answer);
            if (!response) return response.Err();
            MasterDataManager* master = MasterDataManager::Instance();
            if (!master) return NoMasterData();
            master->DramaResourceResponseData = std::move(*response);
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), std::move(headers));
}

// The manifest is picked by drama and serial together. The reader returns only a Status, so no
// parsed value passes through here and the caller just learns that reading succeeded.
void ApiManager::RequestArchivedManifest(std::int32_t dramaId, std::int32_t serial,
                                         std::function<void()> onSuccess, std::function<void()> onFailure) {
    ArchivedManifestRequest request;
    request.drama_id = dramaId;
    request.serial = serial;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            if (auto st = ArchivedManifestResponse::Unpack(answer); !st) return st;
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestProductPage(std::int32_t dramaId, std::function<void()> onSuccess,
                                    std::function<void()> onFailure) {
    ProductPageRequest request;
    request.drama_id = dramaId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            auto response = DramaDetailResponse::Unpack(answer);
            if (!response) return response.Err();
            // The answer can be readable and still hold no drama. That is turned into a Format
            // error here, before the dereference below, which needs a value.
            if (!response->drama)
                return MakeError(platform::ErrorCode::Format, "the drama answer has no \"020001\"");
            MasterDataManager* master = MasterDataManager::Instance();
            if (!master) return NoMasterData();
            // The record is moved out of the response, which must not be read for it afterwards.
            // It is in place before onSuccess runs, so the callback can use the drama's master
            // data at once.
            master->SetDramaMasterData(std::move(*response->drama));
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

}  // namespace game
