// MatchingAppDownloadGuidePageWindow: the second matching page
// ("Windows/MatchingAppDownloadGuidePage"), which shares the game's download link with the
// partner. Next goes to the create-or-find page, back to the invite page.
#pragma once

#include "outgame/MatchingPageWindow.h"

namespace game {

class MatchingAppDownloadGuidePageWindow : public MatchingPageWindow {
    PF_COMPONENT(MatchingAppDownloadGuidePageWindow, MatchingPageWindow)
public:
    static void Describe(platform::scene::Schema<MatchingAppDownloadGuidePageWindow>& s);

    // Shares the localised "APP_SHARE_TEXT_HEAD" with the store link.
    void OnClickShareAppDlLink();
    void OnClickNext();
    void OnClickBack();
};

}  // namespace game
