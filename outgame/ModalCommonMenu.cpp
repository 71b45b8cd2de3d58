/*
 * Runs the menu panel as a state machine that Update moves on by at most one step a frame: open
 * animation, open, close animation, end. Init finds the children, binds the buttons and fits them
 * to the play mode. A button that closes the menu stores its work in pendingAction, which the End
 * state runs after Hide; the others act at once under the open menu. Update also keeps the two
 * ticket countdowns. The game itself is reached through CommonMenuRoads, which may be null and is
 * looked up again inside late callbacks.
 */
#include "outgame/ModalCommonMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "base/UnixTimeUtil.h"
#include "canvas/CanvasManager.h"
#include "data/GroupRoomState.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/ModalPresent.h"
#include "outgame/CommonMenuRoads.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/ModalCommonMenuSetting.h"
#include "outgame/ModalGetTicket.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/services/IBrowser.h"
#include "platform/services/IReachability.h"
#include "platform/services/Services.h"
#include "ui/AdManager.h"
#include "ui/ButtonEnabled.h"
#include "ui/IModalHost.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::Transform;
using platform::ui::Button;

namespace {

// Without master data the key itself is shown, so a label is never left empty for lack of a table.
std::string I18N(const std::string& key) {
    MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : key;
}

CommonMenuRoads* Roads() { return CommonMenuRoads::Current(); }

// A question over the menu, the other modals kept: the message template on the current UI
// manager, else the registered interface's dialog.
void AskOverMenu(const std::string& message, const std::string& title, std::function<void()> onOk,
                 std::function<void()> onCancel) {
    // The callbacks are copied into this first attempt, because they are needed again when no
    // modal comes of it; the fallback below is the last user and may move them.
    if (ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(),
                                             ModalMessage::MessageData(message, title, onOk, onCancel),
                                             nullptr, false))
        return;
    ModalFacade::ShowMessageModal(message, title, std::move(onOk), std::move(onCancel), false);
}

// Calls the object only when its own active flag differs, so the countdowns can use this every
// frame without switching anything needlessly.
void SetActive(GameObject* object, bool on) {
    if (object && object->ActiveSelf() != on) object->SetActive(on);
}

// One menu button: the child object to find, its label key and what a tap does. A null action
// makes the tap do nothing, as for Ticket_off. closeAfter delays the action until the menu has
// slid away and been hidden.
struct ButtonRow {
    MenuButtonType type;
    const char* object;
    const char* label;
    void (ModalCommonMenu::*action)();
    bool closeAfter;
};

// The menu buttons in the order they are bound.
constexpr ButtonRow kButtonRows[] = {
    {MenuButtonType::Shop, "ShopButton", "GSD22_S01_BUTTON_SHOP", &ModalCommonMenu::OnOpenShopRuby, true},
    {MenuButtonType::Present, "PresentButton", "GSD22_S01_BUTTON_PRESENT", &ModalCommonMenu::OnPresent, true},
    {MenuButtonType::Ticket, "TicketButton", "GSD22_S01_BUTTON_GETTICKET", &ModalCommonMenu::OnGetAdsTickect,
     true},
    {MenuButtonType::Ticket_off, "TicketButton_off", "GSD22_S01_BUTTON_TOGETTICKET", nullptr, false},
    {MenuButtonType::Endinglist, "EndinglistButton", "GSD22_S01_BUTTON_ENDINGLIST",
     &ModalCommonMenu::OnEndingList, true},
    {MenuButtonType::Setting, "SettingButton", "GSD22_S01_BUTTON_SETTING", &ModalCommonMenu::OnSetting, true},
    {MenuButtonType::Restart, "RestartButton", "BUTTON_RESET_EPISODE", &ModalCommonMenu::OnRestart, true},
    {MenuButtonType::Share, "ShareButton", "GSD22_S01_BUTTON_SHARE", &ModalCommonMenu::OnShare, false},
    {MenuButtonType::MatchingEnd, "MatchingEndButton", "GSD22_S01_BUTTON_MATCHINGEND",
     &ModalCommonMenu::OnMatchingEnd, false},
};

}  // namespace

