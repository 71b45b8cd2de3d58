#include "ui/TRUIAnnounce.h"

#include "gamescreen/GameUIManager.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "ui/UIManager.h"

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
    if (PushedBy<GameUIManager>())
        GameUIManager::HideAnnounce(Order());
    else if (PushedBy<UIManager>())
        UIManager::HideAnnounce(Order());
    TRUIBase::OnFinal();
    platform::scene::Destroy(GetGameObject());
}

}  // namespace game
