/*
 * Runs a quick-time event in which a number of taps must be reached, alone or together with a
 * partner over a realtime session. Init chooses the mode and resets the counts, a countdown leads
 * to play, and taps lower currentTargetCount until it is used up or the time ends. FinishExec and
 * FinishRoutine then settle and show the result, and OnFinal releases the timer and fills the
 * server log. The sync state steers all of this: in group play it sits on the local
 * RealtimePlayer, and the devices wait for each other by comparing states.
 */
#include "pages/QTEBarrageItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "pages/GameEventTimer.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Canvas.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

QTEBarrageItem::QTEBarrageItem() = default;
QTEBarrageItem::~QTEBarrageItem() = default;

// The scene references are tested before they are used in play, and Play skips a sound that is not
// set, so a template may leave some of them out.
void QTEBarrageItem::Describe(platform::scene::Schema<QTEBarrageItem>& s) {
    s.Ref("touchArea", &QTEBarrageItem::touchArea);
    s.Ref("CountDownObject", &QTEBarrageItem::CountDownObject);
    s.Asset("ImageCount1", &QTEBarrageItem::ImageCount1);
    s.Asset("ImageCount2", &QTEBarrageItem::ImageCount2);
    s.Asset("ImageCount3", &QTEBarrageItem::ImageCount3);
    s.Ref("hpGauge", &QTEBarrageItem::hpGauge);
    s.Ref("hitEffectTemplate", &QTEBarrageItem::hitEffectTemplate);
    s.Ref("selfCountText", &QTEBarrageItem::selfCountText);
    s.Ref("partnerCountText", &QTEBarrageItem::partnerCountText);
    s.Asset("seAttack", &QTEBarrageItem::seAttack);
    s.Asset("seFinish", &QTEBarrageItem::seFinish);
    s.Asset("seTimeout", &QTEBarrageItem::seTimeout);
}

// The playback's client comes first, even when it is null; the group manager is asked only when
// there is no playback, and only while it is connected. Callers must expect null.
RealtimeSession* QTEBarrageItem::Session() const {
    if (param && param->Playback) return param->Playback->Client();
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    return group && group->IsConnected() ? group->Client() : nullptr;
}

// isConnected is decided once in Init and gates every session access here. While it is false this
// returns null, and the getters and setters below work on the local fields alone.
RealtimePlayer* QTEBarrageItem::LocalPlayer() const {
    RealtimeSession* session = isConnected ? Session() : nullptr;
    return session ? session->GetLocalPlayer() : nullptr;
}

// Looked up by nickname on each call instead of keeping a pointer, as the partner can leave the
// room during play. Callers must handle null.
RealtimePlayer* QTEBarrageItem::PartnerPlayer() const {
    RealtimeSession* session = isConnected ? Session() : nullptr;
    RealtimeRoom* room = session ? session->Room() : nullptr;
    if (!room) return nullptr;
    return partnerNickName.empty() ? nullptr : room->FindPlayer(partnerNickName);
}

// The session's player has priority over the local field, because the state can also change there:
// UpdateGroup reacts to states such as WaitForSelfReconnect that no method here sets.
QTESyncState QTEBarrageItem::State() const {
    const RealtimePlayer* local = LocalPlayer();
    return local ? local->QTESyncState() : currentState;
}

QTEResultState QTEBarrageItem::Result() const {
    const RealtimePlayer* local = LocalPlayer();
    return local ? local->QTEBarrageResult() : successState;
}

std::int32_t QTEBarrageItem::TapCount() const {
    const RealtimePlayer* local = LocalPlayer();
    return local ? local->QTEBarrageCount() : tapCountSelf;
}

// Limits the partner's count to 0..target, so a wrong value from the network cannot make
// UpdateGroup loop for long or upset the result. With a target of 30, a count of 45 is taken as 30
// and -2 as 0.
std::int32_t QTEBarrageItem::PartnerTapCount() const {
    const RealtimePlayer* partner = PartnerPlayer();
    if (!partner) return 0;
    const std::int32_t target = param ? std::max(param->TargetCount, 0) : 0;
    const std::int32_t count = partner->QTEBarrageCount();
    if (count >= 0 && count <= target) return count;
    // A count no partner can reach: taken as the nearest bound, logged once per value.
    if (count != loggedPartnerCount) {
        loggedPartnerCount = count;
        Log::Warning("QTEBarrage: the partner's tap count {} is outside 0..{}; taken as {}", count, target,
                     std::clamp(count, 0, target));
    }
    return std::clamp(count, 0, target);
}

