/*
 * Fills a list row with text: the view passes an index to OnUpdateItem, which reads that line from
 * the view at that moment and keeps no copy of its own.
 */
#include "ui/DynamicScrollTextItem.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"
#include "ui/DynamicVScrollText.h"

namespace game {

using platform::log::Log;

void DynamicScrollTextItem::Describe(platform::scene::Schema<DynamicScrollTextItem>& s) {
    s.Ref("line", &DynamicScrollTextItem::line);
}

void DynamicScrollTextItem::OnUpdateItem(int index, platform::ui::RecyclingListView& view) {
    // The row interface passes the general list type, while the lines belong to
    // DynamicVScrollText, hence the cast.
    auto* textView = dynamic_cast<DynamicVScrollText*>(&view);
    if (!textView) {
        Log::Error("DynamicScrollTextItem '{}': the list '{}' is not a DynamicVScrollText",
                   GetGameObject().Name(), view.GetGameObject().Name());
        return;
    }
    // Valid rows run from 0 to the line count less one, so an empty list accepts none.
    if (index < 0 || static_cast<std::size_t>(index) >= textView->lines.size()) {
        Log::Error("DynamicScrollTextItem '{}': row {} is outside the {} lines", GetGameObject().Name(),
                   index, textView->lines.size());
        return;
    }
    if (platform::ui::Text* text = line.Get())
        text->SetContent(textView->lines[static_cast<std::size_t>(index)]);
}

}  // namespace game
