// QTEPageWindow: the page of a quick-time event. GameUIManager::OpenQTE and OpenBarrageQTE open
// it with a QTEPageParam under "Param"; Open creates, under the descendant "Middle", the QTE item
// of the command's kind ("Items/QTE/QTETimingItem", "QTEBarrageItem" or "QTEMagicItem"), whose
// outcome callbacks show the kind's result display, record the server-log outcome and write the
// outcome flag ("SYS_QTE_RESULT", or "SYS_QTE_MAGIC_RESULT" for the magic kind). The runner
// polls IsFinished once a frame: it holds once the display has ended and the outcome is written.
// A command that is not a QTE ends the page at once as a failure. In group play the outcome goes
// to the playback controller, which exchanges it with the partner and calls back.
#pragma once

#include <memory>
#include <string>

#include "pages/QTEItem.h"
#include "pages/QTEItemParams.h"
#include "pages/QTEResultItem.h"
#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIWindow.h"

namespace game {

class GroupScenarioPlaybackController;

class QTEPageWindow : public TRUIWindow {
    PF_COMPONENT(QTEPageWindow, TRUIWindow)
public:
    static constexpr const char* PARAM = "Param";
    static constexpr const char* MIDDLE = "Middle";
    static constexpr const char* KeyParam = PARAM;

    // The template names under "Items/QTE/" of a kind's item and result; empty for None.
    static std::string ItemName(QTEType type);
    static std::string ResultItemName(QTEType type);
    // The result display's time: 1 s for the timing kind, 0.1 s otherwise.
    static float ResultDuration(QTEType type);

    void Open() override;
    void Remap() override;
    void OnFinal() override;

    // Null when the page was opened without a parameter.
    const QTEPageParam* Param() const { return param.get(); }
    QTEType Type() const { return qteType; }
    QTEItem* QteItem() const { return qteItem.Get(); }
    QTEResultItem* ResultItem() const { return resultItem.Get(); }
    bool IsResultShown() const { return isResultShown; }
    bool IsResultReported() const { return isResultReported; }
    bool IsMultiMode() const { return isMultiMode; }
    const std::string& ResultFlagName() const { return resultFlagName; }
    int RestartCount() const { return restartCount; }
    // The waiting-for-partner modal shown after the result in group play; null otherwise.
    TRUIBase* WaitingModal() const { return waitingModal.Get(); }
    // The QTE has ended, its outcome is written and its result has been shown.
    virtual bool IsFinished() const { return isResultShown && isResultReported; }

    // The first call replays the QTE with a fresh item; later ones only end the display.
    void Restart();
    // Group play: the device's playback controller (the page parameter's, else the running
    // story's); null in solo play.
    GroupScenarioPlaybackController* Playback() const;

private:
    void InitComponent();
    void SetupTimingQTE(const class TimingQteCommand& command);
    void SetupBarrageQTE(const class BarrageQteCommand& command);
    void SetupMagicQTE(const class MagicQteCommand& command);
    void FailWithoutQte();
    QTEItem* CreateQTEItem(QTEType type, std::shared_ptr<QTEParam> record);
    QTEResultItem* CreateQTEResultItem(QTEType type, bool isSuccess);
    void OnQTESuccess() { OpenResult(true); }
    void OnQTEFailed() { OpenResult(false); }
    void OpenResult(bool isSuccess);
    void WriteResultFlag(bool isSuccess);
    // Hands the outcome to the group playback; false when it refuses (no QTE phase running).
    bool ReportToGroup(bool isSuccess);
    void OnResultReported() { isResultReported = true; }
    void OnFinished();
    // Callbacks that outlive this page do nothing.
    std::function<void()> Bound(void (QTEPageWindow::*method)());

    bool isMultiMode = false;
    std::shared_ptr<const QTEPageParam> param;
    QTEType qteType = QTEType::None;
    platform::Ref<platform::scene::Transform> itemRoot;
    platform::Ref<QTEItem> qteItem;
    platform::Ref<QTEResultItem> resultItem;
    bool isResultShown = false;
    bool isResultReported = false;
    bool isSoloInGroup = false;
    bool syncResultFlag = true;
    std::string resultFlagName = "SYS_QTE_RESULT";
    int restartCount = 0;
    platform::Ref<TRUIBase> waitingModal;
};

}  // namespace game
