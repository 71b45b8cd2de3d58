/*
 * Runs one quick-time event from a QTE command to a written outcome. Open settles solo or group
 * play, finds the parent transform and calls InitComponent, which picks a setup method by the
 * command's type; the item made there calls back into OpenResult. From there two paths run
 * separately: the result display ends in OnFinished, which sets isResultShown, and the outcome is
 * written here or handed to the group playback, which sets isResultReported. IsFinished needs both
 * flags, so a path that ends early has to set them itself.
 */
#include "pages/QTEPageWindow.h"

#include <utility>

#include "base/ServerLogContext.h"
#include "engine/QteCommands.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ItemSearch.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::log::Log;

namespace {

constexpr const char* ItemFolder = "Items/QTE/";

// No group manager counts as not connected, so the page then plays solo.
bool GroupConnected() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    return group && group->IsConnected();
}

// With no running story the write is dropped silently; callers still go on to mark the outcome as
// reported.
void SetScenarioFlag(const std::string& name, bool value, bool send) {
    if (RunningStory* story = RunningStory::Current()) story->SetSystemScenarioFlag(name, value, send);
}

}  // namespace

std::string QTEPageWindow::ItemName(QTEType type) {
    switch (type) {
        case QTEType::Timing: return "QTETimingItem";
        case QTEType::Barrage: return "QTEBarrageItem";
        case QTEType::Magic: return "QTEMagicItem";
        default: return {};
    }
}

std::string QTEPageWindow::ResultItemName(QTEType type) {
    switch (type) {
        case QTEType::Timing: return "QTETimingResultItem";
        case QTEType::Barrage: return "QTEBarrageResultItem";
        case QTEType::Magic: return "QTEMagicResultItem";
        default: return {};
    }
}

float QTEPageWindow::ResultDuration(QTEType type) { return type == QTEType::Timing ? 1.0f : 0.1f; }

// The callback holds a Ref instead of a bare this, because items, displays and the playback
// controller may call after the page has been destroyed; the check then turns the call into
// nothing.
std::function<void()> QTEPageWindow::Bound(void (QTEPageWindow::*method)()) {
    return [page = platform::Ref<QTEPageWindow>(this), method] {
        if (page) (page.Get()->*method)();
    };
}

// The order matters. The parameter is read first because its playback controller, when given,
// decides isMultiMode in place of the group manager. Remap must precede InitComponent, since
// itemRoot is the parent under which the items are loaded.
void QTEPageWindow::Open() {
    TRUIWindow::Open();
    isSoloInGroup = false;
    if (data && data->contains(PARAM))
        param = PageData::Get<std::shared_ptr<const QTEPageParam>>(data, PARAM, nullptr);
    GroupScenarioPlaybackController* given = param ? param->Playback.Get() : nullptr;
    isMultiMode = given ? given->IsClientConnected() : GroupConnected();
    SetRefResolutionNewForWindow();
    Remap();
    InitComponent();
}

// A controller passed in the parameter wins whatever isMultiMode says; the running story's
// controller is used only in group play.
GroupScenarioPlaybackController* QTEPageWindow::Playback() const {
    if (param && param->Playback) return param->Playback.Get();
    return isMultiMode ? GroupScenarioPlaybackController::OfRunningStory() : nullptr;
}

void QTEPageWindow::Remap() {
    platform::scene::GameObject* middle = FindDescendant(GetTransform(), MIDDLE);
    itemRoot = platform::Ref<platform::scene::Transform>(middle ? &middle->GetTransform() : nullptr);
}

// Runs from Open and again from Restart, so it rereads the parameter and starts a fresh round.
void QTEPageWindow::InitComponent() {
    if (data && data->contains(PARAM))
        param = PageData::Get<std::shared_ptr<const QTEPageParam>>(data, PARAM, nullptr);
    // Both flags are cleared before the setup below, because FailWithoutQte and OpenResult may set
    // them again within this same call.
    isResultShown = false;
    isResultReported = false;
    const CommandV1* command = param ? param->Command : nullptr;
    if (const auto* timing = CommandAs<TimingQteCommand>(command))
        SetupTimingQTE(*timing);
    else if (const auto* barrage = CommandAs<BarrageQteCommand>(command))
        SetupBarrageQTE(*barrage);
    else if (const auto* magic = CommandAs<MagicQteCommand>(command))
        SetupMagicQTE(*magic);
    else
        FailWithoutQte();
    // Type None is left out because FailWithoutQte has already closed that case.
    if (qteType != QTEType::None && !qteItem) {
        // Without its item nothing could end the QTE; it counts as failed.
        Log::Error("QTEPage: the QTE item {}{} could not be made; the QTE ends as a failure", ItemFolder,
                   ItemName(qteType));
        OpenResult(false);
    }
}

