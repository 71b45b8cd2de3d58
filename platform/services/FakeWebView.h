// FakeWebView: a web view for tests. It keeps a history as a page would (a load drops the
// pages ahead of the current one), records the frames it was placed at, and lets a test
// follow a link on the page or ask, as the page would, to close the view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/IWebView.h"

namespace platform::services {

class FakeWebView final : public IWebView {
public:
    void Load(std::string_view url) override {
        if (m_current + 1 < History.size()) History.resize(m_current + 1);
        History.emplace_back(url);
        m_current = History.size() - 1;
        Loads.emplace_back(url);
    }
    void GoBack() override {
        if (CanGoBack()) --m_current;
    }
    void GoForward() override {
        if (CanGoForward()) ++m_current;
    }
    void Reload() override { ++Reloads; }
    bool CanGoBack() const override { return m_current > 0; }
    bool CanGoForward() const override { return m_current + 1 < History.size(); }
    void UpdateFrame(const WebViewFrame& frame) override { Frames.push_back(frame); }
    void SetShouldClose(std::function<bool()> handler) override { m_shouldClose = std::move(handler); }
    void Close() override {
        History.clear();
        m_current = 0;
        m_shouldClose = nullptr;
        ++Closes;
    }

    // A link on the current page: the same as a load.
    void FollowLink(std::string_view url) { Load(url); }
    // The page asks to close: the handler's answer (true without one), and the view closes
    // when it is true.
    bool RequestClose() {
        const bool close = !m_shouldClose || m_shouldClose();
        if (close) Close();
        return close;
    }
    bool HasShouldClose() const { return static_cast<bool>(m_shouldClose); }
    // The page shown; empty with none.
    std::string Current() const { return History.empty() ? std::string() : History[m_current]; }

    std::vector<std::string> History;
    std::vector<std::string> Loads;  // every address loaded, links included
    std::vector<WebViewFrame> Frames;
    int Reloads = 0;
    int Closes = 0;

private:
    std::size_t m_current = 0;
    std::function<bool()> m_shouldClose;
};

}  // namespace platform::services
