// AssetInfo: the currency counter widget of the headers and the chapter-end screen. It shows
// the player's rubies or tickets from the user status, every frame or only when told, and can
// count up or down to a new amount.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

enum class AssetSyncTiming : std::int32_t { Update = 0, Manual = 1 };
PF_ENUM_NAMES(AssetSyncTiming, Update, Manual)

class AssetInfo : public platform::scene::Behaviour {
    PF_COMPONENT(AssetInfo, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<AssetInfo>& s);
    static constexpr float CountSeconds = 0.5f;  // length of an animated count

    platform::Ref<platform::ui::Button> BtnAssetAdd;  // opens the shop
    platform::Ref<platform::scene::Transform> AssetIconRuby;
    platform::Ref<platform::scene::Transform> AssetIconTicket;
    platform::Ref<platform::ui::Text> AssetNumText;  // the shown amount
    AssetSyncTiming SyncTiming = AssetSyncTiming::Update;

    // True shows rubies, false tickets; the icons follow.
    void SetRubyFlag(bool ruby);
    bool IsRuby() const { return m_ruby; }
    // Shows the current count of the shown currency from the user status (0 without one).
    void UpdateParam();
    // Stops a running count; with animate counts to the amount and calls back at its end,
    // otherwise shows it and calls back at once.
    void SetAssetNum(std::int32_t amount, bool animate, std::function<void()> callback);
    std::int32_t ShownNum() const { return m_shown; }

    void Update() override;

private:
    void Show(std::int32_t amount);

    bool m_ruby = true;
    bool m_counting = false;
    std::int32_t m_shown = 0;
};

}  // namespace game
