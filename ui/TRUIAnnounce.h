// TRUIAnnounce: a timed banner on an announce layer. It closes by itself on the first frame
// its shown time is above m_lifeTime, tells the manager that queued it, and is destroyed.
#pragma once

#include "ui/TRUIBase.h"

namespace game {

class TRUIAnnounce : public TRUIBase {
    PF_COMPONENT(TRUIAnnounce, TRUIBase)
public:
    static void Describe(platform::scene::Schema<TRUIAnnounce>& s);

    float m_lifeTime = 3;     // seconds; 0 or less: never closes by itself
    float m_elapsedTime = 0;  // seconds shown; Initialize does not reset it

    void Update() override;
    // Tells the queueing manager, the callbacks, then destroys the object.
    void OnFinal() override;
    // Closing at the end of the life time: Hide.
    virtual void StartOut();
};

}  // namespace game
