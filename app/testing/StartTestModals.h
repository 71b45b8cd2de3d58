// Test helper in place of a screen that takes the common modals: records the message dialogs
// (keeping the OK and cancel of the last one, so a test can answer it) and the shop requests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/IModalInterface.h"

namespace game::testing {

class RecordingStartModals : public platform::scene::Behaviour, public IModalInterface {
    PF_COMPONENT(RecordingStartModals, platform::scene::Behaviour)
public:
    std::vector<std::string> Dialogs;  // "message|title"
    std::function<void()> LastOk, LastCancel;
    std::vector<UIData> Shops;  // the data of each shop asked for
    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> ok,
                          std::function<void()> cancel, bool) override {
        Dialogs.push_back(message + "|" + title);
        LastOk = std::move(ok);
        LastCancel = std::move(cancel);
        return true;
    }
    // Presses OK of the last dialog once.
    void PressOk() {
        auto ok = std::move(LastOk);
        LastOk = nullptr;
        if (ok) ok();
    }
    void ShowShop(UIData data) override { Shops.push_back(std::move(data)); }
    TRUIBase* ShowLoading(bool, LoadingStyle) override { return nullptr; }
    TRUIBase* ShowModal(const std::string&, UIData, UICompleteCallback, bool,
                        const platform::scene::TypeInfo&) override {
        return nullptr;
    }
    TRUIBase* ShowAnnounce(const std::string&, UIData, UICompleteCallback,
                           const platform::scene::TypeInfo&) override {
        return nullptr;
    }
};

}  // namespace game::testing
