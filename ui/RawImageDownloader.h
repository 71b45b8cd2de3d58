// RawImageDownloader: a texture display that stays switched off until the picture of a URL (or
// of a downloadable file record) has come through the download manager, and shows it then.
// MaskImageDownloader waits on it; pages with remote pictures use it.
#pragma once

#include <functional>
#include <string>

#include "data/MasterDataRecords.h"
#include "platform/core/Value.h"
#include "platform/ui/RawImage.h"

namespace game {

class RawImageDownloader : public platform::ui::RawImage {
    PF_COMPONENT(RawImageDownloader, platform::ui::RawImage)
public:
    // Runs once per request that does something: true when the picture arrived, false when it
    // will not come (the download failed for good, or there is no download manager).
    using LoadedCallback = std::function<void(bool arrived)>;

    static constexpr std::int32_t Retries = 5;

    // Nothing happens for an empty URL. The URL shown already is shown again at once.
    void LoadImage(const std::string& url, LoadedCallback callback);
    // The same for a file record (null: nothing), fetched with the record's key.
    void LoadImage(const DownloadFileInfo* record, LoadedCallback callback);

    // The URL of the texture shown; empty before the first arrives.
    const std::string& LoadedUrl() const { return m_loadedUrl; }

    void Awake() override;

private:
    void Download(const std::string& url, platform::ValueMap parameters, LoadedCallback callback);

    std::string m_loadedUrl;
    // The URL of the latest download asked for: an older one arriving later is not shown over it.
    std::string m_wantedUrl;
};

}  // namespace game
