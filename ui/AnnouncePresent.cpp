/*
 * Drives a gift banner from opening to closing. Init finds the parts and makes the banner
 * transparent; ExecuteAfterOneFrame fills in the text, places the panel and starts the slide-in
 * through FrameMoveY. StartOut slides the panel back with the same kind of tween and calls Hide at
 * its end, and OnSwipeUp gets there early when the finger went down on the panel. Open adds the
 * swipe listener, Hide and OnDestroy remove it, and m_swipeListener holds the id needed for that.
 */
#include "ui/AnnouncePresent.h"

#include <limits>
#include <string_view>
#include <utility>

#include "base/SceneHelpers.h"
#include "base/StringUtil.h"
#include "data/MasterDataManager.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "ui/SwipeDetector.h"
#include "ui/UIDataValues.h"

namespace game {

namespace {

// Both slides carry this name, so a new one can stop the one still running.
constexpr const char* MoveTween = "presentMoveY";

// The int under the key as an int32; 0 when missing, of another kind or out of range.
std::int32_t DataInt(const UIData& data, const char* key) {
    const auto value = ui_data::IntOf(data, key);
    // The range is tested before the cast, so 3000000000 gives 0 and not a wrapped negative
    // number.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(*value);
}

}  // namespace

void AnnouncePresent::Describe(platform::scene::Schema<AnnouncePresent>& s) {
    s.Method("OnSwipeUp", &AnnouncePresent::OnSwipeUp);
    s.RequiresChild(NameImage);
    s.RequiresChild(NameText);
    s.RequiresChild(NameHit);
    s.RequiresChild(NameMovePos);
}

std::string AnnouncePresent::MessageKey(std::int32_t assetGroupId, std::int32_t amount) {
    if (assetGroupId == AssetGroup::Ticket)
        return amount == 1 ? "GSD17_GOT_PRESENT_TICKET" : "GSD17_GOT_PRESENT_TICKETS";
    if (assetGroupId == AssetGroup::Ruby)
        return amount == 1 ? "GSD17_GOT_PRESENT_RUBY" : "GSD17_GOT_PRESENT_RUBIES";
    return {};
}

void AnnouncePresent::Open() {
    TRUIAnnounce::Open();
    SetRefResolutionNewForAnnounce();
    // A listener left from an earlier Open goes first: Subscribe overwrites the id, and without it
    // the old listener could no longer be removed.
    Unsubscribe();
    Subscribe();
}

void AnnouncePresent::Init() {
    TRUIAnnounce::Init();
    Remap();
    // Adds 0.25 seconds, the length of one slide, to the time the banner stays.
    m_lifeTime += MoveSeconds;
    isLeaving = false;
    m_canvasGroup =
        platform::Ref<platform::ui::CanvasGroup>(GetGameObject().GetComponent<platform::ui::CanvasGroup>());
    if (!m_canvasGroup)
        m_canvasGroup = platform::Ref<platform::ui::CanvasGroup>(
            &GetGameObject().AddComponent<platform::ui::CanvasGroup>());
    // Nothing shows before the layout one frame later.
    m_canvasGroup->SetAlpha(0);
}

void AnnouncePresent::Remap() {
    platform::scene::Transform* root = &GetTransform();
    m_image =
        platform::Ref<platform::ui::Image>(SceneHelpers::Child<platform::ui::Image>(root, NameImage, true));
    m_text = platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, NameText, true));
    platform::scene::Transform* hit = SceneHelpers::Child(root, NameHit, true);
    m_panelHit = platform::Ref<platform::scene::RectTransform>(hit ? hit->AsRect() : nullptr);
    if (!m_image || !m_text || !m_panelHit)
        platform::log::Log::Error("The present banner '{}' lacks one of {}, {} and {}",
                                  GetGameObject().Name(), NameImage, NameText, NameHit);
}

