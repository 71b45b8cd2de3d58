/*
 * Shows a text field with an OK button and hands the entered text to the action stored under
 * "cbOk". Remap finds the widgets, Init fills them from the data map, and a listener on the field
 * copies each change into m_text, the value that the button state, Accepts and OnOk all work from.
 * Init may run again on the same object: m_bound and m_listening keep it from binding the widgets
 * or adding the listeners twice.
 */
#include "ui/ModalInput.h"

#include "base/InputValidator.h"
#include "base/SceneHelpers.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;
using platform::ui::Button;
using platform::ui::InputField;
using platform::ui::Text;

void ModalInput::Describe(platform::scene::Schema<ModalInput>& s) {
    s.Method("OnOk", &ModalInput::OnOk);
    s.Method("OnCancel", &ModalInput::OnCancel);
    s.RequiresChild("m_okButton")
        .RequiresChild("m_title")
        .RequiresChild("m_message")
        .RequiresChild("m_inputField");
}

ModalInput* ModalInput::Show(UIData data, UICompleteCallback callback, bool hideOthers) {
    return ModalFacade::ShowOnCurrentUI<ModalInput>(ModalPrefabTable::MODAL_INPUT(), std::move(data),
                                                    std::move(callback), hideOthers);
}

// Packs the arguments under the keys Init reads. No close callback is passed, so the text comes
// back only through ok.
ModalInput* ModalInput::Show(const std::string& message, const std::string& title,
                             const std::string& defaultValue, UITextAction ok, bool hideOthers) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["title"] = title;
    (*data)["message"] = message;
    (*data)["defaultValue"] = defaultValue;
    (*data)["cbOk"] = std::move(ok);
    return Show(std::move(data), nullptr, hideOthers);
}

void ModalInput::Remap() {
    GenericBtnsMap();
    platform::scene::Transform* root = &GetTransform();
    m_okButton = platform::Ref<Button>(SceneHelpers::Child<Button>(root, "m_okButton", true));
    if (m_okButton) {
        platform::Ref<ModalInput> self(this);
        m_okButton->OnClick.Add([self] {
            if (self) self->OnOk();
        });
    }
    m_title = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "m_title", true));
    m_message = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "m_message", true));
    m_inputField = platform::Ref<InputField>(SceneHelpers::Child<InputField>(root, "m_inputField", true));
    // A missing widget is only logged; the code that uses these references tests each one first.
    if (!m_okButton || !m_title || !m_message || !m_inputField)
        Log::Error("ModalInput: {} lacks one of m_okButton, m_title, m_message, m_inputField",
                   GetGameObject().Name());
    // Set even when a widget is missing, so a later Init does not search again or add a second OK
    // listener.
    m_bound = true;
}

void ModalInput::Init() {
    TRUIModal::Init();
    if (!m_bound) Remap();
    // Cleared first so that a dialog initialised again cannot call the actions of its previous
    // use.
    m_validator = nullptr;
    m_onOk = nullptr;
    UpdateOkButton();
    std::string title, message, placeholder;
    if (data) {
        title = ui_data::TextOf(data, "title");
        message = ui_data::TextOf(data, "message");
        placeholder = ui_data::TextOf(data, "placeholder");
        m_text = ui_data::TextOf(data, "defaultValue");
        // One value of the wrong kind drops both actions, and Init ends before it writes texts or
        // adds the field and background listeners.
        if (ui_data::TypedOf(data, "cbOk", m_onOk) == ui_data::Read::WrongKind ||
            ui_data::TypedOf(data, "validateFunc", m_validator) == ui_data::Read::WrongKind) {
            Log::Error("ModalInput: \"cbOk\" or \"validateFunc\" holds a value of the wrong kind");
            m_onOk = nullptr;
            m_validator = nullptr;
            return;
        }
        m_allowHide = ui_data::FlagOf(data, "allowHide", true);
        const auto limit = ui_data::IntOf(data, "limit");
        // The same limit goes to the field and to the name check in Accepts: a "limit" of 12
        // applies to both, and no "limit" gives 30.
        m_limit = limit ? static_cast<int>(*limit) : DefaultLimit;
        if (m_inputField) m_inputField->SetCharacterLimit(m_limit);
    } else if (m_inputField) {
        // Without data the field's own limit is adopted when it is positive; a limit of 0 becomes
        // 30.
        m_limit = m_inputField->CharacterLimit() > 0 ? m_inputField->CharacterLimit() : DefaultLimit;
    }
    if (m_title) m_title->SetContent(title);
    if (m_message) m_message->SetContent(message);
    if (m_inputField) {
        if (auto* shown = dynamic_cast<Text*>(m_inputField->Placeholder())) shown->SetContent(placeholder);
        // Set without notifying, so that filling in the default does not count as an edit on a
        // later Init, when the listener exists. Reading the text back keeps m_text equal to what
        // the field really holds.
        m_inputField->SetTextWithoutNotify(m_text);
        m_text = m_inputField->Text();
    }
    // On a repeated Init the listeners are already in place, so only the title's visibility is
    // refreshed; an empty title hides its object.
    if (m_listening) {
        if (m_title) m_title->GetGameObject().SetActive(!m_title->Content().empty());
        return;
    }
    m_listening = true;
    if (m_inputField) {
        platform::Ref<ModalInput> self(this);
        platform::Ref<InputField> field = m_inputField;
        m_inputField->OnValueChanged.Add([self, field](const std::string&) {
            if (!self || !field) return;
            self->m_text = field->Text();
            self->UpdateOkButton();
        });
    }
    // A press on the background counts as a cancel and so obeys m_allowHide.
    if (Button* block = SceneHelpers::Child<Button>(&GetTransform(), BLOCK, true)) {
        platform::Ref<ModalInput> self(this);
        block->OnClick.Add([self] {
            if (self) self->OnCancel();
        });
    }
    if (m_title) m_title->GetGameObject().SetActive(!m_title->Content().empty());
}

// Only the validator decides here; the name check is left to Accepts, so an enabled button can
// still lead to a refusal in OnOk.
void ModalInput::UpdateOkButton() {
    if (m_okButton) m_okButton->SetInteractable(!m_validator || m_validator(m_text));
}

bool ModalInput::Accepts(const std::string& text) const {
    if (m_validator && !m_validator(text)) return false;
    return InputValidator::IsValidName(text, m_limit);
}

// The action runs before Hide, while the dialog is still open. The closing test stops a further
// press during the close from reporting the text twice.
void ModalInput::OnOk() {
    if (IsClosing()) return;
    if (!Accepts(m_text)) {
        Log::Warning("ModalInput: the entered text is not accepted; the dialog stays open");
        return;
    }
    if (m_onOk) m_onOk(m_text);
    Hide();
}

void ModalInput::OnCancel() {
    if (m_allowHide && !IsClosing()) Hide();
}

}  // namespace game
