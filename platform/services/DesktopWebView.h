// DesktopWebView: the web view on a desktop, where no page can sit inside the game's window:
// a loaded address goes to the browser service and the view keeps no history of its own, so
// it can go neither back nor forward.
#pragma once

#include "platform/services/IWebView.h"

namespace platform::services {

class DesktopWebView final : public IWebView {
public:
    void Load(std::string_view url) override;
    // The page lives in the browser, whose own controls go back, forward and reload.
    void GoBack() override {}
    void GoForward() override {}
    void Reload() override {}
    bool CanGoBack() const override { return false; }
    bool CanGoForward() const override { return false; }
    void UpdateFrame(const WebViewFrame&) override {}
    // The browser never asks the game to close it.
    void SetShouldClose(std::function<bool()>) override {}
    void Close() override {}
};

}  // namespace platform::services
