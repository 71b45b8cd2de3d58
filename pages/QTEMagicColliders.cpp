/*
 * Turns physics trigger events into what the trace logic reads: a point collider forwards its
 * Index to callbacks, while a corridor keeps an InTouch flag for the trace state to poll. Events
 * from colliders without the touch tag are dropped.
 */
#include "pages/QTEMagicColliders.h"

#include "platform/scene/GameObject.h"

namespace game {

namespace {

bool IsTouchPoint(const platform::physics::Collider2D& other) {
    return other.GetGameObject().CompareTag(kQteMagicTouchPointTag);
}

}  // namespace

void QTEMagicPointCollider::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (IsTouchPoint(other) && OnEnter) OnEnter(Index);
}

void QTEMagicPointCollider::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (IsTouchPoint(other) && OnExit) OnExit(Index);
}

void QTEMagicTouchAreaCollider::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (IsTouchPoint(other)) InTouch = true;
}

void QTEMagicTouchAreaCollider::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (IsTouchPoint(other)) InTouch = false;
}

void QTEMagicStartPointEffect::Awake() { Effect(); }

// Searches for the particle system once and remembers a miss too, so on an object without one Show
// and Hide do nothing and cost no further search.
platform::render::ParticleSystem* QTEMagicStartPointEffect::Effect() {
    if (!m_looked) {
        m_looked = true;
        m_effect = platform::Ref<platform::render::ParticleSystem>(
            GetGameObject().GetComponent<platform::render::ParticleSystem>());
    }
    return m_effect.Get();
}

void QTEMagicStartPointEffect::Show() {
    if (auto* effect = Effect(); effect && !effect->IsPlaying()) effect->Play();
}

void QTEMagicStartPointEffect::Hide() {
    if (auto* effect = Effect(); effect && effect->IsPlaying()) effect->Stop();
}

// Reads the cached reference without searching, so it is false until Awake, Show or Hide has
// looked.
bool QTEMagicStartPointEffect::IsShown() const { return m_effect && m_effect->IsPlaying(); }

void QTEMagicStartPointEffect::SetPosition(const glm::vec3& local) { GetTransform().SetLocalPosition(local); }

}  // namespace game
