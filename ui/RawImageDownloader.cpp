#include "ui/RawImageDownloader.h"

#include <memory>
#include <utility>

#include "data/DownloadManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace game {

using platform::Value;
using platform::ValueMap;
using platform::log::Log;

// Nothing is drawn until a picture is in.
void RawImageDownloader::Awake() {
    RawImage::Awake();
    SetEnabled(false);
}

void RawImageDownloader::LoadImage(const std::string& url, LoadedCallback callback) {
    if (url.empty()) return;
    ValueMap parameters;
    parameters.Set("retry", Value(Retries));
    Download(url, std::move(parameters), std::move(callback));
}

void RawImageDownloader::LoadImage(const DownloadFileInfo* record, LoadedCallback callback) {
    if (!record) return;
    ValueMap parameters;
    parameters.Set("s3_encryption_key", Value(record->EncryptionKey));
    parameters.Set("encryption_key", Value(record->EncryptionKey));
    parameters.Set("retry", Value(Retries));
    Download(record->Url, std::move(parameters), std::move(callback));
}

void RawImageDownloader::Download(const std::string& url, ValueMap parameters, LoadedCallback callback) {
    // The picture shown already needs no download; asking for it again also supersedes an older
    // download still on its way.
    if (url == m_loadedUrl) {
        m_wantedUrl = url;
        SetEnabled(true);
        if (callback) callback(true);
        return;
    }
    DownloadManager* downloads = DownloadManager::Instance();
    if (!downloads) {
        Log::Error("RawImageDownloader {}: there is no download manager, the picture is not loaded",
                   GetGameObject().Name());
        if (callback) callback(false);
        return;
    }
    m_wantedUrl = url;
    const platform::Ref<RawImageDownloader> self(this);
    // The callback runs also when the display is gone by the time the picture arrives.
    downloads->DownloadTexture(
        url, std::move(parameters),
        [self, url, callback = std::move(callback)](std::shared_ptr<platform::render::Texture> texture) {
            const bool arrived = texture != nullptr;
            RawImageDownloader* display = self.Get();
            if (arrived && display && display->m_wantedUrl == url) {
                display->SetEnabled(true);
                display->m_loadedUrl = url;
                display->SetTexture(std::move(texture));
            }
            if (callback) callback(arrived);
        });
}

}  // namespace game