void ModalCommonMenu::Describe(platform::scene::Schema<ModalCommonMenu>& s) {
    // OnOpenShopTicket has no row in the button table, but can be called by name through this
    // registration.
    s.Method("OnOpenShopRuby", &ModalCommonMenu::OnOpenShopRuby)
        .Method("OnOpenShopTicket", &ModalCommonMenu::OnOpenShopTicket)
        .Method("OnPresent", &ModalCommonMenu::OnPresent)
        .Method("OnGetAdsTickect", &ModalCommonMenu::OnGetAdsTickect)
        .Method("OnVideoBonus", &ModalCommonMenu::OnVideoBonus)
        .Method("OnEndingList", &ModalCommonMenu::OnEndingList)
        .Method("OnSetting", &ModalCommonMenu::OnSetting)
        .Method("OnRestart", &ModalCommonMenu::OnRestart)
        .Method("OnShare", &ModalCommonMenu::OnShare)
        .Method("OnMatchingEnd", &ModalCommonMenu::OnMatchingEnd)
        .Method("OnFacebookClick", &ModalCommonMenu::OnFacebookClick)
        .Method("OnInstagramClick", &ModalCommonMenu::OnInstagramClick)
        .Method("OnTwitterClick", &ModalCommonMenu::OnTwitterClick);
}

ModalCommonMenu* ModalCommonMenu::Show(std::function<void(const UIData&)> callback) {
    const std::string path = ModalPrefabTable::MODAL_COMMON_MENU();
    auto data = std::make_shared<UIDataMap>();
    // The in-game host goes first when there is one. The cast yields null when the host opened
    // nothing or a modal of another type.
    if (IModalHost* inGame = IModalHost::InGame())
        return dynamic_cast<ModalCommonMenu*>(
            inGame->ShowModal(path, data, std::move(callback), true, ModalCommonMenu::StaticType()));
    return UIManager::ShowModal<ModalCommonMenu>(path, data, std::move(callback), true);
}

// Opening

void ModalCommonMenu::Init() {
    TRUIModal::Init();
    CommonMenuRoads* roads = Roads();
    if (roads && roads->HasGame() && roads->HasGameUi()) roads->AutoStop();
    // Remap must run before BuildButtons: it empties the button map and finds the option container
    // and the clock, which BuildButtons goes on to hide or arrange.
    Remap();
    BuildButtons();
    // An action left from an earlier opening must not run at the end of this one.
    pendingAction = nullptr;
    // The opening animation is not started here but by the next Update, which finds this state.
    menuState = MenuState::Start;
    OverlayType = UIOverlayType::NONE;
}

void ModalCommonMenu::Remap() {
    Transform* root = &GetTransform();
    buttons.clear();
    // Remap runs on every Init; the flag keeps the block button at a single handler.
    if (Button* block = SceneHelpers::Child<Button>(root, "block", true); block && !m_blockBound) {
        m_blockBound = true;
        platform::Ref<ModalCommonMenu> self(this);
        block->OnClick.Add([self] {
            // Only a fully open menu reacts, so taps during either animation or while the leave
            // question is up do not start a close.
            if (self && self->menuState == MenuState::Ope) self->StartCloseAnimation();
        });
    }
    optionsRoot = platform::Ref<Transform>(SceneHelpers::Child(root, "Options", true));
    Transform* mark = SceneHelpers::Child(root, "GetMark", true);
    getMark = platform::Ref<GameObject>(mark ? &mark->GetGameObject() : nullptr);
    Transform* clock = SceneHelpers::Child(root, "TicketTime", true);
    ticketTime = platform::Ref<GameObject>(clock ? &clock->GetGameObject() : nullptr);
    ticketTimeText = platform::Ref<platform::ui::Text>(
        clock ? SceneHelpers::Child<platform::ui::Text>(clock, "time", true) : nullptr);
    menuAnimator =
        platform::Ref<platform::anim::Animator>(GetGameObject().GetComponent<platform::anim::Animator>());
    Transform* blocker = SceneHelpers::Child(root, "allblock", true);
    allBlock = platform::Ref<GameObject>(blocker ? &blocker->GetGameObject() : nullptr);
    // Holds the animator still until StartOpenAnimation gives it a speed.
    StopMenuAnimation();
}

