/*
 * Counts the time a banner has been shown and closes it through StartOut, which leads by way of
 * Hide to OnFinal, where the banner reports, runs its callbacks and is destroyed.
 */
#include "ui/TRUIAnnounce.h"

#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "ui/IModalHost.h"

namespace game {

void TRUIAnnounce::Describe(platform::scene::Schema<TRUIAnnounce>& s) {
    s.Field("m_lifeTime", &TRUIAnnounce::m_lifeTime);
    s.Method("StartOut", &TRUIAnnounce::StartOut);
}

void TRUIAnnounce::Update() {
    m_elapsedTime += platform::loop::Time::DeltaTime();
    if (m_lifeTime > 0 && m_elapsedTime > m_lifeTime) StartOut();
}

void TRUIAnnounce::StartOut() { Hide(); }

void TRUIAnnounce::OnFinal() {
    // The host hears of the closing before the callbacks run, and the destroy comes last because
    // the steps before it still use this object.
    if (IModalHost* host = PushedBy<IModalHost>()) host->OnAnnounceClosed(Order());
    TRUIBase::OnFinal();
    platform::scene::Destroy(GetGameObject());
}

}  // namespace game
