/*
 * Turns background commands into wanted state, and the difference between wanted and shown state
 * into canvas calls. Commands touch the scene state alone. ApplyState compares it with the applied
 * state, notes there what is now shown, and either swaps the picture at once or starts a fade.
 * OnUpdate then plays the fade frame by frame, and the module is not ready until the fade ends or
 * Force cuts it short. The picture to end on waits in m_pendingImage, which OnUpdate and Force
 * read.
 */
#include "engine/BackgroundModule.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "platform/core/Text.h"
#include "platform/loop/Time.h"

namespace game {

namespace {

using platform::Text;
using platform::render::Color;

bool HasNode(const BackgroundImage& image) { return image.node && !image.node->empty(); }

std::optional<CameraManager::CameraEffect> EffectByName(const std::string& name) {
    const std::string upper = Text::ToUpperAscii(name);
    for (const platform::EnumName& n : PfEnumNames(static_cast<CameraManager::CameraEffect*>(nullptr)))
        if (n.Name == upper) return static_cast<CameraManager::CameraEffect>(n.Number);
    return std::nullopt;
}

}  // namespace

// Returns true for this module's keywords even when arguments are missing, and false for a name it
// does not handle.
bool BackgroundModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                           SceneState& state, CommandEngine&) {
    auto arg = [&args](std::size_t i) -> std::optional<std::string> {
        return i < args.size() ? std::optional<std::string>(args[i]) : std::nullopt;
    };
    if (name == "background") {
        BackgroundState& bg = state.GetPermanent<BackgroundState>();
        // The new image starts without variables, so background_set_var has to come after the
        // command that picks the picture.
        BackgroundImage next;
        next.node = arg(0);
        // Must run before the move below, while bg.image is still the old picture. The fade time
        // is read here, so background_fade_time has to come earlier. Naming the same node again
        // records no fade.
        if (bg.fadeTime > 0 && next.node != bg.image.node)
            state.GetImmediate<BackgroundTransition>().fade = BackgroundFade{bg.image, next, bg.fadeTime};
        bg.image = std::move(next);
        return true;
    }
    if (name == "background_effect") {
        state.GetPermanent<BackgroundState>().effect = arg(0);
        return true;
    }
    if (name == "background_fade_time") {
        state.GetPermanent<BackgroundState>().fadeTime = ParseFloatArg(arg(0), 0);
        return true;
    }
    if (name == "background_set_var") {
        const std::optional<std::string> key = arg(0);
        if (key && !key->empty()) state.GetPermanent<BackgroundState>().image.vars[*key] = arg(1);
        return true;
    }
    return false;
}

void BackgroundModule::Init() {
    ApplyEffect("normal");
    m_fadeState = FadeState::FADE_NONE;
}

void BackgroundModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    const BackgroundState& next = newState.GetPermanent<BackgroundState>();
    BackgroundState& shown = appliedState.GetPermanent<BackgroundState>();
    const BackgroundTransition* transition = newState.immediate.Find<BackgroundTransition>();
    const bool fading = transition && transition->fade;

    if (next.effect != shown.effect) {
        ApplyEffect(next.effect && !next.effect->empty() ? *next.effect : std::string("normal"));
        shown.effect = next.effect;
    }
    if (next.image.node != shown.image.node) {
        // During a fade the change is only noted as shown; ShowImage later hands over the node
        // together with its variables.
        if (!fading) ShowImage(next.image);
        shown.image = next.image;
    }
    for (const auto& [key, value] : next.image.vars) {
        auto it = shown.image.vars.find(key);
        if (it != shown.image.vars.end() && it->second == value) continue;
        if (!fading) CanvasManager::SetObjectVar(ObjectId, key, value.value_or(std::string()));
        shown.image.vars[key] = value;
    }
    if (fading) {
        // The fade leads to the picture the state wants now: variables set after the picture
        // change, or a later change of the same step without a fade, are part of it.
        const BackgroundFade& fade = *transition->fade;
        // With no old picture to dim, only the light-up half plays, so a 4 second fade takes 2
        // seconds.
        if (!HasNode(fade.from)) {
            m_fadeState = FadeState::FADE_IN;
            ShowImage(next.image);
            SetBrightness(0);
        } else {
            m_fadeState = FadeState::FADE_OUT;
            ShowImage(fade.from);
        }
        m_pendingImage = next.image;
        // Both halves run at 2 / time: a 4 second fade gives 0.5 per second, so 1 reaches 0 after
        // 2 seconds.
        m_progress = 1;
        // A fade read from a state text may carry no time: it then takes a single frame.
        m_fadeSpeed = fade.time > 0 ? 2 / fade.time : 1e9f;
    }
}

void BackgroundModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<BackgroundState>(text);
    state.immediate.FromJson<BackgroundTransition>(text);
}

void BackgroundModule::Force(bool finish) {
    if (m_fadeState == FadeState::FADE_NONE) return;
    if (finish) ShowImage(m_pendingImage);
    m_fadeState = FadeState::FADE_NONE;
}

void BackgroundModule::OnUpdate() {
    if (m_fadeState == FadeState::FADE_NONE) return;
    m_progress -= m_fadeSpeed * platform::loop::Time::DeltaTime();
    float brightness = 1;
    if (m_fadeState == FadeState::FADE_OUT) {
        if (m_progress >= 0) {
            brightness = m_progress;
        } else {
            m_fadeState = FadeState::FADE_IN;
            m_progress = 1;
            // ShowImage paints the new picture white; the SetBrightness(0) at the end of this same
            // call turns it black, so the order matters.
            ShowImage(m_pendingImage);
            brightness = 0;
        }
    } else if (m_progress >= 0) {
        brightness = 1 - m_progress;
    } else {
        m_fadeState = FadeState::FADE_NONE;
        m_progress = 0;
        brightness = 1;
    }
    SetBrightness(brightness);
}

void BackgroundModule::ShowImage(const BackgroundImage& image) {
    if (!HasNode(image)) {
        CanvasManager::RemoveObject(ObjectId);
        return;
    }
    CanvasManager::AddObject(ObjectId, *image.node);
    // Leaves the picture at full brightness, so a caller that wants it dark must call
    // SetBrightness afterwards.
    CanvasManager::SetColor(ObjectId, Color::White());
    CanvasManager::Reorder(ObjectId, std::string_view());
    for (const auto& [key, value] : image.vars)
        CanvasManager::SetObjectVar(ObjectId, key, value.value_or(std::string()));
}

void BackgroundModule::ApplyEffect(const std::string& name) {
    const std::optional<CameraManager::CameraEffect> effect = EffectByName(name);
    CameraManager* cameras = CameraManager::Instance();
    // An unknown effect name, or no camera manager, leaves the camera as it was.
    if (!effect || !cameras) return;
    cameras->EffectOn(CameraManager::CameraKind::BACKGROUND, *effect, true);
}

void BackgroundModule::SetBrightness(float brightness) {
    // Alpha stays 1, so the picture darkens to black and does not become see-through.
    CanvasManager::SetColor(ObjectId, Color(brightness, brightness, brightness, 1));
}

}  // namespace game