void ModalCommonMenu::BuildButtons() {
    buttons.clear();
    for (const ButtonRow& row : kButtonRows) {
        std::function<void()> action;
        // The raw pointer is used only behind the Ref test of AddButton's click handler or from
        // this menu's own Update.
        if (row.action) action = [this, fn = row.action] { (this->*fn)(); };
        buttons[static_cast<int>(row.type)] =
            platform::Ref<Button>(AddButton(I18N(row.label), row.object, std::move(action), row.closeAfter));
    }
    Transform* root = &GetTransform();
    platform::Ref<ModalCommonMenu> self(this);
    // These three are not entered in the button map, so the play mode does not touch them, and a
    // tap leaves the menu open.
    const std::pair<const char*, void (ModalCommonMenu::*)()> social[] = {
        {"Facebook", &ModalCommonMenu::OnFacebookClick},
        {"Instagram", &ModalCommonMenu::OnInstagramClick},
        {"Twitter", &ModalCommonMenu::OnTwitterClick},
    };
    for (const auto& [name, fn] : social)
        if (Button* button = SceneHelpers::Child<Button>(root, name, true))
            button->OnClick.Add([self, fn = fn] {
                if (self) (self.Get()->*fn)();
            });
    Button* off = GetButton(MenuButtonType::Ticket_off);
    ticketOffLabel = platform::Ref<platform::ui::Text>(
        off ? SceneHelpers::Child<platform::ui::Text>(&off->GetTransform(), "Text", true) : nullptr);
    // The countdowns skip values below 1, so 0 can never equal a second to be shown and the first
    // text after opening is always written.
    lastVideoBonusSeconds = 0;
    lastRefillSeconds = 0;
    // The mode hides buttons first; arranging afterwards closes the gaps they leave.
    ApplyPlayMode(IsInGroupSession());
    ArrangeOptions();
}

// Moves the visible options up into the places of hidden ones. With places at y 0, -100 and -200
// and the middle one hidden, the first stays at 0 and the third moves to -100; once the middle one
// is shown again, the next call puts all three back. Each x and z is kept.
void ModalCommonMenu::ArrangeOptions() {
    if (!optionsRoot) return;
    // The places are recorded once, before anything has been moved; reading them again later would
    // take shifted positions for the original ones. Children with exactly the same y share a place
    // and move together.
    if (m_optionPlaces.empty()) {
        for (int i = 0; i < optionsRoot->ChildCount(); ++i) {
            Transform& child = optionsRoot->GetChild(i);
            const float y = child.LocalPosition().y;
            auto place = std::find_if(m_optionPlaces.begin(), m_optionPlaces.end(),
                                      [y](const auto& p) { return p.first == y; });
            // New places go to the end, so their order is that of the children under the container
            // and not a sort by height.
            if (place == m_optionPlaces.end()) place = m_optionPlaces.insert(m_optionPlaces.end(), {y, {}});
            place->second.emplace_back(&child);
        }
    }
    std::size_t next = 0;
    for (const auto& [y, members] : m_optionPlaces) {
        // One active member is enough to keep a place; a place whose members are all inactive is
        // passed over without using up a position.
        const bool shown = std::any_of(members.begin(), members.end(),
                                       [](const auto& t) { return t && t->GetGameObject().ActiveSelf(); });
        if (!shown) continue;
        const float at = m_optionPlaces[next++].first;
        for (const auto& t : members)
            if (t) {
                const glm::vec3 p = t->LocalPosition();
                t->SetLocalPosition({p.x, at, p.z});
            }
    }
}

// Without an object of that name nothing is bound and null is returned. The map then holds an
// empty Ref, and the visibility and enabling calls for that type do nothing.
Button* ModalCommonMenu::AddButton(const std::string& label, const std::string& objectName,
                                   std::function<void()> onPush, bool closeAfter) {
    Button* button = SceneHelpers::Child<Button>(&GetTransform(), objectName, true);
    if (!button) return nullptr;
    if (auto* text = SceneHelpers::Child<platform::ui::Text>(&button->GetTransform(), "Text", true))
        text->SetContent(label);
    platform::Ref<ModalCommonMenu> self(this);
    button->OnClick.Add([self, onPush = std::move(onPush), closeAfter] {
        if (!self) return;
        if (!closeAfter) {
            if (onPush) onPush();
            return;
        }
        // For the restart button, a tap starts the close animation, Update later reaches End and
        // hides the menu, and only then does OnRestart run. The action is stored, not called,
        // because the menu is still on the screen here.
        self->StartCloseAnimation();
        self->pendingAction = onPush;
    });
    return button;
}

