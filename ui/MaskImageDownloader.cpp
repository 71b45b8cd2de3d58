#include "ui/MaskImageDownloader.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::log::Log;

void MaskImageDownloader::Describe(platform::scene::Schema<MaskImageDownloader>& s) {
    s.Ref("Image", &MaskImageDownloader::Image);
}

namespace {

void SetAlpha(platform::ui::Image* image, float alpha) {
    if (!image) return;
    platform::render::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

}  // namespace

// The frame stays invisible until the picture is in.
void MaskImageDownloader::Awake() {
    m_maskImage = platform::Ref<platform::ui::Image>(GetGameObject().GetComponent<platform::ui::Image>());
    SetAlpha(m_maskImage.Get(), 0);
}

void MaskImageDownloader::ShowMask() { SetAlpha(m_maskImage.Get(), 1); }

void MaskImageDownloader::LoadImage(const std::string& url, LoadedCallback callback) {
    if (url.empty()) return;
    Load(url, nullptr, std::move(callback));
}

void MaskImageDownloader::LoadImage(const DownloadFileInfo* record, LoadedCallback callback) {
    if (!record) return;
    Load(record->Url, record, std::move(callback));
}

void MaskImageDownloader::Load(const std::string& url, const DownloadFileInfo* record,
                               LoadedCallback callback) {
    RawImageDownloader* display = Image.Get();
    if (!display) {
        Log::Error("MaskImageDownloader {}: no Image to load the picture into", GetGameObject().Name());
        if (callback) callback(false);
        return;
    }
    const platform::Ref<MaskImageDownloader> self(this);
    const platform::Ref<RawImageDownloader> shown(display);
    // An older picture arriving after a newer one was asked for is not shown by the display, so
    // the frame neither records it nor turns opaque for it. The display answers at once for the
    // picture it shows already.
    auto done = [self, shown, url, callback = std::move(callback)](bool arrived) {
        MaskImageDownloader* mask = self.Get();
        RawImageDownloader* view = shown.Get();
        if (arrived && mask && view && view->LoadedUrl() == url) {
            mask->m_loadedUrl = url;
            mask->ShowMask();
        }
        if (callback) callback(arrived);
    };
    if (record)
        display->LoadImage(record, std::move(done));
    else
        display->LoadImage(url, std::move(done));
}

}  // namespace game
