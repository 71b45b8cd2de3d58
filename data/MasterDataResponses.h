// The three whole answers MasterDataManager keeps as they arrived: the last drama-resource,
// shop-product and drama-search answers. The server API client reads and assigns them; the
// asset download, the shop and the search screens read them. A list the answer did not carry
// stays none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/MasterDataRecords.h"
#include "platform/core/OrderedMap.h"

namespace game {

struct DramaResourceResponse {
    // Download records by the file's content hash, in answer order.
    std::optional<platform::OrderedMap<std::string, DownloadFileInfo>> resources;
};

struct ShopProductResponse {
    std::int32_t status = 0;
    std::optional<std::vector<ShopProductData>> ProductList;
    std::optional<std::vector<AssetExchangeData>> ExchangeProductList;
};

struct DramaSearchResponse {
    std::optional<std::vector<DramaListItemData>> DramaList;
};

}  // namespace game
