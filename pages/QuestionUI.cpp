/*
 * Shows a choice as a vertical list of answers and carries the pressed one through to the story
 * engine. The modal takes the choice command from its UI data, loads one row per option and gives
 * each row its option, a start delay and a callback that hides the modal. A row starts out blank,
 * takes its data in ExecuteAfterOneFrame, then fades in and unlocks from Update. A press goes to
 * ExecuteCommand directly or by way of Purchase; ExecuteCommand runs Execute at once or, in a
 * connected group room, when the playback controller calls back.
 */
#include "pages/QuestionUI.h"

#include <cmath>
#include <memory>

#include "api/ApiManager.h"
#include "base/EditorInteractManager.h"
#include "base/ServerLogContext.h"
#include "data/UserDataManager.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ChoiceBtnItem.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/ItemSearch.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::log::Log;
using platform::ui::Button;
using platform::ui::CanvasGroup;
using platform::ui::Text;

void QuestionUI::Describe(platform::scene::Schema<QuestionUI>& s) {
    s.Method("OnBackToHome", &QuestionUI::OnBackToHome);
}

void QuestionUI::OnBackToHome() {
    if (RunningStory* story = RunningStory::Current())
        story->BackToHome();
    else
        Log::Warning("The choice modal's home button has no running story to end");
}

// Remap has to run before InitUI, which needs the content transform it finds. Without a command in
// the UI data m_command stays null and no answers are built.
void QuestionUI::Init() {
    TRUIModal::Init();
    Remap();
    m_command = PageData::Get<const ChoiceStartCommand*>(data, KeyCommand, nullptr);
    if (m_command) InitUI(m_command->Items);
}

void QuestionUI::Remap() {
    const platform::scene::Transform& root = GetGameObject().GetTransform();
    if (!m_scroll)
        m_scroll = platform::Ref<platform::ui::ScrollRect>(
            FindDescendantComponent<platform::ui::ScrollRect>(root, NameScroll));
    if (!m_answersContent) {
        platform::scene::GameObject* content = FindDescendant(root, NameAnswersContent);
        m_answersContent =
            platform::Ref<platform::scene::Transform>(content ? &content->GetTransform() : nullptr);
    }
}

void QuestionUI::InitUI(const std::vector<ChoiceItemCommand*>& options) {
    m_balloonPending = false;
    platform::scene::Transform* content = m_answersContent.Get();
    if (!content) {
        Log::Error("The choice modal has no \"{}\"", NameAnswersContent);
        return;
    }
    UserDataManager* user = UserDataManager::Instance();
    float delay = 0;
    // Counts the rows really built, not the options, so a null option or a failed load leaves no
    // gap in the list.
    int row = 0;
    for (ChoiceItemCommand* option : options) {
        if (!option) continue;
        const LocalProductData* product = ChoiceBtnItem::FindProduct(option);
        const bool owned = ChoiceBtnItem::IsOwned(product);
        Log::Info("<color=orange>ChoiceID:{} Key:{} IsPurchasedProduct:{}</color>", option->Id,
                  option->ProductKey, owned ? "True" : "False");
        // The first answer gets 0.1 s, the second 0.2 s. The step is added before the load, so an
        // answer whose template fails to load still uses up its delay.
        delay += AppearStep;
        auto args = std::make_shared<UIDataMap>();
        (*args)[QuestionChoiceUI::KeyChoiceCommand] = option;
        (*args)[QuestionChoiceUI::KeyChoiceStartCommand] = m_command;
        (*args)[QuestionChoiceUI::KeyDelay] = delay;
        // An answer may execute much later, after a purchase or the partner's agreement, so the
        // callback tests a Ref instead of relying on this.
        platform::Ref<QuestionUI> self(this);
        (*args)[QuestionChoiceUI::KeyCbChoice] = std::function<void()>([self] {
            if (self) self->Hide();
        });
        // An option without a product and one whose product is already owned share the plain
        // template; only an unowned product gets the priced one.
        const bool free = !product || owned;
        const std::string path =
            free ? EngineV1PrefabTable::QUESTION_UI_CHOICE() : EngineV1PrefabTable::PREMIUM_UI_CHOICE();
        auto* answer = TRUIManager::LoadUIBase<QuestionChoiceUI>(path, content, args, true);
        if (!answer) {
            Log::Error("No choice modal answer template \"{}\"", path);
            continue;
        }
        answer->GetGameObject().SetName(std::string(free ? "QuestionChoice_" : "PremiumChoice_") +
                                        std::to_string(option->Id));
        // Half a spacing first, then a full one per row: y is -80, -240 and -400 for the first
        // three rows.
        answer->GetGameObject().GetTransform().SetLocalPosition(
            glm::vec3(0, -RowSpacing / 2 - static_cast<float>(row) * RowSpacing, 0));
        ++row;
        if (!free && user && !user->UserLocal().IsViewedBallonHelpPresent()) m_balloonPending = true;
    }
    // Only the height follows the rows: three of them give 3 * 160 = 480, while the width is kept.
    if (auto* rect = dynamic_cast<platform::scene::RectTransform*>(content))
        rect->SetSizeDelta(glm::vec2(rect->SizeDelta().x, static_cast<float>(row) * RowSpacing));
}

