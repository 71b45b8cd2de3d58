// DesktopRewardedNetworkA: the first rewarded-video network on a desktop. It starts, but has no
// videos: every load and every show fails. It answers before the call returns.
#pragma once

#include "platform/services/IRewardedNetworkA.h"

namespace platform::services {

class DesktopRewardedNetworkA final : public IRewardedNetworkA {
public:
    static constexpr const char* NoFillError = "NO_FILL";
    static constexpr const char* NotReadyError = "NOT_READY";

    void Initialize(std::string_view gameId, bool testMode, IRewardedNetworkAListener* listener) override;
    bool IsInitialized() const override { return m_initialized; }
    void Load(std::string_view placementId, IRewardedNetworkAListener* listener) override;
    void Show(std::string_view placementId, IRewardedNetworkAListener* listener) override;
    // Nothing is kept: no report comes after the call that asked for it.
    void Detach(IRewardedNetworkAListener* /*listener*/) override {}

private:
    bool m_initialized = false;
};

}  // namespace platform::services
