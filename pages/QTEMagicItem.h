// QTEMagicItem: the trace-a-path QTE. For each stage of its QTEMagicParam it places numbered
// target points, builds an invisible capsule corridor along each segment, runs a guide along
// the path once and lets one finger trace from point 1 through every point in order; lifting
// resets the trace, leaving the corridor is a miss (on a later stage it costs every stage). A
// cleared stage flashes the fade screen; the last cleared stage, or the time running out, ends
// the item through the base's OnAction. Its five play states run on a StateMachine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/StateMachine.h"
#include "engine/QteCommands.h"
#include "pages/QTEItem.h"
#include "pages/QTEMagicColliders.h"
#include "platform/render/LineRenderer.h"

namespace game {

class QTETouchAreaItem;
class QTEMagicItem;

class QTEMagicStartState : public StateBase<QTEMagicItem> {
public:
    void Execute(QTEMagicItem& owner) override;
};

class QTEMagicStageSetupState : public StateBase<QTEMagicItem> {
public:
    void Execute(QTEMagicItem& owner) override;
};

class QTEMagicGuideState : public StateBase<QTEMagicItem> {
public:
    void Enter(QTEMagicItem& owner) override;
    void Execute(QTEMagicItem& owner) override;

private:
    bool isStarted = false;
};

class QTEMagicTraceState : public StateBase<QTEMagicItem> {
public:
    struct LineData {
        platform::Ref<platform::render::LineRenderer> renderer;
        std::vector<glm::vec3> positions;
    };

    void Enter(QTEMagicItem& owner) override;
    void Execute(QTEMagicItem& owner) override;
    void Exit(QTEMagicItem& owner) override;

    std::int32_t ReachedIndex() const { return reachedIndex; }
    // Every line object deactivated and destroyed, the list emptied.
    void CleanupLineData();
    const std::vector<std::shared_ptr<LineData>>& Lines() const { return lines; }

private:
    void OnTouchDown();
    void OnPointEntered(std::int32_t index);
    void ResetTrace();
    void DoFail();
    void DoSuccess();
    void CreateLine();
    void DrawLine(const std::vector<glm::vec3>& positions);
    bool ContainsInCollider(std::int32_t index) const;

    std::vector<std::shared_ptr<LineData>> lines;
    std::shared_ptr<LineData> currentLine;
    glm::vec2 lastTouchPosition{0.0f};
    bool isTouching = false;
    std::int32_t reachedIndex = 0;
    bool isStageCleared = false;
    std::mutex lockObject;
};

class QTEMagicEndState : public StateBase<QTEMagicItem> {
public:
    void Execute(QTEMagicItem& owner) override;

private:
    bool isDone = false;
};

class QTEMagicItem : public QTEItem {
    PF_COMPONENT(QTEMagicItem, QTEItem)
public:
    static void Describe(platform::scene::Schema<QTEMagicItem>& s);

    // Template fields.
    platform::Ref<QTETouchAreaItem> touchArea;
    std::shared_ptr<platform::audio::AudioClip> seMagicSuccess, seMagicFail, seTimeout;
    platform::Ref<platform::scene::GameObject> pointTemplate;  // carries a point collider and a 2D collider
    platform::Ref<platform::scene::GameObject> touchEffect;  // its collider is tagged "QTE_MAGIC_TOUCH_POINT"
    platform::Ref<platform::scene::GameObject> guideEffect;  // a particle effect among its children
    platform::Ref<platform::scene::Transform> touchColParent;  // the corridors go under it
    platform::Ref<QTEMagicStartPointEffect> startPointEffect;
    float colWidth = 100;  // corridor width, template units
    platform::Ref<platform::render::LineRenderer> lineRendererTemplate;
    float lineWidth = 1;

    // Base Init (Remap, InitComponent), the state machine, the line origin, the guide hidden,
    // then OnOpen.
    void Init() override;
    void OnOpen() override;
    void Update() override;
    void OnDestroy() override;

