#include "pages/ChoiceBtnItem.h"

#include <cmath>

#include "app/GameManager.h"
#include "data/UserDataManager.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::ui::Button;
using platform::ui::CanvasGroup;
using platform::ui::Text;

void ChoiceBtnItem::Init() {
    TRUIBase::Init();
    Remap();
    InitComponent();
}

void ChoiceBtnItem::Remap() {
    m_button = platform::Ref<Button>(GetElement<Button>(NameChoiceBtn));
    m_text = platform::Ref<Text>(GetElement<Text>(NameChoiceText));
    m_offImage = {};
    for (const auto& t : Elements())
        if (t && t->GetGameObject().Name() == NameChoiceOff) {
            m_offImage = platform::Ref<platform::scene::GameObject>(&t->GetGameObject());
            break;
        }
    CanvasGroup* group = GetGameObject().GetComponent<CanvasGroup>();
    if (!group) group = &GetGameObject().AddComponent<CanvasGroup>();
    m_group = platform::Ref<CanvasGroup>(group);
}

void ChoiceBtnItem::InitComponent() {
    m_hasParam = false;
    if (data && data->contains(KeyParam)) {
        m_param = PageData::Get<ChoiceParam>(data, KeyParam);
        m_hasParam = true;
    }
    if (CanvasGroup* group = m_group.Get()) group->SetAlpha(0);
    if (Button* button = m_button.Get()) {
        button->OnClick.Clear();
        button->OnClick.Add([this] { OnClickButton(); });
        button->SetInteractable(false);
    } else {
        platform::log::Log::Error("Choice button {} has no \"{}\"", GetGameObject().Name(), NameChoiceBtn);
    }
    if (m_param.IsSelected || m_param.IsViewOnly) ActivateChoice(false);
    m_clock = 0;
    m_inputLocked = true;
    m_appearFinished = false;
    m_appearAt = -1;
}

void ChoiceBtnItem::ExecuteAfterOneFrame() {
    TRUIBase::ExecuteAfterOneFrame();
    if (!m_hasParam) return;
    if (m_showText && m_param.ChoiceCommand)
        SetChoiceText(GameManager::ReplaceTextTags(m_param.ChoiceCommand->Text));
    Animate(m_param.Delay);
}

void ChoiceBtnItem::Animate(float delay) {
    m_appearFinished = false;
    m_appearAt = m_clock + (delay > 0 ? delay : 0);
}

void ChoiceBtnItem::Update() {
    const float dt = platform::loop::Time::DeltaTime();
    m_clock += dt;
    if (m_inputLocked && m_clock >= InputLockSeconds) m_inputLocked = false;
    if (m_appearAt >= 0 && m_clock >= m_appearAt) {
        const float t = (m_clock - m_appearAt) / FadeSeconds;
        if (CanvasGroup* group = m_group.Get()) group->SetAlpha(t < 1 ? t : 1);
        if (t >= 1) {
            m_appearAt = -1;
            if (!m_param.IsSelected && !m_param.IsViewOnly) SetInteractable(true);
            m_appearFinished = true;
        }
    }
    if (m_blinking) {
        float frac = m_blinkClock - std::floor(m_blinkClock);
        frac = frac < 0 ? 0 : (frac > 1 ? 1 : frac);
        SetButtonAlpha(1 - std::fabs(frac - 0.5f));
        m_blinkClock += dt;
    }
}

void ChoiceBtnItem::ActivateChoice(bool on) {
    if (Button* button = m_button.Get()) button->GetGameObject().SetActive(on);
    if (platform::scene::GameObject* off = m_offImage.Get()) off->SetActive(!on);
}

void ChoiceBtnItem::OnClickButton() {
    if (m_inputLocked) return;
    StartChoice(true, false);
}

void ChoiceBtnItem::StartChoice(bool /*showWaiting*/, bool /*premium*/) {
    GameManager* game = GameManager::Instance();
    // Selections without a solo game go through the group playback, which is not played here.
    if (game && !game->IsSolo) {
        platform::log::Log::Warning("Choice {} pressed outside a solo game; ignored", CommandId());
        return;
    }
    if (!m_blinking) {
        m_blinking = true;
        m_blinkClock = 0.5f;
    }
    if (m_param.CbSelect) m_param.CbSelect();
    m_blinking = false;
    SetButtonAlpha(1);
    Execute();
}

void ChoiceBtnItem::Execute() {
    GameManager* game = GameManager::Instance();
    if (UserDataManager* user = UserDataManager::Instance()) user->UserLocal().IsChoiced(true);
    if (ChoiceItemCommand* option = m_param.ChoiceCommand)
        option->ApplyToEngine(game && game->engine ? game->engine.Get() : nullptr);
    if (m_param.CbChoice) m_param.CbChoice();
}

void ChoiceBtnItem::SetButtonAlpha(float alpha) {
    Button* button = m_button.Get();
    auto* image = button ? button->GetGameObject().GetComponent<platform::ui::Image>() : nullptr;
    if (!image) return;
    auto color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

void ChoiceBtnItem::SetChoiceText(const std::string& text) {
    if (Text* t = m_text.Get()) t->SetContent(text);
}

void ChoiceBtnItem::SetInteractable(bool on) {
    if (Button* button = m_button.Get()) button->SetInteractable(on);
}

int ChoiceBtnItem::CommandId() const { return m_param.ChoiceCommand ? m_param.ChoiceCommand->Id : 0; }

void ChoiceImageBtnItem::ActivateChoice(bool on) { SetInteractable(on); }

void ChoiceFlagBtnItem::InitComponent() {
    ChoiceBtnItem::InitComponent();
    if (Button* flag = GetElement<Button>(NameFlagBtn)) {
        flag->OnClick.Clear();
        flag->OnClick.Add([this] {
            if (OnClickFlag) OnClickFlag();
        });
    }
    GameManager* game = GameManager::Instance();
    const bool on =
        game && m_param.ChoiceCommand && game->GetScenarioFlag(m_param.ChoiceCommand->FlagName, false);
    if (!m_param.IsSelected && !m_param.IsViewOnly) ActivateChoice(on);
    m_showText = on;
}

}  // namespace game