TRUIBase* QTEBarrageItem::WaitingModal() const { return waitingModal.Get(); }

// Runs at the first setup and again when ShowNetworkErrorDialog restarts the event. The waiting
// modal and the effect pool are therefore reused when they exist, and networkErrorCount and
// timerStartCount are left alone so that they span the restart.
void QTEBarrageItem::Init() {
    QTEItem::Init();
    RealtimeSession* session = Session();
    // Must be settled before the calls below: ShowWaitingModal does nothing while it is false, and
    // SetTapCount and SetSyncState reach the session's player only when it is true.
    isConnected = session && session->State() != RealtimeClientState::Idle && session->GetLocalPlayer();
    partnerNickName.clear();
    if (isConnected) {
        for (const auto& player : session->Room()->Players)
            if (!player->IsLocal) {
                partnerNickName = player->NickName;
                break;
            }
        if (partnerNickName.empty()) Log::Warning("QTEBarrage: group play without the partner in the room");
    }
    ShowWaitingModal();
    if (!hitEffectPool) hitEffectPool = std::make_unique<QTEHitEffectPool>(HitEffectPoolCount, hitEffectTemplate.Get());
    const std::int32_t target = param ? std::max(param->TargetCount, 0) : 0;
    SetTapCount(0);
    currentTargetCount = target;
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Setup(target, target);
    OnOpen();
}

void QTEBarrageItem::OnOpen() {
    QTEItem::OnOpen();
    SetSyncState(QTESyncState::Init);
    // In group play the countdown starts only after every player has published Init, so that both
    // devices count down at about the same time.
    if (isConnected) {
        const platform::Ref<QTEBarrageItem> self(this);
        StartRoutine(WaitSyncState(QTESyncState::Init, [self] {
            if (QTEBarrageItem* item = self.Get()) item->StartRoutine(item->ShowCountDown());
        }));
    } else {
        StartRoutine(ShowCountDown());
    }
}

// A meeting point: waits until all players in the room show exactly this state, then runs cb. A
// missing session or room counts as not there yet. Alone, cb runs without any wait. The parameters
// are taken by value because the coroutine goes on after the caller's own objects are gone.
Routine QTEBarrageItem::WaitSyncState(QTESyncState state, std::function<void()> cb) {
    if (isConnected) {
        for (;;) {
            RealtimeSession* session = Session();
            const RealtimeRoom* room = session ? session->Room() : nullptr;
            if (room && room->AllPlayers([state](const RealtimePlayer& p) { return p.QTESyncState() == state; }))
                break;
            co_yield Wait::NextFrame();
        }
        // This device keeps its state a little longer, so the other one has time to see the match
        // before cb moves on to another state.
        co_yield Wait::Seconds(SyncDelaySeconds);
    }
    if (cb) cb();
}

void QTEBarrageItem::ShowWaitingModal() {
    // At most one modal is open at a time: several steps ask for it in a row, and HideWaitingModal
    // clears the reference so that it can be shown again.
    if (!isConnected || waitingModal) return;
    waitingModal = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(false, WaitingVisibility::None));
}

void QTEBarrageItem::HideWaitingModal() {
    if (TRUIBase* modal = waitingModal.Get()) modal->Hide();
    waitingModal = nullptr;
}

int QTEBarrageItem::CountDownDigit() const {
    return CountDownObject && CountDownObject->GetGameObject().ActiveSelf() ? countDownDigit : 0;
}

// Shows 3, 2, 1 and then starts play. The waiting modal stays up until this point, and everything
// that belongs to play is hidden first, which matters on a restart, when the gauge and the timer
// may still be showing.
Routine QTEBarrageItem::ShowCountDown() {
    co_yield Wait::NextFrame();
    HideWaitingModal();
    if (param && param->TimeLimit > 0) HideEventTimer();
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Show(false);
    if (selfCountText) selfCountText->Show(false);
    if (partnerCountText) partnerCountText->Show(false);
    if (CountDownObject) {
        CountDownObject->SetSprite(ImageCount3);
        CountDownObject->GetGameObject().SetActive(true);
    }
    float timer = CountDownSeconds;
    countDownDigit = 3;
    SetSyncState(QTESyncState::CountDown);
    while (timer >= 0) {
        timer -= platform::loop::Time::DeltaTime();
        // Rounded up, so 2.4 seconds left shows 3 and exactly 2.0 shows 2. The sprite is changed
        // only when the digit changes.
        const int digit = static_cast<int>(std::ceil(timer));
        if (digit != countDownDigit) {
            countDownDigit = digit;
            const std::shared_ptr<platform::render::Sprite>* sprites[] = {&ImageCount1, &ImageCount2, &ImageCount3};
            // The last pass can give digit 0 or less, which has no sprite; the range test keeps
            // the index within the array, and the image of 1 stays until the object is hidden.
            if (digit >= 1 && digit <= 3 && CountDownObject) CountDownObject->SetSprite(*sprites[digit - 1]);
        }
        co_yield Wait::NextFrame();
    }
    if (CountDownObject) CountDownObject->GetGameObject().SetActive(false);
    countDownDigit = 0;
    OnCountDownComplete();
}