// Null both for a type that was not built and for one whose object is not in the template; callers
// need not tell them apart.
Button* ModalCommonMenu::GetButton(MenuButtonType type) const {
    const auto it = buttons.find(static_cast<int>(type));
    return it == buttons.end() ? nullptr : it->second.Get();
}

void ModalCommonMenu::SetButtonVisible(MenuButtonType type, bool visible) {
    if (Button* button = GetButton(type)) SetActive(&button->GetGameObject(), visible);
}

void ModalCommonMenu::SetButtonEnabled(MenuButtonType type, bool enabled) {
    if (Button* button = GetButton(type)) ApplyButtonEnabled(*button, enabled, true);
}

// True only with a connected room, a joined room name and a running game together; the force flag
// overrides all of them. Being connected without having joined a room does not count.
bool ModalCommonMenu::IsInGroupSession() {
    if (force_NotMatcingMode) return false;
    const GroupRoomState* room = GroupRoomState::Current();
    const CommonMenuRoads* roads = Roads();
    return room && room->IsConnected() && !room->JoinedRoomName().empty() && roads && roads->HasGame();
}

bool ModalCommonMenu::AnyAdNetworkEnabled() {
    const UserDataManager* user = UserDataManager::Instance();
    return user && (user->IsVideoAdsEnabled() || user->IsRewardedAdsEnabled());
}

// Three cases: a solo game, a group session, and neither. Solo is tested first and so wins even if
// inSession is true. It is the one case that does not hide Restart.
void ModalCommonMenu::ApplyPlayMode(bool inSession) {
    using T = MenuButtonType;
    CommonMenuRoads* roads = Roads();
    if (roads && roads->IsSolo()) {
        SetButtonVisible(T::Present, false);
        SetButtonVisible(T::Endinglist, false);
    } else if (inSession) {
        SetButtonVisible(T::Restart, false);
        SetButtonEnabled(T::Present, true);
        SetButtonEnabled(T::Setting, true);
        // The ending list stays disabled while the game has no UI, an event UI is open or the game
        // screen is waiting.
        if (!roads || !roads->HasGameUi() || roads->EventUiOpen() || roads->GameScreenWaiting()) {
            SetButtonEnabled(T::Endinglist, false);
            // While the waiting modal is up these five are disabled as well, but MatchingEnd is
            // enabled below, so the user can still leave. The flag makes Update close the menu
            // when the waiting is over.
            if (ModalFacade::IsShowModal<ModalWaitingScenario>()) {
                for (T type : {T::Shop, T::Present, T::Ticket, T::Setting, T::Share})
                    SetButtonEnabled(type, false);
                closeWhenWaitingEnds = true;
            }
        } else {
            SetButtonEnabled(T::Endinglist, true);
        }
        SetButtonEnabled(T::MatchingEnd, true);
    } else {
        SetButtonVisible(T::Restart, false);
        SetButtonEnabled(T::Present, false);
        SetButtonEnabled(T::Endinglist, false);
        SetButtonEnabled(T::Setting, true);
        SetButtonEnabled(T::MatchingEnd, false);
    }
    // Applied last, over whatever the mode chose. Update skips both countdowns under the same
    // condition, so they do not show the button or the clock again.
    if (!AnyAdNetworkEnabled()) {
        SetButtonVisible(T::Ticket, false);
        SetActive(ticketTime.Get(), false);
    }
}

void ModalCommonMenu::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalCommonMenu::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

void ModalCommonMenu::OnEnable() {
    TRUIModal::OnEnable();
    // An open menu that is switched on again is set straight to its final pose and does not slide
    // in a second time.
    if (menuState == MenuState::Ope) ShowOpenPose();
}

// Each frame

