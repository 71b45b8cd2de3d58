// QTEItem: the base of the QTE items a QTE page creates. Init takes the page's QTEParam from
// "Param"; an item ends exactly once through OnAction, which waits (CoDelayAction, which a kind
// may lengthen), plays the success or failure clip and calls the record's outcome callback.
// The items write the server-log figures of their kind no later than OnFinal and never the
// outcome flag, which is the page's.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "pages/QTEItemParams.h"
#include "platform/audio/AudioClip.h"
#include "platform/routine/Routine.h"
#include "ui/TRUIBase.h"

namespace game {

class QTEItem : public TRUIBase {
    PF_COMPONENT(QTEItem, TRUIBase)
public:
    static constexpr const char* PARAM = "Param";
    static void Describe(platform::scene::Schema<QTEItem>& s);

    std::shared_ptr<platform::audio::AudioClip> seSuccess;
    std::shared_ptr<platform::audio::AudioClip> seFailed;

    // TRUIBase::Init, Remap, InitComponent.
    void Init() override;
    // Takes "Param" as a QTEParam (null when it holds another type); a missing key leaves it.
    virtual void InitComponent();

    // The first call waits `seconds` (CoDelayAction), then plays the outcome's clip, calls
    // CbSuccess or CbFailed and then cb; later calls do nothing.
    void OnAction(bool isSuccess, float seconds, std::function<void()> cb);
    // Waits `seconds` of game time, then calls action.
    virtual platform::routine::Routine CoDelayAction(float seconds, std::function<void()> action);
    // seSuccess or seFailed on "ui_se" (ADD, SFX, no fade); nothing without the clip.
    void PlayResultSe(bool isSuccess);

    // The desktop's --auto run (the running chapter's debug auto mode): the items play
    // themselves through injected touches, as a player would.
    static bool IsAutoPlayed();
    // A tap of the first finger at the screen point (pixels), pressed on the next frame and
    // lifted on the one after.
    static void QueueAutoTap(glm::vec2 screen);

    const std::shared_ptr<QTEParam>& Param() const { return param; }
    bool ActionStarted() const { return actionStarted; }

protected:
    std::shared_ptr<QTEParam> param;
    bool actionStarted = false;
};

}  // namespace game
