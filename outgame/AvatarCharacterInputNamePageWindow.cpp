/*
 * Runs the name page from opening to OK or Back. OnOpen finds the parts, shows the chosen look and
 * puts the default name in the field as its placeholder. The screen's avatar setting is the shared
 * state: gender and default name index are read from it, and OnClicOk writes the final name back.
 * Update counts down the over-limit notice that the field's callback raises. Default names come
 * from a static table shared between instances.
 */
#include "outgame/AvatarCharacterInputNamePageWindow.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/InputTextItem.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void AvatarCharacterInputNamePageWindow::Describe(
    platform::scene::Schema<AvatarCharacterInputNamePageWindow>& s) {
    s.Method("Ok", &AvatarCharacterInputNamePageWindow::OnClicOk)
        .Method("Back", &AvatarCharacterInputNamePageWindow::OnClickBack);
}

const std::vector<std::string>& AvatarCharacterInputNamePageWindow::DefaultNameTable(AvatarGender gender) {
    if (!s_defaultNameTable) {
        std::vector<std::string> male, female;
        for (const char* key : MaleNameKeys) male.push_back(MasterDataManager::Localised(key));
        for (const char* key : FemaleNameKeys) female.push_back(MasterDataManager::Localised(key));
        // The combined list has to be built before the two lists are moved into the map. Male
        // names come first, so index 7 for Unknow passes the five male names and gives the third
        // female one.
        std::vector<std::string> unknown = male;
        unknown.insert(unknown.end(), female.begin(), female.end());
        s_defaultNameTable.emplace();
        (*s_defaultNameTable)[AvatarGender::Male] = std::move(male);
        (*s_defaultNameTable)[AvatarGender::Female] = std::move(female);
        (*s_defaultNameTable)[AvatarGender::Unknow] = std::move(unknown);
    }
    // The method returns a reference, so the empty result must outlive the call.
    static const std::vector<std::string> none;
    const auto it = s_defaultNameTable->find(gender);
    return it != s_defaultNameTable->end() ? it->second : none;
}

std::string AvatarCharacterInputNamePageWindow::DefaultName(AvatarGender gender, int index) {
    const std::vector<std::string>& names = DefaultNameTable(gender);
    if (names.empty()) {
        Log::Error("AvatarCharacterInputNamePage: no default names for gender {}", static_cast<int>(gender));
        return {};
    }
    // The index comes from the partner's published draw: never trusted past the list.
    if (index < 0 || index >= static_cast<int>(names.size())) {
        Log::Warning(
            "AvatarCharacterInputNamePage: default name {} is outside the {} names of gender {}; "
            "name 0 is shown",
            index, names.size(), static_cast<int>(gender));
        return names.front();
    }
    return names[static_cast<std::size_t>(index)];
}