void ModalCommonMenu::Update() {
    if (AnyAdNetworkEnabled()) {
        UpdateVideoBonusTimer();
        UpdateTicketRefillTimer();
    }
    // The closing states are left out because a close is already under way. While the leave
    // question is up the state is None, so the flag waits and takes effect if the user cancels and
    // the menu returns to Ope.
    if (closeWhenWaitingEnds &&
        (menuState == MenuState::Start || menuState == MenuState::OpenAnim ||
         menuState == MenuState::OpenAnimEnd || menuState == MenuState::Ope) &&
        !ModalFacade::IsShowModal<ModalWaitingScenario>()) {
        StartCloseAnimation();
        closeWhenWaitingEnds = false;
    }
    // One step a frame. Without an animator the first Update goes from Start to OpenAnim, the
    // second to OpenAnimEnd and the third to Ope, from where the block button can close the menu.
    switch (menuState) {
        case MenuState::Start: StartOpenAnimation(); break;
        case MenuState::OpenAnim:
            if (IsMenuAnimationDone()) menuState = MenuState::OpenAnimEnd;
            break;
        case MenuState::OpenAnimEnd:
            StopMenuAnimation();
            SetAllBlock(false);
            menuState = MenuState::Ope;
            break;
        case MenuState::CloseAnim:
            if (IsMenuAnimationDone()) menuState = MenuState::CloseAnimEnd;
            break;
        case MenuState::CloseAnimEnd:
            StopMenuAnimation();
            SetAllBlock(false);
            menuState = MenuState::End;
            break;
        case MenuState::End: {
            // Left before Hide and the action run, so that a later frame cannot enter End again
            // and an action may set a new state.
            menuState = MenuState::None;
            // Hide destroys nothing at once, but the action may open modals over the stack it
            // leaves: it runs once the menu has left it.
            std::function<void()> action = std::move(pendingAction);
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            pendingAction = nullptr;
            Hide();
            if (action) action();
            break;
        }
        case MenuState::None:
        case MenuState::Ope: break;
    }
}

// Animation

void ModalCommonMenu::SetAllBlock(bool on) { SetActive(allBlock.Get(), on); }

void ModalCommonMenu::StartOpenAnimation() {
    if (menuAnimator) {
        menuAnimator->SetSpeed(1);
        menuAnimator->SetFloat(SpeedParameter, 1);
        menuAnimator->Play(MenuOpenState, 0, 0);
    }
    menuState = MenuState::OpenAnim;
}

// Plays the opening state backwards: the speed parameter is -1 and the start time is 1, the end of
// the clip. There is no separate closing state.
void ModalCommonMenu::StartCloseAnimation() {
    if (menuAnimator) {
        menuAnimator->SetSpeed(1);
        menuAnimator->SetFloat(SpeedParameter, -1);
        menuAnimator->Play(MenuOpenState, 0, 1);
    }
    // Nothing is tapped while the panel slides away.
    SetAllBlock(true);
    menuState = MenuState::CloseAnim;
}

// The sign of the speed parameter gives the direction. Opening is done at a time of 1 or more,
// closing at 0 or less; at speed -1 and time 0.3 the menu is still closing. Without an animator
// every animation counts as done, so the states still move on.
bool ModalCommonMenu::IsMenuAnimationDone() const {
    if (!menuAnimator) return true;
    const float speed = menuAnimator->GetFloat(SpeedParameter);
    const float t = menuAnimator->GetCurrentStateInfo(0).NormalizedTime;
    return speed >= 0 ? t >= 1 : t <= 0;
}

// Stops the animator as well as its speed parameter; both start methods set the two again before
// they play.
void ModalCommonMenu::StopMenuAnimation() {
    if (!menuAnimator) return;
    menuAnimator->SetSpeed(0);
    menuAnimator->SetFloat(SpeedParameter, 0);
}

void ModalCommonMenu::ShowOpenPose() {
    if (!menuAnimator) return;
    menuAnimator->SetSpeed(0);
    menuAnimator->SetFloat(SpeedParameter, 0);
    menuAnimator->Play(MenuOpenState, 0, 1);
}

// Countdowns

