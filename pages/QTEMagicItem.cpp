/*
 * Drives the trace QTE as a chain of states: start, stage setup, guide, trace, then setup again
 * for another stage or the end. Update runs the current state, while touches, trigger events and
 * the countdown arrive through callbacks whose results the trace state's Execute judges.
 * stageIndex picks the stage's points and canvas object, so a stage is cleaned up before the index
 * changes. Two static maps, shared by the items, record which item shows which canvas object.
 */
#include "pages/QTEMagicItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "base/AudioManager.h"
#include "base/EditorInteractManager.h"
#include "base/ServerLogContext.h"
#include "canvas/CanvasManager.h"
#include "pages/GameEventTimer.h"
#include "pages/QTEMagicScreen.h"
#include "pages/QTETouchAreaItem.h"
#include "platform/boot/Engine.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Clone.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::scene::GameObject;

PF_STATIC_RESET(QTEMagicItem_BgMaps, [] {
    // The maps live for the whole run of the program; tests start each from empty.
    QTEMagicItem::ResetSharedMaps();
});

void QTEMagicItem::ResetSharedMaps() {
    bgOwnerByName.clear();
    bgNameByOwner.clear();
}

void QTEMagicItem::Describe(platform::scene::Schema<QTEMagicItem>& s) {
    s.Ref("touchArea", &QTEMagicItem::touchArea)
        .Asset("seMagicSuccess", &QTEMagicItem::seMagicSuccess)
        .Asset("seMagicFail", &QTEMagicItem::seMagicFail)
        .Asset("seTimeout", &QTEMagicItem::seTimeout)
        .Ref("pointTemplate", &QTEMagicItem::pointTemplate)
        .Ref("touchEffect", &QTEMagicItem::touchEffect)
        .Ref("guideEffect", &QTEMagicItem::guideEffect)
        .Ref("touchColParent", &QTEMagicItem::touchColParent)
        .Ref("startPointEffect", &QTEMagicItem::startPointEffect)
        .Field("colWidth", &QTEMagicItem::colWidth)
        .Ref("lineRendererTemplate", &QTEMagicItem::lineRendererTemplate)
        .Field("lineWidth", &QTEMagicItem::lineWidth);
}

// ---- The item

void QTEMagicItem::Init() {
    // The base call fills param, and OnOpen at the end reads it and enters the first state, so the
    // state machine and the line origin have to be ready in between.
    QTEItem::Init();
    stateMachine = std::make_unique<StateMachine<QTEMagicItem>>(*this);
    if (lineRendererTemplate) {
        // The line template's world placement follows the root canvas's layout, which is brought
        // up to date only when the UI is drawn or raycast: the item may open before either has
        // happened this frame (or at all), so the roots are laid out before it is read.
        platform::ui::Canvas::UpdateAllRootLayouts();
        const glm::vec3 at = lineRendererTemplate->GetTransform().Position();
        const QTEMagicScreen* screen = QTEMagicScreen::Current();
        // Stage points are placed relative to this position, which is read once here; without a
        // screen the world position is used unchanged.
        lineOrigin = screen ? screen->WorldToScreen(at) : at;
    }
    if (guideEffect) guideEffect->SetActive(false);
    OnOpen();
}

void QTEMagicItem::OnOpen() {
    QTEItem::OnOpen();
    if (!MagicParam() || MagicParam()->Datas.empty())
        Log::Error("QTEMagicItem: the QTE has no stages; it ends when its time runs out");
    if (stateMachine) stateMachine->ChangeState(std::make_shared<QTEMagicStartState>());
}

// Drives the play machine alone; a preview machine gets its single update in ShowSettingData.
void QTEMagicItem::Update() {
    if (stateMachine) stateMachine->Update();
}

// Hides the canvas object just when this item is still its recorded owner. If item A showed "bg"
// and item B showed "bg" after it, the name maps to B, so destroying A drops A's entry and leaves
// the object on screen. The maps hold raw pointers, so the entries must not outlive the item.
void QTEMagicItem::OnDestroy() {
    const auto name = bgNameByOwner.find(this);
    if (name != bgNameByOwner.end()) {
        const auto owner = bgOwnerByName.find(name->second);
        if (owner != bgOwnerByName.end() && owner->second == this) {
            CanvasManager::ShowObject(name->second, false, std::nullopt);
            bgOwnerByName.erase(owner);
        }
        bgNameByOwner.erase(name);
    }
    QTEItem::OnDestroy();
}

