#include "ui/LabelAnimItem.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"

namespace game {

void LabelAnimItem::Describe(platform::scene::Schema<LabelAnimItem>& s) {
    s.Field("m_display_num", &LabelAnimItem::m_display_num)
        .Field("DisplayNum", &LabelAnimItem::DisplayNum, &LabelAnimItem::SetDisplayNum);
}

void LabelAnimItem::SetDisplayNum(std::int32_t value) {
    m_display_num = value;
    UpdateNum();
}

void LabelAnimItem::UpdateNum() {
    auto* text = GetComponent<platform::ui::Text>();
    if (!text) return;
    std::string shown = std::to_string(m_display_num);
    // Writing the same content every frame would rebuild the label's mesh for nothing.
    if (text->Content() != shown) text->SetContent(shown);
}

}  // namespace game
