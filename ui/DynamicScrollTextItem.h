// DynamicScrollTextItem: a row of DynamicVScrollText; it shows the view's line for the index
// the row stands for.
#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/RecyclingListView.h"

namespace platform::scene {
template <class T>
class Schema;
}
namespace platform::ui {
class Text;
}

namespace game {

class DynamicScrollTextItem : public platform::scene::Behaviour, public platform::ui::IRecyclingRow {
    PF_COMPONENT(DynamicScrollTextItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<DynamicScrollTextItem>& s);

    platform::Ref<platform::ui::Text> line;  // the row's text

    // The view must be a DynamicVScrollText; another view, or an index outside its lines,
    // leaves the row as it is (logged).
    void OnUpdateItem(int index, platform::ui::RecyclingListView& view) override;
};

}  // namespace game
