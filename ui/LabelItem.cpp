/*
 * Finds a text by object name and replaces its content. Each setter ends in the same helper, which
 * ignores a null text, so a row without the named label stays as it is and reports nothing.
 */
#include "ui/LabelItem.h"

#include "base/SceneHelpers.h"
#include "platform/ui/Text.h"

namespace game {

using platform::ui::Text;

namespace {

void Put(Text* label, const std::string& text) {
    if (label) label->SetContent(text);
}

}  // namespace

void LabelItem::SetLabelText(const std::string& label, const std::string& text) {
    Put(SceneHelpers::Child<Text>(&GetTransform(), label, true), text);
}

void LabelItem::SetObjectLabelText(const std::string& path, const std::string& label,
                                   const std::string& text) {
    if (platform::scene::Transform* child = GetTransform().Find(path))
        Put(SceneHelpers::Child<Text>(child, label, true), text);
}

void LabelItem::SetText(const std::string& text) { Put(GetComponent<Text>(), text); }

// Current 2 and total 5 show as "2/5"; neither number is clamped.
void LabelItem::SetPage(int current, int total) {
    SetLabelText("label", std::to_string(current) + "/" + std::to_string(total));
}

}  // namespace game
