/*
 * Runs the look page. Each opening finds the page's parts, builds one carousel entry per sprite
 * style of the chosen character and restores the look picked earlier. The carousel signals its
 * centred item, and the handler writes that item's look and character id to the screen, which
 * keeps the choice between openings. When the opening arguments carry the entry-animation key, a
 * routine blocks input until the animation ends; otherwise the final layout is set at once. Next
 * and Back are ignored while the animation plays.
 */
#include "outgame/AvatarCharacterSelectStylePageWindow.h"

#include <vector>

#include "base/SceneHelpers.h"
#include "outgame/AvatarCharacterAvatarItem.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/AvatarCharacterScrollViewItem.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Wait;

namespace {

// Spans the parent's full width at half its height. A null object, or one without a RectTransform,
// is left as it is.
void AnchorMiddleRow(platform::scene::GameObject* object) {
    platform::scene::RectTransform* rect = object ? object->GetTransform().AsRect() : nullptr;
    if (!rect) return;
    rect->SetAnchorMin({0.0f, 0.5f});
    rect->SetAnchorMax({1.0f, 0.5f});
}

// Collapses only the horizontal anchors to the centre; the vertical ones are read back and kept.
void AnchorCentreColumn(platform::scene::GameObject* object) {
    platform::scene::RectTransform* rect = object ? object->GetTransform().AsRect() : nullptr;
    if (!rect) return;
    rect->SetAnchorMin({0.5f, rect->AnchorMin().y});
    rect->SetAnchorMax({0.5f, rect->AnchorMax().y});
}

}  // namespace

void AvatarCharacterSelectStylePageWindow::Describe(
    platform::scene::Schema<AvatarCharacterSelectStylePageWindow>& s) {
    s.Method("OnClickNext", &AvatarCharacterSelectStylePageWindow::OnClickNext)
        .Method("Back", &AvatarCharacterSelectStylePageWindow::OnClickBack);
}

void AvatarCharacterSelectStylePageWindow::FindParts() {
    platform::scene::Transform* root = &GetTransform();
    auto object = [root](const char* name) {
        platform::scene::Transform* t = SceneHelpers::Child(root, name, true);
        return platform::Ref<platform::scene::GameObject>(t ? &t->GetGameObject() : nullptr);
    };
    m_animator =
        platform::Ref<platform::anim::Animator>(GetGameObject().GetComponent<platform::anim::Animator>());
    m_scrollView = platform::Ref<AvatarCharacterScrollViewItem>(
        SceneHelpers::Child<AvatarCharacterScrollViewItem>(root, "AvatarCharacterScrollView", true));
    m_blockAll = object("BlockAll");
    m_information = object("Information");
    m_btnBack = object("BtnBack");
    if (!m_scrollView)
        Log::Error("AvatarCharacterSelectStylePage: {} has no carousel", GetGameObject().Name());
}

void AvatarCharacterSelectStylePageWindow::OnOpen() {
    AvatarCharacterPageWindowBase::OnOpen();
    IsTryShowModalReturnCharacterSelectEnable = true;
    FindParts();
    // Read before the carousel is rebuilt: its first report of the centred item overwrites it.
    const int savedLooksId = Screen ? Screen->SelfAvatarLooksID() : 0;
    // The carousel can outlive an opening, so the handler is added only when the carousel differs
    // from the one already listened to. Adding it each time would run OnAvatarChanged once more
    // per report after every opening.
    if (m_scrollView && m_subscribed.Get() != m_scrollView.Get()) {
        if (m_subscribed) m_subscribed->OnAvatarChanged.Remove(m_changedId);
        platform::Ref<AvatarCharacterSelectStylePageWindow> self(this);
        m_changedId = m_scrollView->OnAvatarChanged.Add([self](AvatarCharacterAvatarItem& item) {
            if (self) self->OnAvatarChanged(item);
        });
        m_subscribed = m_scrollView;
    }
    std::vector<AvatarListEntry> entries;
    AvatarCharacterDataManager* manager = Screen ? Screen->AvatarDataManager() : nullptr;
    const int avatarIndex = Screen ? Screen->SelfAvatarSetting().avatarIndex : 0;
    // A character with three sprite styles gives entries with looks 0, 1 and 2. Without a
    // character the list stays empty and the carousel is still initialised with it.
    if (AvatarCharacterData* character = manager ? manager->At(avatarIndex) : nullptr) {
        for (int looks = 0; looks < static_cast<int>(character->m_spriteStyles.size()); ++looks) {
            AvatarListEntry entry;
            entry.Set(*character, looks);
            entries.push_back(std::move(entry));
        }
    } else {
        Log::Error("AvatarCharacterSelectStylePage: no character at avatar index {}", avatarIndex);
    }
    if (m_scrollView) {
        m_scrollView->InitContent(entries, true, false);
        // Must follow InitContent, which builds the items this look is applied to.
        m_scrollView->SetLooksId(savedLooksId);
    }
    m_inAnimPlaying = false;
    if (Data().ContainsKey(IAvatarScreen::WINDOW_ARGS_IN_ANIM))
        StartRoutine(StartInAnim());
    else
        ResetLayout();
}

