/*
 * Fades a cloned hit image out and recycles the clones. RentEffect hands out a reset effect,
 * SetupAndShow places it and starts the fade, and the end of the fade calls OnComplete, the hook
 * through which an owner can give the effect back with ReturnEffect. The pool's two lists overlap:
 * allEffects also holds the effects that are free.
 */
#include "pages/QTEHitEffect.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Clone.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;
using platform::ui::CanvasGroup;

namespace {

CanvasGroup* GroupOf(const platform::Ref<platform::ui::Image>& image) {
    return image ? image->GetGameObject().GetComponent<CanvasGroup>() : nullptr;
}

}  // namespace

void QTEHitEffect::Describe(platform::scene::Schema<QTEHitEffect>& s) { s.Ref("ImageHit", &QTEHitEffect::ImageHit); }

void QTEHitEffect::Awake() {
    // Remembers the alpha set on the template's canvas group, which Reset restores after a fade
    // has left it at 0; without a group it stays 1.
    if (CanvasGroup* group = GroupOf(ImageHit)) initialAlpha = group->Alpha();
}

void QTEHitEffect::Reset() {
    if (!ImageHit) return;
    ImageHit->GetGameObject().SetActive(true);
    SetAlpha(initialAlpha);
}

void QTEHitEffect::SetupAndShow(float x, float y, float z) {
    GetTransform().SetPosition({x, y, z});
    GetGameObject().SetActive(true);
    // Ends a fade still running from an earlier show, so that two never write the alpha at once or
    // report OnComplete twice.
    StopAllRoutines();
    StartRoutine(FadeRoutine(1, 0, FadeSeconds));
}

void QTEHitEffect::SetAlpha(float alpha) {
    if (CanvasGroup* group = GroupOf(ImageHit)) group->SetAlpha(alpha);
}

float QTEHitEffect::Alpha() const {
    const CanvasGroup* group = GroupOf(ImageHit);
    return group ? group->Alpha() : 0;
}

Routine QTEHitEffect::FadeRoutine(float from, float to, float fadeTime) {
    float elapsed = 0;
    for (;;) {
        if (elapsed >= fadeTime) break;
        // Time is added before the alpha is set, so the first step is already below `from`: with
        // 0.04 s frames a 0.1 s fade gives 0.6, 0.2, 0, and OnFadeEnd follows a frame later.
        elapsed += platform::loop::Time::DeltaTime();
        // Linear from `from` to `to` over the fade time.
        const float t = fadeTime > 0 ? std::min(elapsed / fadeTime, 1.0f) : 1.0f;
        SetAlpha(from + (to - from) * t);
        co_yield Wait::NextFrame();
    }
    OnFadeEnd();
}

void QTEHitEffect::OnFadeEnd() {
    if (ImageHit) ImageHit->GetGameObject().SetActive(false);
    if (OnComplete) OnComplete();
}

QTEHitEffectPool::QTEHitEffectPool(std::int32_t count, QTEHitEffect* effect)
    : effectTemplate(effect), poolCount(count) {
    for (std::int32_t i = 0; i < poolCount; ++i)
        if (QTEHitEffect* made = CreateEffect()) freeEffects.emplace_back(made);
}

QTEHitEffectPool::~QTEHitEffectPool() = default;

QTEHitEffect* QTEHitEffectPool::CreateEffect() {
    QTEHitEffect* source = effectTemplate.Get();
    if (!source) return nullptr;
    auto copy = platform::scene::CloneTree(source->GetGameObject(), source->GetTransform().Parent());
    if (!copy) return nullptr;
    QTEHitEffect* effect = (*copy)->GetComponent<QTEHitEffect>();
    if (effect) allEffects.emplace_back(effect);
    return effect;
}

QTEHitEffect* QTEHitEffectPool::RentEffect() {
    QTEHitEffect* effect = nullptr;
    // Entries whose effect no longer exists read as null and are dropped on the way to a live one.
    while (!effect && !freeEffects.empty()) {
        effect = freeEffects.front().Get();
        freeEffects.pop_front();
    }
    if (!effect) effect = CreateEffect();
    if (effect) effect->Reset();
    return effect;
}

void QTEHitEffectPool::ReturnEffect(QTEHitEffect* effect) {
    if (!effect) return;
    // With poolCount 10 and 12 effects out, the first ten returned are kept and the last two
    // destroyed.
    if (static_cast<std::int32_t>(freeEffects.size()) < poolCount) {
        freeEffects.emplace_back(effect);
        return;
    }
    std::erase_if(allEffects, [effect](const auto& e) { return e.Get() == effect || !e; });
    effect->OnComplete = nullptr;
    platform::scene::Destroy(effect->GetGameObject());
}

}  // namespace game