// Null when there is no current event timer, so each caller tests it.
CryptoTimerItem* QTEBarrageItem::Countdown() const {
    GameEventTimer* timer = GameEventTimer::Current();
    return timer ? timer->Countdown() : nullptr;
}

void QTEBarrageItem::HideEventTimer() {
    if (GameEventTimer* timer = GameEventTimer::Current()) timer->Hide();
}

void QTEBarrageItem::OnCountDownComplete() {
    // Set first, because OnTouch, CheckCleared and the automatic taps do nothing in another state.
    SetSyncState(QTESyncState::Play);
    if (param && param->TimeLimit > 0) {
        GameEventTimer* timer = GameEventTimer::Current();
        CryptoTimerItem* countdown = Countdown();
        if (timer && countdown) {
            timer->Open();
            timer->SetupForChoiceSelect();
            // The handler is added at the first start only. After a restart it is still attached,
            // and a second one would call OnTimeIsUp twice. The id is kept for its removal in
            // OnFinal.
            if (timerStartCount == 0) {
                const platform::Ref<QTEBarrageItem> self(this);
                timeUpHandler = countdown->OnTimeIsUp.Add([self] {
                    if (QTEBarrageItem* item = self.Get()) item->OnTimeIsUp();
                });
                timeUpAdded = true;
            }
            countdown->StartTimer(param->TimeLimit, false, true);
            ++timerStartCount;
        } else {
            // Play goes on without a limit in this case and ends by taps alone.
            Log::Error("QTEBarrage: there is no event countdown; the {} s limit is not kept", param->TimeLimit);
        }
    }
    if (QTETouchAreaItem* area = touchArea.Get())
        area->OnTouch = [self = platform::Ref<QTEBarrageItem>(this)] {
            if (self) self->OnTouch();
        };
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->Show(true);
    // Fills the texts with the current counts in the plain colour. It also shows them, so they are
    // hidden again straight after.
    ShowResultCount(false);
    if (selfCountText) selfCountText->Show(false);
    if (partnerCountText) partnerCountText->Show(false);
}

// One tap takes 1 from currentTargetCount and adds 1 to the own count. The two must change
// together, because UpdateGroup finds the partner's new taps from their sum.
void QTEBarrageItem::OnTouch() {
    if (State() != QTESyncState::Play) return;
    --currentTargetCount;
    SetTapCount(TapCount() + 1);
    if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->SetValue(currentTargetCount);
    if (touchArea) ShowAttackEffect(TouchToWorldPoint(touchArea->TouchPosition), true);
    CheckCleared();
}

void QTEBarrageItem::Update() {
    if (isConnected) UpdateGroup();
    UpdateAutoPlay();
}

// Stops the time without hiding the display, for the moments when the connection is being
// repaired.
void QTEBarrageItem::StopCountdown() {
    if (param && param->TimeLimit >= 1)
        if (CryptoTimerItem* countdown = Countdown()) countdown->StopTimer();
}

