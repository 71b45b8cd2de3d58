// MaskImageDownloader: sits on the frame or mask image around a RawImageDownloader and keeps that
// frame transparent until the display's picture is in. Pages with remote pictures use it.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "ui/RawImageDownloader.h"

namespace game {

class MaskImageDownloader : public platform::scene::Behaviour {
    PF_COMPONENT(MaskImageDownloader, platform::scene::Behaviour)
public:
    using LoadedCallback = RawImageDownloader::LoadedCallback;

    static void Describe(platform::scene::Schema<MaskImageDownloader>& s);

    // The display the frame waits for; set in the template.
    platform::Ref<RawImageDownloader> Image;

    // Nothing happens for an empty URL. The frame turns opaque once the picture is in; the
    // callback gets what the display's load reported.
    void LoadImage(const std::string& url, LoadedCallback callback);
    void LoadImage(const DownloadFileInfo* record, LoadedCallback callback);

    // The URL last shown through this frame (a superseded picture arriving late is not); empty
    // before.
    const std::string& LoadedUrl() const { return m_loadedUrl; }
    platform::ui::Image* MaskImage() const { return m_maskImage.Get(); }

    void Awake() override;

private:
    void Load(const std::string& url, const DownloadFileInfo* record, LoadedCallback callback);
    void ShowMask();

    std::string m_loadedUrl;
    platform::Ref<platform::ui::Image> m_maskImage;
};

}  // namespace game