    // The countdown's time-up handler.
    void OnTimeIsUp();
    // The authoring tool's preview of one stage: its object, points and corridors.
    void ShowSettingData(std::int32_t stage);
    void OnEnterPoint(std::int32_t index);
    void OnExitPoint(std::int32_t index);
    void ShowBG(const MagicQteObject& object);
    void HideBG(const MagicQteObject& object);

    bool HasTimeLimit() const;
    std::vector<glm::vec2> CurrentStagePoints() const;
    const MagicQteObject* CurrentStageObject() const;
    bool HasNextStage() const;
    std::int32_t StageCount() const;
    // Screen pixels to world x, y through the game UI camera, depth 0.
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;
    // A stage point in screen pixels (the canvas scale from the line origin) and in world space
    // (depth 0).
    glm::vec2 StagePointToScreen(glm::vec2 point) const;
    glm::vec3 StagePointToWorld(glm::vec2 point) const;
    // The --auto run's trace of the current stage, queued as a finger's frames: pressed on
    // point 1, dragged through every point in order at most AutoTraceStep pixels a frame,
    // resting a few frames on each, and lifted.
    void QueueAutoTrace() const;
    static constexpr float AutoTraceStep = 20.0f;
    using QTEItem::PlayResultSe;
    // The clip itself on "ui_se" (ADD, SFX, no fade); nothing without it.
    void PlayResultSe(const std::shared_ptr<platform::audio::AudioClip>& clip);

    // Read by tests and the state machine.
    std::int32_t StageIndex() const { return stageIndex; }
    bool IsTimeUp() const { return isTimeUp; }
    bool IsCleared() const { return isCleared; }
    StateMachine<QTEMagicItem>* Machine() const { return stateMachine.get(); }
    const std::vector<platform::Ref<QTEMagicPointCollider>>& PointColliders() const { return pointColliders; }
    const std::vector<platform::Ref<QTEMagicTouchAreaCollider>>& AreaColliders() const {
        return areaColliders;
    }
    // Empties the two maps shared by every item (the static reset between tests).
    static void ResetSharedMaps();
    // The canvas object a name was last shown by, and the name an item last showed.
    static const QTEMagicItem* BgOwnerOf(const std::string& name);
    static std::optional<std::string> BgNameOf(const QTEMagicItem& item);

private:
    friend class QTEMagicStartState;
    friend class QTEMagicStageSetupState;
    friend class QTEMagicGuideState;
    friend class QTEMagicTraceState;
    friend class QTEMagicEndState;

    const QTEMagicParam* MagicParam() const;
    void InitStageData();
    void CreateTargetPoint(std::int32_t index, glm::vec2 position);
    void CreateTouchAreaColliders();
    void ShowGuideEffect(std::function<void()> completion);
    void CleanupStage();
    void CleanupTargetPoint();
    void CleanupTouchAreaCollider();
    void ResetColliderInEnable();

    std::unique_ptr<StateMachine<QTEMagicItem>> stateMachine;
    std::unique_ptr<StateMachine<QTEMagicItem>> previewMachine;
    std::int32_t stageIndex = 0;
    bool isTimeUp = false;
    bool isCleared = false;
    std::function<void(std::int32_t)> onEnterPoint;
    glm::vec3 lineOrigin{0.0f};
    std::vector<platform::Ref<QTEMagicPointCollider>> pointColliders;
    std::vector<platform::Ref<QTEMagicTouchAreaCollider>> areaColliders;
    std::vector<platform::Ref<platform::scene::GameObject>> pointObjects;
    std::vector<platform::Ref<platform::scene::GameObject>> areaObjects;

    // Shared by every magic item for the whole run.
    static inline std::map<std::string, const QTEMagicItem*> bgOwnerByName;
    static inline std::map<const QTEMagicItem*, std::string> bgNameByOwner;
};

}  // namespace game
