/*
 * Turns a data map into a drop-down dialog. Show packs the texts, options and select callback
 * under string keys, ExecuteAfterOneFrame reads them back into the widgets and members, and the
 * button handlers report through those members. The keys tie the two halves together, so a renamed
 * key must change in both. Select and OnCancel do nothing once closing has begun.
 */
#include "ui/ModalList.h"

#include "base/SceneHelpers.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::ui::Button;
using platform::ui::Text;

void ModalList::Describe(platform::scene::Schema<ModalList>& s) {
    s.Method("Select", static_cast<void (ModalList::*)()>(&ModalList::Select));
    s.Method("OnCancel", &ModalList::OnCancel);
    s.RequiresChild("m_dropdown");
}

ModalList* ModalList::Show(UIData data, UICompleteCallback callback) {
    return ModalFacade::ShowOnCurrentUI<ModalList>(ModalPrefabTable::MODAL_LIST(), std::move(data),
                                                   std::move(callback), false);
}

// Packs no "onCancel", so cancelling a list opened this way just closes it; a caller that wants
// the callback builds the map itself and uses the other Show.
ModalList* ModalList::Show(const std::string& messageText, const std::vector<std::string>& options,
                           const std::string& titleText, const std::string& defaultValue,
                           UIIndexAction onSelect, bool allowHide) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["title"] = titleText;
    (*data)["message"] = messageText;
    (*data)["defaultValue"] = defaultValue;
    (*data)["onSelect"] = std::move(onSelect);
    (*data)["options"] = options;
    (*data)["allowHide"] = allowHide;
    return Show(std::move(data), nullptr);
}

void ModalList::Remap() {
    GenericBtnsMap();
    platform::scene::Transform* root = &GetTransform();
    title = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "m_title", true));
    message = platform::Ref<Text>(SceneHelpers::Child<Text>(root, "m_message", true));
    dropdownField = platform::Ref<platform::ui::Dropdown>(
        SceneHelpers::Child<platform::ui::Dropdown>(root, "m_dropdown", true));
}

void ModalList::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    Remap();
    platform::scene::Transform* root = &GetTransform();
    Button* hide = SceneHelpers::Child<Button>(root, "BtnHide", true);
    if (data) {
        if (title) title->SetContent(ui_data::TextOf(data, "title"));
        if (message) message->SetContent(ui_data::TextOf(data, "message"));
        // A missing callback is accepted; a value of another type is not. Both members are cleared
        // because the first read may have filled m_onSelect before the second one failed.
        if (ui_data::TypedOf(data, "onSelect", m_onSelect) == ui_data::Read::WrongKind ||
            ui_data::TypedOf(data, "onCancel", m_onCancel) == ui_data::Read::WrongKind) {
            platform::log::Log::Error(
                "ModalList: \"onSelect\" or \"onCancel\" holds a value of the wrong kind");
            m_onSelect = nullptr;
            m_onCancel = nullptr;
            return;
        }
        m_allowHide = ui_data::FlagOf(data, "allowHide", false);
        if (hide) hide->GetGameObject().SetActive(m_allowHide);
        std::vector<std::string> options;
        if (ui_data::TypedOf(data, "options", options) != ui_data::Read::Value)
            platform::log::Log::Error("ModalList: \"options\" is missing or not a list of strings");
        const std::string wanted = ui_data::TextOf(data, "defaultValue");
        // The loop has no break: with options A, B, B and the default B, index goes 0, 1, 2. No
        // match, or an empty list, leaves 0.
        int index = 0;
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i] == wanted) index = static_cast<int>(i);
        if (dropdownField) {
            // The options go in before the index, so that the index refers to the new list.
            dropdownField->SetOptions(std::move(options));
            dropdownField->SetValueWithoutNotify(index);
        }
    }
    platform::Ref<ModalList> self(this);
    if (Button* block = SceneHelpers::Child<Button>(root, BLOCK, true))
        block->OnClick.Add([self] {
            if (self) self->OnCancel();
        });
    if (hide)
        hide->OnClick.Add([self] {
            if (self && self->m_allowHide && self->m_onCancel) self->m_onCancel();
        });
    // Tested after the data has been applied; without data it is the template's own text that
    // decides.
    if (title) title->GetGameObject().SetActive(!title->Content().empty());
}

void ModalList::Select() {
    if (IsClosing()) return;
    // The callback runs before the close begins. Without a drop-down it receives 0.
    if (m_onSelect) m_onSelect(dropdownField ? dropdownField->Value() : 0);
    Hide();
}

void ModalList::OnCancel() {
    if (!m_allowHide || IsClosing()) return;
    if (m_onCancel) m_onCancel();
    Hide();
}

}  // namespace game
