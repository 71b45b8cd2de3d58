// FrameAssetNumber: a framed amount with a ruby or ticket icon, for prices (premium choices and
// other costs). Its owner sets the currency and the amount; it never reads the balance.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace game {

class FrameAssetNumber : public platform::scene::Behaviour {
    PF_COMPONENT(FrameAssetNumber, platform::scene::Behaviour)
public:
    // "m_isRuby": the currency shown at creation.
    static void Describe(platform::scene::Schema<FrameAssetNumber>& s);

    // Children looked up by these names, inactive ones included.
    static constexpr const char* NameIconRuby = "AssetIconRuby";
    static constexpr const char* NameIconTicket = "AssetIconTicket";
    static constexpr const char* NameText = "TextAssetNum";

    // True shows the ruby icon, false the ticket icon.
    void SetRubyFlag(bool ruby);
    bool IsRuby() const { return m_isRuby; }
    // Writes the amount in decimal when the text exists.
    void SetAssetNum(std::int32_t amount);

    void Awake() override;

private:
    // Once, on creation or at the first call that comes before it: finds the children, hides
    // both icons, clears the text, then shows the icon of the remembered currency.
    void Prepare();

    bool m_prepared = false;
    bool m_isRuby = true;
    platform::Ref<platform::scene::GameObject> m_iconRuby;
    platform::Ref<platform::scene::GameObject> m_iconTicket;
    platform::Ref<platform::ui::Text> m_text;
};

}  // namespace game
