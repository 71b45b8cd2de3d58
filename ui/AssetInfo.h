// AssetInfo: the currency counter of the shop, the present modal, the chapter-clear screen and
// the choice page. It shows the player's rubies or tickets from the user status (every frame,
// or only what its owner sets), pops a changed number from double size back to normal, and its
// add button opens the shop on the counter's currency. A reusable UI part (TRUIComponent):
// "BtnAssetAdd" names the counter's own method "AssetAdd", as the by-name button convention
// wants of the nearest UI class above a button.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

// Update: the counter copies the balance every frame; Manual: it shows what its owner sets.
enum class AssetSyncTiming : std::int32_t { Update = 0, Manual = 1 };
PF_ENUM_NAMES(AssetSyncTiming, Update, Manual)

class AssetInfo : public TRUIComponent {
    PF_COMPONENT(AssetInfo, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<AssetInfo>& s);

    // Children looked up by these names at creation, inactive ones included.
    static constexpr const char* NameIconRuby = "AssetIconRuby";
    static constexpr const char* NameIconTicket = "AssetIconTicket";
    static constexpr const char* NameText = "TextAssetNum";
    static constexpr const char* NameAddButton = "BtnAssetAdd";
    // A pop shrinks the text from twice its size to its size over this many seconds.
    static constexpr float PopSeconds = 1.0f;

    platform::Ref<platform::scene::Transform> AssetIconRuby;
    platform::Ref<platform::scene::Transform> AssetIconTicket;
    platform::Ref<platform::ui::Text> TextAssetNum;
    platform::Ref<platform::ui::Button> BtnAssetAdd;
    AssetSyncTiming SyncTiming = AssetSyncTiming::Update;
    bool m_isRuby = true;  // the currency shown at creation; templates set it

    // Stores the currency and shows exactly its icon.
    void SetRubyFlag(bool isRuby);
    bool IsRuby() const { return m_isRuby; }
    // Without a user status nothing. Otherwise writes the shown currency's balance; best fit
    // on above 999 (written only when it changes).
    void UpdateParam();
    // Ends a running pop without its callback and puts the text back to its size, writes the
    // amount, then pops it when `animate` (onFinished at the end of the pop) or calls
    // onFinished at once.
    void SetAssetNum(std::int32_t amount, bool animate, std::function<void()> onFinished);
    // The add button ("AssetAdd" by name): opens the shop on the counter's tab, except while a
    // pop runs.
    void OnClickAddAsset();

    bool IsPopping() const { return !numAnimation.IsDone(); }
    // The number last written to the text (0 before any).
    std::int32_t ShownNum() const { return m_shown; }

    void Awake() override;
    void Update() override;

private:
    // Once, at creation or at the first call that comes before it: the children, both icons
    // hidden, the add button bound (interactable unless a waiting modal is up), the text
    // cleared, the template's currency shown, the balance read.
    void Prepare();
    void Write(std::int32_t amount);
    platform::routine::Routine OnAssetNumAnimation(std::function<void()> onFinished);

    bool m_prepared = false;
    std::int32_t m_shown = 0;
    platform::routine::RoutineHandle numAnimation;  // the running pop; empty or done when idle
};

}  // namespace game
