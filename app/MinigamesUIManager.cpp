/*
 * Runs the cover image, points label and way out of the minigames scene, and opens modals on
 * behalf of other code. Awake resolves the references and covers the scene; Start then launches
 * Run, which fills in the points, waits for the fade-in and only then shows the back button. A tap
 * on that button starts Exit, which goes the opposite way and ends either in a request to start
 * the episode or back in the visible scene. Both directions drive the same fade image through
 * Fade, and the modal methods share m_modalObj as the parent of what they load.
 */
#include "app/MinigamesUIManager.h"

#include <memory>
#include <string>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "base/SceneHelpers.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"

namespace game::minigames {

using platform::Ref;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

void MinigamesUIManager::Describe(platform::scene::Schema<MinigamesUIManager>& s) {
    s.Ref("minigamesCanvas", &MinigamesUIManager::minigamesCanvas)
        .Ref("mainCamera", &MinigamesUIManager::mainCamera)
        .Ref("m_modalObj", &MinigamesUIManager::m_modalObj)
        .Ref("lblPoints", &MinigamesUIManager::lblPoints);
}

// The number is stored even when no label is set, so the getter stays right without one.
void MinigamesUIManager::curPoints(std::int32_t points) {
    m_points = points;
    if (platform::ui::Text* label = lblPoints.Get()) label->SetContent(std::to_string(points));
}

float MinigamesUIManager::alpha() const {
    const platform::ui::CanvasGroup* group = minigamesCanvasGroup.Get();
    return group ? group->Alpha() : 1.0f;
}

void MinigamesUIManager::alpha(float value) {
    if (platform::ui::CanvasGroup* group = minigamesCanvasGroup.Get()) group->SetAlpha(value);
}

void MinigamesUIManager::visibleBtns(bool visible) {
    if (platform::ui::Button* button = btnBack.Get()) button->GetGameObject().SetActive(visible);
}

void MinigamesUIManager::Awake() {
    ManagerSingleton::Awake();
    if (platform::ui::Canvas* canvas = minigamesCanvas.Get()) {
        platform::scene::Transform& root = canvas->GetTransform();
        mainBackground =
            Ref<platform::scene::Transform>(SceneHelpers::Child(&root, MainBackgroundName, true));
        minigamesCanvasGroup =
            Ref<platform::ui::CanvasGroup>(canvas->GetComponent<platform::ui::CanvasGroup>());
        m_fadeImage =
            Ref<platform::ui::Image>(SceneHelpers::Child<platform::ui::Image>(&root, FadeImageName, true));
    } else {
        Log::Error("MinigamesUIManager: no canvas is set; the scene has no background, fade or canvas group");
    }
    btnBack = Ref<platform::ui::Button>(
        SceneHelpers::Child<platform::ui::Button>(&GetTransform(), BackButtonName, true));
    if (platform::ui::Button* button = btnBack.Get()) {
        Ref<MinigamesUIManager> self(this);
        // The handler holds a Ref rather than a bare pointer, so a tap that arrives after the
        // manager is destroyed finds null and does nothing. Exit is a routine, so it has to be
        // handed to StartRoutine to run across frames.
        button->OnClick.Add([self] {
            if (MinigamesUIManager* manager = self.Get()) manager->StartRoutine(manager->Exit());
        });
    }
    visibleBtns(false);
    // Alpha 1 is the value FadeIn starts from, so the cover is already opaque before Run begins
    // and the picture does not jump when the tween takes over.
    SetFadeAlpha(1);
    GlobalSceneManager::RegisterModalInterface(this);
}

void MinigamesUIManager::Start() { StartRoutine(Run()); }

Routine MinigamesUIManager::Run() {
    if (UserDataManager* users = UserDataManager::Instance())
        curPoints(users->UserStatus().Point);
    else
        Log::Error("MinigamesUIManager: no user data manager; the points stay at {}", m_points);
    // Waits for the whole nested fade. Showing the button only afterwards keeps a tap on it from
    // starting a fade-out while the fade-in still drives the same image.
    co_yield Wait::For(FadeIn());
    visibleBtns(true);
}

Routine MinigamesUIManager::FadeIn() { return Fade(1, 0); }

Routine MinigamesUIManager::FadeOut() { return Fade(0, 1); }

// Starts a tween that writes each interpolated value into the image's alpha, then waits frame by
// frame until the tween reports completion. FadeIn passes 1 and 0, so over 0.8 seconds the cover
// goes from opaque to clear. With no image it ends at once, and Run and Exit simply carry on to
// their next step.
Routine MinigamesUIManager::Fade(float from, float to) {
    platform::ui::Image* image = m_fadeImage.Get();
    if (!image) co_return;  // nothing to fade; the fade it stands for is over at once
    // The flag lives in shared storage because the tween's callback and this routine both hold it,
    // and either may outlast the other.
    auto done = std::make_shared<bool>(false);
    Ref<MinigamesUIManager> self(this);
    Ref<platform::scene::GameObject> target(&image->GetGameObject());
    platform::boot::Engine::Current()
        .GetTweens()
        .Value(image->GetGameObject(), from, to, FadeSeconds)
        .SetName("fade")
        .OnUpdate([self](float value) {
            if (MinigamesUIManager* manager = self.Get()) manager->SetFadeAlpha(value);
        })
        .OnComplete([done] { *done = true; });
    // A fade image destroyed meanwhile ends its tween without completing it. (A frame loop, not
    // a predicate wait: a lambda's captures inside a co_yield expression are not safe here.)
    while (!*done && target) co_yield Wait::NextFrame();
}

void MinigamesUIManager::SetFadeAlpha(float value) {
    platform::ui::Image* image = m_fadeImage.Get();
    if (!image) return;
    // Works on a copy of the current colour and changes only its alpha, so the tint set on the
    // image survives every step of a fade.
    platform::render::Color color = image->GetColor();
    color.a = value;
    image->SetColor(color);
}

Routine MinigamesUIManager::Exit() {
    // A second call while an exit is under way ends here, so there is one fade-out and one start
    // request. The flag is cleared only on the failure path below; after a successful request it
    // stays set.
    if (m_exiting) co_return;
    m_exiting = true;
    visibleBtns(false);
    co_yield Wait::For(FadeOut());
    // Looked up after the fade-out, not before it, so the save used is the one loaded at the
    // moment of the request. A missing game manager and a missing save both give null and take the
    // same way back.
    GameManager* game = GameManager::Instance();
    const UserSaveData* save = game ? game->LoadedSaveData.get() : nullptr;
    if (!save) {
        Log::Error("MinigamesUIManager: no episode is loaded to go back to; the minigames stay");
        // Undoes the exit in the order Run uses: cover cleared first, button shown next. The flag
        // is released last, so a new exit can begin only once the scene is fully visible again.
        co_yield Wait::For(FadeIn());
        visibleBtns(true);
        m_exiting = false;
        co_return;
    }
    game->RequestGameStart(save->DramaId, save->EpisodeId, ReturnSlot);
}

bool MinigamesUIManager::ShowMessageModal(const std::string& message, const std::string& /*title*/,
                                          std::function<void()> ok, std::function<void()> cancel,
                                          bool /*hideOthers*/) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalMessage::PARAM_CALLBACK_OK] = std::move(ok);
    (*data)[ModalMessage::PARAM_MESSAGE_TEXT] = message;
    (*data)[ModalMessage::PARAM_CALLBACK_CANCEL] = std::move(cancel);
    // The result only tells whether the modal was loaded; the player's answer comes later through
    // the two callbacks placed in the data map.
    return TRUIManager::LoadUIBase(ModalPrefabTable::MODAL_MESSAGE(), m_modalObj.Get(), std::move(data),
                                   true) != nullptr;
}