void AnnouncePresent::ExecuteAfterOneFrame() {
    TRUIAnnounce::ExecuteAfterOneFrame();
    // Stays empty without data or for a group other than rubies and tickets; the message then
    // starts from an empty string. An amount that DataInt reads as 0 takes the plural key.
    std::string key;
    // The sender's name is in the data but not shown.
    if (data) key = MessageKey(DataInt(data, ASSET_GROUP_ID), DataInt(data, ASSET_NUM));
    if (m_text) {
        std::string message = key.empty() ? std::string() : MasterDataManager::Localised(key);
        message = StringUtil::WithArgument(std::move(message), "0",
                                           std::to_string(data ? DataInt(data, ASSET_NUM) : 0));
        m_text->SetContent(StringUtil::WithArgument(std::move(message), "1", ""));
    }
    if (platform::scene::RectTransform* hit = m_panelHit.Get()) {
        // The hit panel grows over the band above its resting place that PanelMovePos marks,
        // and starts one height above where it rests (anchored y 0).
        if (platform::scene::Transform* movePos = SceneHelpers::Child(&GetTransform(), NameMovePos, true)) {
            const platform::scene::Transform* moveParent = movePos->Parent();
            // The mark's y is taken together with its parent's. A panel at 10, a mark at -30 and a
            // parent at -20 give 10 + 30 + 20 = 60, so a size delta height of 100 becomes 160.
            const float grow = hit->LocalPosition().y - movePos->LocalPosition().y -
                               (moveParent ? moveParent->LocalPosition().y : 0.0f);
            const glm::vec2 size = hit->SizeDelta();
            hit->SetSizeDelta({size.x, size.y + grow});
        } else {
            platform::log::Log::Error("The present banner '{}' lacks {}", GetGameObject().Name(),
                                      NameMovePos);
        }
        // The height is read after the growth above, so the starting offset covers the enlarged
        // panel.
        hit->SetAnchoredPosition({hit->AnchoredPosition().x, hit->GetRect().height});
    }
    // Has to follow the placing above, since FrameMoveY starts from where the panel is at that
    // moment.
    FrameMoveY(0, nullptr);
    isLeaving = false;
    if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
}

void AnnouncePresent::FrameMoveY(float target, std::function<void()> onEnd) {
    auto& tweens = platform::boot::Engine::Current().GetTweens();
    // A slide-out that starts during the slide-in takes over.
    tweens.Stop(GetGameObject(), MoveTween);
    // Starting from the present y keeps a slide-out that begins midway from jumping. Without a
    // panel the tween runs from target to target, so it still takes its time and then calls onEnd.
    const float from = m_panelHit ? m_panelHit->AnchoredPosition().y : target;
    const platform::Ref<platform::scene::RectTransform> hit = m_panelHit;
    auto& tween =
        tweens.Value(GetGameObject(), from, target, MoveSeconds).SetName(MoveTween).OnUpdate([hit](float y) {
            if (hit) hit->SetAnchoredPosition({hit->AnchoredPosition().x, y});
        });
    if (onEnd) tween.OnComplete(std::move(onEnd));
}

void AnnouncePresent::StartOut() {
    // A second call would restart the slide from its current place and put off Hide.
    if (isLeaving) return;
    const platform::Ref<AnnouncePresent> self(this);
    FrameMoveY(m_panelHit ? m_panelHit->GetRect().height : 0.0f, [self] {
        if (self) self->Hide();
    });
    isLeaving = true;
}

void AnnouncePresent::OnSwipeUp() {
    SwipeDetector* detector = SwipeDetector::Instance();
    platform::scene::RectTransform* hit = m_panelHit.Get();
    if (!detector || !hit) return;
    platform::ui::Canvas* canvas = GetGameObject().GetComponentInParent<platform::ui::Canvas>();
    glm::vec3 world{0.0f};
    // The point where the finger went down is projected onto the panel's plane, then turned into
    // the panel's local space, because GetRect is compared in local coordinates.
    if (!canvas || !canvas->ScreenToWorldOnPlane(detector->FingerDown(), *hit, world)) return;
    const glm::vec3 local = hit->InverseTransformPoint(world);
    if (!hit->GetRect().Contains({local.x, local.y})) return;
    platform::log::Log::Info("AnnouncePresent::OnSwipeUp");
    StartOut();
}

void AnnouncePresent::Hide() {
    TRUIAnnounce::Hide();
    Unsubscribe();
}

void AnnouncePresent::OnDestroy() {
    Unsubscribe();
    TRUIAnnounce::OnDestroy();
}

void AnnouncePresent::Subscribe() {
    SwipeDetector* detector = SwipeDetector::Instance();
    if (!detector) return;
    const platform::Ref<AnnouncePresent> self(this);
    m_swipeListener = detector->onSwipeUp.Add([self] {
        if (self) self->OnSwipeUp();
    });
}

void AnnouncePresent::Unsubscribe() {
    if (m_swipeListener == 0) return;
    if (SwipeDetector* detector = SwipeDetector::Instance()) detector->onSwipeUp.Remove(m_swipeListener);
    // Cleared even when the detector is already gone, so the further calls from Hide and OnDestroy
    // return at once.
    m_swipeListener = 0;
}

}  // namespace game
