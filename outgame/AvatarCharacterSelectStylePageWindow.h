// AvatarCharacterSelectStylePageWindow: the look page ("Windows/AvatarCharacterSelectStylePage"),
// the second avatar page. A carousel shows every look of the chosen character; the centred one
// becomes the screen's look, Next opens the name page and Back asks before returning to
// character select. Coming from character select it plays its entry animation "PageIn". It
// publishes no avatar state.
#pragma once

#include <cstdint>

#include "outgame/AvatarCharacterPageWindowBase.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/routine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::scene {
class GameObject;
}

namespace game {

class AvatarCharacterAvatarItem;
class AvatarCharacterScrollViewItem;

class AvatarCharacterSelectStylePageWindow : public AvatarCharacterPageWindowBase {
    PF_COMPONENT(AvatarCharacterSelectStylePageWindow, AvatarCharacterPageWindowBase)
public:
    // "BtnOnClickNext" and "BtnBack".
    static void Describe(platform::scene::Schema<AvatarCharacterSelectStylePageWindow>& s);

    static constexpr const char* InAnimState = "PageIn";

    void OnOpen() override;

    // The centred look becomes the screen's look and the choice's look and character id.
    void OnAvatarChanged(AvatarCharacterAvatarItem& item);
    void OnClickNext();
    void OnClickBack();
    // Animation off, input unblocked, the carousel and the information panel centred, the back
    // button fully opaque.
    void ResetLayout();

    AvatarCharacterScrollViewItem* ScrollView() const { return m_scrollView.Get(); }
    // True while the entry animation plays (input blocked).
    bool IsInAnimPlaying() const { return m_inAnimPlaying; }

private:
    void FindParts();
    platform::routine::Routine StartInAnim();
    // Starts "PageIn"; false when the page has no such state that can end.
    bool PlayInAnim();

    platform::Ref<platform::anim::Animator> m_animator;
    platform::Ref<AvatarCharacterScrollViewItem> m_scrollView;
    platform::Ref<platform::scene::GameObject> m_blockAll;
    platform::Ref<platform::scene::GameObject> m_information;
    platform::Ref<platform::scene::GameObject> m_btnBack;
    // The carousel the page listens to; its items are rebuilt on each opening, the carousel not.
    platform::Ref<AvatarCharacterScrollViewItem> m_subscribed;
    platform::Signal<AvatarCharacterAvatarItem&>::Id m_changedId = 0;
    bool m_inAnimPlaying = false;
};

}  // namespace game
