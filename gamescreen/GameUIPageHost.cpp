/*
 * Passes each page request on to the GameUIManager that is live at the moment of the call, looked
 * up anew and not stored. The choice, QTE and loading windows it gets back are held as Refs, which
 * the notify, query and hide calls then work on, and a hide also empties its Ref. Without a
 * manager, the cryptograph, fade, message and partner failure calls run a closing callback of the
 * caller at once, before they return, so callers must be ready to be called back from inside the
 * call.
 */
#include "gamescreen/GameUIPageHost.h"

#include <memory>
#include <utility>

#include "engine/QteCommands.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/IGameUI.h"
#include "pages/ModalPartnerFailed.h"
#include "platform/log/Log.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"

namespace game {

namespace {

// `what` only fills in the log line. The opening calls use this helper; FadeOut, OnEventUi and the
// hide calls look the manager up without logging or work on a held Ref.
GameUIManager* Ui(const char* what) {
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) platform::log::Log::Error("No in-game UI to open the {}", what);
    return ui;
}

}  // namespace

bool GameUIPageHost::OpenChoiceSelect(const ChoiceStartCommand& choice, ChoiceAnswerType answerType,
                                      bool firstTime, int currentLife, const std::vector<int>& selected) {
    GameUIManager* ui = Ui("choice page");
    // Assigned even without a manager: the Ref is then built from null, so a failed opening leaves
    // no earlier page behind for HideChoiceSelect or OnChoiceByPartner to act on.
    m_choice = platform::Ref<ChoiceSelectPageWindow>(
        ui ? ui->OpenChoiceSelect(&choice, answerType, firstTime, currentLife, selected) : nullptr);
    return static_cast<bool>(m_choice);
}

void GameUIPageHost::HideChoiceSelect() {
    if (ChoiceSelectPageWindow* page = m_choice.Get()) page->Hide();
    m_choice = {};
}

void GameUIPageHost::OnChoiceByPartner(int commandId) {
    if (ChoiceSelectPageWindow* page = m_choice.Get()) page->OnChoiceByPartner(commandId);
}

void GameUIPageHost::OnEventUi(bool open) {
    GameUIManager* manager = GameUIManager::Instance();
    // The HUD can be missing while the manager exists, so both are tested before it is told.
    IGameUI* hud = manager ? manager->HUD() : nullptr;
    if (!hud) return;
    if (open)
        hud->OnOpenEventUI();
    else
        hud->OnCloseEventUI();
}

void GameUIPageHost::OpenCryptograph(const CryptographData& data,
                                     std::function<void(const CryptographResult&)> onResult,
                                     std::function<void()> onClose) {
    GameUIManager* ui = Ui("cipher page");
    if (!ui) {
        // Nothing to wait for: the runner goes on with no input.
        if (onClose) onClose();
        return;
    }
    // onClose is moved only here, after the early return above has had its chance to run it. The
    // wrapper drops the UIData because onClose takes no argument.
    ui->OpenCryptograph(data, std::move(onResult), [onClose = std::move(onClose)](const UIData&) {
        if (onClose) onClose();
    });
}

bool GameUIPageHost::OpenQTE(const CommandV1& qte) {
    GameUIManager* ui = Ui("QTE page");
    if (!ui) return false;
    // Both kinds of page are kept as a QTEPageWindow, so IsQteFinished and HideQte need not know
    // which one was opened.
    m_qte = platform::Ref<QTEPageWindow>(IsCommand<BarrageQteCommand>(qte) ? ui->OpenBarrageQTE(&qte)
                                                                                  : ui->OpenQTE(&qte));
    return static_cast<bool>(m_qte);
}

bool GameUIPageHost::IsQteFinished() const {
    const QTEPageWindow* page = m_qte.Get();
    // No page counts as finished, so a caller that polls this does not wait on a QTE that was
    // hidden or did not open.
    return !page || page->IsFinished();
}

void GameUIPageHost::HideQte() {
    if (QTEPageWindow* page = m_qte.Get()) page->Hide();
    m_qte = {};
}

void GameUIPageHost::OpenGameOver(int revertId, int skipId) {
    if (GameUIManager* ui = Ui("game-over page")) ui->OpenGameOver(revertId, skipId, nullptr);
}

void GameUIPageHost::FadeOut(float seconds, std::function<void()> done) {
    GameUIManager* ui = GameUIManager::Instance();
    FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr;
    if (!fade) {
        // Without a fade screen there is no fade to wait for, so `done` runs at once and `seconds`
        // is not waited out.
        if (done) done();
        return;
    }
    fade->Fade(FadeScreenUI::Direction::OUT, seconds, std::move(done), FadeScreenUI::FadeColor::BLACK);
}

void GameUIPageHost::ShowMessage(const std::string& message, const std::string& title,
                                 std::function<void()> onOk, std::function<void()> onCancel) {
    GameUIManager* ui = Ui("message");
    TRUIBase* modal = nullptr;
    if (ui) {
        // The map takes a copy of onOk but the original of onCancel, since onOk is needed again
        // below when the modal does not open.
        auto data = std::make_shared<UIDataMap>();
        (*data)["title"] = title;
        (*data)["message"] = message;
        (*data)["cbOk"] = onOk;
        (*data)["cbCancel"] = std::move(onCancel);
        modal = ui->ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), data, nullptr, true);
    }
    // Null covers both a missing manager and a ShowModal that gave no modal. onCancel is not run
    // here.
    if (!modal) {
        // No modal to wait on: answered as OK so that the runner does not wait for ever.
        platform::log::Log::Warning("Message \"{}\" could not be shown; taken as OK", message);
        if (onOk) onOk();
    }
}

void GameUIPageHost::ShowPartnerFailed(std::function<void()> onClosed) {
    // Shared by the close and the fallback, so that it runs once either way.
    auto closed = std::make_shared<std::function<void()>>(std::move(onClosed));
    auto runOnce = [closed] {
        // The exchange empties the shared function before it is called, so a second call, even one
        // made from inside the callback, finds nothing to run.
        if (auto done = std::exchange(*closed, {})) done();
    };
    GameUIManager* ui = Ui("partner failure notice");
    TRUIBase* modal = nullptr;
    if (ui)
        modal = ui->ShowModal<ModalPartnerFailed>(ModalPrefabTable::MODAL_PARTNER_FAILED(),
                                                  std::make_shared<UIDataMap>(),
                                                  [runOnce](const UIData&) { runOnce(); }, false);
    if (!modal) {
        // Nothing to wait on: taken as seen so that the runner goes on.
        platform::log::Log::Warning("The partner failure notice could not be shown; taken as seen");
        runOnce();
    }
}

void GameUIPageHost::ShowLoading() {
    // While a loading screen is held, a second call opens no other; HideLoading empties the Ref
    // and so lets the next call open one again.
    if (m_loading) return;
    if (GameUIManager* ui = Ui("loading screen"))
        m_loading = platform::Ref<TRUIBase>(ui->ShowLoading(true, LoadingStyle::Normal));
}

void GameUIPageHost::HideLoading() {
    if (TRUIBase* loading = m_loading.Get()) loading->Hide();
    m_loading = {};
}

}  // namespace game
