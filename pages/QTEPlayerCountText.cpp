/*
 * Shows a number on the text component of its own object and switches its colour between two
 * schema fields; without a text component the number and colour calls draw nothing.
 */
#include "pages/QTEPlayerCountText.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Text.h"

namespace game {

void QTEPlayerCountText::Describe(platform::scene::Schema<QTEPlayerCountText>& s) {
    s.Field("normalColor", &QTEPlayerCountText::normalColor);
    s.Field("hiLightColor", &QTEPlayerCountText::hiLightColor);
}

void QTEPlayerCountText::SetCount(std::int32_t count) {
    if (auto* text = GetGameObject().GetComponent<platform::ui::Text>()) text->SetContent(std::to_string(count));
}

void QTEPlayerCountText::ChangeColor(bool highlight) {
    // Recorded before the text lookup, so IsHighlighted answers correctly even without a text.
    m_highlighted = highlight;
    if (auto* text = GetGameObject().GetComponent<platform::ui::Text>())
        text->SetColor(highlight ? hiLightColor : normalColor);
}

void QTEPlayerCountText::Show(bool shown) { GetGameObject().SetActive(shown); }

}  // namespace game
