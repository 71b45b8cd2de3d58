/*
 * Gives UI parts their shared open and close behaviour and connects buttons and toggles to methods
 * by object name. Initialize stores the data and completion callback; closing sets m_closing,
 * deactivates the object and then runs OnFinal, which calls the callbacks. The two binding methods
 * work on a list of transforms gathered once, and their handlers hold references that they check
 * before use, since a button or toggle may outlive this UI or the reverse.
 */
#include "ui/TRUIBase.h"

#include "base/SceneHelpers.h"
#include "platform/core/Value.h"
#include "platform/routine/Invoker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace game {

namespace {

constexpr std::string_view kButtonPrefix = "Btn";
constexpr std::string_view kTogglePrefix = "Tog";

// Depth first, each parent before its children and siblings in order. GetElement returns the first
// match, so this order decides between objects of the same name.
void Collect(platform::scene::Transform& t, std::vector<platform::Ref<platform::scene::Transform>>& out) {
    out.emplace_back(&t);
    for (int i = 0; i < t.ChildCount(); ++i) Collect(t.GetChild(i), out);
}

// The method a bound child names: the rest of its name after the prefix, when its first three
// characters (the whole name when shorter) are exactly the prefix.
bool BoundMethod(const std::string& objectName, std::string_view prefix, std::string& method) {
    // "BtnHide" with the prefix "Btn" gives "Hide"; "Bt" fails, and "Btn" alone passes with an
    // empty method name. The match is case-sensitive.
    if (objectName.compare(0, prefix.size(), prefix) != 0 || objectName.size() < prefix.size()) return false;
    method = objectName.substr(prefix.size());
    return true;
}

}  // namespace

void TRUIBase::Describe(platform::scene::Schema<TRUIBase>& s) {
    s.Field("OverlayType", &TRUIBase::OverlayType);
    s.Method("Hide", static_cast<void (TRUIBase::*)()>(&TRUIBase::Hide));
    s.Method("HideImmediately", &TRUIBase::HideImmediately);
}

void TRUIBase::Initialize(UIData d, UICompleteCallback callback) {
    data = std::move(d);
    completeCallback = std::move(callback);
}

void TRUIBase::OnFinal() {
    // Copies: a callback may close or reopen this UI and replace them.
    if (auto complete = completeCallback) complete(data);
    if (auto hide = hideCallback) hide();
}

void TRUIBase::Hide() {
    // Set before the deactivation, so code that runs because of it already sees IsClosing as true.
    m_closing = true;
    GetGameObject().SetActive(false);
    // Kept as the last step, because an override may destroy the object, as TRUIAnnounce does.
    OnFinal();
}

void TRUIBase::Hide(std::function<void()> callback) {
    hideCallback = std::move(callback);
    // A virtual call, so a subclass that overrides the plain Hide also takes effect here.
    Hide();
}

void TRUIBase::HideImmediately() {
    m_closing = true;
    GetGameObject().SetActive(false);
    OnFinal();
}

void TRUIBase::Open() {
    m_closing = false;
    GetGameObject().SetActive(true);
}

const std::vector<platform::Ref<platform::scene::Transform>>& TRUIBase::Elements() {
    // The flag, not the list, marks the work as done. Children added after the first use are not
    // found by GetElement and get no handlers from the binding methods.
    if (!m_elementsCollected) {
        m_elementsCollected = true;
        Collect(GetTransform(), elements);
    }
    return elements;
}

// Each call adds another handler and removes none, so calling this twice on the same UI makes each
// click act twice.
void TRUIBase::GenericBtnsMap(std::function<void(platform::ui::Button&)> listener) {
    platform::Ref<TRUIBase> self(this);
    for (platform::ui::Button* button : GetElements<platform::ui::Button>()) {
        platform::Ref<platform::ui::Button> bound(button);
        button->OnClick.Add([self, bound, listener] {
            if (!self || !bound) return;
            // A listener replaces the name rule altogether: it gets every button among the
            // elements, whatever its name and also when it belongs to a nested part.
            if (listener) {
                listener(*bound);
                return;
            }
            // A button under a UI part of its own (a counter's add button) is that part's.
            if (bound->GetGameObject().GetComponentInParent<TRUIBase>() != self.Get()) return;
            // The name is read at the click, not when binding, so a renamed button calls the
            // method of its new name. A name without the prefix does nothing.
            std::string method;
            if (BoundMethod(bound->GetGameObject().Name(), kButtonPrefix, method))
                platform::routine::Invoker::Invoke(*self, method, 0);
        });
    }
}

void TRUIBase::GenericTogBtnsMap(std::function<void(bool)> listener) {
    platform::Ref<TRUIBase> self(this);
    for (platform::ui::Toggle* toggle : GetElements<platform::ui::Toggle>()) {
        platform::Ref<platform::ui::Toggle> bound(toggle);
        toggle->OnValueChanged.Add([self, bound, listener](bool on) {
            if (!self || !bound) return;
            if (listener) {
                listener(on);
                return;
            }
            // Example: turning on a toggle named "TogSound" calls Sound with true, and turning it
            // off calls it with false.
            std::string method;
            if (BoundMethod(bound->GetGameObject().Name(), kTogglePrefix, method))
                SceneHelpers::InvokeDelayed(*self, method, 0, {platform::Value(on)});
        });
    }
}

}  // namespace game
