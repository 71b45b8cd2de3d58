/*
 * Runs the option buttons a story shows the player, from fade-in through press, optional purchase
 * and pick to the effect on the story engine. A button reads its parameters at init, starts its
 * fade one frame later, and from then on Update drives the input lock, fade, blink and partner
 * countdown from per-frame time. A press goes through OnClickButton to StartChoice, by way of
 * Purchase when a solo player has to buy the option. Solo play executes the choice at once, while
 * group play waits for the playback controller's callback. The premium, image and flag variants
 * run the base InitComponent first, because it fills the parameter and product they read.
 */
#include "pages/ChoiceBtnItem.h"

#include <cmath>

#include "api/ApiManager.h"
#include "base/EditorInteractManager.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/ItemSearch.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/FrameAssetNumber.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"

namespace game {

using platform::ui::Button;
using platform::ui::CanvasGroup;
using platform::ui::Text;

// Remap has to come before InitComponent, which works through the references that Remap stores.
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
            // The first element with this name wins. Without one the reference stays empty, and
            // ActivateChoice then switches the button alone.
            m_offImage = platform::Ref<platform::scene::GameObject>(&t->GetGameObject());
            break;
        }
    CanvasGroup* group = GetGameObject().GetComponent<CanvasGroup>();
    // The fade-in needs a canvas group to write its alpha to, so an item that lacks one gets it
    // here.
    if (!group) group = &GetGameObject().AddComponent<CanvasGroup>();
    m_group = platform::Ref<CanvasGroup>(group);
}

// Looks the product up by the episode of the loaded save plus the option's product key. Without a
// running story or save the lookup uses episode 0; without an option or master data the result is
// null.
const LocalProductData* ChoiceBtnItem::FindProduct(const ChoiceItemCommand* option) {
    MasterDataManager* master = MasterDataManager::Instance();
    if (!option || !master) return nullptr;
    const RunningStory* story = RunningStory::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    const std::int32_t episode = save ? save->EpisodeId : 0;
    return master->GetLocalProduct(episode, option->ProductKey);
}

// Null counts as not owned, so callers must check separately that there is a product at all before
// they treat the option as one to buy.
bool ChoiceBtnItem::IsOwned(const LocalProductData* product) {
    UserDataManager* user = UserDataManager::Instance();
    return product && user && user->GetLocalProductNum(product->ID) > 0;
}

// Puts the item in its starting state: transparent, not pressable, input locked, no partner pick
// pending. The product is copied into m_product, so later steps don't depend on the master data
// pointer.
void ChoiceBtnItem::InitComponent() {
    m_hasParam = false;
    m_product.reset();
    if (data && data->contains(KeyParam)) {
        m_param = PageData::Get<ChoiceParam>(data, KeyParam);
        m_hasParam = true;
        if (const LocalProductData* product = FindProduct(m_param.ChoiceCommand)) m_product = *product;
    }
    if (CanvasGroup* group = m_group.Get()) group->SetAlpha(0);
    if (Button* button = m_button.Get()) {
        // Clearing first keeps a repeated init from running the press handler twice for one click.
        button->OnClick.Clear();
        button->OnClick.Add([this] { OnClickButton(); });
        button->SetInteractable(false);
    } else {
        platform::log::Log::Error("Choice button {} has no \"{}\"", GetGameObject().Name(), NameChoiceBtn);
    }
    if (m_param.IsSelected || m_param.IsViewOnly) ActivateChoice(false);
    m_clock = 0;
    m_inputLocked = true;
    m_fadeIn.Reset();
    // A negative value means that no partner pick is pending; Update counts down only from zero
    // upwards.
    m_partnerPickIn = -1;
}

// Text and fade wait for this call, so a variant's InitComponent has already settled m_showText.
// Without a parameter no fade starts, and the item keeps the zero alpha and disabled button from
// init.
void ChoiceBtnItem::ExecuteAfterOneFrame() {
    TRUIBase::ExecuteAfterOneFrame();
    if (!m_hasParam) return;
    if (m_showText && m_param.ChoiceCommand)
        SetChoiceText(RunningStory::ReplaceTextTags(std::string(m_param.ChoiceCommand->Text)));
    Animate(m_param.Delay);
}

// The start time is taken from m_clock, the same clock Update passes to Step, so the two must not
// be fed from different time sources.
void ChoiceBtnItem::Animate(float delay) { m_fadeIn.Start(m_clock, delay, &GetGameObject()); }

