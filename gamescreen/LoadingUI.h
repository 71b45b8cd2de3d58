// LoadingUI: the game screen's full-screen loading display, with a percentage, a gauge and the
// downloaded data size while a chapter's resources are fetched. The in-game UI manager loads it
// from the template "LOADING_UI"; the game manager opens it, feeds it download progress (see
// LoadingDownloadFeed) and hides it before the chapter fades in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class LoadingUI : public TRUIGameWindow {
    PF_COMPONENT(LoadingUI, TRUIGameWindow)
public:
    // The descendants the display finds by name (inactive ones included).
    static inline const std::string PercentNumName = "PercentNum";
    static inline const std::string DataSizeName = "DataSize";
    static inline const std::string ProgressBarName = "ProgressBar";
    static inline const std::string GaugeName = "gauge";

    // Each may be missing; what is missing is not shown.
    platform::Ref<platform::ui::Text> PercentText;
    platform::Ref<platform::ui::Text> DataSize;
    platform::Ref<platform::scene::Transform> ProgressBar;

    // The base Init, then Remap, then Progress(0).
    void Init() override;
    // Looks the members up by name.
    void Remap() override;

    // p from 0 to 1 (clamped; not a number counts as 0): the percentage floor(p x 100) and the
    // gauge, which is stretched across a parent 828 wide and keeps its inset on both sides.
    void Progress(float p);
    // "1.5MB / 10MB" for 1536 and 10240: each value in megabytes rounded to 2 decimals (ties to
    // even) in its shortest form.
    void DataProgress(int doneKilobytes, int totalKilobytes);
    // Both texts from a byte count: the share of `totalBytes` received (0 while the total is not
    // known) and the two sizes in megabytes as DataProgress writes them.
    void BytesProgress(std::int64_t receivedBytes, std::int64_t totalBytes);
    // Hides the progress bar (group play).
    void HideProgressBar();

    // The size text for two values in megabytes.
    static std::string FormatDataSize(double doneMegabytes, double totalMegabytes);

private:
    platform::Ref<platform::scene::RectTransform> m_gauge;
};

}  // namespace game
