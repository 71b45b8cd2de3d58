// MatchingPageWindow: what the four matching pages share. Opening is the window's open, the
// window layout, the page's own steps (OpenPage), then the UI canvas fading in; the menu button
// opens the common menu; the pages show their messages and loading modals through it.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace game {

class MatchingPageWindow : public TRUIWindow {
    PF_COMPONENT(MatchingPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<MatchingPageWindow>& s);

    void Open() override;
    void Resume() override;
    // The common menu modal, hiding the other modals.
    void OnClickMenu();

    // The message modal with the localised title and description of the keys, hiding the other
    // modals; ok runs when it is answered (may be empty).
    static void ShowMessage(const std::string& titleKey, const std::string& descKey,
                            std::function<void()> ok);

protected:
    // The page's own steps of opening, between the layout and the fade.
    virtual void OpenPage() {}
    // Once the canvas is visible: at the fade's end, at once when it was visible already (a
    // fade that has nothing to do reports no end).
    virtual void OnFadedIn() {}

    // One loading modal per page, hiding the others; shown again only once hidden.
    void ShowLoading();
    void HideLoading();

private:
    bool m_buttonsBound = false;
    platform::Ref<TRUIBase> m_loading;
};

}  // namespace game