void ChoiceBtnItem::Update() {
    const float dt = platform::loop::Time::DeltaTime();
    m_clock += dt;
    // A pending partner pick holds the lock even after InputLockSeconds have passed, so the player
    // can't press during the countdown.
    if (m_inputLocked && m_clock >= InputLockSeconds && m_partnerPickIn < 0) m_inputLocked = false;
    if (m_partnerPickIn >= 0) {
        m_partnerPickIn -= dt;
        if (m_partnerPickIn <= 0) {
            // Reset before StartChoice so the pick fires once. With 0.01 s left and a frame of
            // 0.016 s, the value drops to -0.006, the pick runs, and the next frame skips this
            // block.
            m_partnerPickIn = -1;
            StartChoice(false, false);
        }
    }
    // InitComponent disabled the button, and it becomes pressable only here, once Step reports
    // true. Selected and view-only options stay disabled.
    if (m_fadeIn.Step(m_clock, m_group.Get()) && !m_param.IsSelected && !m_param.IsViewOnly)
        SetInteractable(true);
    if (m_blinking) {
        // One blink lasts a second and moves between full and half alpha. A clock of 0.5 gives 1,
        // 0.75 gives 0.75, 1.0 gives a fraction of 0 and so 0.5, and 1.5 is back at 1.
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

// A controller handed over in the parameter takes precedence over the running story's own.
GroupScenarioPlaybackController* ChoiceBtnItem::Playback() const {
    if (m_param.Playback) return m_param.Playback.Get();
    return GroupScenarioPlaybackController::OfRunningStory();
}

// Group play with a room connection: the playback controller's client is not idle.
static bool IsGroupConnected(const GroupScenarioPlaybackController* playback) {
    // Any state other than Idle counts, even before the room is joined, which is why OnClickButton
    // tests for JoinedRoom as well. A missing controller or client counts as not connected.
    const RealtimeSession* client = playback ? playback->Client() : nullptr;
    return client && client->State() != RealtimeClientState::Idle;
}

void ChoiceBtnItem::OnClickButton() {
    // A second press while the purchase is on its way would buy the option twice.
    if (EditorInteractManager::IsInPreviewMode() || m_inputLocked || m_purchasing) return;
    // A press while the client is not in its room would be lost on the way to the partner.
    if (const GroupScenarioPlaybackController* playback = Playback(); IsGroupConnected(playback)) {
        RealtimeSession* client = playback->Client();
        if (client->State() != RealtimeClientState::JoinedRoom || !client->GetLocalPlayer()) return;
    }
    // Ownership is looked up again at each press, so a product gained since init is not charged
    // again.
    const bool owned = IsOwned(FindProduct(m_param.ChoiceCommand));
    bool premium = false;
    if (!owned && m_product) {
        if (OpenShopIfShort(*m_product)) return;
        const RunningStory* story = RunningStory::Current();
        if (story && story->IsSoloPlay()) {
            Purchase();
            return;
        }
        // In group play the playback controller buys it as part of the synchronised choice.
        premium = true;
    }
    StartChoice(true, premium);
}

// Returns true when the shop was opened and the press must stop. Both balances have to cover the
// price: for 1 ticket and 30 rubies, a player with 5 tickets and 20 rubies is sent to the shop.
// Missing user data counts as zero of each.
bool ChoiceBtnItem::OpenShopIfShort(const LocalProductData& product) {
    UserDataManager* user = UserDataManager::Instance();
    const std::int32_t tickets = user ? user->UserStatus().Ticket : 0;
    const std::int32_t rubies = user ? user->UserStatus().Ruby : 0;
    if (tickets >= product.Tickets && rubies >= product.Rubies) return false;
    auto shop = std::make_shared<UIDataMap>();
    (*shop)["tab"] = std::string("ruby");
    (*shop)["not_enough"] = std::string();
    ModalFacade::ShowShop(shop, false);
    return true;
}

// Requires m_product to be set, which OnClickButton checks. The choice itself starts only in the
// success callback.
void ChoiceBtnItem::Purchase() {
    const RunningStory* story = RunningStory::Current();
    ApiManager* api = ApiManager::Instance();
    if (!api || !story || !story->PlayerIdentity()) {
        platform::log::Log::Error("Premium choice {} cannot be bought: no {}", CommandId(),
                                  api ? "player identity" : "API manager");
        return;
    }
    ServerLogContext::UseSituation = 1;
    m_purchasing = true;
    // The callback runs after this function may have returned, so it captures its own copy of the
    // product and a reference it can test for a destroyed button.
    const LocalProductData product = *m_product;
    platform::Ref<ChoiceBtnItem> self(this);
    api->RequestLocalPurchase(
        *story->PlayerIdentity(), product, 1,
        [self, product] {
            if (!self) return;
            self->m_purchasing = false;
            // The log values must be in place before StartChoice, because solo play runs Execute
            // inside that call.
            ServerLogContext::IsPremium = "1";
            ServerLogContext::PlayerTicketUse = product.Tickets;
            ServerLogContext::PlayerRubyUse = product.Rubies;
            self->StartChoice(true, true);
        },
        // The network layer has told the player; the option can be pressed again.
        [self] {
            if (self) self->m_purchasing = false;
        });
}

// Shared end of the player's press, the finished purchase and the partner countdown. The two flags
// matter only in group play; the solo branch returns before reading them.
void ChoiceBtnItem::StartChoice(bool showWaiting, bool premium) {
    const RunningStory* story = RunningStory::Current();
    // No running story is treated as solo, so the choice executes directly without a controller.
    const bool solo = !story || story->IsSoloPlay();
    GroupScenarioPlaybackController* playback = Playback();
    if (!solo && !IsGroupConnected(playback)) {
        platform::log::Log::Warning("Choice {} pressed in group play without a room connection; ignored",
                                    CommandId());
        return;
    }
    // A blink already begun by OnChoiceByPartner keeps its phase. A new one starts at 0.5, where
    // alpha is 1, so the button doesn't jump.
    if (!m_blinking) {
        m_blinking = true;
        m_blinkClock = 0.5f;
    }
    if (solo) {
        if (m_param.CbSelect) m_param.CbSelect();
        m_blinking = false;
        SetButtonAlpha(1);
        Execute();
        return;
    }
    // Drops the modal of an earlier attempt, so the callbacks below hide only the one opened for
    // this pick.
    m_waiting = {};
    if (showWaiting && m_param.AnswerType == ChoiceAnswerType::Group)
        m_waiting = platform::Ref<TRUIBase>(ModalFacade::ShowWaitingScenario(false, WaitingVisibility::None));
    ServerLogContext::IsSelect = "1";
    // The product key is sent only when this press has to buy the option.
    const std::string key =
        premium && m_param.ChoiceCommand ? std::string(m_param.ChoiceCommand->ProductKey) : std::string();
    // The controller answers on a later frame; a button destroyed by then has nothing to run.
    const platform::Ref<ChoiceBtnItem> self(this);
    const bool accepted = playback->SelectChoice(
        CommandId(), key,
        [self] {
            ChoiceBtnItem* button = self.Get();
            if (!button) return;
            button->m_blinking = false;
            button->SetButtonAlpha(1);
            if (TRUIBase* waiting = button->m_waiting.Get()) waiting->Hide();
            button->Execute();
        },
        [self] {
            if (ChoiceBtnItem* button = self.Get())
                if (TRUIBase* waiting = button->m_waiting.Get()) waiting->Hide();
        });
    if (!accepted) {
        platform::log::Log::Warning("Choice {}: the group playback is not selecting choices; pick refused",
                                    CommandId());
        if (TRUIBase* waiting = m_waiting.Get()) waiting->Hide();
    }
    if (m_param.CbSelect) m_param.CbSelect();
}

void ChoiceBtnItem::OnDestroy() {
    // The page went away while the group selection waited (a time-out's game over): the
    // waiting modal must not stay over what comes next.
    if (TRUIBase* waiting = m_waiting.Get()) waiting->Hide();
    TRUIBase::OnDestroy();
}

// Shows a pick made by the partner: the button is switched on, blinks and ignores presses until
// Update has counted PartnerPickSeconds down and calls StartChoice without a waiting modal or
// purchase.
void ChoiceBtnItem::OnChoiceByPartner() {
    m_blinkClock = 0.5f;
    m_inputLocked = true;
    m_blinking = true;
    ActivateChoice(true);
    m_partnerPickIn = PartnerPickSeconds;
}

// CbChoice comes last, so its receiver runs after the option has been applied to the engine.
// Without a running story the option gets a null engine.
void ChoiceBtnItem::Execute() {
    const RunningStory* story = RunningStory::Current();
    if (UserDataManager* user = UserDataManager::Instance()) user->UserLocal().IsChoiced(true);
    if (ChoiceItemCommand* option = m_param.ChoiceCommand)
        option->ApplyToEngine(story ? story->StoryEngine() : nullptr);
    if (m_param.CbChoice) m_param.CbChoice();
}

// Changes the colour of the button's image, not the canvas group alpha, so blink and fade-in don't
// overwrite each other.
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

// Yields 0 when there is no option, which keeps the log calls usable in that case.
int ChoiceBtnItem::CommandId() const { return m_param.ChoiceCommand ? m_param.ChoiceCommand->Id : 0; }

void ChoicePremiumBtnItem::InitComponent() {
    ChoiceBtnItem::InitComponent();
    m_frame = platform::Ref<FrameAssetNumber>(
        FindDescendantComponent<FrameAssetNumber>(GetGameObject().GetTransform(), NameFrameAssetNumber));
    if (FrameAssetNumber* frame = m_frame.Get()) {
        frame->SetRubyFlag(true);
        // Only the ruby price is shown here. Without a product the number is left as it was.
        if (m_product) frame->SetAssetNum(m_product->Rubies);
    } else {
        platform::log::Log::Error("Premium choice button {} has no \"{}\"", GetGameObject().Name(),
                                  NameFrameAssetNumber);
    }
}

void ChoicePremiumBtnItem::SetAssetNum(int amount) {
    if (FrameAssetNumber* frame = m_frame.Get()) frame->SetAssetNum(amount);
}

// Looks for a dot only after the last slash, so one in a folder name is no extension: "v1.2/cat"
// becomes "v1.2/cat.png" behind the folder prefix, while "cat.jpg" keeps its ending. Without a
// slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is searched.
std::string ChoiceImageBtnItem::PictureName(const std::string& assetName) {
    const bool hasExtension = assetName.find('.', assetName.rfind('/') + 1) != std::string::npos;
    return PictureFolder + assetName + (hasExtension ? "" : ".png");
}

// Replaces the button's image with the option's picture. Each failure returns early and leaves the
// existing image, so the option can still be used without its picture.
void ChoiceImageBtnItem::InitComponent() {
    ChoiceBtnItem::InitComponent();
    const ChoiceItemCommand* option = m_param.ChoiceCommand;
    if (!option || option->AssetName.empty()) return;
    Button* button = m_button.Get();
    auto* image = button ? button->GetGameObject().GetComponent<platform::ui::Image>() : nullptr;
    if (!image) return;
    // The name comes from the script: it must stay a resource name, never a path elsewhere.
    const std::string name = PictureName(std::string(option->AssetName));
    if (!ResourceProvider::IsSafeName(name)) {
        platform::log::Log::Error("Choice {}: the picture name \"{}\" is not a resource name", CommandId(),
                                  option->AssetName);
        return;
    }
    auto bytes = ResourceProvider::LoadBytes(name);
    if (!bytes) {
        platform::log::Log::Warning("Choice {}: no picture \"{}\"", CommandId(), name);
        return;
    }
    auto texture = TextureCache::Decode(*bytes);
    // Two failures meet here: an error result, whose message is logged, and a successful result
    // holding no texture, which has no message to add.
    if (!texture || !*texture) {
        platform::log::Log::Error("Choice {}: the picture \"{}\" cannot be read{}{}", CommandId(), name,
                                  texture ? "" : ": ", texture ? "" : texture.Message());
        return;
    }
    auto sprite = platform::render::Sprite::Create(*texture, {0.5f, 0.5f}, 100.0f, name);
    if (!sprite) {
        platform::log::Log::Error("Choice {}: picture \"{}\": {}", CommandId(), name, sprite.Message());
        return;
    }
    image->SetSprite(*sprite);
}

// Changes only whether the button can be pressed and leaves its object active, so the picture
// stays visible for an option that is switched off.
void ChoiceImageBtnItem::ActivateChoice(bool on) { SetInteractable(on); }

void ChoiceFlagBtnItem::InitComponent() {
    ChoiceBtnItem::InitComponent();
    if (Button* flag = GetElement<Button>(NameFlagBtn)) {
        flag->OnClick.Clear();
        flag->OnClick.Add([this] {
            // The handler is tested at press time, so it may be assigned after init.
            if (OnClickFlag) OnClickFlag();
        });
    }
    const RunningStory* story = RunningStory::Current();
    const bool on = story && m_param.ChoiceCommand &&
                    story->GetScenarioFlag(std::string(m_param.ChoiceCommand->FlagName), false);
    // Selected and view-only options keep the off state the base init gave them, whatever the flag
    // says.
    if (!m_param.IsSelected && !m_param.IsViewOnly) ActivateChoice(on);
    // ExecuteAfterOneFrame reads this a frame later, so the option's text is filled in only when
    // the flag is on.
    m_showText = on;
}

}  // namespace game