// The group half of Update. The state is read once at the top, so a change made during the pass is
// acted on in the next frame.
void QTEBarrageItem::UpdateGroup() {
    const RealtimePlayer* partner = PartnerPlayer();
    const QTESyncState state = State();
    if ((state == QTESyncState::Play || state == QTESyncState::SyncResult) && partner &&
        partner->QTESyncState() == QTESyncState::WaitForSyncData) {
        // The partner has started the error handling; this device joins it.
        SetSyncState(QTESyncState::SyncData);
        return;
    }
    if (state == QTESyncState::Play) {
        const std::int32_t target = param ? std::max(param->TargetCount, 0) : 0;
        // The partner's taps the gauge does not show yet.
        int fresh = currentTargetCount + PartnerTapCount() + TapCount() - target;
        bool first = true;
        auto& random = platform::Random::Shared();
        const float width = static_cast<float>(platform::loop::Screen::Width());
        const float height = static_cast<float>(platform::loop::Screen::Height());
        for (; fresh >= 1; --fresh) {
            // No touch position of the partner is read, so the effects appear at random places
            // that keep a tenth of the screen free at each edge. Only the first of a batch has a
            // sound.
            const glm::vec2 screen{random.Range(0.1f, 0.9f) * width, random.Range(0.1f, 0.9f) * height};
            ShowAttackEffect(TouchToWorldPoint(screen), first);
            first = false;
            --currentTargetCount;
            if (QTEGaugeBar* gauge = hpGauge.Get()) gauge->SetValue(currentTargetCount);
        }
        CheckCleared();
    }
    // This state lasts for one pass: it moves on to WaitForPartnerReconnect at once, so the wait
    // time is set and the modal requested only once for each loss.
    if (state == QTESyncState::StartWaitForPartnerReconnect) {
        StopCountdown();
        SetSyncState(QTESyncState::WaitForPartnerReconnect);
        partnerWaitTimer = PartnerWaitSeconds;
        // The test for a time above zero keeps the question from opening again each frame. Once
        // the time has run out it stays out until the second callback sets it anew for another
        // wait.
        ShowWaitingModal();
    } else if (state == QTESyncState::WaitForPartnerReconnect && partnerWaitTimer > 0) {
        partnerWaitTimer -= platform::loop::Time::DeltaTime();
        if (partnerWaitTimer <= 0) {
            Log::Info("QTEBarrage: the partner has been away {} s; asking whether to leave the story",
                      PartnerWaitSeconds);
            const platform::Ref<QTEBarrageItem> self(this);
            ModalFacade::ShowMessageModal(
                MasterDataManager::Localised("GSD24_SESSION_ALERT1_DESC"), MasterDataManager::Localised("GSD24_SESSION_ALERT1_TITLE"),
                [] {
                    if (auto end = GroupPlayHooks::EndMatching)
                        end(false);
                    else
                        Log::Warning("QTEBarrage: nothing ends the story here");
                },
                [self] {
                    if (QTEBarrageItem* item = self.Get()) item->partnerWaitTimer = PartnerWaitSeconds;
                },
                false);
        }
    }
    if (state == QTESyncState::WaitForSelfReconnect) StopCountdown();
    if (state == QTESyncState::SyncData) {
        ShowWaitingModal();
        StopCountdown();
        // Leaving SyncData in the same pass makes each connection error count once. The partner's
        // device sees WaitForSyncData, enters SyncData itself and arrives at the same meeting
        // point.
        SetSyncState(QTESyncState::WaitForSyncData);
        ++networkErrorCount;
        const platform::Ref<QTEBarrageItem> self(this);
        StartRoutine(WaitSyncState(QTESyncState::WaitForSyncData, [self] {
            if (QTEBarrageItem* item = self.Get()) item->ShowNetworkErrorDialog();
        }));
    }
}

void QTEBarrageItem::ShowNetworkErrorDialog() {
    if (param && param->TimeLimit >= 1) HideEventTimer();
    // The first error gives a new try; from the second on the event ends as failed.
    const bool restart = networkErrorCount <= 1;
    Log::Info("QTEBarrage: connection error {}; the QTE {}", networkErrorCount,
              restart ? "restarts" : "ends as failed");
    const platform::Ref<QTEBarrageItem> self(this);
    ModalFacade::ShowMessageModal(
        MasterDataManager::Localised(restart ? "QTE_BARRAGE_ERR_1" : "QTE_BARRAGE_ERR_2"), std::string(),
        [self, restart] {
            QTEBarrageItem* item = self.Get();
            if (!item) return;
            const QTESyncState next = restart ? QTESyncState::Restart : QTESyncState::NetworkErrorFail;
            item->SetSyncState(next);
            // Both devices have to confirm and reach the same next state before either goes on, so
            // that neither restarts or ends alone.
            item->StartRoutine(item->WaitSyncState(next, [self, restart] {
                QTEBarrageItem* again = self.Get();
                if (!again) return;
                if (restart)
                    again->Init();
                else
                    again->OnTimeIsUp();
            }));
        },
        {}, false);
}