// Null when there is no param and also when it is a plain QTEParam; the stage getters turn that
// into zero stages, no points and no object.
const QTEMagicParam* QTEMagicItem::MagicParam() const {
    return dynamic_cast<const QTEMagicParam*>(param.get());
}

// Raises a flag that the trace state's Execute acts on, so time that runs out during the flash
// between two stages takes effect in the next stage's trace.
void QTEMagicItem::OnTimeIsUp() {
    isTimeUp = true;
    PlayResultSe(seTimeout);
}

// Runs the setup state once on a machine of its own, so the play machine keeps its state, though
// stageIndex is shared. In preview mode the setup state goes no further, and the stage stays on
// display without guide or trace.
void QTEMagicItem::ShowSettingData(std::int32_t stage) {
    stageIndex = stage;
    previewMachine = std::make_unique<StateMachine<QTEMagicItem>>(*this);
    previewMachine->ChangeState(std::make_shared<QTEMagicStageSetupState>());
    previewMachine->Update();
}

void QTEMagicItem::OnEnterPoint(std::int32_t index) {
    Log::Info("OnEnterPoint: {}", index);
    if (onEnterPoint) onEnterPoint(index);
}

void QTEMagicItem::OnExitPoint(std::int32_t index) { Log::Info("OnExitPoint: {}", index); }

// Placement, attributes and flip come before ShowObject, so a newly added object appears in its
// final form. The two maps are written as a pair because OnDestroy goes from item to name and back
// to owner.
void QTEMagicItem::ShowBG(const MagicQteObject& object) {
    CanvasManager::AddObject(object.Name, object.Type);
    object.Placement.ApplyToCanvas(object.Name);
    for (const auto& [key, value] : object.Attributes) CanvasManager::SetObjectVar(object.Name, key, value);
    CanvasManager::SetFlip(object.Name, object.Flip);
    CanvasManager::ShowObject(object.Name, true, std::nullopt);
    bgOwnerByName[object.Name] = this;
    bgNameByOwner[this] = object.Name;
}

void QTEMagicItem::HideBG(const MagicQteObject& object) {
    CanvasManager::ShowObject(object.Name, false, std::nullopt);
    bgOwnerByName.erase(object.Name);
    bgNameByOwner.erase(this);
}

const QTEMagicItem* QTEMagicItem::BgOwnerOf(const std::string& name) {
    const auto it = bgOwnerByName.find(name);
    return it == bgOwnerByName.end() ? nullptr : it->second;
}

std::optional<std::string> QTEMagicItem::BgNameOf(const QTEMagicItem& item) {
    const auto it = bgNameByOwner.find(&item);
    if (it == bgNameByOwner.end()) return std::nullopt;
    return it->second;
}

bool QTEMagicItem::HasTimeLimit() const { return param && param->TimeLimit > 0; }

std::int32_t QTEMagicItem::StageCount() const {
    const QTEMagicParam* p = MagicParam();
    return p ? static_cast<std::int32_t>(p->Datas.size()) : 0;
}

std::vector<glm::vec2> QTEMagicItem::CurrentStagePoints() const {
    const QTEMagicParam* p = MagicParam();
    if (!p || stageIndex < 0 || stageIndex >= StageCount()) return {};
    return p->Datas[static_cast<std::size_t>(stageIndex)].Targets;
}

// The pointer leads into param's own data, so it holds only while Datas is left unchanged. Null
// means that the stage has no object or the index is out of range.
const MagicQteObject* QTEMagicItem::CurrentStageObject() const {
    const QTEMagicParam* p = MagicParam();
    if (!p || stageIndex < 0 || stageIndex >= StageCount()) return nullptr;
    const auto& object = p->Datas[static_cast<std::size_t>(stageIndex)].Object;
    return object ? &*object : nullptr;
}