// Holds the balloon back until no active answer is still appearing. The flag is cleared before the
// call, so one InitUI leads to at most one balloon.
void QuestionUI::Update() {
    TRUIModal::Update();
    if (!m_balloonPending) return;
    if (platform::scene::Transform* content = m_answersContent.Get())
        for (int i = 0; i < content->ChildCount(); ++i) {
            platform::scene::GameObject& child = content->GetChild(i).GetGameObject();
            const auto* answer = child.GetComponent<QuestionChoiceUI>();
            if (child.ActiveInHierarchy() && answer && !answer->IsFinishAnim()) return;
        }
    m_balloonPending = false;
    // Unlike the choice page, the modal offers the balloon in solo games too.
    ChoiceSelectPageWindow::ShowPresentBalloonHelp(0);
}

void QuestionChoiceUI::Init() {
    TRUIBase::Init();
    Remap();
    SetRuby(0);
    SetText("");
    CanvasGroup* group = GetGameObject().GetComponent<CanvasGroup>();
    // The fade works on a CanvasGroup, so one is added when the template has none.
    if (!group) group = &GetGameObject().AddComponent<CanvasGroup>();
    m_group = platform::Ref<CanvasGroup>(group);
    group->SetAlpha(0);
    if (Button* button = m_MainBtn.Get()) {
        button->OnClick.Add([this] { OnChoice(); });
        button->SetInteractable(false);
    } else {
        Log::Error("Choice modal answer {} has no button", GetGameObject().Name());
    }
    // The input lock and the fade are both timed on this clock, so the three are reset together.
    m_clock = 0;
    m_inputLocked = true;
    m_fadeIn.Reset();
}

void QuestionChoiceUI::Remap() {
    if (!m_MainBtn) m_MainBtn = platform::Ref<Button>(GetGameObject().GetComponent<Button>());
    const platform::scene::Transform& root = GetGameObject().GetTransform();
    if (!m_ChoiceText) m_ChoiceText = platform::Ref<Text>(FindDescendantComponent<Text>(root, AnswerText));
    if (!m_RubyNumText) m_RubyNumText = platform::Ref<Text>(FindDescendantComponent<Text>(root, PriceText));
}

// Without an option key in the data the answer stays as Init left it: blank, transparent and with
// no fade started.
void QuestionChoiceUI::ExecuteAfterOneFrame() {
    TRUIBase::ExecuteAfterOneFrame();
    if (!data || !data->contains(KeyChoiceCommand)) return;
    m_option = PageData::Get<ChoiceItemCommand*>(data, KeyChoiceCommand, nullptr);
    // An answer without a product keeps the 0 that Init wrote as its price.
    if (const LocalProductData* product = ChoiceBtnItem::FindProduct(m_option)) {
        m_product = *product;
        SetRuby(product->Rubies);
    }
    if (m_option) SetText(RunningStory::ReplacePlayerName(std::string(m_option->Text)));
    m_delay = PageData::Get<float>(data, KeyDelay, 0.0f);
    m_cbChoice = PageData::Get<std::function<void()>>(data, KeyCbChoice);
    Animate(m_delay);
}