void MinigamesUIManager::ShowShop(UIData /*data*/) {
    Log::Warning("MinigamesUIManager: the shop does not open in the minigames scene");
}

TRUIBase* MinigamesUIManager::ShowLoading(bool /*hideOthers*/, LoadingStyle style) {
    const std::string path = style == LoadingStyle::Normal ? ModalPrefabTable::MODAL_LOADING()
                                                           : ModalPrefabTable::MODAL_LOADING_TYPE2();
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m_modalObj.Get(), std::make_shared<UIDataMap>(), true);
    if (modal) TRUIManager::InitializeUILoading(*modal, style);
    return modal;
}

TRUIBase* MinigamesUIManager::ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                                        bool hideOthers, const platform::scene::TypeInfo& kind) {
    // Loading and initialising are separate steps here, which leaves room to set the hide flag
    // before InitialiseUI receives the data and callback. On null neither of them is used, so the
    // caller has to go by the returned pointer.
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m_modalObj.Get(), kind);
    if (!modal) return nullptr;
    // The flag belongs to TRUIModal; for a loaded object of another kind the cast gives null and
    // hideOthers has no effect.
    if (auto* asModal = dynamic_cast<TRUIModal*>(modal)) asModal->HideOtherModals = hideOthers;
    TRUIManager::InitialiseUI(*modal, std::move(data), std::move(callback));
    return modal;
}

TRUIBase* MinigamesUIManager::ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                                           const platform::scene::TypeInfo& kind) {
    TRUIBase* announce = TRUIManager::LoadUIBase(path, m_modalObj.Get(), kind);
    if (announce) TRUIManager::InitialiseUI(*announce, std::move(data), std::move(callback));
    return announce;
}

}  // namespace game::minigames