platform::routine::Routine AvatarCharacterSelectStylePageWindow::StartInAnim() {
    if (m_blockAll) m_blockAll->SetActive(true);
    m_inAnimPlaying = true;
    // A state that never reaches its end would block the page for good.
    if (!PlayInAnim()) {
        Log::Warning("AvatarCharacterSelectStylePage: no playable \"{}\" animation; the page shows at once",
                     InAnimState);
    } else {
        // Normalized time 1 means one full play of the state on layer 0. A vanished animator ends
        // the wait too, so ResetLayout still runs and unblocks input.
        co_yield Wait::Until(
            [this] { return !m_animator || m_animator->GetCurrentStateInfo(0).NormalizedTime >= 1; });
    }
    ResetLayout();
}

// Enables the animator first, because ResetLayout leaves it off after an earlier opening. The
// state is then read back: with another state current, zero length or no forward speed, normalized
// time would not reach 1 and StartInAnim would wait forever.
bool AvatarCharacterSelectStylePageWindow::PlayInAnim() {
    if (!m_animator) return false;
    m_animator->SetEnabled(true);
    m_animator->Play(InAnimState, 0, 0);
    const platform::anim::AnimatorStateInfo info = m_animator->GetCurrentStateInfo(0);
    return info.IsName(InAnimState) && info.Length > 0 && info.Speed > 0;
}

void AvatarCharacterSelectStylePageWindow::ResetLayout() {
    m_inAnimPlaying = false;
    // The animator goes off before the anchors and the alpha are set, so that it cannot write over
    // them.
    if (m_animator) m_animator->SetEnabled(false);
    if (m_blockAll) m_blockAll->SetActive(false);
    if (m_scrollView) AnchorMiddleRow(&m_scrollView->GetGameObject());
    AnchorCentreColumn(m_information.Get());
    if (platform::ui::Image* image = m_btnBack ? m_btnBack->GetComponent<platform::ui::Image>() : nullptr) {
        platform::render::Color color = image->GetColor();
        color.a = 1.0f;
        image->SetColor(color);
    }
}

// Works on a copy of the choice and changes only its character id and look, so the avatar index,
// name and gender survive. The look is stored twice: as an int that OnOpen reads back, and as the
// byte in the choice that SendEventFromAvatar publishes, so it has to fit 0 to 255.
void AvatarCharacterSelectStylePageWindow::OnAvatarChanged(AvatarCharacterAvatarItem& item) {
    if (!Screen) return;
    AvatarSetting setting = Screen->SelfAvatarSetting();
    AvatarCharacterDataManager* manager = Screen->AvatarDataManager();
    Screen->SetSelfAvatarCharacterData(manager ? manager->At(setting.avatarIndex) : nullptr);
    Screen->SetSelfAvatarLooksID(item.LookdID());
    setting.characterID = item.CharacterID();
    setting.looksID = static_cast<std::uint8_t>(item.LookdID());
    Screen->SetSelfAvatarSetting(setting);
}

// Queues no avatar state, so the move to the name page does not wait for the partner.
void AvatarCharacterSelectStylePageWindow::OnClickNext() {
    if (m_inAnimPlaying || !Screen) return;
    Screen->ChangeWindow(AvatarPage::NameInput);
}

void AvatarCharacterSelectStylePageWindow::OnClickBack() {
    if (m_inAnimPlaying) return;
    OnClickBackCharacterSelect();
}

}  // namespace game
