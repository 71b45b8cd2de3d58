/*
 * Fills a message dialog from its data map and turns a button press into one callback and a close.
 * Remap writes the texts, binds the buttons and, when it finds a frame, sets up a DialogItem. A
 * press reaches Close, which either runs the callback and hides at once, or stores the result and
 * hands the closing to the DialogItem; OnFinal then runs the callback for the stored result. So
 * m_result is both the pending answer and a guard against a second press.
 */
#include "ui/ModalMessage.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::scene::Transform;
using platform::ui::Button;
using platform::ui::Text;

namespace {

constexpr const char* kTitleChild = "DialogTitleText";
constexpr const char* kMessageChild = "message";
constexpr const char* kOkChild = "ok";
constexpr const char* kCancelChild = "cancel";
constexpr const char* kBlockChild = "block";
constexpr const char* kLayoutChild = "layout";
constexpr const char* kPanelChild = "panel";
constexpr const char* kColliderChild = "collider";

}  // namespace

void ModalMessage::Describe(platform::scene::Schema<ModalMessage>& s) {
    s.Field("animatedClose", &ModalMessage::animatedClose);
    s.Method("OnClickOk", &ModalMessage::OnClickOk);
    s.Method("OnClickCancel", &ModalMessage::OnClickCancel);
    s.RequiresChild(kTitleChild);
}

ModalMessage* ModalMessage::Show(const std::string& message, UIAction ok, UIAction cancel) {
    return Show(message, std::string(), std::move(ok), std::move(cancel));
}

UIData ModalMessage::MessageData(const std::string& message, const std::string& title, UIAction ok,
                                 UIAction cancel) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[PARAM_MESSAGE_TEXT] = message;
    (*data)[PARAM_TITLE_TEXT] = title;
    (*data)[PARAM_CALLBACK_OK] = std::move(ok);
    (*data)[PARAM_CALLBACK_CANCEL] = std::move(cancel);
    return data;
}

ModalMessage* ModalMessage::Show(const std::string& message, const std::string& title, UIAction ok,
                                 UIAction cancel) {
    return Show(MessageData(message, title, std::move(ok), std::move(cancel)));
}

// The dialog is opened with null data and gets the real map afterwards. Remap returns early while
// data is null, so the buttons are not bound before the map that decides the background's
// behaviour is there.
ModalMessage* ModalMessage::Show(UIData data) {
    ModalMessage* modal =
        ModalFacade::ShowOnCurrentUI<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(), nullptr, nullptr, true);
    if (modal) TRUIManager::InitialiseUI(*modal, std::move(data), nullptr);
    return modal;
}

void ModalMessage::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    Remap();
}

