// ImageTestGame: the image download test scene's controller ("ImagesTest"). It fetches the
// content store's bundle version list, then on a button press downloads the high- or
// standard-definition image bundle and the bundle "scenes", showing the download's progress,
// and opens the scene "ImagesTest2" that came with it; failures are shown in the error text.
// Started by the desktop program's --test-images; nothing else opens the scene.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::services {
class ContentBundleRequest;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class ImageTestGame : public platform::scene::Behaviour {
    PF_COMPONENT(ImageTestGame, platform::scene::Behaviour)
public:
    static constexpr const char* HDBundle = "images.hd";
    static constexpr const char* SDBundle = "images.sd";
    static constexpr const char* ScenesBundle = "scenes";
    static constexpr const char* NextScene = "ImagesTest2";

    // Template fields: the buttons "clearCacheButton", "loadHDButton", "loadSDButton", the texts
    // "percentageText", "errorText", the image "progress"; methods LoadHD, LoadSD, ClearCache.
    static void Describe(platform::scene::Schema<ImageTestGame>& s);

    void LoadHD();
    void LoadSD();
    void ClearCache();

    // The download in progress (null before the first).
    const std::shared_ptr<platform::services::ContentBundleRequest>& Download() const { return m_download; }

    platform::Ref<platform::ui::Button> clearCacheButton;
    platform::Ref<platform::ui::Button> loadHDButton;
    platform::Ref<platform::ui::Button> loadSDButton;
    platform::Ref<platform::ui::Text> percentageText;
    platform::Ref<platform::ui::Text> errorText;
    platform::Ref<platform::ui::Image> progress;

protected:
    void Start() override;
    void Update() override;

private:
    void SetButtonsInteractable(bool on);
    void Load(const char* imageBundle);
    void LoadScenes();
    void ShowError(const std::string& error);

    std::shared_ptr<platform::services::ContentBundleRequest> m_download;
};

}  // namespace game