// Queues a tap every 0.12 seconds of play when the event is played automatically. While input is
// still queued the tap is held back and the elapsed time is kept, so it follows as soon as the
// queue is empty.
void QTEBarrageItem::UpdateAutoPlay() {
    constexpr float AutoTapInterval = 0.12f;
    if (State() != QTESyncState::Play || !IsAutoPlayed()) return;
    autoTapSeconds += platform::loop::Time::DeltaTime();
    if (autoTapSeconds < AutoTapInterval || platform::loop::Input::HasQueuedFrames()) return;
    autoTapSeconds = 0;
    // A small ring of places around the centre of the screen, as a thumb would land.
    const glm::vec2 centre{platform::loop::Screen::Width() * 0.5f, platform::loop::Screen::Height() * 0.45f};
    // Each tap turns 2.4 radians further on a circle of radius 120. On a 1000 by 2000 screen the
    // centre is (500, 900) and the first tap falls on (620, 900).
    const float angle = static_cast<float>(autoTaps++) * 2.4f;
    QueueAutoTap(centre + glm::vec2{std::cos(angle), std::sin(angle)} * 120.0f);
}

glm::vec3 QTEBarrageItem::TouchToWorldPoint(glm::vec2 screen) const {
    // The UI camera's view of the point: where it meets the plane of this item's canvas.
    glm::vec3 world{screen, 0};
    auto* canvas = GetGameObject().GetComponentInParent<platform::ui::Canvas>();
    const platform::scene::RectTransform* rect = GetTransform().AsRect();
    if (canvas && rect) canvas->RootCanvas().ScreenToWorldOnPlane(screen, *rect, world);
    return world;
}

// The sound comes before the limit of effects in a frame is checked, so a tap is still heard when
// its effect is left out.
void QTEBarrageItem::ShowAttackEffect(glm::vec3 point, bool withSound) {
    if (withSound) Play(seAttack);
    const int frame = platform::loop::Time::FrameCount();
    if (frame != effectFrame) {
        effectFrame = frame;
        effectsThisFrame = 0;
    }
    if (effectsThisFrame >= MaxEffectsPerFrame || !hitEffectPool || !hitEffectTemplate) return;
    ++effectsThisFrame;
    QTEHitEffect* effect = hitEffectPool->RentEffect();
    if (!effect) return;
    QTEHitEffectPool* pool = hitEffectPool.get();
    // The pool is held by a bare pointer and belongs to this item, so the owner is tested before
    // the pool is touched.
    effect->OnComplete = [pool, self = platform::Ref<QTEHitEffect>(effect), owner = platform::Ref<QTEBarrageItem>(this)] {
        if (owner && self) pool->ReturnEffect(self.Get());
    };
    effect->SetupAndShow(point.x, point.y, hitEffectTemplate->GetTransform().Position().z);
}

void QTEBarrageItem::CheckCleared() {
    // Called after each tap and on each group frame in play; it does nothing until the remaining
    // count drops below 1. The countdown is then stopped so that the time cannot run out while the
    // result is being settled.
    if (State() != QTESyncState::Play || currentTargetCount >= 1) return;
    if (param && param->TimeLimit > 0)
        if (CryptoTimerItem* countdown = Countdown()) countdown->StopTimer();
    SetResultState(IsTargetReached() ? QTEResultState::Success : QTEResultState::Failed);
    FinishExec(true, false);
}

bool QTEBarrageItem::IsTargetReached() const { return TapCount() + PartnerTapCount() >= currentTargetCount; }

void QTEBarrageItem::OnTimeIsUp() {
    if (State() == QTESyncState::SyncResult || State() == QTESyncState::End) return;
    // The result has to be written before FinishExec publishes SyncResult, since a device that is
    // not the host reads the host's result as soon as both show that state.
    SetResultState(QTEResultState::Failed);
    FinishExec(true, true);
}

void QTEBarrageItem::FinishExec(bool showResultCount, bool isTimeout) {
    // The state itself is the guard against finishing twice. Leaving Play also ends the counting
    // of taps.
    if (State() == QTESyncState::SyncResult) return;
    SetSyncState(QTESyncState::SyncResult);
    ShowWaitingModal();
    StartRoutine(FinishRoutine(showResultCount, isTimeout));
}

