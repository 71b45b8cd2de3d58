/*
 * Turns the object names under ContentRoot into a working page. Init runs Remap, which sorts the
 * descendants into screens, buttons, labels and inputs and attaches OnButtonClick to newly found
 * buttons. A click strips the button prefix and reads the rest as an address, a screen change or a
 * method name. Screen changes are chains of tweens: ScreenFade animates one canvas group, and its
 * completion callback starts the next fade or records the new screen. The callbacks hold
 * references that they test first, since the page may be gone by the time they run.
 */
#include "ui/DynamicUIBase.h"

#include <algorithm>

#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/routine/Invoker.h"
#include "platform/services/IBrowser.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::scene::Transform;

namespace {

// The direct child of `parent` with exactly that name; null when none.
Transform* ChildNamed(Transform& parent, const std::string& name) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        if (parent.GetChild(i).GetGameObject().Name() == name) return &parent.GetChild(i);
    return nullptr;
}

// Every transform below `t` (not `t` itself), inactive ones included, in hierarchy order.
void CollectBelow(Transform& t, std::vector<Ref<Transform>>& out) {
    // A parent is added before its own descendants, so the lists built from this order, and
    // first-match lookups such as GetScreen, follow the hierarchy from the top down.
    for (int i = 0; i < t.ChildCount(); ++i) {
        out.emplace_back(&t.GetChild(i));
        CollectBelow(t.GetChild(i), out);
    }
}

}  // namespace

void DynamicUIBase::Describe(platform::scene::Schema<DynamicUIBase>& s) {
    s.Ref("ContentRoot", &DynamicUIBase::ContentRoot);
}

void DynamicUIBase::Init() {
    TRUIWindow::Init();
    Remap();
}

void DynamicUIBase::ClearMapping() {
    m_screens.clear();
    m_buttons.clear();
    m_inputs.clear();
    m_labels.clear();
}

void DynamicUIBase::Remap() {
    // Everything is emptied before ContentRoot is tested, so a page without one ends with empty
    // lists, not those of an earlier mapping. The shown screen is kept; ScreenChange deals with
    // one that is no longer mapped.
    ClearMapping();
    m_mappedElements.clear();
    m_portraitCont.Reset();
    m_landscapeCont.Reset();
    Transform* root = ContentRoot.Get();
    if (!root) {
        Log::Error("DynamicUIBase: {} has no ContentRoot; its page has no screens or buttons",
                   GetGameObject().Name());
        return;
    }
    m_portraitCont = Ref<Transform>(ChildNamed(*root, "Portrait"));
    m_landscapeCont = Ref<Transform>(ChildNamed(*root, "Landscape"));
    CollectBelow(*root, m_mappedElements);

    for (const Ref<Transform>& element : m_mappedElements) {
        platform::scene::GameObject& object = element->GetGameObject();
        Transform* parent = element->Parent();
        // A container's child is a screen whatever its name says.
        if (parent && (parent == m_portraitCont.Get() || parent == m_landscapeCont.Get())) {
            // Skipping the prefix tests keeps a screen named like a button out of the button list.
            // Its descendants are elements of their own in this loop, so the buttons inside a
            // screen are still found.
            m_screens.push_back(element);
            continue;
        }
        const std::string& name = object.Name();
        // The prefix alone is not enough: an object without the matching component is left out of
        // the lists without a message.
        if (HasPrefix(name, BTN_PREFIX)) {
            if (auto* button = object.GetComponent<platform::ui::Button>()) m_buttons.emplace_back(button);
        } else if (HasPrefix(name, LBL_PREFIX)) {
            if (auto* text = object.GetComponent<platform::ui::Text>()) m_labels.emplace_back(text);
        } else if (HasPrefix(name, INP_PREFIX)) {
            if (auto* input = object.GetComponent<platform::ui::InputField>()) m_inputs.emplace_back(input);
        }
    }

    for (const Ref<Transform>& screen : m_screens)
        if (!screen->GetGameObject().GetComponent<platform::ui::CanvasGroup>())
            screen->GetGameObject().AddComponent<platform::ui::CanvasGroup>();

    // The page maps itself each time it opens; a button bound on an earlier mapping keeps its
    // one handler, so a tap runs its action once.
    std::erase_if(m_bound, [](const Ref<platform::ui::Button>& b) { return !b; });
    Ref<DynamicUIBase> self(this);
    for (const Ref<platform::ui::Button>& button : m_buttons) {
        if (std::find(m_bound.begin(), m_bound.end(), button) != m_bound.end()) continue;
        m_bound.push_back(button);
        button->OnClick.Add([self, button] {
            if (self && button) self->OnButtonClick(*button);
        });
    }
}