// Sets both end flags directly and loads no result display, so IsFinished holds as soon as
// InitComponent returns. The failure is written here even in group play; it isn't sent to the
// playback controller.
void QTEPageWindow::FailWithoutQte() {
    // Nothing could ever end such a page; the runner would wait for ever.
    if (param && param->Command)
        Log::Error("QTEPage: command {} is not a QTE; the page ends as a failure", param->Command->Id);
    else
        Log::Error("QTEPage: opened without a QTE command; the page ends as a failure");
    qteType = QTEType::None;
    ServerLogContext::QteIsCleared = "0";
    ServerLogContext::QteRemainTime.clear();
    WriteResultFlag(false);
    isResultReported = true;
    isResultShown = true;
}

void QTEPageWindow::SetupTimingQTE(const TimingQteCommand& command) {
    qteType = QTEType::Timing;
    auto record = std::make_shared<QTEParam>();
    record->CbSuccess = Bound(&QTEPageWindow::OnQTESuccess);
    record->CbFailed = Bound(&QTEPageWindow::OnQTEFailed);
    record->PointInterval = command.PointInterval;
    record->SuccessRange = command.SuccessRange;
    record->SuccessAngle = command.SuccessAngle;
    record->SoloPlay = command.SoloPlay;
    // In group play this routes the outcome to GroupSoloQteEnd and keeps OnFinished from opening
    // the waiting modal.
    isSoloInGroup = command.SoloPlay;
    qteItem = platform::Ref<QTEItem>(CreateQTEItem(qteType, std::move(record)));
}

void QTEPageWindow::SetupBarrageQTE(const BarrageQteCommand& command) {
    qteType = QTEType::Barrage;
    auto record = std::make_shared<QTEParam>();
    record->CbSuccess = Bound(&QTEPageWindow::OnQTESuccess);
    record->CbFailed = Bound(&QTEPageWindow::OnQTEFailed);
    record->TimeLimit = command.TimeLimit;
    record->TargetCount = command.TargetCount;
    // May be null in solo play; the item then gets an empty reference.
    record->Playback = platform::Ref<GroupScenarioPlaybackController>(Playback());
    qteItem = platform::Ref<QTEItem>(CreateQTEItem(qteType, std::move(record)));
}

void QTEPageWindow::SetupMagicQTE(const MagicQteCommand& command) {
    qteType = QTEType::Magic;
    auto record = std::make_shared<QTEMagicParam>();
    record->CbSuccess = Bound(&QTEPageWindow::OnQTESuccess);
    record->CbFailed = Bound(&QTEPageWindow::OnQTEFailed);
    record->TimeLimit = command.TimeLimit;
    record->SoloPlay = command.SoloPlay;
    record->Datas = command.Datas;
    // A magic QTE played alone writes its flag without sending it; the other kinds keep the
    // default and send.
    syncResultFlag = !command.SoloPlay;
    qteItem = platform::Ref<QTEItem>(CreateQTEItem(qteType, std::move(record)));
    resultFlagName = "SYS_QTE_MAGIC_RESULT";
    // Clears what an earlier magic QTE may have left, so the flag reads false until this one has
    // an outcome.
    SetScenarioFlag(resultFlagName, false, syncResultFlag);
}

QTEItem* QTEPageWindow::CreateQTEItem(QTEType type, std::shared_ptr<QTEParam> record) {
    auto itemData = std::make_shared<UIDataMap>();
    (*itemData)[QTEItem::PARAM] = std::move(record);
    // Gives null when the template can't be loaded. That case isn't logged here, since
    // InitComponent reports the missing item and ends the QTE as failed.
    TRUIBase* ui = TRUIManager::LoadUIBase(ItemFolder + ItemName(type), itemRoot.Get(), nullptr, false);
    auto* item = dynamic_cast<QTEItem*>(ui);
    if (!item) {
        if (ui) Log::Error("QTEPage: the template {}{} holds no QTE item", ItemFolder, ItemName(type));
        return nullptr;
    }
    // The record has to be in itemData before this call, as the item takes its parameter from that
    // map while it initialises.
    TRUIManager::InitialiseUI(*item, itemData, [](const UIData&) {});
    return item;
}

