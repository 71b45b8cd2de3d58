/*
 * Turns download progress into a percentage, a gauge width and a size text. BytesProgress feeds
 * both Progress and the size text, while DataProgress writes the text alone. The parts are found
 * by name in Remap, and each is tested before it is written to.
 */
#include "gamescreen/LoadingUI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/DeviceInfoUtil.h"
#include "platform/scene/GameObject.h"

namespace game {

namespace {

// Rounded to 2 decimals with ties to even, in the shortest text that reads back the same.
std::string Megabytes(double mb) {
    // With the default rounding mode, 0.125 becomes 12.5, then 12, and is written as 0.12.
    double rounded = std::nearbyint(mb * 100.0) / 100.0;
    if (rounded == 0) rounded = 0;  // no "-0"
    return fmt::format("{}", rounded);
}

}  // namespace

void LoadingUI::Init() {
    TRUIGameWindow::Init();
    // Must come before Progress(0), which writes through the Refs found here.
    Remap();
    Progress(0);
}

void LoadingUI::Remap() {
    PercentText = platform::Ref<platform::ui::Text>(GetElement<platform::ui::Text>(PercentNumName));
    DataSize = platform::Ref<platform::ui::Text>(GetElement<platform::ui::Text>(DataSizeName));
    ProgressBar =
        platform::Ref<platform::scene::Transform>(GetElement<platform::scene::Transform>(ProgressBarName));
    m_gauge =
        platform::Ref<platform::scene::RectTransform>(GetElement<platform::scene::RectTransform>(GaugeName));
}

void LoadingUI::Progress(float p) {
    // Clamp does not stop NaN, and casting it to int below would be undefined.
    p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    if (PercentText) PercentText->SetContent(fmt::format("{}", static_cast<int>(std::floor(p * 100.0f))));
    if (m_gauge) {
        // The size delta is added to the parent's width. With an x of 4 and a reference width of
        // 828, inset is 8 and full is 820: p = 0.5 gives -418, a gauge 410 wide; p = 1 gives -8,
        // and p = 0 gives -828, a width of 0.
        const float inset = 2.0f * m_gauge->AnchoredPosition().x;
        const float full = DeviceInfoUtil::REFERENCE_RESOLUTION.x - inset;
        m_gauge->SetSizeDelta({-(inset + (1.0f - p) * full), m_gauge->SizeDelta().y});
    }
}

void LoadingUI::DataProgress(int doneKilobytes, int totalKilobytes) {
    if (!DataSize) return;
    const double toMegabytes = 1.0 / 1024.0;
    DataSize->SetContent(
        FormatDataSize(static_cast<double>(static_cast<float>(doneKilobytes)) * toMegabytes,
                       static_cast<double>(static_cast<float>(totalKilobytes)) * toMegabytes));
}

void LoadingUI::BytesProgress(std::int64_t receivedBytes, std::int64_t totalBytes) {
    receivedBytes = std::max<std::int64_t>(0, receivedBytes);
    totalBytes = std::max<std::int64_t>(0, totalBytes);
    // The test avoids a division by zero. 5242880 of 10485760 bytes gives 0.5 and "5MB / 10MB"; a
    // count above the total is held at 100 by Progress, though the text shows it as it is.
    Progress(totalBytes > 0
                 ? static_cast<float>(static_cast<double>(receivedBytes) / static_cast<double>(totalBytes))
                 : 0.0f);
    if (DataSize) {
        const double toMegabytes = 1.0 / (1024.0 * 1024.0);
        DataSize->SetContent(FormatDataSize(static_cast<double>(receivedBytes) * toMegabytes,
                                            static_cast<double>(totalBytes) * toMegabytes));
    }
}

void LoadingUI::HideProgressBar() {
    if (ProgressBar) ProgressBar->GetGameObject().SetActive(false);
}

std::string LoadingUI::FormatDataSize(double doneMegabytes, double totalMegabytes) {
    return Megabytes(doneMegabytes) + "MB / " + Megabytes(totalMegabytes) + "MB";
}

}  // namespace game
