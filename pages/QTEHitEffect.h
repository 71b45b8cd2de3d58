// QTEHitEffect: one burst where a tap of the rapid-tap QTE landed, fading its image from 1 to 0
// in 0.1 s and then reporting OnComplete. QTEHitEffectPool keeps poolCount copies of a
// template effect (made under the template's parent), rents one per tap (making another when
// all are out) and takes them back, destroying returns beyond poolCount.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace game {

class QTEHitEffect : public platform::scene::Behaviour {
    PF_COMPONENT(QTEHitEffect, platform::scene::Behaviour)
public:
    static constexpr float FadeSeconds = 0.1f;
    static void Describe(platform::scene::Schema<QTEHitEffect>& s);

    platform::Ref<platform::ui::Image> ImageHit;  // carries a canvas group
    std::function<void()> OnComplete;

    void Awake() override;
    // ImageHit shown at its first alpha.
    void Reset();
    // At the world position, active, fading out.
    void SetupAndShow(float x, float y, float z);
    void SetAlpha(float alpha);
    float Alpha() const;

private:
    platform::routine::Routine FadeRoutine(float from, float to, float fadeTime);
    void OnFadeEnd();

    float initialAlpha = 1;
};

class QTEHitEffectPool {
public:
    QTEHitEffectPool(std::int32_t poolCount, QTEHitEffect* effectTemplate);
    ~QTEHitEffectPool();
    QTEHitEffectPool(const QTEHitEffectPool&) = delete;
    QTEHitEffectPool& operator=(const QTEHitEffectPool&) = delete;

    // A free effect, or a new one when none is free; reset. Null without a template.
    QTEHitEffect* RentEffect();
    void ReturnEffect(QTEHitEffect* effect);

    std::size_t AllCount() const { return allEffects.size(); }
    std::size_t FreeCount() const { return freeEffects.size(); }

private:
    QTEHitEffect* CreateEffect();

    std::vector<platform::Ref<QTEHitEffect>> allEffects;
    std::deque<platform::Ref<QTEHitEffect>> freeEffects;
    platform::Ref<QTEHitEffect> effectTemplate;
    std::int32_t poolCount;
};

}  // namespace game
