/*
 * Sets a button's interactable flag and gives the graphics below it the alpha of the matching
 * state colour, leaving their red, green and blue alone.
 */
#include "ui/ButtonEnabled.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace game {

void ApplyButtonEnabled(platform::ui::Button& button, bool enabled, bool includeInactive) {
    button.SetInteractable(enabled);
    // A graphic's earlier alpha is not remembered, so enabling again writes the normal colour's
    // alpha.
    const float alpha = enabled ? button.NormalColor().a : button.DisabledColor().a;
    const platform::scene::GameObject& own = button.GetGameObject();
    for (platform::ui::Graphic* graphic :
         own.GetComponentsInChildren<platform::ui::Graphic>(includeInactive)) {
        if (&graphic->GetGameObject() == &own) continue;
        platform::render::Color color = graphic->GetColor();
        color.a = alpha;
        graphic->SetColor(color);
    }
}

}  // namespace game