QTEResultItem* QTEPageWindow::CreateQTEResultItem(QTEType type, bool isSuccess) {
    auto record = std::make_shared<QTEResultParam>();
    record->IsSuccess = isSuccess;
    record->Duration = ResultDuration(type);
    record->CbFinished = Bound(&QTEPageWindow::OnFinished);
    auto resultData = std::make_shared<UIDataMap>();
    (*resultData)[QTEResultItem::PARAM] = std::move(record);
    TRUIBase* ui =
        TRUIManager::LoadUIBase(ItemFolder + ResultItemName(type), itemRoot.Get(), nullptr, false);
    auto* result = dynamic_cast<QTEResultItem*>(ui);
    if (!result) {
        if (ui) Log::Error("QTEPage: the template {}{} holds no result display", ItemFolder, ResultItemName(type));
        return nullptr;
    }
    TRUIManager::InitialiseUI(*result, resultData, [](const UIData&) {});
    return result;
}

// The single way out for a played QTE, won or lost. The item is hidden first, then the display is
// made, then the outcome goes to the group or into the flag. Example: a won solo timing QTE logs
// "1", sets SYS_QTE_RESULT to true and isResultReported at once, and isResultShown follows when
// the display calls OnFinished.
void QTEPageWindow::OpenResult(bool isSuccess) {
    ServerLogContext::QteIsCleared = isSuccess ? "1" : "0";
    // Barrage and magic keep the remaining time already in the log context; for other kinds an old
    // value would be logged with this outcome.
    if (qteType != QTEType::Barrage && qteType != QTEType::Magic) ServerLogContext::QteRemainTime.clear();
    if (QTEItem* item = qteItem.Get()) item->Hide();
    resultItem = platform::Ref<QTEResultItem>(CreateQTEResultItem(qteType, isSuccess));
    // When the group accepts the outcome, nothing is written here and isResultReported stays false
    // until the controller calls OnResultReported.
    if (!isMultiMode || !ReportToGroup(isSuccess)) {
        WriteResultFlag(isSuccess);
        isResultReported = true;
    }
    // Without a result display nothing would end the page.
    if (!resultItem) OnFinished();
}

// True means the controller has taken the callback and will report the end; false leaves the
// writing to OpenResult. A missing controller also ends in false.
bool QTEPageWindow::ReportToGroup(bool isSuccess) {
    GroupScenarioPlaybackController* controller = Playback();
    auto reported = Bound(&QTEPageWindow::OnResultReported);
    // A magic QTE always goes through the exchange; the controller knows when it is played alone.
    if (controller && isSoloInGroup && qteType != QTEType::Magic) {
        controller->GroupSoloQteEnd(isSuccess, std::move(reported));
        return true;
    }
    if (controller && controller->SetQTETimingResult(isSuccess, std::move(reported))) return true;
    // Nothing would ever report the outcome back and the runner would wait for ever; the page
    // writes it as in solo play.
    Log::Warning("QTEPage: the group playback is in no QTE phase; {} is written here", resultFlagName);
    return false;
}

void QTEPageWindow::WriteResultFlag(bool isSuccess) { SetScenarioFlag(resultFlagName, isSuccess, syncResultFlag); }

// Reached from the display's callback, or straight from OpenResult when no display could be made,
// hence the null check. The modal is opened at most once and stays up until OnFinal, covering the
// wait for the partner's outcome.
void QTEPageWindow::OnFinished() {
    if (QTEResultItem* result = resultItem.Get(); result && result->GetGameObject().ActiveSelf()) result->Hide();
    if (isMultiMode && !isSoloInGroup && !waitingModal)
        waitingModal = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(false, WaitingVisibility::None));
    isResultShown = true;
}

// restartCount goes up on every call, so call 1 finds 0 and replays, while call 2 finds 1 and just
// sets isResultShown.
void QTEPageWindow::Restart() {
    if (restartCount < 1) {
        // Takes the reference itself so it can clear it: InitComponent tests qteItem to see
        // whether the new item was made, and an old one must not stand in for it.
        auto drop = [](auto& ref) {
            if (auto* ui = ref.Get()) {
                if (ui->GetGameObject().ActiveSelf()) ui->Hide();
                platform::scene::Destroy(ui->GetGameObject());
            }
            ref = nullptr;
        };
        drop(qteItem);
        drop(resultItem);
        InitComponent();
    } else {
        isResultShown = true;
    }
    ++restartCount;
}

// The modal is a separate window and wouldn't go away with the page's object, so it is hidden
// before that object is destroyed.
void QTEPageWindow::OnFinal() {
    TRUIWindow::OnFinal();
    if (TRUIBase* modal = waitingModal.Get()) modal->Hide();
    waitingModal = nullptr;
    platform::scene::Destroy(GetGameObject());
}

}  // namespace game
