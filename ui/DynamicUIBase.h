// DynamicUIBase: a page window whose behaviour is written in the names of its children, so an
// information page is made as content alone. Screens are the children of "Portrait" and
// "Landscape" under ContentRoot; "Btn…" buttons open an address ("BtnUrl:<address>"), change
// the screen with a cross-fade ("BtnGo<screen>") or call a method of the page by name.
// Information pages (resources/Prefabs/Windows/InformationPage.json) use it as they stand.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "ui/ButtonPunch.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Button;
class InputField;
class Text;
}  // namespace platform::ui

namespace game {

class DynamicUIBase : public TRUIWindow {
    PF_COMPONENT(DynamicUIBase, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<DynamicUIBase>& s);

    // Name prefixes, compared ordinally and case-sensitively on the name's first characters.
    static constexpr std::string_view BTN_PREFIX = "Btn";
    static constexpr std::string_view URL_PREFIX = "Url:";
    static constexpr std::string_view LBL_PREFIX = "Lbl";
    static constexpr std::string_view INP_PREFIX = "Inp";
    static constexpr std::string_view GO_PREFIX = "Go";

    // One fade, out or in; a change from a shown screen takes two.
    static constexpr float FadeSeconds = 0.25f;
    static constexpr glm::vec3 PunchAmount{0.2f, 0.1f, 0.0f};
    static constexpr float PunchSeconds = 0.4f;
    static constexpr const char* PunchTween = ButtonPunchTween;

    // Set in the template; "Portrait" and "Landscape" are looked for among its children.
    platform::Ref<platform::scene::Transform> ContentRoot;

    // The page maps itself each time it opens: by then its content is in place, and no button
    // can be tapped before the next frame.
    void Init() override;

    // Builds the lists from the names under ContentRoot, gives every screen a canvas group and
    // binds every button not bound before; mapping again never binds a button twice.
    void Remap() override;
    // Empties the screen, button, label and input lists; bound buttons stay bound.
    void ClearMapping();
    // Cross-fades to the first screen of that name: from nothing in one fade, from a shown
    // screen (even the same one) by fading it out first. An unknown name is only logged.
    virtual void ScreenChange(const std::string& screenName);
    // Activates the named screen and fades its canvas group in (0 to 1) or out (1 to 0) over
    // FadeSeconds; `completion` runs when the fade ends. An unknown name is logged and
    // completes nothing.
    void ScreenFade(const std::string& screenName, bool fadeIn, std::function<void()> completion);
    // The first screen whose object has exactly that name; null when none.
    platform::scene::Transform* GetScreen(const std::string& screenName) const;
    // The click handler of every mapped button.
    void OnButtonClick(platform::ui::Button& button);

    platform::scene::Transform* PortraitCont() const { return m_portraitCont.Get(); }
    platform::scene::Transform* LandscapeCont() const { return m_landscapeCont.Get(); }
    platform::scene::Transform* ActualScreen() const { return m_actualScreen.Get(); }
    platform::scene::Transform* LastScreen() const { return m_lastScreen.Get(); }
    bool IsScreenReady() const { return m_isScreenReady; }
    const std::vector<platform::Ref<platform::scene::Transform>>& MappedElements() const {
        return m_mappedElements;
    }
    const std::vector<platform::Ref<platform::scene::Transform>>& Screens() const { return m_screens; }
    const std::vector<platform::Ref<platform::ui::Button>>& Buttons() const { return m_buttons; }
    const std::vector<platform::Ref<platform::ui::Text>>& Labels() const { return m_labels; }
    const std::vector<platform::Ref<platform::ui::InputField>>& Inputs() const { return m_inputs; }

    // True when `name` begins with `prefix`; a name shorter than the prefix is compared whole,
    // so it never matches.
    static bool HasPrefix(std::string_view name, std::string_view prefix) {
        return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
    }

private:
    void FadeIn(const std::string& screenName, platform::Ref<platform::scene::Transform> target);

    platform::Ref<platform::scene::Transform> m_portraitCont;
    platform::Ref<platform::scene::Transform> m_landscapeCont;
    platform::Ref<platform::scene::Transform> m_actualScreen;
    platform::Ref<platform::scene::Transform> m_lastScreen;
    bool m_isScreenReady = false;
    std::vector<platform::Ref<platform::scene::Transform>> m_mappedElements;
    std::vector<platform::Ref<platform::scene::Transform>> m_screens;
    std::vector<platform::Ref<platform::ui::Button>> m_buttons;
    std::vector<platform::Ref<platform::ui::Text>> m_labels;
    std::vector<platform::Ref<platform::ui::InputField>> m_inputs;
    // Every button given the click handler, so a later mapping leaves it alone.
    std::vector<platform::Ref<platform::ui::Button>> m_bound;
};

}  // namespace game