void QuestionChoiceUI::Animate(float delay) { m_fadeIn.Start(m_clock, delay, &GetGameObject()); }

void QuestionChoiceUI::Update() {
    const float dt = platform::loop::Time::DeltaTime();
    m_clock += dt;
    // This lock is separate from the button's interactable flag: a press counts only when the lock
    // is off and the fade below has enabled the button.
    if (m_inputLocked && m_clock >= InputLockSeconds) m_inputLocked = false;
    if (m_fadeIn.Step(m_clock, m_group.Get()))
        if (Button* button = m_MainBtn.Get()) button->SetInteractable(true);
    if (m_blinking) {
        // The alpha swings between 0.5 and 1 once a second: clock 0.5 gives 1, 0.75 gives 0.75,
        // and at 1.0 the fraction wraps to 0 and gives 0.5.
        float frac = m_blinkClock - std::floor(m_blinkClock);
        frac = frac < 0 ? 0 : (frac > 1 ? 1 : frac);
        SetButtonAlpha(1 - std::fabs(frac - 0.5f));
        m_blinkClock += dt;
    }
}

// Ends in one of three ways: execute now, open the shop, or buy first. Ownership is looked up
// again on each press, since it may have changed after InitUI chose the template.
void QuestionChoiceUI::OnChoice() {
    if (EditorInteractManager::IsInPreviewMode() || m_inputLocked || m_purchasing) return;
    const LocalProductData* product = ChoiceBtnItem::FindProduct(m_option);
    const bool owned = ChoiceBtnItem::IsOwned(product);
    if (owned || !product) {
        // Only an owned product makes the answer a premium one; a free answer is logged as such.
        ServerLogContext::IsPremium = owned ? "1" : "0";
        if (product) {
            ServerLogContext::PlayerTicketUse = product->Tickets;
            ServerLogContext::PlayerRubyUse = product->Rubies;
        }
        ExecuteCommand();
        return;
    }
    // The product is unowned here. A true result ends the press, so the purchase request goes out
    // only after a false one.
    if (ChoiceBtnItem::OpenShopIfShort(*product)) return;
    Purchase(*product);
}

void QuestionChoiceUI::Purchase(const LocalProductData& product) {
    const RunningStory* story = RunningStory::Current();
    ApiManager* api = ApiManager::Instance();
    if (!api || !story || !story->PlayerIdentity()) {
        Log::Error("Choice modal answer {} cannot be bought: no {}", m_option ? m_option->Id : 0,
                   api ? "player identity" : "API manager");
        return;
    }
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    ServerLogContext::UseSituation = 1;
    // Set before the request, so a callback that ran inside the call would still be the last to
    // write the flag.
    m_purchasing = true;
    platform::Ref<QuestionChoiceUI> self(this);
    // The callbacks hold Refs, and the success one its own copy of the product, because the reply
    // may come after the answer is gone. The loading modal is hidden first, so it goes away even
    // then.
    api->RequestLocalPurchase(
        *story->PlayerIdentity(), product, 1,
        [self, loading, product] {
            if (loading) loading->Hide();
            if (!self) return;
            self->m_purchasing = false;
            ServerLogContext::IsPremium = "1";
            ServerLogContext::PlayerTicketUse = product.Tickets;
            ServerLogContext::PlayerRubyUse = product.Rubies;
            self->ExecuteCommand();
        },
        [self, loading] {
            if (loading) loading->Hide();
            if (!self) return;
            self->m_purchasing = false;
            self->Open();
        });
}