void AvatarCharacterInputNamePageWindow::FindParts() {
    platform::scene::Transform* root = &GetTransform();
    auto object = [root](const char* name) {
        platform::scene::Transform* t = SceneHelpers::Child(root, name, true);
        return platform::Ref<platform::scene::GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    m_inputName = platform::Ref<InputTextItem>(SceneHelpers::Child<InputTextItem>(root, "InputName", true));
    m_btnOk = object("BtnOk");
    m_btnBack = object("BtnBack");
    m_overCharacterLimit = object("OverCharacterLimit");
    m_scrollView = platform::Ref<AvatarCharacterScrollViewItem>(
        SceneHelpers::Child<AvatarCharacterScrollViewItem>(root, "AvatarCharacterScrollView", true));
    // The notice and the scroll view are left out of this check; the code that uses them tests
    // each reference and does without a missing one.
    if (!m_inputName || !m_btnOk || !m_btnBack)
        Log::Error("AvatarCharacterInputNamePage: {} lacks InputName, BtnOk or BtnBack",
                   GetGameObject().Name());
}

void AvatarCharacterInputNamePageWindow::OnOpen() {
    AvatarCharacterPageWindowBase::OnOpen();
    IsTryShowModalReturnCharacterSelectEnable = true;
    okRoutine = false;
    // The parts must be found before the steps below, which all work through these references.
    FindParts();
    ShowChosenLook();
    if (m_inputName) {
        m_inputName->SetPlaceHolderText(GetDefaultName());
        // The callback holds a reference and tests it before use, rather than capturing a bare
        // this that could outlive the page.
        platform::Ref<AvatarCharacterInputNamePageWindow> self(this);
        m_inputName->SetCharacterLimit(CharacterLimit, [self] {
            if (self) self->OnOverCharacterLimit();
        });
    }
    if (m_overCharacterLimit) m_overCharacterLimit->SetActive(false);
    limitNoticeTime = 0;
    SetInputEnabled(true);
}

void AvatarCharacterInputNamePageWindow::ShowChosenLook() {
    if (!m_scrollView) return;
    AvatarCharacterData* character = Screen ? Screen->SelfAvatarCharacterData() : nullptr;
    if (!character) {
        Log::Warning("AvatarCharacterInputNamePage: no chosen character to show");
        // Empty content is set so that a look from an earlier opening doesn't stay on show.
        m_scrollView->InitContent({}, false, false);
        return;
    }
    AvatarListEntry entry;
    entry.Set(*character, Screen->SelfAvatarLooksID());
    m_scrollView->InitContent({entry}, false, false);
}

void AvatarCharacterInputNamePageWindow::Update() {
    AvatarCharacterPageWindowBase::Update();
    if (m_overCharacterLimit && m_overCharacterLimit->ActiveSelf()) {
        // The time left falls by each frame's duration, and only while the notice is active.
        limitNoticeTime -= platform::loop::Time::DeltaTime();
        if (limitNoticeTime <= 0) m_overCharacterLimit->SetActive(false);
    }
}

void AvatarCharacterInputNamePageWindow::OnOverCharacterLimit() {
    if (m_overCharacterLimit) m_overCharacterLimit->SetActive(true);
    // Going over the limit again while the notice shows restarts the full 3 seconds instead of
    // adding to the time left.
    limitNoticeTime = LimitNoticeSeconds;
}

bool AvatarCharacterInputNamePageWindow::IsLimitNoticeShown() const {
    return m_overCharacterLimit && m_overCharacterLimit->ActiveSelf();
}

void AvatarCharacterInputNamePageWindow::SetInputEnabled(bool enabled) {
    if (m_inputName) m_inputName->SetInteractable(enabled);
    if (m_btnOk) m_btnOk->SetActive(enabled);
    if (m_btnBack) m_btnBack->SetActive(enabled);
}

std::string AvatarCharacterInputNamePageWindow::GetDefaultName() const {
    if (!Screen) return {};
    const AvatarSetting setting = Screen->SelfAvatarSetting();
    return DefaultName(setting.genderIdentities, setting.defaultNameIndex);
}

std::string AvatarCharacterInputNamePageWindow::GetInputName() const {
    if (!m_inputName) return GetDefaultName();
    const std::string text = m_inputName->Text();
    // An untouched field yields the placeholder that OnOpen set, so pressing OK without typing
    // accepts the default name.
    return text.empty() ? m_inputName->PlaceHolderText() : text;
}

void AvatarCharacterInputNamePageWindow::OnClicOk() {
    if (okRoutine || !Screen) return;
    okRoutine = true;
    SetInputEnabled(false);
    // The current setting is copied and only its name replaced, which keeps the gender, default
    // name index and other choices.
    AvatarSetting setting = Screen->SelfAvatarSetting();
    setting.playerName = GetInputName();
    Screen->SetSelfAvatarSetting(setting);
    // The name is stored before the state becomes Named, so the setting is already complete when
    // that state is set. The page changes last.
    Screen->SetSyncState(AvatarSyncState::Named);
    Screen->ChangeWindow(AvatarPage::Confirm);
    // Clearing the flag lets a later OK or Back through; the field and buttons stay off until
    // OnOpen enables them again.
    okRoutine = false;
}

void AvatarCharacterInputNamePageWindow::OnClickBack() {
    if (okRoutine || !Screen) return;
    Screen->ChangeWindow(AvatarPage::StyleSelect);
}

}  // namespace game
