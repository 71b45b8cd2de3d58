/*
 * Times the toast: Open activates it and zeroes the elapsed time, and Update adds each frame's
 * time until the limit is passed. Opening it again while visible restarts the full time.
 */
#include "ui/AssetShopToastPopup.h"

#include "base/SceneHelpers.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"

namespace game {

void AssetShopToastPopup::Describe(platform::scene::Schema<AssetShopToastPopup>& s) {
    s.Field("m_dispSecond", &AssetShopToastPopup::m_dispSecond);
}

void AssetShopToastPopup::Open(const std::string& text) {
    auto* label = SceneHelpers::Child<platform::ui::Text>(&GetTransform(), "TextToast", true);
    GetGameObject().SetActive(true);
    m_elapsed = 0;
    // Without the label the toast still appears and times out.
    if (label) label->SetContent(text);
}

void AssetShopToastPopup::Update() {
    m_elapsed += platform::loop::Time::DeltaTime();
    if (m_elapsed > m_dispSecond) GetGameObject().SetActive(false);
}

}  // namespace game
