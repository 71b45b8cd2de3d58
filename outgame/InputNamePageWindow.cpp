/*
 * Lets a solo player pick a name and passes it to the solo start. Open puts the default name in
 * the field and copies what the field then shows into currentName; after that each change of the
 * field updates currentName and, through UpdateOkButton, whether OK can be pressed. OnClickOk
 * checks currentName once more, stores it, continues the start and hides the page. The default
 * name and the name check are static and need no open page, so other inputs can share them.
 */
#include "outgame/InputNamePageWindow.h"

#include <optional>
#include <utility>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "base/InputValidator.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

namespace {

constexpr int DefaultMaxNameSize = 10;

// Without master data the key itself is returned, so a label or default name is never left empty
// for that reason.
std::string Text(const char* key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

}  // namespace

void InputNamePageWindow::Describe(platform::scene::Schema<InputNamePageWindow>& s) {
    s.Ref("m_inputField", &InputNamePageWindow::m_inputField)
        .Ref("m_okButton", &InputNamePageWindow::m_okButton)
        .Method("OnClickOk", &InputNamePageWindow::OnClickOk)
        .Method("OnClickMenu", &InputNamePageWindow::OnClickMenu);
}

std::string InputNamePageWindow::DefaultName() {
    const GameManager* game = GameManager::Instance();
    if (game && !game->PlayerName().empty()) return game->PlayerName();
    if (UserDataManager* users = UserDataManager::Instance();
        users && !users->UserLocal().DefaultName().empty())
        return users->UserLocal().DefaultName();
    // Only a loaded drama with Sex 2 gives the male default; another value, no loaded drama or no
    // game manager gives the female one.
    const bool male = game && game->LoadedDramaData && game->LoadedDramaData->Sex == 2;
    return Text(male ? "DEFAULT_MALE_NAME" : "DEFAULT_FEMALE_NAME");
}

int InputNamePageWindow::MaxNameSize() {
    const MasterDataManager* master = MasterDataManager::Instance();
    const int size =
        master ? master->GetIntConstant("max_name_size", DefaultMaxNameSize) : DefaultMaxNameSize;
    // A size of 0 or less would refuse every name and stop the solo start.
    if (size <= 0) {
        static std::optional<int> warned;  // said once per value, not at every keystroke
        // With a constant of 0 the first call swaps 0 into the empty optional, sees a difference
        // and warns; the next call gets 0 back and stays quiet. A later value of -1 would warn
        // again.
        if (std::exchange(warned, size) != size)
            Log::Warning("InputNamePage: \"max_name_size\" is {}, names are limited to {} instead", size,
                         DefaultMaxNameSize);
        return DefaultMaxNameSize;
    }
    return size;
}

bool InputNamePageWindow::IsValidName(const std::string& name) {
    return !name.empty() && InputValidator::IsValidName(name, MaxNameSize());
}

void InputNamePageWindow::Remap() {
    GenericBtnsMap();  // "BtnOnClickMenu"
    platform::scene::Transform* root = &GetTransform();
    // A reference that is already set is kept; the search by child name only fills in a missing
    // one.
    if (!m_inputField)
        m_inputField = platform::Ref<platform::ui::InputField>(
            SceneHelpers::Child<platform::ui::InputField>(root, "m_inputField", true));
    if (!m_okButton)
        m_okButton = platform::Ref<platform::ui::Button>(
            SceneHelpers::Child<platform::ui::Button>(root, "m_okButton", true));
    if (m_okButton) {
        platform::Ref<InputNamePageWindow> self(this);
        m_okButton->OnClick.Add([self] {
            if (self) self->OnClickOk();
        });
    }
    if (!m_inputField || !m_okButton)
        Log::Error("InputNamePage: {} lacks m_inputField or m_okButton", GetGameObject().Name());
}

void InputNamePageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // Remap adds another click handler to OK each time it runs, so it is skipped once m_listening
    // is set; otherwise one click would run OnClickOk twice.
    if (!m_listening) Remap();
    if (m_inputField) {
        if (auto* placeholder = dynamic_cast<platform::ui::Text*>(m_inputField->Placeholder()))
            placeholder->SetContent(Text("NAME"));
        // The limit is set before the text so that it already applies to the default name.
        m_inputField->SetCharacterLimit(CharacterLimit);
        m_inputField->SetTextWithoutNotify(DefaultName());
        // What the field shows: a longer default is cut at the field's limit.
        currentName = m_inputField->Text();
    } else {
        currentName = DefaultName();
    }
    // The text was set without a notification, so the button has to be brought in line by hand
    // here.
    UpdateOkButton();
    if (!m_listening && m_inputField) {
        platform::Ref<InputNamePageWindow> self(this);
        platform::Ref<platform::ui::InputField> field = m_inputField;
        m_inputField->OnValueChanged.Add([self, field](const std::string&) {
            if (!self || !field) return;
            self->currentName = field->Text();
            self->UpdateOkButton();
        });
    }
    // Set even when the field is missing, so later openings neither search for the children nor
    // subscribe again.
    m_listening = true;
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true, [] {});
}

void InputNamePageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void InputNamePageWindow::UpdateOkButton() {
    if (m_okButton) m_okButton->SetInteractable(IsValidName(currentName));
}

void InputNamePageWindow::OnClickOk() {
    // Describe also offers this method by name, so the check does not rely on the button being
    // disabled.
    if (!IsValidName(currentName)) {
        Log::Warning("InputNamePage: the name \"{}\" is not accepted", currentName);
        return;
    }
    // The name is stored before InputUserNameEnd so that the continued start can already read it.
    // A missing manager is logged and the page still closes.
    if (UserDataManager* users = UserDataManager::Instance())
        users->SetCharacterName(currentName);
    else
        Log::Error("InputNamePage: no user data to store the name in");
    if (GlobalSceneManager* scenes = GlobalSceneManager::Instance())
        scenes->InputUserNameEnd();
    else
        Log::Error("InputNamePage: no scene manager to continue the solo start");
    Hide();
}

void InputNamePageWindow::OnClickMenu() {
    UIManager::ShowModal(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

}  // namespace game
