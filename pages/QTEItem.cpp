/*
 * Gives a QTE its parameter record and delivers its outcome. InitComponent takes the record from
 * the page data; OnAction later waits, plays the result sound, then runs the record's success or
 * failure callback and last the caller's own. IsAutoPlayed and QueueAutoTap let an item play
 * itself through queued input.
 */
#include "pages/QTEItem.h"

#include <utility>

#include "base/AudioManager.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "pages/PageData.h"
#include "platform/loop/Input.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

void QTEItem::Describe(platform::scene::Schema<QTEItem>& s) {
    s.Asset("seSuccess", &QTEItem::seSuccess);
    s.Asset("seFailed", &QTEItem::seFailed);
}

void QTEItem::Init() {
    TRUIBase::Init();
    Remap();
    InitComponent();
}

void QTEItem::InitComponent() {
    // Without a PARAM entry param is left as it was; OnAction then still plays the sound and runs
    // cb.
    if (!data || !data->contains(PARAM)) return;
    param = PageData::Get<std::shared_ptr<QTEParam>>(data, PARAM, nullptr);
}

void QTEItem::OnAction(bool isSuccess, float seconds, std::function<void()> cb) {
    // The first outcome wins: a later call is dropped along with its cb, even while the delay is
    // still running.
    if (actionStarted) return;
    actionStarted = true;
    StartRoutine(CoDelayAction(seconds, [this, isSuccess, cb = std::move(cb)] {
        PlayResultSe(isSuccess);
        // The record may go with the item once its callback runs; keep it for the call.
        const std::shared_ptr<QTEParam> record = param;
        if (record) {
            const auto& outcome = isSuccess ? record->CbSuccess : record->CbFailed;
            if (outcome) outcome();
        }
        if (cb) cb();
    }));
}

Routine QTEItem::CoDelayAction(float seconds, std::function<void()> action) {
    co_yield Wait::Seconds(seconds);
    if (action) action();
}

bool QTEItem::IsAutoPlayed() {
    const RunningStory* story = RunningStory::Current();
    const CommandThread* runner = story ? story->ActiveRunner() : nullptr;
    return runner && runner->AutoPlayMode() == AutoMode::AUTO_DEBUG;
}

void QTEItem::QueueAutoTap(glm::vec2 screen) {
    using platform::loop::Input;
    using platform::loop::InputEvent;
    // Press and release are queued as separate frames, so the touch is seen held before it ends.
    Input::QueueFrame({InputEvent::Down(0, screen)});
    Input::QueueFrame({InputEvent::Up(0, screen)});
}

void QTEItem::PlayResultSe(bool isSuccess) {
    const auto& clip = isSuccess ? seSuccess : seFailed;
    if (clip) AudioManager::Play(clip, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

}  // namespace game