void ModalCommonMenu::UpdateVideoBonusTimer() {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return;
    // Seconds left until the bonus. At 0 or below the mark and the Ticket button are shown; at 90,
    // say, Ticket_off takes the button's place and carries the countdown.
    const std::int64_t r = user->GetTimeTillVideoBonus();
    const bool available = r < 1;
    SetActive(getMark.Get(), available);
    Button* ticket = GetButton(MenuButtonType::Ticket);
    Button* off = GetButton(MenuButtonType::Ticket_off);
    // The two buttons are swapped only when the state changes, and the options are arranged again
    // at that moment, not every frame.
    if (ticket && off && ticket->GetGameObject().ActiveSelf() != available) {
        ticket->GetGameObject().SetActive(available);
        off->GetGameObject().SetActive(r > 0);
        ArrangeOptions();
    }
    if (available) return;
    const std::int64_t s = user->GetTimeTillVideoBonus();
    // The label is rewritten once per new second, although this runs every frame. The value was
    // read again above and may have reached 0 since, in which case the text is left alone.
    if (s < 1 || s == lastVideoBonusSeconds) return;
    if (ticketOffLabel)
        ticketOffLabel->SetContent(I18N("GSD22_S01_BUTTON_TOGETTICKET") + "\n" +
                                   UnixTimeUtil::FormatCountdown(s));
    lastVideoBonusSeconds = s;
}

// Shows the clock while a ticket is refilling. As with the bonus, the text changes only when the
// second does, and a value below 1 leaves the last text standing.
void ModalCommonMenu::UpdateTicketRefillTimer() {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return;
    const bool refilling = user->IsRefillingTicket();
    SetActive(ticketTime.Get(), refilling);
    if (!refilling) return;
    const std::int64_t s = user->GetTimeTillRefillTicekt();
    if (s < 1 || s == lastRefillSeconds) return;
    if (ticketTimeText) ticketTimeText->SetContent(UnixTimeUtil::FormatCountdown(s));
    lastRefillSeconds = s;
}

// Actions

void ModalCommonMenu::OnOpenShopRuby() {
    auto args = std::make_shared<UIDataMap>();
    (*args)["tab"] = std::string("ruby");
    ModalFacade::ShowShop(std::move(args), true);
}

void ModalCommonMenu::OnOpenShopTicket() {
    auto args = std::make_shared<UIDataMap>();
    (*args)["tab"] = std::string("ticket");
    ModalFacade::ShowShop(std::move(args), true);
}

void ModalCommonMenu::OnPresent() {
    auto args = std::make_shared<UIDataMap>();
    (*args)["tab"] = std::string("ruby");
    ModalFacade::ShowModal<ModalPresent>(ModalPrefabTable::MODAL_PRESENT(), std::move(args), nullptr, true);
}

void ModalCommonMenu::OnGetAdsTickect() { OnVideoBonus(); }

void ModalCommonMenu::OnVideoBonus() {
    const UserDataManager* user = UserDataManager::Instance();
    // Tested at the time of the action, which the menu button reaches only after the close
    // animation. When the bonus is not available nothing happens and no message appears.
    if (!user || !user->IsVideoBonusAvailable()) return;
    const bool reachable = platform::services::Services::Reachability().InternetReachability() !=
                           platform::services::NetworkReachability::NotReachable;
    AdManager* ads = AdManager::Instance();
    if (reachable && ads && ads->IsRewardedVideoAvailable()) {
        // The menu is gone by now: the routine runs on the ad manager, which outlives it.
        ads->StartRoutine(PlayVideo());
        return;
    }
    // Reached when there is no network, no ad manager or no video ready; the three cases share one
    // message.
    ModalFacade::ShowMessageModal(I18N("NO_AD_ERROR"), "", [] {});
}

