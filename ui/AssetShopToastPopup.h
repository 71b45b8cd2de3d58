// AssetShopToastPopup: the shop's short notice (why it was opened, e.g. a balance that did not
// cover a price). Open shows a text on "TextToast"; the toast hides itself once it has been
// shown for longer than m_dispSecond.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

class AssetShopToastPopup : public platform::scene::Behaviour {
    PF_COMPONENT(AssetShopToastPopup, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<AssetShopToastPopup>& s);

    float m_dispSecond = 3;  // seconds shown

    // Activates the toast with the text and starts its time again.
    void Open(const std::string& text);
    float Elapsed() const { return m_elapsed; }

    void Update() override;

private:
    float m_elapsed = 0;
};

}  // namespace game
