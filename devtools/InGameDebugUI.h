// InGameDebugUI: the debug information over the game screen: the smoothed frame time and
// rate, the runner's command id and count, the drama's build serial, the chapter and the bytes
// of the chapter's downloaded assets. The in-game UI manager loads it once with its components;
// it shows only while the debug information is switched on in a debug build.
#pragma once

#include <cstdint>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class InGameDebugUI : public TRUIGameComponent {
    PF_COMPONENT(InGameDebugUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<InGameDebugUI>& s);

    platform::Ref<platform::ui::Text> details;  // set in the template
    float smoothedFrameTime = 0;                // seconds
    std::int32_t cachedEpisodeId = 0;
    std::int32_t cachedChapterId = 0;
    std::int32_t chapterCount = 0;
    std::int64_t usedAssetBytes = 0;

    // Forgets the chapter figures; active exactly when the debug information shows.
    void Init() override;
    // The five lines, afresh; a changed episode or chapter of the loaded save starts
    // CalcAssetsSize first.
    void Refresh();
    // Caches the chapter figures once a runner exists; one run at a time.
    void CalcAssetsSize();
    // The text Refresh built last.
    const std::string& Details() const { return m_details; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    platform::routine::Routine CalcAssetsSizeRoutine();
    std::string m_details;
    platform::routine::RoutineHandle m_calc;
};

}  // namespace game