// Shows the video, waits for its outcome frame by frame and asks the server for the bonus only
// after a success. It uses no member of the menu, which has been hidden by then.
platform::routine::Routine ModalCommonMenu::PlayVideo() {
    // What the ad callbacks tell the routine: isWaiting keeps it in its loop, isSuccess decides
    // whether the bonus is requested, and errorDialog stops a repeated failure from opening a
    // second message.
    struct Flow {
        bool isSuccess = false;
        bool isWaiting = true;
        bool errorDialog = false;
    };
    // Shared with the callbacks, so one that arrives after the routine has ended still writes to
    // live memory.
    auto flow = std::make_shared<Flow>();
    // Tells the game UI, if there is one, that a video is running. Each way out below has to
    // report false again, or the game UI would go on believing that it plays.
    auto setPlaying = [](bool playing) {
        if (CommonMenuRoads* roads = Roads(); roads && roads->HasGameUi()) roads->SetMenuPlayVideo(playing);
    };
    setPlaying(true);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedVideo(
            [flow] {
                flow->isSuccess = true;
                flow->isWaiting = false;
            },
            [flow] {
                if (flow->errorDialog) return;
                flow->errorDialog = true;
                // The routine goes on waiting until the user has answered the message, so the
                // playing mark stays set behind it.
                ModalFacade::ShowMessageModal(I18N("NO_AD_ERROR"), "", [flow] { flow->isWaiting = false; });
            },
            [flow] { flow->isWaiting = false; });
    } else {
        // Without an ad manager no callback would ever come, and the loop below would not end.
        flow->isWaiting = false;
    }
    while (flow->isWaiting) co_yield platform::routine::Wait::NextFrame();
    ApiManager* api = ApiManager::Instance();
    if (!flow->isSuccess || !api) {
        setPlaying(false);
        co_return;
    }
    // The mark is cleared by whichever answer comes, as the routine itself ends right after
    // sending the request.
    api->RequestVideoBonus(
        [setPlaying](std::int32_t /*assetGroupId*/, std::int32_t count) {
            ModalGetTicket::ShowGetTicket(count, nullptr);
            setPlaying(false);
        },
        [setPlaying] { setPlaying(false); });
}

// The in-game list is tried first, and the selection is logged on that path. Otherwise the
// out-game window is opened, which needs a UI manager; without one nothing happens.
void ModalCommonMenu::OnEndingList() {
    CommonMenuRoads* roads = Roads();
    if (roads && roads->OpenInGameEndingList()) {
        Hide();
        ServerLogger::LogMenuSelect(MenuSelectKind::ShowEndingList);
        return;
    }
    if (UIManager::Instance()) {
        UIManager::ChangeWindow(EndingListPageWindow::PagePath, nullptr, nullptr);
        Hide();
    }
}

void ModalCommonMenu::OnSetting() {
    ModalCommonMenuSetting::Show([](const UIData&) {});
}

// Asks first; the callbacks capture nothing of the menu, which has been hidden by now. A solo game
// with the title scene loaded starts over through RequestStartOver; in the other cases the restart
// save is reset on the server and the episode restarts after that succeeds.
void ModalCommonMenu::OnRestart() {
    AskOverMenu(
        I18N("EPISODE_DATA_RESET_MESSAGE"), I18N("EPISODE_DATA_RESET_TITLE"),
        [] {
            CommonMenuRoads* roads = Roads();
            if (!roads) return;
            roads->DisableHeaderAutoPlay();
            if (roads->IsSolo() && roads->IsTitleSceneLoaded()) {
                // The menu has gone; the start over needs nothing of it.
                RequestStartOver();
                return;
            }
            std::shared_ptr<UserSaveData> save = roads->RestartSave();
            ApiManager* api = ApiManager::Instance();
            if (!save || !api) return;
            // Both answers hold this Ref, so the loading modal is hidden on success and on failure
            // alike, and a modal already gone is skipped.
            platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
            api->RequestUserStoryReset(
                *save,
                [loading] {
                    if (loading) loading->Hide();
                    // Looked up again, because the answer arrives later and the current one may
                    // have changed or gone since the request.
                    if (CommonMenuRoads* r = Roads()) r->RestartEpisode();
                },
                [loading] {
                    if (loading) loading->Hide();
                });
        },
        [] {});
}