void QuestionChoiceUI::ExecuteCommand() {
    GroupScenarioManager* group = GroupScenarioManager::Instance();
    if (!group || !group->IsConnected()) {
        Execute();
        return;
    }
    // In a group room the answer is agreed with the partner through the playback controller,
    // as the choice page's buttons do; it executes once the controller says so.
    m_blinking = true;
    // Half a second makes the first blink value 1 - |0.5 - 0.5| = 1, so the blink starts from full
    // alpha without a jump.
    m_blinkClock = 0.5f;
    m_waiting = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(false, WaitingVisibility::None));
    GroupScenarioPlaybackController* playback = GroupScenarioPlaybackController::OfRunningStory();
    const platform::Ref<QuestionChoiceUI> self(this);
    // The blink and the waiting modal are set up before this call, so StopWaiting can take them
    // down whether the pick is agreed or refused.
    const bool accepted = playback && m_option &&
                          playback->SelectChoice(
                              m_option->Id, std::string(),
                              [self] {
                                  QuestionChoiceUI* answer = self.Get();
                                  if (!answer) return;
                                  answer->StopWaiting();
                                  answer->Execute();
                              },
                              [self] {
                                  if (QuestionChoiceUI* answer = self.Get())
                                      if (TRUIBase* waiting = answer->m_waiting.Get()) waiting->Hide();
                              });
    // Covers a missing controller, a missing option and a pick the controller turned down. Nothing
    // executes, and the answer goes back to its normal look.
    if (!accepted) {
        Log::Warning("Choice modal answer {}: the group playback is not selecting choices; pick refused",
                     m_option ? m_option->Id : 0);
        StopWaiting();
    }
}

// The blink can stop at any alpha down to 0.5, so full alpha is restored here. Clearing m_waiting
// keeps OnDestroy from hiding the same modal again.
void QuestionChoiceUI::StopWaiting() {
    m_blinking = false;
    SetButtonAlpha(1);
    if (TRUIBase* waiting = m_waiting.Get()) waiting->Hide();
    m_waiting = {};
}

void QuestionChoiceUI::OnDestroy() {
    // The modal went away while the partner was awaited: the waiting modal goes with it.
    if (TRUIBase* waiting = m_waiting.Get()) waiting->Hide();
    TRUIComponent::OnDestroy();
}

// The option is applied before the callback, which hides the question modal. Without a running
// story the option is given a null engine.
void QuestionChoiceUI::Execute() {
    if (m_option) {
        Log::Info("toString(): {}", m_option->ToString());
        Log::Info("ID: {}", m_option->Id);
    }
    if (UserDataManager* user = UserDataManager::Instance()) user->UserLocal().IsChoiced(true);
    const RunningStory* story = RunningStory::Current();
    if (m_option) m_option->ApplyToEngine(story ? story->StoryEngine() : nullptr);
    if (m_cbChoice) m_cbChoice();
}

void QuestionChoiceUI::SetRuby(int rubies) {
    Text* text = m_RubyNumText.Get();
    if (!text) return;
    // Widening before the negation keeps the lowest int from overflowing. The sign is put back at
    // the end, so the grouping sees digits only.
    std::string digits = std::to_string(rubies < 0 ? -static_cast<long long>(rubies) : rubies);
    // Goes from right to left so an insert does not shift the places still to come: 1234567
    // becomes 1234,567 at i = 4, then 1,234,567 at i = 1. Three digits or fewer get no comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    text->SetContent(rubies < 0 ? "-" + digits : digits);
}

void QuestionChoiceUI::SetText(const std::string& text) {
    if (Text* t = m_ChoiceText.Get()) t->SetContent(text);
}

// Works on the button's own image, apart from the CanvasGroup alpha that the fade uses, and leaves
// the colour as it is.
void QuestionChoiceUI::SetButtonAlpha(float alpha) {
    Button* button = m_MainBtn.Get();
    auto* image = button ? button->GetGameObject().GetComponent<platform::ui::Image>() : nullptr;
    if (!image) return;
    auto color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace game
