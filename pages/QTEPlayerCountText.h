// QTEPlayerCountText: a player's tap count at the end of the rapid-tap QTE, on a text object;
// the higher count shows in the highlight colour.
#pragma once

#include <cstdint>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace game {

class QTEPlayerCountText : public platform::scene::Behaviour {
    PF_COMPONENT(QTEPlayerCountText, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<QTEPlayerCountText>& s);

    platform::render::Color normalColor{1, 1, 1, 1};
    platform::render::Color hiLightColor{1, 0.85f, 0.2f, 1};

    void SetCount(std::int32_t count);
    void ChangeColor(bool highlight);
    void Show(bool shown);
    bool IsHighlighted() const { return m_highlighted; }

private:
    bool m_highlighted = false;
};

}  // namespace game