void ModalCommonMenu::RequestStartOver() {
    CommonMenuRoads* roads = Roads();
    MasterDataManager* master = MasterDataManager::Instance();
    ApiManager* api = ApiManager::Instance();
    if (!roads || !master || !api) return;
    const DramaMasterData* drama = master->GetDramaMasterData(roads->PackageName());
    const std::optional<GroupScenarioIdentity> identity = roads->Identity();
    // The request needs an identity and a first episode; checking for an empty list first is what
    // allows front() below.
    if (!drama || drama->EpisodeList.empty() || !identity) {
        Log::Error("The start over has no drama with episodes or no identity for the package '{}'",
                   roads->PackageName());
        return;
    }
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    api->RequestStartOver(
        *identity, drama->DramaId, drama->EpisodeList.front().EpisodeId,
        [loading] {
            if (loading) loading->Hide();
            // Runs when the canvas has faded out. Outside solo play the group manager's identity,
            // if it has one, is set before the episode restarts, so the restart works with that
            // one.
            auto restart = [] {
                CommonMenuRoads* r = Roads();
                if (!r) return;
                if (!r->IsSolo())
                    if (const GroupScenarioManager* group = GroupScenarioManager::Instance())
                        if (auto id = group->GetGroupScenarioIdentity()) r->SetIdentity(*id);
                r->RestartEpisode();
            };
            UIManager::FadeCanvasThen(false, restart);
        },
        [loading] {
            if (loading) loading->Hide();
        });
}

// The menu stays open over the share. The selection is logged even when there is no current
// CommonMenuRoads and nothing is shared.
void ModalCommonMenu::OnShare() {
    if (CommonMenuRoads* roads = Roads()) roads->ShareInvite(I18N("APP_SHARE_TEXT_HEAD"));
    ServerLogger::LogMenuSelect(MenuSelectKind::Share);
}

void ModalCommonMenu::OnMatchingEnd() {
    // Halts the state machine while the question is up: Update does nothing in None and the block
    // button needs Ope. Cancelling sets Ope again, and confirming starts the close animation.
    menuState = MenuState::None;
    CommonMenuRoads* roads = Roads();
    // Fixed when the question is asked, so the text the user reads and the action taken on OK
    // belong to the same mode.
    const bool solo = roads && roads->IsSolo();
    platform::Ref<ModalCommonMenu> self(this);
    AskOverMenu(
        I18N(solo ? "EPISODE_LEAVE_SESSION_SOLO_MESSAGE" : "GSD22_S01_DLG_8_DESC"),
        I18N(solo ? "EPISODE_LEAVE_SESSION_SOLO_TITLE" : "GSD22_S01_DLG_8_TITLE"),
        [self, solo] {
            if (!self) return;
            if (solo) {
                if (CommonMenuRoads* r = Roads()) r->DisableHeaderAutoPlay();
                CanvasManager::ClearObjects();
                // The return to the login is left to the End state, so it happens after the menu
                // has closed; the canvas objects are already cleared at the confirmation.
                self->StartCloseAnimation();
                self->pendingAction = &ModalCommonMenu::ReturnToLogin;
            } else {
                self->StartCloseAnimation();
                self->pendingAction = &ModalCommonMenu::EndMatching;
                ServerLogger::LogMatchingBreak(0);
            }
        },
        [self] {
            if (self) self->menuState = MenuState::Ope;
        });
    ServerLogger::LogMenuSelect(MenuSelectKind::PlayEnd);
}

void ModalCommonMenu::ReturnToLogin() {
    if (CommonMenuRoads* roads = Roads()) roads->ReturnToLogin();
}

void ModalCommonMenu::EndMatching() {
    if (CommonMenuRoads* roads = Roads()) roads->EndMatching();
}

// Social pages

void ModalCommonMenu::OpenSocialPage(const std::string& url) {
    // An empty address also stands for a missing build configuration, as the three callers below
    // pass an empty string then; it is logged and no browser opens.
    if (url.empty()) {
        Log::Warning("The menu has no address for this social page in the build configuration");
        return;
    }
    platform::services::Services::Browser().OpenURL(url);
}

void ModalCommonMenu::OnFacebookClick() {
    OpenSocialPage(MVPConfigAsset::current ? MVPConfigAsset::current->FacebookPageURL : std::string());
}

void ModalCommonMenu::OnInstagramClick() {
    OpenSocialPage(MVPConfigAsset::current ? MVPConfigAsset::current->InstagramPageURL : std::string());
}

void ModalCommonMenu::OnTwitterClick() {
    OpenSocialPage(MVPConfigAsset::current ? MVPConfigAsset::current->TwitterPageURL : std::string());
}

}  // namespace game
