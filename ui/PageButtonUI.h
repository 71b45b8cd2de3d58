// PageButtonUI: a button beside a ScrollRectSnap (a start button, say) that is usable only
// once the view has reached its last page. Until then it is not interactable and its label
// takes the alpha of the button's disabled colour; from the last page on it is interactable,
// its label at the normal colour's alpha, and it stays so when the user pages back.
#pragma once

#include "platform/core/Object.h"
#include "ui/SnapPageFollower.h"

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace game {

class PageButtonUI : public SnapPageFollower {
    PF_COMPONENT(PageButtonUI, SnapPageFollower)
public:
    // Nothing without a button, once it is enabled, or before the last page; on the last page
    // the button becomes interactable and the label takes the normal colour's alpha.
    void changePage() override;

    platform::ui::Button* Button() const { return m_Button.Get(); }
    platform::ui::Text* Label() const { return m_Label.Get(); }

protected:
    void Start() override;

private:
    void SetLabelAlpha(float alpha);

    platform::Ref<platform::ui::Button> m_Button;
    platform::Ref<platform::ui::Text> m_Label;
};

}  // namespace game
