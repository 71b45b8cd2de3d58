// TitleRoad: `--title-road PREFIX` with the server start, for a player who has cleared the
// drama: the title page's road through taps. Once the title page has shown its buttons it is
// screenshotted and its ending-list button tapped; the list is screenshotted once its rows are
// built and the road prints how many endings it shows, then goes back; on the title page again
// it taps new game and waits until the first episode's chapter waits at a line. Then the
// program quits. Each step prints what it did.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "apps/desktop/TapRoad.h"
#include "platform/boot/Engine.h"

namespace desktop {

class TitleRoad : public TapRoad {
    PF_COMPONENT(TitleRoad, TapRoad)
public:
    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, std::string prefix);

    void Update() override;

private:
    void Build();
    void OnStepsDone() override;

    bool m_listSaid = false;
};

}  // namespace desktop
