// LabelAnimItem: a number label whose value an animation drives (a curve on
// "LabelAnimItem.m_display_num"); the text on its own object shows the number in decimal.
#pragma once

#include <cstdint>

#include "ui/TRUIRoles.h"

namespace game {

class LabelAnimItem : public TRUIComponent {
    PF_COMPONENT(LabelAnimItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<LabelAnimItem>& s);

    std::int32_t m_display_num = 0;

    std::int32_t DisplayNum() const { return m_display_num; }
    // Stores the number and shows it at once.
    void SetDisplayNum(std::int32_t value);

    // The text on the object becomes the number in decimal, without grouping; nothing without a
    // text. Each frame, as the animation may have moved the number.
    void UpdateNum();
    void Update() override { UpdateNum(); }
};

}  // namespace game