// Passes two meeting points: after SyncResult the host's result can be read, and after Result both
// counts are final and can be shown.
Routine QTEBarrageItem::FinishRoutine(bool showResultCount, bool isTimeout) {
    // Alone, both devices' meeting points are passed at once.
    co_yield Wait::For(WaitSyncState(QTESyncState::SyncResult, nullptr));
    const GroupScenarioPlaybackController* playback = param ? param->Playback.Get() : nullptr;
    const bool isHost = playback ? playback->IsClientHost() : GroupScenarioManager::Instance() &&
                                                                  GroupScenarioManager::Instance()->IsHost();
    if (isConnected && !isHost) {
        // The host decides for both; after a shared success the two counts add up to the target.
        if (const RealtimePlayer* host = PartnerPlayer()) {
            SetResultState(host->QTEBarrageResult());
            if (host->QTEBarrageResult() == QTEResultState::Success)
                SetTapCount((param ? param->TargetCount : 0) - PartnerTapCount());
        }
    }
    SetSyncState(QTESyncState::Result);
    co_yield Wait::For(WaitSyncState(QTESyncState::Result, nullptr));
    HideWaitingModal();
    if (showResultCount) ShowResultCount(!isTimeout);
    Play(isTimeout ? seTimeout : seFinish);
    const platform::Ref<QTEBarrageItem> self(this);
    // End is set only when OnAction calls back, not when the result appears.
    OnAction(Result() == QTEResultState::Success, 1.5f, [self] {
        if (QTEBarrageItem* item = self.Get()) item->SetSyncState(QTESyncState::End);
    });
}

// With highlight on, the higher count is coloured and a tie colours both: 15 and 15 light up
// together, 12 and 18 only the partner's. Alone, the own count is coloured whenever highlight is
// on, and the partner's text is left as it is.
void QTEBarrageItem::ShowResultCount(bool highlight) {
    const std::int32_t own = TapCount();
    const std::int32_t partner = PartnerTapCount();
    if (QTEPlayerCountText* self = selfCountText.Get()) {
        self->SetCount(own);
        self->ChangeColor(highlight && (!isConnected || own >= partner));
        self->Show(true);
    }
    if (QTEPlayerCountText* other = partnerCountText.Get(); other && isConnected) {
        other->SetCount(partner);
        other->ChangeColor(highlight && partner >= own);
        other->Show(true);
    }
}

// This and the two setters below write the local field and, in group play, the session's player.
// The field serves solo play and stays readable when the session is gone; the player's value is
// what the other device compares.
void QTEBarrageItem::SetSyncState(QTESyncState state) {
    currentState = state;
    if (RealtimePlayer* local = LocalPlayer()) local->SetQTESyncState(state);
}
void QTEBarrageItem::SetTapCount(std::int32_t count) {
    tapCountSelf = count;
    if (RealtimePlayer* local = LocalPlayer()) local->SetQTEBarrageCount(count);
}
void QTEBarrageItem::SetResultState(QTEResultState state) {
    successState = state;
    if (RealtimePlayer* local = LocalPlayer()) local->SetQTEBarrageResult(state);
}

void QTEBarrageItem::Play(const std::shared_ptr<platform::audio::AudioClip>& clip) {
    if (clip) AudioManager::Play(clip, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

void QTEBarrageItem::OnFinal() {
    const std::int32_t limit = param ? param->TimeLimit : 0;
    float remaining = 0;
    if (limit >= 1) {
        if (CryptoTimerItem* countdown = Countdown()) {
            // Read before the timer is hidden. It stays 0 when there is no countdown.
            remaining = countdown->GetRemainSec();
            // The event timer is shared through GameEventTimer::Current, so a handler left behind
            // would still be called for a later countdown.
            if (timeUpAdded) countdown->OnTimeIsUp.Remove(timeUpHandler);
        }
        timeUpAdded = false;
        HideEventTimer();
    }
    if (limit >= 1) {
        // Rounded up and kept within the limit: 4.2 seconds left of 10 is logged as 5.
        const int left = std::clamp(static_cast<int>(std::ceil(remaining)), 0, limit);
        ServerLogContext::QteRemainTime = std::to_string(left);
        ServerLogContext::QteLimitTime = std::to_string(limit);
    } else {
        // Emptied so that the times of an earlier event are not logged for one without a limit.
        ServerLogContext::QteRemainTime.clear();
        ServerLogContext::QteLimitTime.clear();
    }
    ServerLogContext::RequiredTapNum = param ? param->TargetCount : 0;
    ServerLogContext::TapNum = TapCount();
    // Alone this is 0, which makes the total equal to the own taps.
    ServerLogContext::MemberTapNum = isConnected ? PartnerTapCount() : 0;
    ServerLogContext::TotalTapNum = ServerLogContext::TapNum + ServerLogContext::MemberTapNum;
    HideWaitingModal();
    QTEItem::OnFinal();
}

}  // namespace game
