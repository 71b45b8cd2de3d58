/*
 * Finds the scroll area by a fixed path once, at start, and writes one colour to the texts under
 * it, so a text added or activated afterwards keeps its own.
 */
#include "ui/TextColorUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace game {

void TextColorUI::Describe(platform::scene::Schema<TextColorUI>& s) {
    s.Field("m_TextColor", &TextColorUI::m_TextColor);
}

void TextColorUI::Start() {
    platform::scene::Transform* area = GetTransform().Find(ScrollAreaPath);
    if (!area) return;
    for (platform::ui::Text* text : area->GetGameObject().GetComponentsInChildren<platform::ui::Text>(false))
        text->SetColor(m_TextColor);
}

}  // namespace game
