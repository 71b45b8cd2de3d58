/*
 * Shows one fraction as both the width of a bar and a percentage text, refreshed every frame from
 * the same field.
 */
#include "ui/ProgressBar.h"

#include "platform/core/Text.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"

namespace game {

void ProgressBar::Describe(platform::scene::Schema<ProgressBar>& s) {
    s.Ref("FillBar", &ProgressBar::FillBar);
    s.Ref("label", &ProgressBar::label);
    s.Field("value", &ProgressBar::value);
}

std::string ProgressBar::PercentText(float fraction) {
    return platform::Text::FormatFloat(fraction * 100.0f) + "%";
}

// The value is not limited here: 1.5 stretches the bar to one and a half times its width and reads
// "150%".
void ProgressBar::Update() {
    // z is 0, not 1: the bar is flat, as its template expects.
    if (platform::ui::Image* bar = FillBar.Get()) bar->GetTransform().SetLocalScale({value, 1, 0});
    if (platform::ui::Text* text = label.Get()) text->SetContent(PercentText(value));
}

}  // namespace game
