// IWebView: a web page shown inside the game over a rect of the screen, with its own history.
// The survey dialog drives it. DesktopWebView hands the page to the browser service (a
// desktop has no page inside the window); tests use FakeWebView. Reached through
// Services::WebView().
#pragma once

#include <functional>
#include <string_view>

namespace platform::services {

// Where the page sits, in screen pixels from the bottom-left corner.
struct WebViewFrame {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WebViewFrame&) const = default;
};

class IWebView {
public:
    virtual ~IWebView() = default;
    // Shows the page at the address; it starts a new entry in the history.
    virtual void Load(std::string_view url) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Reload() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    // Places the page over that rect; called again whenever the layout around it moves.
    virtual void UpdateFrame(const WebViewFrame& frame) = 0;
    // Asked when the page or the platform wants the view closed (the back key inside the
    // page); the view closes only when it answers true. An empty handler lets it close.
    virtual void SetShouldClose(std::function<bool()> handler) = 0;
    // Takes the page off the screen and forgets its history and its handler.
    virtual void Close() = 0;
};

}  // namespace platform::services
