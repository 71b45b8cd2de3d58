// GameManager's screen-orientation services and its first-run preference.
#include "app/GameManager.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace game {

using platform::loop::Screen;
using platform::loop::ScreenOrientation;

// Tells whether the display is portrait or landscape, locks it to either, and keeps the flag
// behind the title tutorial. Autorotation is resolved by comparing sides: 1080 by 1920 gives
// Portrait, while equal sides give LandscapeLeft. IsPortrait relies on that, so it never has to
// deal with AutoRotation itself.
ScreenOrientation GameManager::getOrientation() {
    const ScreenOrientation o = Screen::Orientation();
    if (o != ScreenOrientation::AutoRotation) return o;
    return Screen::Width() < Screen::Height() ? ScreenOrientation::Portrait
                                              : ScreenOrientation::LandscapeLeft;
}

bool GameManager::IsPortrait() {
    const ScreenOrientation o = getOrientation();
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// All four autorotation flags are written, so nothing set by an earlier FixPortrait survives.
void GameManager::FixLandScape() {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::AutorotateToPortrait = false;
    Screen::AutorotateToPortraitUpsideDown = false;
    Screen::AutorotateToLandscapeLeft = true;
    Screen::AutorotateToLandscapeRight = true;
}

void GameManager::FixPortrait() {
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::AutorotateToPortrait = true;
    Screen::AutorotateToPortraitUpsideDown = true;
    Screen::AutorotateToLandscapeLeft = false;
    Screen::AutorotateToLandscapeRight = false;
}

// A missing entry reads as 0, so the tutorial counts as pending until TutorialEnd stores 1.
bool GameManager::IsTutorial() {
    return platform::storage::Preferences::GetInt("title_tutorial", 0) == 0;
}

void GameManager::TutorialEnd() {
    platform::storage::Preferences::SetInt("title_tutorial", 1);
    if (!platform::storage::Preferences::Save())
        platform::log::Log::Warning("The preferences could not be saved; the title tutorial may show again");
}

}  // namespace game
