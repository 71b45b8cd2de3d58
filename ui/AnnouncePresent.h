// AnnouncePresent: the banner that slides in from the top when the partner has sent rubies or
// tickets in group play, stays for its life time and slides out, or leaves at once on an
// upward swipe that lands on it. Shown through the announce layer from the template of
// "ANNOUNCE_PRESENT" with the data "sender_name", "asset_group_id" and "asset_num".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIAnnounce.h"

namespace game {

class AnnouncePresent : public TRUIAnnounce {
    PF_COMPONENT(AnnouncePresent, TRUIAnnounce)
public:
    static void Describe(platform::scene::Schema<AnnouncePresent>& s);

    static constexpr const char* SENDER_NAME = "sender_name";
    static constexpr const char* ASSET_GROUP_ID = "asset_group_id";  // 2 ruby, 3 ticket
    static constexpr const char* ASSET_NUM = "asset_num";
    static constexpr const char* NameImage = "Image";
    static constexpr const char* NameText = "Text";
    static constexpr const char* NameHit = "PanelHit";
    static constexpr const char* NameMovePos = "PanelMovePos";
    // Each slide, in and out.
    static constexpr float MoveSeconds = 0.25f;

    // The localised-text key of the message: the singular for exactly one, else the plural;
    // empty for any group but rubies and tickets.
    static std::string MessageKey(std::int32_t assetGroupId, std::int32_t amount);

    using TRUIAnnounce::Hide;
    void Open() override;
    void Init() override;
    void Remap() override;
    // Writes the message and lays the banner out one height above its resting place, then
    // slides it in.
    void ExecuteAfterOneFrame() override;
    // Slides out and hides at the end; once only.
    void StartOut() override;
    // Deactivates and ends the banner, then stops listening to swipes.
    void Hide() override;
    // A swipe up whose recognised point lies on the hit panel ends the banner.
    void OnSwipeUp();

    bool IsLeaving() const { return isLeaving; }
    platform::scene::RectTransform* PanelHit() const { return m_panelHit.Get(); }

    void OnDestroy() override;

private:
    void FrameMoveY(float target, std::function<void()> onEnd);
    void Subscribe();
    void Unsubscribe();

    platform::Ref<platform::ui::Image> m_image;
    platform::Ref<platform::ui::Text> m_text;
    platform::Ref<platform::scene::RectTransform> m_panelHit;
    platform::Ref<platform::ui::CanvasGroup> m_canvasGroup;
    bool isLeaving = false;
    platform::Signal<>::Id m_swipeListener = 0;  // 0: not listening
};

}  // namespace game
