// CameraManager: the single live holder of the three stage cameras (background, character,
// foreground). It switches them on and off, puts a colour effect (grey scale or sepia) on one
// of them, runs a rule fade through a camera's RuleFader and shakes the stage. The canvas
// layers take their cameras from it; the scene modules set effects and quakes through it.
// The cameras and their effect components come with the game scene (Scenes/GameScene).
#pragma once

#include <functional>
#include <memory>

#include "base/ManagerSingleton.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/routine/Routine.h"
#include "platform/scene/FieldTraits.h"

namespace game {

class CameraManager : public ManagerSingleton<CameraManager> {
    PF_COMPONENT(CameraManager, ManagerSingleton<CameraManager>)
public:
    enum class CameraKind { BACKGROUND = 0, CHARACTER = 1, FOREGROUND = 2, OVERALL = 3 };
    enum class CameraEffect { NORMAL = 0, GRAY = 1, SEPIA = 2 };
    enum class CameraMode { INDIVIDUAL = 0, OVERALL = 1 };
    enum class QuakeAxis { PORTRAIT = 0, HORIZONTAL = 1 };

    // Template fields "CharacterCamera", "BackgroundCamera", "ForegroundCamera",
    // "OverallCamera" (references to the cameras in the scene).
    static void Describe(platform::scene::Schema<CameraManager>& s);

    platform::Ref<platform::render::Camera> CharacterCamera;
    platform::Ref<platform::render::Camera> BackgroundCamera;
    platform::Ref<platform::render::Camera> ForegroundCamera;
    // Held for the scene; no operation reaches it (OVERALL finds no camera).
    platform::Ref<platform::render::Camera> OverallCamera;

    void Awake() override;

    // The camera of a kind; null for OVERALL, any other value, or a camera that is gone.
    platform::render::Camera* GetCamera(CameraKind kind) const;
    void CameraOn(CameraKind kind);
    void CameraOff(CameraKind kind);
    // INDIVIDUAL: the character, background and foreground cameras on; OVERALL: all three off.
    void SwitchCameraMode(CameraMode mode);
    // NORMAL turns every effect of the camera off. GRAY and SEPIA turn on the effects of exactly
    // that class; exclusive also turns every other effect (the rule fader included) off.
    void EffectOn(CameraKind kind, CameraEffect effect, bool exclusive);
    // Every image effect on the camera's object off, the rule fader included.
    void AllEffectOff(CameraKind kind);
    // The render layer of the camera's object; 1 when the kind has no camera.
    int GetCameraLayer(CameraKind kind) const;
    // Enables the camera's RuleFader and fades it in over `durationSeconds`; the fader is
    // disabled again one frame after the fade is done. A camera without a fader logs a warning.
    void RuleFade(CameraKind kind, std::shared_ptr<platform::render::Texture> ruleTexture,
                  float durationSeconds);
    // Shakes the background camera's object on the axis by `power` world units for the duration,
    // and ends where it began. A quake still running is completed first, so the camera never
    // settles away from its place.
    void Quake(float durationSeconds, QuakeAxis axis, float power);
    // Calls action after `frames` frames; at once (the routine's first step) for 0 or less.
    static platform::routine::Routine DelayMethod(int frames, std::function<void()> action);
    // Gives the manager's own object a camera, when it has none, that only clears the screen
    // to opaque black behind the stage cameras (depth -100, empty culling mask).
    void ClearCam();

    // Tween name of the quake on the background camera's object.
    static constexpr const char* QuakeTweenName = "CameraQuake";
};

PF_ENUM_NAMES(CameraManager::CameraKind, BACKGROUND, CHARACTER, FOREGROUND, OVERALL)
PF_ENUM_NAMES(CameraManager::CameraEffect, NORMAL, GRAY, SEPIA)
PF_ENUM_NAMES(CameraManager::CameraMode, INDIVIDUAL, OVERALL)
PF_ENUM_NAMES(CameraManager::QuakeAxis, PORTRAIT, HORIZONTAL)

}  // namespace game