Transform* DynamicUIBase::GetScreen(const std::string& screenName) const {
    for (const Ref<Transform>& screen : m_screens)
        if (screen && screen->GetGameObject().Name() == screenName) return screen.Get();
    return nullptr;
}

void DynamicUIBase::OnButtonClick(platform::ui::Button& button) {
    platform::scene::GameObject& object = button.GetGameObject();
    PunchButton(object, PunchAmount, PunchSeconds);

    const std::string& name = object.Name();
    // "BtnGoHome" gives "GoHome" and changes to the screen "Home"; "BtnClose" gives "Close", which
    // is invoked as a method. As the "Go" test comes before the method call, a page method whose
    // name begins with "Go" cannot be reached from a button name.
    const std::string command =
        name.size() > BTN_PREFIX.size() ? name.substr(BTN_PREFIX.size()) : std::string();
    if (HasPrefix(command, URL_PREFIX)) {
        const std::string address = command.substr(URL_PREFIX.size());
        if (address.empty())
            Log::Warning("DynamicUIBase: {} names no address to open", name);
        else if (!platform::services::Services::Browser().OpenURL(address))
            Log::Warning("DynamicUIBase: the browser did not open {}", address);
        return;
    }
    if (HasPrefix(command, GO_PREFIX)) {
        ScreenChange(command.substr(GO_PREFIX.size()));
        return;
    }
    // On the next frame's update; a name that is no method of the page is logged there.
    platform::routine::Invoker::Invoke(*this, command, 0);
}

void DynamicUIBase::ScreenChange(const std::string& screenName) {
    Log::Info("ScreenChange:{}", screenName);
    // Stays false through both fades; the completion in FadeIn sets it again.
    m_isScreenReady = false;
    Ref<Transform> target(GetScreen(screenName));
    if (!target) return;
    // A shown screen no longer among the screens (the page was mapped anew) cannot fade out:
    // it is put away at once.
    const bool shownMapped = m_actualScreen && GetScreen(m_actualScreen->GetGameObject().Name());
    // The first change of a page also comes this way, as there is no shown screen to fade out, and
    // takes one fade of 0.25 seconds instead of two.
    if (!shownMapped) {
        if (m_actualScreen) m_actualScreen->GetGameObject().SetActive(false);
        FadeIn(screenName, target);
        return;
    }
    Ref<DynamicUIBase> self(this);
    // The old screen is deactivated once its fade has ended, and then the new one starts. Changing
    // to the screen already shown works too, because ScreenFade activates it again.
    ScreenFade(m_actualScreen->GetGameObject().Name(), false, [self, screenName, target] {
        if (!self) return;
        if (Transform* shown = self->m_actualScreen.Get()) shown->GetGameObject().SetActive(false);
        self->FadeIn(screenName, target);
    });
}

void DynamicUIBase::FadeIn(const std::string& screenName, Ref<Transform> target) {
    // Until the fade-in ends, the last and the actual screen are both the old one; the completion
    // then moves the actual screen on to the target. On the first change the last screen is empty.
    m_lastScreen = m_actualScreen;
    Ref<DynamicUIBase> self(this);
    ScreenFade(screenName, true, [self, target] {
        if (!self) return;
        self->m_actualScreen = target;
        self->m_isScreenReady = true;
    });
}

void DynamicUIBase::ScreenFade(const std::string& screenName, bool fadeIn, std::function<void()> completion) {
    Transform* screen = GetScreen(screenName);
    if (!screen) {
        Log::Warning("DynamicUIBase: no screen \"{}\" to fade", screenName);
        return;
    }
    platform::scene::GameObject& object = screen->GetGameObject();
    object.SetActive(true);
    auto* group = object.GetComponent<platform::ui::CanvasGroup>();
    if (!group) group = &object.AddComponent<platform::ui::CanvasGroup>();
    // The end value is 1 less the start: fading in runs from 0 to 1, fading out from 1 to 0,
    // whatever alpha the group had before.
    const float from = fadeIn ? 0.0f : 1.0f;
    // Written at once, so a screen that has just been activated does not show at its old alpha
    // before the tween's first update.
    group->SetAlpha(from);
    Ref<platform::ui::CanvasGroup> fading(group);
    platform::boot::Engine::Current()
        .GetTweens()
        .Value(GetGameObject(), from, 1.0f - from, FadeSeconds)
        .SetName("")
        .OnUpdate([fading](float alpha) {
            if (fading) fading->SetAlpha(alpha);
        })
        .OnComplete(std::move(completion));
}

}  // namespace game
