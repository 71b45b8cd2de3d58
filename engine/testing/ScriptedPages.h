// ScriptedPages: a page host that a test drives. It records what the runner opens and answers
// like the pages do: a pick jumps the runner through the option, a cipher input hands back its
// text and closes, a QTE finishes, a message's OK runs its action.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/StoryPageHost.h"

namespace engine_test {

class ScriptedPages : public game::StoryPageHost {
public:
    struct ChoiceOpening {
        int choiceId = 0;
        game::ChoiceAnswerType answerType = game::ChoiceAnswerType::Group;
        bool firstTime = false;
        int currentLife = 0;
        std::vector<int> selected;
    };
    struct Message {
        std::string message;
        std::string title;
        std::function<void()> onOk;
        std::function<void()> onCancel;
    };

    explicit ScriptedPages(game::CommandEngine* engine) : m_engine(engine) { SetCurrent(this); }
    ~ScriptedPages() override {
        if (Current() == this) SetCurrent(nullptr);
    }

    // ---- What the runner opened
    std::vector<ChoiceOpening> choices;
    const game::ChoiceStartCommand* openChoice = nullptr;
    std::vector<game::CryptographData> cryptographs;
    bool cryptographOpen = false;
    std::vector<int> qtes;  // command ids
    const game::CommandV1* openQte = nullptr;
    std::vector<std::pair<int, int>> gameOvers;  // revert id, skip id
    std::vector<float> fades;                    // seconds of each fade out
    std::vector<bool> eventUi;                   // each open (true) and end (false) of an event page
    std::vector<Message> messages;
    std::vector<std::function<void()>> partnerFailures;  // the close of each partner failure notice
    int loadingShown = 0;
    int loadingHidden = 0;

    // ---- Answers
    // Presses the option at that place of the open choice.
    void Pick(std::size_t index) {
        if (!openChoice || index >= openChoice->Items.size()) return;
        openChoice->Items[index]->ApplyToEngine(m_engine);
    }
    void Answer(const std::string& input) {
        if (!cryptographOpen) return;
        m_onResult(game::CryptographResult{.InputData = input});
        Close();
    }
    void Close() {
        cryptographOpen = false;
        if (auto close = std::exchange(m_onClose, {})) close();
    }
    void FinishQte() { m_qteFinished = true; }
    // OK (or cancel) on the newest message still open.
    bool PressOk(bool ok = true) {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            auto& action = ok ? it->onOk : it->onCancel;
            if (!it->onOk && !it->onCancel) continue;
            auto run = std::exchange(action, {});
            it->onOk = {};
            it->onCancel = {};
            if (run) run();
            return true;
        }
        return false;
    }
    // A page refuses to open.
    bool refuseChoice = false;

    void OnEventUi(bool open) override { eventUi.push_back(open); }
    bool OpenChoiceSelect(const game::ChoiceStartCommand& choice, game::ChoiceAnswerType answerType,
                          bool firstTime, int currentLife, const std::vector<int>& selected) override {
        if (refuseChoice) return false;
        choices.push_back({choice.Id, answerType, firstTime, currentLife, selected});
        openChoice = &choice;
        return true;
    }
    void HideChoiceSelect() override { openChoice = nullptr; }
    void OpenCryptograph(const game::CryptographData& data,
                         std::function<void(const game::CryptographResult&)> onResult,
                         std::function<void()> onClose) override {
        cryptographs.push_back(data);
        cryptographOpen = true;
        m_onResult = std::move(onResult);
        m_onClose = std::move(onClose);
    }
    bool OpenQTE(const game::CommandV1& qte) override {
        qtes.push_back(qte.Id);
        openQte = &qte;
        m_qteFinished = false;
        return true;
    }
    bool IsQteFinished() const override { return !openQte || m_qteFinished; }
    void HideQte() override { openQte = nullptr; }
    void OpenGameOver(int revertId, int skipId) override { gameOvers.emplace_back(revertId, skipId); }
    void FadeOut(float seconds, std::function<void()> done) override {
        fades.push_back(seconds);
        m_fadeDone = std::move(done);
    }
    // The fade out has played.
    void EndFade() {
        if (auto done = std::exchange(m_fadeDone, {})) done();
    }
    void ShowMessage(const std::string& message, const std::string& title, std::function<void()> onOk,
                     std::function<void()> onCancel) override {
        messages.push_back({message, title, std::move(onOk), std::move(onCancel)});
    }
    void ShowPartnerFailed(std::function<void()> onClosed) override {
        partnerFailures.push_back(std::move(onClosed));
    }
    void ShowLoading() override { ++loadingShown; }
    void HideLoading() override { ++loadingHidden; }

private:
    game::CommandEngine* m_engine;
    std::function<void(const game::CryptographResult&)> m_onResult;
    std::function<void()> m_onClose;
    std::function<void()> m_fadeDone;
    bool m_qteFinished = false;
};

}  // namespace engine_test
