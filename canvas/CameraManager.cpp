/*
 * Drives the stage cameras that the scene supplies through the references registered in Describe.
 * The operations take a camera kind, resolve it through GetCamera and do nothing to a camera when
 * that yields null; Quake works the same way but is fixed to the background camera. Effects and
 * the rule fader are components already sitting on the camera's object, so they are switched by
 * enabling and disabling, and none is created here. Work that spans frames goes to the tween
 * system or to a routine on this manager.
 */
#include "canvas/CameraManager.h"

#include "canvas/RuleFader.h"
#include "platform/log/Log.h"
#include "platform/boot/Engine.h"
#include "platform/render/GreyScale.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Sepia.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/tween/Tweens.h"

namespace game {

using platform::render::Camera;
using platform::render::ImageEffect;
using platform::routine::Routine;
using platform::routine::Wait;

void CameraManager::Describe(platform::scene::Schema<CameraManager>& s) {
    s.Ref("CharacterCamera", &CameraManager::CharacterCamera)
        .Ref("BackgroundCamera", &CameraManager::BackgroundCamera)
        .Ref("ForegroundCamera", &CameraManager::ForegroundCamera)
        .Ref("OverallCamera", &CameraManager::OverallCamera);
}

void CameraManager::Awake() {
    // A surplus instance leaves here, before it could add a second clearing camera.
    if (DestroyIfNotInstance()) return;
    ClearCam();
}

void CameraManager::ClearCam() {
    platform::scene::GameObject& own = GetGameObject();
    // Makes repeated calls harmless: once the object has a camera, whoever added it, its settings
    // stay untouched. SwitchCameraMode never reaches this camera, so the screen is still cleared
    // to black while the stage cameras are off.
    if (own.GetComponent<Camera>()) return;
    Camera& camera = own.AddComponent<Camera>();
    camera.SetDepth(-100);
    camera.SetClearFlags(platform::render::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(platform::render::Color(0, 0, 0, 1));
    camera.SetCullingMask(0);
}

Camera* CameraManager::GetCamera(CameraKind kind) const {
    switch (kind) {
        case CameraKind::BACKGROUND: return BackgroundCamera.Get();
        case CameraKind::CHARACTER: return CharacterCamera.Get();
        case CameraKind::FOREGROUND: return ForegroundCamera.Get();
        default: return nullptr;
    }
}

void CameraManager::CameraOn(CameraKind kind) {
    if (Camera* camera = GetCamera(kind)) camera->SetEnabled(true);
}

void CameraManager::CameraOff(CameraKind kind) {
    if (Camera* camera = GetCamera(kind)) camera->SetEnabled(false);
}

void CameraManager::SwitchCameraMode(CameraMode mode) {
    switch (mode) {
        case CameraMode::INDIVIDUAL:
            CameraOn(CameraKind::CHARACTER);
            CameraOn(CameraKind::BACKGROUND);
            CameraOn(CameraKind::FOREGROUND);
            CameraOff(CameraKind::OVERALL);
            break;
        case CameraMode::OVERALL:
            CameraOff(CameraKind::CHARACTER);
            CameraOff(CameraKind::BACKGROUND);
            CameraOff(CameraKind::FOREGROUND);
            CameraOn(CameraKind::OVERALL);
            break;
    }
}

// Walks the image effects already on the camera's object; if none has the selected class, nothing
// is turned on, though exclusive still turns the others off. Without exclusive, earlier effects
// stay: SEPIA after GRAY leaves both enabled. NORMAL ignores exclusive.
void CameraManager::EffectOn(CameraKind kind, CameraEffect effect, bool exclusive) {
    Camera* camera = GetCamera(kind);
    if (!camera) return;
    const platform::scene::TypeInfo* selected = nullptr;
    switch (effect) {
        case CameraEffect::NORMAL: AllEffectOff(kind); return;
        case CameraEffect::GRAY: selected = &platform::render::GreyScale::StaticType(); break;
        case CameraEffect::SEPIA: selected = &platform::render::Sepia::StaticType(); break;
        default: return;
    }
    for (ImageEffect* e : camera->GetGameObject().GetComponents<ImageEffect>()) {
        // Compares type descriptors by address, so a class derived from the selected effect does
        // not match and counts as one of the others.
        if (&e->GetType() == selected)
            e->SetEnabled(true);
        else if (exclusive)
            e->SetEnabled(false);
    }
}

void CameraManager::AllEffectOff(CameraKind kind) {
    Camera* camera = GetCamera(kind);
    if (!camera) return;
    for (ImageEffect* e : camera->GetGameObject().GetComponents<ImageEffect>()) e->SetEnabled(false);
}

int CameraManager::GetCameraLayer(CameraKind kind) const {
    Camera* camera = GetCamera(kind);
    return camera ? camera->GetGameObject().Layer() : 1;
}

void CameraManager::RuleFade(CameraKind kind, std::shared_ptr<platform::render::Texture> ruleTexture,
                             float durationSeconds) {
    Camera* camera = GetCamera(kind);
    if (!camera) return;
    RuleFader* fader = camera->GetGameObject().GetComponent<RuleFader>();
    if (!fader) {
        platform::log::Log::Warning("CameraManager: camera '{}' has no RuleFader; rule fade skipped",
                                    camera->GetGameObject().Name());
        return;
    }
    fader->SetEnabled(true);
    // The fade may outlive this manager or the fader, so the callbacks hold checked references
    // instead of raw pointers and test them at the moment of use.
    platform::Ref<CameraManager> self(this);
    platform::Ref<RuleFader> faderRef(fader);
    fader->Fade(std::move(ruleTexture), durationSeconds, [self, faderRef] {
        if (!self) return;
        self->StartRoutine(DelayMethod(1, [faderRef] {
            if (faderRef) faderRef->SetEnabled(false);
        }));
    });
}

void CameraManager::Quake(float durationSeconds, QuakeAxis axis, float power) {
    Camera* camera = GetCamera(CameraKind::BACKGROUND);
    if (!camera) return;
    // An axis that matches neither case leaves the amount at zero. HORIZONTAL with power 0.5 gives
    // (0.5, 0, 0), PORTRAIT gives (0, 0.5, 0).
    glm::vec3 amount(0.0f);
    if (axis == QuakeAxis::HORIZONTAL)
        amount = {power, 0.0f, 0.0f};
    else if (axis == QuakeAxis::PORTRAIT)
        amount = {0.0f, power, 0.0f};
    platform::scene::GameObject& target = camera->GetGameObject();
    platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
    // Completing puts the camera back where the earlier quake found it, so the new shake
    // swings around (and ends on) the camera's own place.
    tweens.Complete(target, QuakeTweenName);
    // The name is what lets the next quake find and complete this tween; other tweens on the same
    // object are not touched by that.
    tweens.ShakePosition(target, amount, durationSeconds).SetName(QuakeTweenName);
}

// The parameters are taken by value because the routine's frame must own them across the yields; a
// reference could dangle after the first one. With frames = 1 it yields once and acts on the next
// step.
Routine CameraManager::DelayMethod(int frames, std::function<void()> action) {
    for (int count = 0; count < frames; ++count) co_yield Wait::NextFrame();
    if (action) action();
}

}  // namespace game
