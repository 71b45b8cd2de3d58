/*
 * Turns presses on the footer's controls into calls on the running story and keeps the footer's
 * look in step with auto-play and the video bonus. Describe publishes the handlers under string
 * names for the by-name binding. Init subscribes to two GameUIManager events that both end in
 * ToggleByAutoMode, and the destructor hands their ids back. Update redraws the bonus button,
 * while a press on it starts PlayVideo, a routine that waits across frames until the dialog or the
 * ad reports back.
 */
#include "gamescreen/GameUI.h"

#include <memory>

#include "api/ApiManager.h"
#include "base/StringUtil.h"
#include "base/UnixTimeUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/RunningStory.h"
#include "gamescreen/GameUIManager.h"
#include "pages/ItemSearch.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/AdManager.h"
#include "ui/ModalFacade.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;

namespace {

// Without master data the key itself comes back, so a dialog still has some text to show.
std::string I18N(const char* key) {
    MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

// The text with each "{0}" replaced by the value.
std::string WithArgument(std::string text, const std::string& value) {
    return StringUtil::WithArgument(std::move(text), "0", value);
}

// Null is accepted because lookups by name are passed straight in and a template may lack the
// object.
void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void GameUI::Describe(platform::scene::Schema<GameUI>& s) {
    s.Method("OnAutoMode", &GameUI::OnAutoMode)
        .Method("OnFastFoward", &GameUI::OnFastFoward)
        .Method("OnHome", &GameUI::OnHome)
        .Method("OnMenu", &GameUI::OnMenu)
        .Method("OnVideoBonus", &GameUI::OnVideoBonus);
}

// An id of 0 means nothing was subscribed: Init did not run or found no manager.
GameUI::~GameUI() {
    if (GameUIManager* manager = GameUIManager::Instance()) {
        if (m_accelerate) manager->OnDramaAccelerate.Remove(m_accelerate);
        if (m_accelerateStops) manager->OnDramaAccelerateStops.Remove(m_accelerateStops);
    }
}

void GameUI::Init() {
    SetVisible(false);
    TRUIGameComponent::Init();
    if (GameUIManager* manager = GameUIManager::Instance()) {
        // The listeners hold a Ref and test it, since an event may fire after the footer's object
        // is gone.
        platform::Ref<GameUI> self(this);
        // Init has to run once per footer: a second run would overwrite both ids, and the first
        // pair could no longer be removed.
        m_accelerateStops = manager->OnDramaAccelerateStops.Add([self] {
            if (self) self->ToggleByAutoMode(false);
        });
        m_accelerate = manager->OnDramaAccelerate.Add([self] {
            if (self) self->ToggleByAutoMode(true);
        });
    }
    UserDataManager* user = UserDataManager::Instance();
    // A set flag is not enough: with Badge true but Game empty the count is 0 and the badge stays
    // hidden.
    const bool badge = user && user->HasMiniGameStatus() && user->MiniGameStatus().Badge &&
                       !user->MiniGameStatus().Game.empty();
    ShowBadge(badge ? 1 : 0);
}

void GameUI::SetVisible(bool value) {
    m_visible = value;
    GetGameObject().SetActive(value);
}

// m_animatorLooked remembers a failed search too, so a footer without an animator is not searched
// again on each tap.
platform::anim::Animator* GameUI::FooterAnimator() {
    if (!m_animatorLooked) {
        m_animatorLooked = true;
        m_animator =
            platform::Ref<platform::anim::Animator>(GetGameObject().GetComponent<platform::anim::Animator>());
    }
    return m_animator.Get();
}

void GameUI::OnTap() {
    if (platform::anim::Animator* animator = FooterAnimator()) {
        // The opposite trigger is cleared as well, so one left pending cannot play after this
        // animation.
        animator->SetTrigger("tap");
        animator->ResetTrigger("next");
    }
}

void GameUI::OnNext() {
    if (platform::anim::Animator* animator = FooterAnimator()) {
        animator->ResetTrigger("tap");
        animator->SetTrigger("next");
    }
}

void GameUI::OnAutoMode(bool on) {
    RunningStory* story = RunningStory::Current();
    if (!story) return;
    if (on)
        story->AutoNormal();
    else
        story->AutoStop();
}

void GameUI::OnFastFoward(bool on) {
    RunningStory* story = RunningStory::Current();
    if (!story) return;
    if (on)
        story->Auto();
    else
        story->AutoStop();
}

void GameUI::OnHome() {
    if (RunningStory* story = RunningStory::Current()) story->BackToHome();
}

// Only fires the tap animation; no menu is opened from here.
void GameUI::OnMenu() { OnTap(); }

void GameUI::OnVideoBonus() {
    const UserDataManager* user = UserDataManager::Instance();
    const AdManager* ads = AdManager::Instance();
    if (!user || !user->IsVideoBonusAvailable() || !ads || !ads->IsRewardedVideoAvailable()) return;
    StartRoutine(PlayVideo());
}

void GameUI::ToggleByAutoMode(bool on) {
    auto* toggle = GetElement<platform::ui::Toggle>(AutoToggleName);
    if (on && !toggle) return;
    // Unchecked without notifying, as a notification would run OnAutoMode(false) and call AutoStop
    // again in the middle of the stop event.
    if (!on && toggle) toggle->SetIsOnWithoutNotify(false);
    for (platform::ui::Button* button : GetElements<platform::ui::Button>()) {
        GameObject& o = button->GetGameObject();
        // The toggle is dereferenced only when on is true, and the guard above has then ruled out
        // null.
        o.SetActive(!on || o.Name() == toggle->GetGameObject().Name());
    }
}

void GameUI::ShowBadge(int count) {
    GameObject* badge = FindDescendant(GetTransform(), "Badge");
    if (!badge) return;
    badge->SetActive(count > 0);
    if (auto* text = FindDescendantComponent<platform::ui::Text>(badge->GetTransform(), "count"))
        text->SetContent(std::to_string(count));
}

void GameUI::RefreshVideoBonus() {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return;
    GameObject* buttonObject = FindDescendant(GetTransform(), VideoBonusButtonName);
    if (!user->IsVideoBonusAvailable()) SetShown(buttonObject, false);
    const std::int64_t t = user->GetTimeTillVideoBonus();
    // With t = 0 "on" is shown and the button can be pressed; with t = 90 "off" is shown, the
    // button is locked and the timer gets the formatted 90.
    const bool ready = t < 1;
    SetShown(FindDescendant(GetTransform(), "on"), ready);
    SetShown(FindDescendant(GetTransform(), "off"), !ready);
    if (auto* button = buttonObject ? buttonObject->GetComponent<platform::ui::Button>() : nullptr)
        button->SetInteractable(ready);
    if (!ready)
        if (auto* timer = FindDescendantComponent<platform::ui::Text>(GetTransform(), "timer"))
            timer->SetContent(UnixTimeUtil::FormatCountdown(t));
}

void GameUI::Update() {
    TRUIGameComponent::Update();
    RefreshVideoBonus();
}

platform::routine::Routine GameUI::PlayVideo() {
    struct Flow {
        bool isSuccess = false;
        bool isWaiting = true;
    };
    // Shared with the callbacks, which may run after this routine has ended.
    auto flow = std::make_shared<Flow>();
    const UserDataManager* user = UserDataManager::Instance();
    const std::int32_t amount = user ? user->VideoBonus : 0;
    auto done = [flow] { flow->isWaiting = false; };
    ModalFacade::ShowMessageModal(
        WithArgument(I18N("GET_ADBONUS_POINT"), std::to_string(amount)), "",
        [flow, done] {
            AdManager* ads = AdManager::Instance();
            if (!ads) {
                done();
                return;
            }
            // The first callback marks the bonus as earned, the second keeps the routine waiting
            // until the error dialog is confirmed, and the third ends the wait with isSuccess
            // still false.
            ads->ShowRewardedVideo(
                [flow] {
                    flow->isSuccess = true;
                    flow->isWaiting = false;
                },
                [done] { ModalFacade::ShowMessageModal(I18N("NO_AD_ERROR"), "", done); }, done);
        },
        done, true);
    while (flow->isWaiting) co_yield platform::routine::Wait::NextFrame();
    if (!flow->isSuccess) co_return;
    if (ApiManager* api = ApiManager::Instance())
        api->RequestVideoBonus([](std::int32_t, std::int32_t) {}, [] {});
    else
        Log::Error("The video bonus was earned but there is no server connection to claim it");
}

}  // namespace game
