// FakeRewardedNetworkA: the first rewarded-video network for tests. It records every call and
// answers as scripted: a load and a show can answer at once (LoadAnswer, ShowAnswer), or the
// test raises each report itself with the Report* calls, as the network would later.
#pragma once

#include <string>
#include <vector>

#include "platform/services/IRewardedNetworkA.h"

namespace platform::services {

class FakeRewardedNetworkA final : public IRewardedNetworkA {
public:
    enum class Answer { Later, Loaded, LoadFailed, Completed, Skipped, ShowFailed };

    void Initialize(std::string_view gameId, bool testMode, IRewardedNetworkAListener* listener) override {
        GameIds.emplace_back(gameId);
        TestMode = testMode;
        m_listener = listener;
        if (InitializeAtOnce) ReportInitialized();
    }
    bool IsInitialized() const override { return m_initialized; }
    void Load(std::string_view placementId, IRewardedNetworkAListener* listener) override {
        Loads.emplace_back(placementId);
        m_listener = listener;
        if (LoadAnswer == Answer::Loaded) ReportLoaded(placementId);
        if (LoadAnswer == Answer::LoadFailed) ReportLoadFailed(placementId);
    }
    void Show(std::string_view placementId, IRewardedNetworkAListener* listener) override {
        Shows.emplace_back(placementId);
        m_listener = listener;
        if (ShowAnswer == Answer::Completed) ReportShown(placementId, ShowCompletionState::Completed);
        if (ShowAnswer == Answer::Skipped) ReportShown(placementId, ShowCompletionState::Skipped);
        if (ShowAnswer == Answer::ShowFailed) ReportShowFailed(placementId);
    }
    void Detach(IRewardedNetworkAListener* listener) override {
        if (m_listener == listener) m_listener = nullptr;
    }

    // The network's reports, to the listener of the latest call.
    void ReportInitialized() {
        m_initialized = true;
        if (m_listener) m_listener->OnInitializationComplete();
    }
    void ReportInitializationFailed() {
        if (m_listener) m_listener->OnInitializationFailed("initialisation failed");
    }
    void ReportLoaded(std::string_view placementId) {
        if (m_listener) m_listener->OnAdLoaded(placementId);
    }
    void ReportLoadFailed(std::string_view placementId) {
        if (m_listener) m_listener->OnAdFailedToLoad(placementId, "NO_FILL", "no fill");
    }
    // Start, click, then the completion.
    void ReportShown(std::string_view placementId, ShowCompletionState state) {
        if (m_listener) m_listener->OnShowStart(placementId);
        if (m_listener) m_listener->OnShowClick(placementId);
        if (m_listener) m_listener->OnShowComplete(placementId, state);
    }
    void ReportShowFailed(std::string_view placementId) {
        if (m_listener) m_listener->OnShowFailure(placementId, "INTERNAL_ERROR", "show failed");
    }

    bool InitializeAtOnce = false;  // Initialize reports success before it returns
    Answer LoadAnswer = Answer::Later;
    Answer ShowAnswer = Answer::Later;

    std::vector<std::string> GameIds;
    bool TestMode = false;
    std::vector<std::string> Loads;
    std::vector<std::string> Shows;

private:
    bool m_initialized = false;
    IRewardedNetworkAListener* m_listener = nullptr;
};

}  // namespace platform::services
