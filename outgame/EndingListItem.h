// EndingListItem: what one row of the ending list stands for (its index, ending and ruby price),
// set by EndingListManager::SetItem and read back when the row is clicked.
#pragma once

#include <cstdint>

#include "ui/TRUIRoles.h"

namespace game {

class EndingListItem : public TRUIComponent {
    PF_COMPONENT(EndingListItem, TRUIComponent)
public:
    void SetItem(int index, std::int32_t endingId, std::int32_t openRubyNum) {
        m_index = index;
        m_endingId = endingId;
        m_openRubyNum = openRubyNum;
    }
    int Index() const { return m_index; }
    std::int32_t EndingId() const { return m_endingId; }
    std::int32_t OpenRubyNum() const { return m_openRubyNum; }

private:
    int m_index = -1;
    std::int32_t m_endingId = -1;
    std::int32_t m_openRubyNum = -1;
};

}  // namespace game