// With three stages, index 1 gives 2 < 3 and play goes on; index 2 gives 3 < 3 and the QTE ends.
bool QTEMagicItem::HasNextStage() const { return stageIndex + 1 < StageCount(); }

glm::vec3 QTEMagicItem::ScreenToWorld(glm::vec2 screen) const {
    const QTEMagicScreen* s = QTEMagicScreen::Current();
    const glm::vec3 world = s ? s->ScreenToWorld(glm::vec3(screen, 0.0f)) : glm::vec3(screen, 0.0f);
    return {world.x, world.y, 0.0f};
}

// With a canvas scale of 0.5 and a line origin of (960, 540), point (200, 100) lands on pixel
// (1060, 590). Without a screen the scale is 1.
glm::vec2 QTEMagicItem::StagePointToScreen(glm::vec2 point) const {
    const QTEMagicScreen* s = QTEMagicScreen::Current();
    const float scale = s ? s->CanvasScale() : 1.0f;
    return {point.x * scale + lineOrigin.x, point.y * scale + lineOrigin.y};
}

glm::vec3 QTEMagicItem::StagePointToWorld(glm::vec2 point) const { return ScreenToWorld(StagePointToScreen(point)); }

void QTEMagicItem::QueueAutoTrace() const {
    using platform::loop::Input;
    using platform::loop::InputEvent;
    // The touch marker moves only when the trace state executes, so resting on a point gives the
    // marker and its trigger events time to catch up before the finger goes on.
    constexpr int RestFrames = 3;
    const std::vector<glm::vec2> points = CurrentStagePoints();
    if (points.empty()) return;
    glm::vec2 finger = StagePointToScreen(points.front());
    Input::QueueFrame({InputEvent::Down(0, finger)});
    for (int i = 0; i < RestFrames; ++i) Input::QueueFrame({InputEvent::Move(0, finger)});
    for (std::size_t k = 1; k < points.size(); ++k) {
        const glm::vec2 target = StagePointToScreen(points[k]);
        // Two points 50 pixels apart give steps at 20 and 40; the last 10 are within one step, so
        // the finger is then set exactly on the target. normalize is reached only with a distance
        // above 20, never with a zero vector.
        while (glm::distance(finger, target) > AutoTraceStep) {
            finger += glm::normalize(target - finger) * AutoTraceStep;
            Input::QueueFrame({InputEvent::Move(0, finger)});
        }
        finger = target;
        for (int i = 0; i < RestFrames; ++i) Input::QueueFrame({InputEvent::Move(0, finger)});
    }
    Input::QueueFrame({InputEvent::Up(0, finger)});
}