void ModalMessage::Remap() {
    if (!data) return;
    Transform* root = &GetTransform();

    if (Text* title = SceneHelpers::Child<Text>(root, kTitleChild, true)) {
        title->SetContent(ui_data::TextOf(data, PARAM_TITLE_TEXT));
        title->GetGameObject().SetActive(!title->Content().empty());
    }
    platform::Ref<ModalMessage> self(this);
    Button* block = SceneHelpers::Child<Button>(root, kBlockChild, true);
    // A dialog initialised again (Show) binds its buttons once.
    const bool bind = !m_buttonsBound;
    m_buttonsBound = true;
    // Decided by the first Remap that has data; a later map with another flag leaves the binding
    // as it is.
    if (bind && block && ui_data::FlagOf(data, PARAM_BGCLICK_CLOSE, false))
        block->OnClick.Add([self] {
            if (self) self->OnClickCancel();
        });
    if (Text* message = SceneHelpers::Child<Text>(root, kMessageChild, true))
        message->SetContent(ui_data::TextOf(data, PARAM_MESSAGE_TEXT));

    Button* ok = SceneHelpers::Child<Button>(root, kOkChild, true);
    if (bind && ok)
        ok->OnClick.Add([self] {
            if (self) self->OnClickOk();
        });
    Button* cancel = SceneHelpers::Child<Button>(root, kCancelChild, true);
    if (cancel) {
        const std::any* cb = ui_data::Find(data, PARAM_CALLBACK_CANCEL);
        // An absent key and a null value both hide the button. MessageData stores the key even for
        // an empty action, so testing for the key alone would not be enough.
        cancel->GetGameObject().SetActive(cb && !ui_data::IsNull(*cb));
        if (bind)
            cancel->OnClick.Add([self] {
                if (self) self->OnClickCancel();
            });
    }
    Label(ok, PARAM_OKBTN_TEXT, "BUTTON_OK");
    Label(cancel, PARAM_CANCELBTN_TEXT, "BUTTON_CANCEL");

    // Drops the frame of an earlier Remap; otherwise the fallback to the panel's parent below
    // would be skipped.
    m_dialogRoot = nullptr;
    Transform* panel = SceneHelpers::Child(root, kPanelChild, true);
    const std::string size = ui_data::TextOf(data, PARAM_DLG_SIZE);
    if (!size.empty()) {
        if (Transform* layout = SceneHelpers::Child(root, kLayoutChild, true)) {
            // The layout's children are all switched off first, so that of them just the requested
            // frame shows.
            for (int i = 0; i < layout->ChildCount(); ++i)
                layout->GetChild(i).GetGameObject().SetActive(false);
        } else {
            platform::log::Log::Error(
                "ModalMessage: \"{}\" asks for a size frame and the dialog has no \"{}\"", size,
                kLayoutChild);
        }
        if (panel) {
            // A size of "large", for example, looks for a child called "dialog_large", moves the
            // panel into it and makes it the dialog root. If there is no such child, the panel
            // stays where it is.
            if (Transform* frame = SceneHelpers::Child(root, "dialog_" + size, true)) {
                panel->SetParent(frame, false);
                frame->GetGameObject().SetActive(true);
                m_dialogRoot = platform::Ref<Transform>(frame);
            }
        }
    }
    // Without a size frame the panel's current parent serves as the root. If that is missing too,
    // no DialogItem is set up here.
    if (!m_dialogRoot && panel && panel->Parent()) m_dialogRoot = platform::Ref<Transform>(panel->Parent());

    if (m_dialogRoot) {
        DialogItem* item = GetComponent<DialogItem>();
        if (!item) item = &GetGameObject().AddComponent<DialogItem>();
        item->m_Parent = platform::Ref<TRUIBase>(this);
        // The component is reused when the dialog is initialised again; without the clear its
        // animators would be listed twice.
        item->m_Animator.clear();
        if (auto* collider = SceneHelpers::Child<platform::anim::Animator>(root, kColliderChild, true))
            item->m_Animator.emplace_back(collider);
        if (auto* frameAnimator = m_dialogRoot->GetGameObject().GetComponent<platform::anim::Animator>())
            item->m_Animator.emplace_back(frameAnimator);
        m_dialogItem = platform::Ref<DialogItem>(item);
    }
    // Close refuses a press while a result is pending, so this reset lets the buttons answer
    // again.
    m_result = MessageResult::None;
    OverlayType = UIOverlayType::NONE;
}

void ModalMessage::Label(Button* button, const char* key, const char* textKey) {
    if (!button) return;
    Text* label = button->GetGameObject().GetComponentInChildren<Text>(true);
    if (!label) return;
    // A key that is present wins, even when its text is empty; the localised text is used just
    // when the key is absent.
    label->SetContent(ui_data::Find(data, key) ? ui_data::TextOf(data, key) : MasterDataManager::Localised(textKey));
}

void ModalMessage::OnClickOk() { Close(MessageResult::Ok, PARAM_CALLBACK_OK); }
void ModalMessage::OnClickCancel() { Close(MessageResult::Cancel, PARAM_CALLBACK_CANCEL); }

void ModalMessage::Close(MessageResult result, const char* callbackKey) {
    // A press after the close began (a second tap, a tap during the hide effect) does nothing.
    if (finalized || IsClosing() || m_result != MessageResult::None) return;
    if (m_dialogItem && animatedClose) {
        // Stored before the item starts closing, because OnFinal picks the callback by this value.
        m_result = result;
        m_dialogItem->OnClickClose();
        return;
    }
    // On this path m_result stays None, so OnFinal does not run the callback a second time.
    RunCallback(callbackKey);
    Hide();
}

void ModalMessage::RunCallback(const char* key) {
    UIAction action;
    // A missing key or a value of another kind is skipped without a log entry.
    if (ui_data::TypedOf(data, key, action) == ui_data::Read::Value) action();
}

void ModalMessage::OnFinal() {
    if (finalized) return;
    // Set before the callbacks run, so that one leading back here returns at the test above.
    finalized = true;
    if (animatedClose && m_result == MessageResult::Ok) RunCallback(PARAM_CALLBACK_OK);
    if (animatedClose && m_result == MessageResult::Cancel) RunCallback(PARAM_CALLBACK_CANCEL);
    TRUIModal::OnFinal();
}

void ModalMessage::OnOpen() {
    TRUIModal::OnOpen();
    finalized = false;
}

void ModalMessage::Resume() { TRUIModal::Resume(); }

void ModalMessage::OnDisable() {
    TRUIModal::OnDisable();
    // A deactivation that belongs to the dialog's own close must not count as an outside one.
    if (finalized || IsClosing()) return;
    RunCallback(PARAM_CALLBACK_DISABLE);
    if (ui_data::FlagOf(data, PARAM_DISABLE_HIDE, false)) Hide();
}

}  // namespace game
