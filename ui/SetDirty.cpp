/*
 * Marks one graphic's vertices dirty on every Update, using the graphic set in the template or
 * else the one Awake finds on the same object; with neither, Update does nothing.
 */
#include "ui/SetDirty.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Graphic.h"

namespace game {

void SetDirty::Describe(platform::scene::Schema<SetDirty>& s) { s.Ref("m_graphic", &SetDirty::m_graphic); }

void SetDirty::Awake() {
    if (!m_graphic) m_graphic = platform::Ref<platform::ui::Graphic>(GetComponent<platform::ui::Graphic>());
}

void SetDirty::Update() {
    if (platform::ui::Graphic* graphic = m_graphic.Get()) graphic->SetVerticesDirty();
}

}  // namespace game