void QTEMagicItem::PlayResultSe(const std::shared_ptr<platform::audio::AudioClip>& clip) {
    if (clip) AudioManager::Play(clip, "ui_se", AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

// Points are numbered from 1, which leaves 0 to mean that no point is reached. A stage without
// points gets no markers or corridors, and the trace's finish test, 0 reached of 0, already holds.
void QTEMagicItem::InitStageData() {
    const std::vector<glm::vec2> points = CurrentStagePoints();
    if (points.empty() && stageIndex < StageCount())
        Log::Warning("QTEMagicItem: stage {} has no target points (no magic_qte_target_point line "
                     "with x, y and true); it counts as cleared at once",
                     stageIndex + 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        CreateTargetPoint(static_cast<std::int32_t>(i + 1), points[i]);
    if (startPointEffect) {
        if (!points.empty()) startPointEffect->SetPosition({points[0], 0.0f});
        startPointEffect->Hide();
    }
    CreateTouchAreaColliders();
}

void QTEMagicItem::CreateTargetPoint(std::int32_t index, glm::vec2 position) {
    if (!pointTemplate) {
        Log::Error("QTEMagicItem: the template has no pointTemplate; point {} is not placed", index);
        return;
    }
    auto made = platform::scene::CloneTree(*pointTemplate, pointTemplate->GetTransform().Parent());
    if (!made) {
        Log::Error("QTEMagicItem: point {} could not be made: {}", index, made.Message());
        return;
    }
    GameObject& point = **made;
    point.GetTransform().SetLocalPosition({position, pointTemplate->GetTransform().LocalPosition().z});
    auto* collider = point.GetComponent<QTEMagicPointCollider>();
    if (!collider) collider = &point.AddComponent<QTEMagicPointCollider>();
    collider->Index = index;
    // The callbacks hold a Ref and test it, so a trigger event that comes after the item is
    // destroyed is dropped.
    const Ref<QTEMagicItem> self(this);
    collider->OnEnter = [self](std::int32_t k) {
        if (self) self->OnEnterPoint(k);
    };
    collider->OnExit = [self](std::int32_t k) {
        if (self) self->OnExitPoint(k);
    };
    // Activation follows the number, callbacks and position, so a clone of an inactive template
    // raises no event before it is in place and wired up.
    point.SetActive(true);
    if (index == 1) point.GetTransform().SetLocalScale({1.15f, 1.15f, 1.15f});
    pointColliders.emplace_back(collider);
    pointObjects.emplace_back(point);
}

// Corridor k joins points k and k + 1, counted from 1, and carries k as its Index, which the trace
// state matches against the last point reached. Four points give three corridors; a single point
// gives none.
void QTEMagicItem::CreateTouchAreaColliders() {
    const std::vector<glm::vec2> points = CurrentStagePoints();
    if (points.size() < 2) return;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const glm::vec2 a = points[k - 1], b = points[k];
        GameObject& col = GameObject::Create(fmt::format("col_({:.2f}, {:.2f})", a.x, a.y), true,
                                             touchColParent ? touchColParent.Get() : &GetTransform());
        auto& area = col.AddComponent<QTEMagicTouchAreaCollider>();
        area.Index = static_cast<std::int32_t>(k);
        areaColliders.emplace_back(area);
        areaObjects.emplace_back(col);

        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        auto& capsule = col.AddComponent<platform::physics::CapsuleCollider2D>();
        // The object's origin sits on a and its x axis points to b. From (0, 0) to (300, 400) with
        // colWidth 100 the length is 500, so the capsule is 600 by 100, centred at 250, and spans
        // -50 to 550. Its round ends centre on the two points, so neighbouring corridors overlap
        // around the point they share and the touch can pass from one to the next.
        capsule.SetSize({length + colWidth, colWidth});
        capsule.SetOffset({length * 0.5f, 0.0f});
        capsule.SetDirection(platform::physics::CapsuleDirection2D::Horizontal);
        capsule.SetIsTrigger(true);
        col.SetTag(kQteMagicValidAreaTag);

        // The signed angle from +x to b - a, in degrees.
        float angle = 0;
        // Two points in the same place have no direction; the test avoids a division by zero and
        // leaves the angle at 0.
        if (length >= 1e-15f) {
            // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. acos
            // covers 0 to 180 degrees only, so the sign comes from d.y: (300, 400) gives 0.6 and
            // about 53.13 degrees, (300, -400) gives -53.13.
            const float cosine = std::clamp(d.x / length, -1.0f, 1.0f);
            angle = std::acos(cosine) * 180.0f / 3.14159265358979f;
            if (d.y < 0) angle = -angle;
        }
        col.GetTransform().SetLocalEulerAngles({0, 0, angle});
        if (auto* rect = dynamic_cast<platform::scene::RectTransform*>(&col.GetTransform()))
            rect->SetPivot({0.0f, 0.5f});
        col.GetTransform().SetLocalPosition({a, 0.0f});
        col.GetTransform().SetLocalScale({1, 1, 1});
    }
}

// Without a guide or points the completion runs at once, so the caller gets it in that case too.
void QTEMagicItem::ShowGuideEffect(std::function<void()> completion) {
    const std::vector<glm::vec2> points = CurrentStagePoints();
    if (!guideEffect || points.empty()) {
        if (completion) completion();
        return;
    }
    auto& tweens = platform::boot::Engine::Current().GetTweens();
    auto& sequence = tweens.Sequence();
    GameObject& guide = *guideEffect;
    // StagePointToWorld returns depth 0, so the guide's own depth is kept and put into each
    // target; otherwise the effect would change depth as it moves.
    const float depth = guide.GetTransform().Position().z;
    auto at = [&](glm::vec2 p) {
        glm::vec3 w = StagePointToWorld(p);
        return glm::vec3(w.x, w.y, depth);
    };
    guide.GetTransform().SetPosition(at(points[0]));
    for (std::size_t k = 1; k < points.size(); ++k) {
        // One millisecond for each stage unit, so a 500-unit segment takes 0.5 s. The length is
        // taken before canvas scaling, which keeps the duration the same at every screen size.
        const float seconds = glm::length(points[k] - points[k - 1]) * 0.001f;
        sequence.Append(tweens.MoveTo(guide, at(points[k]), seconds).SetEase(platform::tween::Ease::Linear));
    }
    const Ref<GameObject> guideRef(guide);
    // The particles stop 0.1 s after arrival, and the completion waits another 0.3 s, which gives
    // those already emitted time to fade. The Ref is tested because the guide may be gone by then.
    sequence.AppendInterval(0.1f)
        .AppendCallback([guideRef] {
            if (!guideRef) return;
            if (auto* particles = guideRef->GetComponentInChildren<platform::render::ParticleSystem>(true))
                particles->Stop();
        })
        .AppendInterval(0.3f);
    sequence.OnComplete(std::move(completion));
}

// Has to run while the trace state is still current and before stageIndex changes: the drawn lines
// belong to that state, and the canvas object to hide is looked up by the index.
void QTEMagicItem::CleanupStage() {
    if (auto* trace =
            Machine() ? dynamic_cast<QTEMagicTraceState*>(Machine()->CurrentState().get()) : nullptr)
        trace->CleanupLineData();
    CleanupTargetPoint();
    CleanupTouchAreaCollider();
    if (touchEffect) touchEffect->SetActive(false);
    if (const MagicQteObject* object = CurrentStageObject()) HideBG(*object);
}

void QTEMagicItem::CleanupTargetPoint() {
    for (const auto& point : pointObjects)
        if (point) platform::scene::Destroy(*point);
    pointObjects.clear();
    pointColliders.clear();
}

void QTEMagicItem::CleanupTouchAreaCollider() {
    for (const auto& area : areaObjects)
        if (area) platform::scene::Destroy(*area);
    areaObjects.clear();
    areaColliders.clear();
}

// ResetTrace deactivates the marker, so the corridors are marked as left by hand instead of
// relying on an exit event; a stale InTouch would let the next trace pass outside its corridor.
void QTEMagicItem::ResetColliderInEnable() {
    for (const auto& area : areaColliders)
        if (area) area->InTouch = false;
}

// ---- States

void QTEMagicStartState::Execute(QTEMagicItem& item) {
    // The countdown starts once for the whole item, so guides, flashes and restarts all use up the
    // same limit. Its handler is added before StartTimer so that no time-up goes unheard. Without
    // a countdown the error is logged and play goes on untimed.
    if (item.HasTimeLimit()) {
        GameEventTimer* timer = GameEventTimer::Current();
        CryptoTimerItem* countdown = timer ? timer->Countdown() : nullptr;
        if (countdown) {
            timer->Open();
            timer->SetupForChoiceSelect();
            const Ref<QTEMagicItem> self(item);
            countdown->OnTimeIsUp.Add([self] {
                if (self) self->OnTimeIsUp();
            });
            countdown->StartTimer(item.param->TimeLimit, false, true);
        } else {
            Log::Error("QTEMagicItem: there is no event timer, so the time limit of {} s is not counted",
                       item.param->TimeLimit);
        }
    }
    item.stateMachine->ChangeState(std::make_shared<QTEMagicStageSetupState>());
}

void QTEMagicStageSetupState::Execute(QTEMagicItem& item) {
    if (const MagicQteObject* object = item.CurrentStageObject()) item.ShowBG(*object);
    item.InitStageData();
    if (!EditorInteractManager::IsInPreviewMode()) {
        // This state can run on either machine and has to advance the one that runs it. If the
        // preview machine's current state is this very object, that machine moves on; otherwise
        // the play machine does.
        StateMachine<QTEMagicItem>* machine =
            item.previewMachine && item.previewMachine->CurrentState().get() == this
                ? item.previewMachine.get()
                : item.stateMachine.get();
        machine->ChangeState(std::make_shared<QTEMagicGuideState>());
    }
}

void QTEMagicGuideState::Enter(QTEMagicItem& item) {
    StateBase::Enter(item);
    if (item.guideEffect) item.guideEffect->SetActive(true);
    isStarted = true;
    const Ref<GameObject> guide(item.guideEffect.Get());
    // The completion only hides the guide and changes no state, so the player can start tracing
    // while the guide is still moving.
    item.ShowGuideEffect([guide] {
        if (guide) guide->SetActive(false);
    });
}

void QTEMagicGuideState::Execute(QTEMagicItem& item) {
    // A guide state on the preview machine is not the play machine's current state, so the
    // comparison keeps a preview from starting a trace.
    if (isStarted && item.stateMachine->CurrentState().get() == this)
        item.stateMachine->ChangeState(std::make_shared<QTEMagicTraceState>());
}

void QTEMagicTraceState::Enter(QTEMagicItem& item) {
    StateBase::Enter(item);
    reachedIndex = 0;
    isTouching = false;
    if (item.touchArea) {
        // The callbacks capture a bare this, so Exit has to clear them before the state is
        // released; a later touch would otherwise reach a dead object.
        item.touchArea->OnTouch = [this] { OnTouchDown(); };
        item.touchArea->OnTouchUp = [this] { ResetTrace(); };
    }
    item.onEnterPoint = [this](std::int32_t k) { OnPointEntered(k); };
    if (item.startPointEffect) item.startPointEffect->Show();
}

void QTEMagicTraceState::Exit(QTEMagicItem& item) {
    if (item.touchArea) {
        item.touchArea->OnTouch = nullptr;
        item.touchArea->OnTouchUp = nullptr;
    }
    item.onEnterPoint = nullptr;
    if (item.startPointEffect) item.startPointEffect->Hide();
}

// The marker is put under the finger before it is activated, so it does not touch colliders at its
// previous place. The press may land anywhere: with reachedIndex at 0 no corridor is tested until
// the marker enters point 1.
void QTEMagicTraceState::OnTouchDown() {
    QTEMagicItem& item = *owner;
    if (item.touchEffect && item.touchArea) {
        item.touchEffect->GetTransform().SetPosition(item.ScreenToWorld(item.touchArea->TouchPosition));
        item.touchEffect->SetActive(true);
    }
    reachedIndex = 0;
    isTouching = true;
    CreateLine();
}

// When the template, the clone or its renderer is lacking, the LineData is kept all the same;
// DrawLine then returns early and the trace works without a visible line.
void QTEMagicTraceState::CreateLine() {
    QTEMagicItem& item = *owner;
    auto line = std::make_shared<LineData>();
    if (item.lineRendererTemplate) {
        GameObject& source = item.lineRendererTemplate->GetGameObject();
        if (auto made = platform::scene::CloneTree(source, source.GetTransform().Parent())) {
            (*made)->SetActive(true);
            line->renderer =
                Ref<platform::render::LineRenderer>((*made)->GetComponent<platform::render::LineRenderer>());
        }
    }
    currentLine = line;
    lines.push_back(std::move(line));
}

void QTEMagicTraceState::OnPointEntered(std::int32_t k) {
    // Points count in order only: with 2 reached, entering 3 is accepted, while entering 1, 2 or 4
    // is ignored.
    if (k != reachedIndex + 1) return;
    // std::mutex is not recursive, and DrawLine and CreateLine are called below with the lock
    // held, so neither may take it.
    std::lock_guard<std::mutex> guard(lockObject);
    QTEMagicItem& item = *owner;
    const std::vector<glm::vec2> points = item.CurrentStagePoints();
    const auto n = static_cast<std::int32_t>(points.size());
    reachedIndex = k;
    // Ends the finished segment's line exactly on the point, before CreateLine starts one for the
    // next segment. Point 1 finishes no segment, so the line made at the press stays empty.
    if (k > 1 && k <= n && currentLine) {
        const glm::vec3 w = item.StagePointToWorld(points[static_cast<std::size_t>(k - 1)]);
        currentLine->positions.push_back({w.x, w.y, 1.0f});
        DrawLine(currentLine->positions);
    }
    CreateLine();
}

void QTEMagicTraceState::Execute(QTEMagicItem& item) {
    // Execute keeps being called during the flash; without this return DoSuccess would repeat each
    // frame. It also means that a last stage already cleared stays a success if the time runs out
    // during its flash.
    if (isStageCleared) return;
    // Tested before the finish, so when both are seen in the same call the QTE ends uncleared.
    if (item.isTimeUp) {
        item.stateMachine->ChangeState(std::make_shared<QTEMagicEndState>());
        return;
    }
    const auto n = static_cast<std::int32_t>(item.CurrentStagePoints().size());
    // Tested before isTouching because ResetTrace leaves reachedIndex as it is until the next
    // press: a finger lifted right after entering the last point still clears the stage.
    if (reachedIndex == n) {
        DoSuccess();
        return;
    }
    if (!isTouching) {
        if (item.startPointEffect) item.startPointEffect->Show();
        // A trace that missed is tried again, as a player would, until the time runs out.
        if (QTEItem::IsAutoPlayed() && !platform::loop::Input::HasQueuedFrames()) item.QueueAutoTrace();
        return;
    }
    const glm::vec2 touch = item.touchArea ? item.touchArea->TouchPosition : glm::vec2(0.0f);
    if (reachedIndex >= 1) {
        if (item.startPointEffect) item.startPointEffect->Hide();
        // Once point k is reached the marker has to be inside corridor k. The flags come from the
        // marker's earlier positions, since it is moved to the current touch at the end of this
        // method.
        if (!ContainsInCollider(reachedIndex)) {
            DoFail();
            return;
        }
        const glm::vec2 moved = touch - lastTouchPosition;
        // Compares squared length, so 1e-10 stands for a move of 0.00001 pixels; a finger held
        // still adds no positions to the line.
        if (glm::dot(moved, moved) >= 1e-10f && currentLine) {
            std::lock_guard<std::mutex> guard(lockObject);
            lastTouchPosition = touch;
            const glm::vec3 w = item.ScreenToWorld(touch);
            currentLine->positions.push_back({w.x, w.y, 1.0f});
            DrawLine(currentLine->positions);
        }
    }
    if (item.touchEffect) item.touchEffect->GetTransform().SetPosition(item.ScreenToWorld(touch));
}

// For k from 1 up, an index without a corridor counts as inside, so only an existing corridor can
// cause a miss.
bool QTEMagicTraceState::ContainsInCollider(std::int32_t k) const {
    if (k < 1) return false;
    for (const auto& area : owner->areaColliders)
        if (area && area->Index == k && !area->InTouch) return false;
    return true;
}

void QTEMagicTraceState::DrawLine(const std::vector<glm::vec3>& positions) {
    if (!currentLine || !currentLine->renderer) return;
    platform::render::LineRenderer& r = *currentLine->renderer;
    r.SetNumCapVertices(10);
    r.SetNumCornerVertices(10);
    r.SetStartWidth(owner->lineWidth);
    r.SetEndWidth(owner->lineWidth);
    r.SetPositions(positions);
}

void QTEMagicTraceState::ResetTrace() {
    QTEMagicItem& item = *owner;
    if (item.touchEffect) item.touchEffect->SetActive(false);
    isTouching = false;
    CleanupLineData();
    item.ResetColliderInEnable();
}

void QTEMagicTraceState::CleanupLineData() {
    for (const auto& line : lines)
        if (line->renderer) {
            line->renderer->GetGameObject().SetActive(false);
            platform::scene::Destroy(line->renderer->GetGameObject());
        }
    lines.clear();
    currentLine.reset();
}

// In the first stage the points and corridors stay, and nothing counts until the next press.
// Later, a miss costs all progress: in the third stage (index 2) that stage is cleaned up while
// the index still names it, then the index goes to 0 and the first stage is set up again. The
// countdown runs on.
void QTEMagicTraceState::DoFail() {
    QTEMagicItem& item = *owner;
    item.PlayResultSe(item.seMagicFail);
    if (item.stageIndex == 0) {
        ResetTrace();
        return;
    }
    item.CleanupStage();
    reachedIndex = 0;
    isTouching = false;
    item.stageIndex = 0;
    item.stateMachine->ChangeState(std::make_shared<QTEMagicStageSetupState>());
}

void QTEMagicTraceState::DoSuccess() {
    isStageCleared = true;
    QTEMagicItem& item = *owner;
    item.PlayResultSe(item.seMagicSuccess);
    QTEMagicScreen* screen = QTEMagicScreen::Current();
    GameObject* fade = screen ? screen->FadeScreenObject() : nullptr;
    Ref<platform::ui::Canvas> canvas;
    bool added = false;
    int sortingOrder = 0;
    bool overrideSorting = false;
    if (fade) {
        auto* existing = fade->GetComponent<platform::ui::Canvas>();
        if (!existing) {
            existing = &fade->AddComponent<platform::ui::Canvas>();
            added = true;
        }
        canvas = Ref<platform::ui::Canvas>(existing);
        fade->SetActive(true);
        // The sorting values are read before they are overwritten so that done can restore them; a
        // canvas added just for the flash is destroyed instead.
        sortingOrder = existing->SortingOrder();
        overrideSorting = existing->OverrideSorting();
        existing->SetOverrideSorting(true);
        existing->SetSortingOrder(1);
    }
    const Ref<QTEMagicItem> self(item);
    // Runs when the flash ends, or at once without a screen. The canvas is put back before self is
    // tested, so the fade object is restored even if the item was destroyed during the flash.
    auto done = [self, canvas, added, sortingOrder, overrideSorting] {
        if (canvas) {
            if (added) {
                platform::scene::Destroy(*canvas);
            } else {
                canvas->SetSortingOrder(sortingOrder);
                canvas->SetOverrideSorting(overrideSorting);
            }
        }
        if (!self) return;
        QTEMagicItem& it = *self;
        if (it.HasNextStage()) {
            it.CleanupStage();
            ++it.stageIndex;
            it.stateMachine->ChangeState(std::make_shared<QTEMagicStageSetupState>());
        } else {
            // The last stage is not cleaned up here; stageIndex stays on it, and the end state
            // uses that to hide its canvas object.
            it.isCleared = true;
            it.stateMachine->ChangeState(std::make_shared<QTEMagicEndState>());
        }
    };
    if (screen)
        screen->Flash({1.0f, 1.0f, 1.0f}, std::move(done));
    else
        done();
}

void QTEMagicEndState::Execute(QTEMagicItem& item) {
    // The machine stays in this state and calls Execute on each update, so the flag keeps the
    // timer, log and outcome steps to a single run.
    if (isDone) return;
    isDone = true;
    if (const MagicQteObject* object = item.CurrentStageObject()) item.HideBG(*object);
    float remaining = 0;
    if (item.HasTimeLimit()) {
        GameEventTimer* timer = GameEventTimer::Current();
        if (CryptoTimerItem* countdown = timer ? timer->Countdown() : nullptr) {
            // The remaining time is read before the countdown is stopped; without a countdown it
            // stays 0.
            remaining = countdown->GetRemainSec();
            countdown->StopTimer();
            countdown->OnTimeIsUp.Clear();
            timer->Hide();
        }
    }
    // Part seconds round up and the result is kept within 0 and the limit: with a limit of 30, 7.2
    // s left is logged as "8". Without a limit both strings are emptied, so values from before do
    // not carry over.
    if (item.HasTimeLimit()) {
        const int limit = item.param->TimeLimit;
        ServerLogContext::QteRemainTime =
            std::to_string(std::clamp(static_cast<int>(std::ceil(remaining)), 0, limit));
        ServerLogContext::QteLimitTime = std::to_string(limit);
    } else {
        ServerLogContext::QteRemainTime.clear();
        ServerLogContext::QteLimitTime.clear();
    }
    ServerLogContext::RequiredMagicNum = item.StageCount();
    // When uncleared, stageIndex equals the stages cleared since the last restart: time running
    // out in the third stage (index 2) logs 2.
    ServerLogContext::MagicNum = item.isCleared ? item.StageCount() : item.stageIndex;
    item.OnAction(item.isCleared, 0.1f, [] {});
}

}  // namespace game
