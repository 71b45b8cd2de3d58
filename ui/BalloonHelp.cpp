/*
 * Runs a timed hint as a small state machine. StartBalloon picks a sprite and a text key from two
 * tables keyed by type, writes them to the child elements and arms two timers; Update then counts
 * the delay and the life down by frame time. The component's own object is active while a balloon
 * waits or runs: Begin switches it on, and Update switches it off when the life is spent.
 */
#include "ui/BalloonHelp.h"

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::scene::Transform;

void BalloonHelp::Describe(platform::scene::Schema<BalloonHelp>& s) {
    // The two type icons are not required here, since LoadElements copes with either being absent.
    s.RequiresChild(NameFrame);
    s.RequiresChild(NameIcon);
    s.RequiresChild(NameText);
}

void BalloonHelp::Init() {
    if (m_initialized) return;
    LoadElements();
    ShowFrame(false);
    GetGameObject().SetActive(false);
    m_state = BalloonState::None;
    m_initialized = true;
}

void BalloonHelp::LoadElements() {
    Transform* root = &GetTransform();
    Transform* frame = SceneHelpers::Child(root, NameFrame, true);
    m_frame = platform::Ref<platform::scene::GameObject>(frame ? &frame->GetGameObject() : nullptr);
    m_iconImage =
        platform::Ref<platform::ui::Image>(SceneHelpers::Child<platform::ui::Image>(root, NameIcon, true));
    m_text = platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, NameText, true));
    m_iconTable.clear();
    // An absent image leaves its type out of the table, and StartBalloon then falls back to a null
    // icon.
    if (auto* image = SceneHelpers::Child<platform::ui::Image>(root, NameIconPauseStop, true))
        m_iconTable[TypePauseStop] = image->Sprite();
    if (auto* image = SceneHelpers::Child<platform::ui::Image>(root, NameIconPresent, true))
        m_iconTable[TypePresent] = image->Sprite();
    m_textKeyTable = {{TypePauseStop, TextKeyPauseStop}, {TypePresent, TextKeyPresent}};
}

void BalloonHelp::StartBalloon(std::int32_t type, float delay) {
    // The tables come from Init; a start before it would also be undone by its deactivation.
    Init();
    auto icon = m_iconTable.find(type);
    m_icon = icon != m_iconTable.end() ? icon->second : nullptr;
    auto key = m_textKeyTable.find(type);
    m_textKey = key != m_textKeyTable.end() ? key->second : std::string();
    // The content is written before Begin, so the frame never appears with the previous balloon's
    // icon or text.
    ApplyContent();
    Begin(delay);
}

void BalloonHelp::ApplyContent() {
    if (m_iconImage) m_iconImage->SetSprite(m_icon);
    if (m_text)
        m_text->SetContent(m_textKey.empty() ? std::string() : MasterDataManager::Localised(m_textKey));
}

void BalloonHelp::Begin(float delay) {
    m_delay = delay;
    m_lifeTime = LifeSeconds;
    m_state = BalloonState::WaitDeLay;
    ShowFrame(false);
    GetGameObject().SetActive(true);
}

void BalloonHelp::EndBallon() { m_lifeTime = 0; }

void BalloonHelp::HideBallon() { ShowFrame(false); }

void BalloonHelp::ShowFrame(bool shown) {
    if (m_frame) m_frame->SetActive(shown);
}

void BalloonHelp::Update() {
    const float dt = platform::loop::Time::DeltaTime();
    switch (m_state) {
        case BalloonState::None: return;
        case BalloonState::WaitDeLay:
            // Time left over from the delay is not taken off the life. With a delay of 0.1 and a
            // frame of 0.25 seconds the frame shows now and still has its full 3 seconds.
            m_delay -= dt;
            if (m_delay > 0) return;
            ShowFrame(true);
            m_state = BalloonState::Running;
            return;
        case BalloonState::Running:
            // At 0.5 seconds a frame, the sixth update after the one that showed the frame brings
            // 3 down to 0 and ends the balloon.
            m_lifeTime -= dt;
            if (m_lifeTime > 0) return;
            ShowFrame(false);
            GetGameObject().SetActive(false);
            m_state = BalloonState::None;
            return;
    }
}

}  // namespace game
