/*
 * Walks a fixed table at start, finding each entry's object by path and its text by name, and
 * writes the localised string for the entry's key. Each entry stands alone, so one that is not
 * found does not stop the rest.
 */
#include "ui/TextSettingUI.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr const char* kPage0 = "SafeArea/Middle/Scroll View/Viewport/Content/Image00";
constexpr const char* kPage1 = "SafeArea/Middle/Scroll View/Viewport/Content/Image01";
constexpr const char* kPage2 = "SafeArea/Middle/Scroll View/Viewport/Content/Image02";
constexpr const char* kPage3 = "SafeArea/Middle/Scroll View/Viewport/Content/Image03";

}  // namespace

// Image numbers count from 00 and the page numbers in the keys from 01, so Image02 takes the P03
// keys. The size must match the rows: a spare entry would hold null pointers that Start passes on.
const TextSettingUI::Entry TextSettingUI::Entries[9] = {
    {kPage0, "Text00", "GSD02_P01_TITLE"},
    {kPage0, "Text01", "GSD02_P01_DETAIL"},
    {kPage1, "Text00", "GSD02_P02_TITLE"},
    {kPage1, "Text01", "GSD02_P02_DETAIL"},
    {kPage2, "Text00", "GSD02_P03_TITLE"},
    {kPage2, "Text01", "GSD02_P03_DETAIL"},
    {kPage3, "Text00", "GSD02_P04_TITLE"},
    {kPage3, "Text01", "GSD02_P04_DETAIL"},
    {StartButtonPath, "label", "COMMON_START_BUTTON"},
};

void TextSettingUI::Start() {
    for (const Entry& entry : Entries) {
        platform::scene::Transform* object = GetTransform().Find(entry.path);
        if (!object) continue;
        if (auto* text = SceneHelpers::Child<platform::ui::Text>(object, entry.label, true))
            text->SetContent(MasterDataManager::Localised(entry.key));
    }
}

}  // namespace game
