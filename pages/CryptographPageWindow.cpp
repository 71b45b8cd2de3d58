/*
 * Runs the cipher puzzle page, from the data handed to Open to the outcome applied in OnFinal.
 * Inputs such as Ok, a submitted code or the countdown set m_result once and queue page events.
 * Update then works the queue, looks for the partner's outcome, shows a pending notice and closes
 * the page, in that order. In group play each event is published as the local player's room state,
 * and the two players wait for each other's states, so the watching player reads the outcome
 * before the answering player moves on to Close. In solo play the queue just drains and Close ends
 * the page.
 */
#include "pages/CryptographPageWindow.h"

#include <algorithm>

#include "api/ServerLogger.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceProgress.h"
#include "engine/RunningStory.h"
#include "engine/StoryScreen.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "pages/CryptoDiallockItem.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/GameEventTimer.h"
#include "pages/LifeItem.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/FlickButtonUI.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;

namespace {

// A player's confirmed "cs" as a page event; a value outside the events reads as None.
CryptographEvent PlayerEvent(const RealtimePlayer& player) {
    const int value = player.PlayerProperties.CryptographState.GetValue();
    // The number comes from the room, so its range is checked before the cast; the switches on
    // page events then meet no value outside the enum.
    if (value < static_cast<int>(CryptographEvent::None) || value > static_cast<int>(CryptographEvent::Debug))
        return CryptographEvent::None;
    return static_cast<CryptographEvent>(value);
}

// The code's entries: split at ",", empty entries kept.
std::vector<std::string> CodeEntries(const std::string& code) {
    // The list starts with one entry, so an empty code still yields one empty entry, and "1,,3"
    // yields "1", "" and "3". InitComponent shows one wheel per entry.
    std::vector<std::string> entries(1);
    for (char c : code)
        if (c == ',')
            entries.emplace_back();
        else
            entries.back() += c;
    return entries;
}

// Places the first `shown` objects of a row spaced as the template spaces the whole row and
// centred on the whole row's centre; `row` keeps that centre and step from the first call, as the
// template had them.
void CentreRow(const std::vector<GameObject*>& objects, int shown,
               std::optional<std::pair<float, float>>& row) {
    auto rectOf = [&](std::size_t i) {
        return i < objects.size() && objects[i] ? objects[i]->GetTransform().AsRect() : nullptr;
    };
    // Measured only once: a later call would find objects this function has already moved and take
    // the wrong step from them.
    if (!row) {
        const platform::scene::RectTransform* first = rectOf(0);
        const platform::scene::RectTransform* last = rectOf(objects.size() - 1);
        // An empty list also ends here, since its size minus one wraps to a huge index that rectOf
        // answers with null. The row then stays unset, nothing moves, and the next call measures
        // again.
        if (!first || !last || objects.size() < 2) return;
        const float x0 = first->AnchoredPosition().x;
        const float xn = last->AnchoredPosition().x;
        row = std::pair<float, float>((x0 + xn) / 2, (xn - x0) / static_cast<float>(objects.size() - 1));
    }
    for (int i = 0; i < shown; ++i)
        if (platform::scene::RectTransform* rect = rectOf(static_cast<std::size_t>(i))) {
            // With five objects from -200 to 200 the centre is 0 and the step 100. Three shown get
            // offsets -1, 0 and 1, so they stand at -100, 0 and 100; two get -0.5 and 0.5, so -50
            // and 50.
            const float offset = static_cast<float>(i) - static_cast<float>(shown - 1) / 2;
            rect->SetAnchoredPosition({row->first + offset * row->second, rect->AnchoredPosition().y});
        }
}

}  // namespace

void CryptographPageWindow::Describe(platform::scene::Schema<CryptographPageWindow>& s) {
    // The buttons "BtnOk", "BtnHint" and "BtnMenu".
    s.Method("Ok", &CryptographPageWindow::OnClickOk);
    s.Method("Hint", &CryptographPageWindow::OnClickHint);
    s.Method("Menu", &CryptographPageWindow::OnClickMenu);
}

void CryptographPageWindow::Remap() {
    // Finds the first bound element with this name, or an empty Ref; the users of these objects
    // test for null, so a template may lack any of them.
    auto object = [this](const std::string& name) {
        for (const auto& t : Elements())
            if (t && t->GetGameObject().Name() == name) return platform::Ref<GameObject>(&t->GetGameObject());
        return platform::Ref<GameObject>();
    };
    for (int i = 0; i < MaxPictures; ++i) {
        m_pictures[i] = platform::Ref<platform::ui::Image>(
            GetElement<platform::ui::Image>("ImageCryptograph" + std::to_string(i)));
        m_dots[i] = object("Toggle0" + std::to_string(i));
    }
    for (int i = 0; i < MaxWheels; ++i)
        m_wheels[i] = platform::Ref<CryptoDiallockItem>(
            GetElement<CryptoDiallockItem>("CryptoDiallockItem" + std::to_string(i + 1)));
    m_scroll = platform::Ref<ScrollRectSnap>(GetElement<ScrollRectSnap>("CryptImageScroll View"));
    m_leftArrow = platform::Ref<FlickButtonUI>(GetElement<FlickButtonUI>("LeftButton"));
    m_rightArrow = platform::Ref<FlickButtonUI>(GetElement<FlickButtonUI>("RightButton"));
    m_selectHintDialog = platform::Ref<CryptoSelectHintDialogItem>(
        GetElement<CryptoSelectHintDialogItem>("CryptoSelectHintDialogItem"));
    m_hintDialog =
        platform::Ref<CryptoHintDialogItem>(GetElement<CryptoHintDialogItem>("CryptoHintDialogItem"));
    m_partnerNotice = object("ImagePartner");
    m_timeUpNotice = object("CryptoTimeIsUpItem");
    m_lifeGauge = object("CryptoLifeGaugeItem");
    m_hintButton = object("BtnHint");
}

void CryptographPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    Remap();
    BindButtons();
    // Data and result action from an earlier opening are dropped first, so that an early return
    // below leaves a page whose Update does nothing and which reports to nobody.
    m_data.reset();
    m_onResult = nullptr;
    if (data)
        if (const auto it = data->find(KeyOnResult); it != data->end()) {
            // The pointer form of any_cast gives null for a wrong type instead of throwing, so a
            // bad entry is logged and the page still opens.
            if (const auto* action = std::any_cast<ResultAction>(&it->second))
                m_onResult = *action;
            else
                Log::Error("The cipher page's \"{}\" is no result action; nothing will hear the outcome",
                           KeyOnResult);
        }
    m_menuEnd = PageData::Get<MenuEndQuery>(data, KeyMenuEnd);
    m_playback = PageData::Get<platform::Ref<GroupScenarioPlaybackController>>(data, KeyPlayback);
    m_header = PageData::Get<platform::Ref<GameObject>>(data, KeyHeader);
    if (!data) return;
    const auto it = data->find(KeyData);
    if (it == data->end()) return;
    const auto* puzzle = std::any_cast<CryptographData>(&it->second);
    if (!puzzle) {
        Log::Error("The cipher page's \"{}\" holds no puzzle; the page stays empty", KeyData);
        return;
    }
    m_data = *puzzle;
    m_dispTimeIsUp = m_dispPenalty = false;
    UpdateHintData();
    InitComponent();
    m_resultReceived = m_closeRequested = false;
    m_finalDone = false;
    m_result = CryptographResult{};
    m_events.clear();
    // Both players announce Open and then Input. An outcome is published only once the partner
    // stands at Input, so these two must be queued ahead of it.
    EnqueueEvent(CryptographEvent::Open);
    EnqueueEvent(CryptographEvent::Input);
    // Too many penalties end the puzzle as it opens. The result is set before the countdown
    // starts, so a time-up raised by StartEventTimer finds a result already there and adds no
    // second outcome, and Ok is refused from the start.
    if (ChoiceProgress* progress = StoryScreen::CurrentProgress();
        progress && progress->EventPenaltyNum > PenaltyLimit) {
        SetResult(CryptographResultType::TIME_IS_UP, std::string());
        m_dispTimeIsUp = m_dispPenalty = true;
        EnqueueEvent(CryptographEvent::EventPenalty);
        progress->EventPenaltyNum = 0;
    }
    StartEventTimer();
    ArrangeDrawOrder(true);
}

void CryptographPageWindow::BindButtons() {
    const platform::Ref<CryptographPageWindow> self(this);
    auto bind = [&](const char* name, void (CryptographPageWindow::*handler)()) {
        platform::ui::Button* button = GetElement<platform::ui::Button>(name);
        if (!button) return;
        // Cleared before adding, so that reopening the page does not stack handlers and run one
        // click twice.
        button->OnClick.Clear();
        button->OnClick.Add([self, handler] {
            if (CryptographPageWindow* page = self.Get()) (page->*handler)();
        });
    };
    bind("BtnOk", &CryptographPageWindow::OnClickOk);
    bind("BtnHint", &CryptographPageWindow::OnClickHint);
    bind("BtnMenu", &CryptographPageWindow::OnClickMenu);
}

void CryptographPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

// Needs m_data to be set. Fits the template to the puzzle: spare pictures, dots and wheels are
// hidden, and the rows that remain are centred.
void CryptographPageWindow::InitComponent() {
    const CryptographData& puzzle = *m_data;
    if (GameObject* partner = m_partnerNotice.Get()) partner->SetActive(!puzzle.IsInputPerson);

    auto initDialog = [this](TRUIBase* dialog) {
        if (!dialog) return;
        TRUIManager::InitialiseUI(*dialog, nullptr, nullptr);
        dialog->GetGameObject().SetActive(false);
    };
    if (CryptoSelectHintDialogItem* dialog = m_selectHintDialog.Get()) {
        dialog->SetParent(this);
        initDialog(dialog);
    }
    if (CryptoHintDialogItem* dialog = m_hintDialog.Get()) {
        dialog->SetParent(this);
        initDialog(dialog);
    }

    const int pictures =
        static_cast<int>(std::min<std::size_t>(puzzle.CryptographImagePath.size(), MaxPictures));
    if (puzzle.CryptographImagePath.size() > MaxPictures)
        Log::Warning("Cipher puzzle {} names {} pictures; only the first {} show", puzzle.CommandId,
                     puzzle.CryptographImagePath.size(), MaxPictures);
    for (int i = 0; i < MaxPictures; ++i) {
        platform::ui::Image* image = m_pictures[i].Get();
        if (image && i < pictures)
            if (auto sprite =
                    CryptoHintDialogItem::LoadScriptPicture(puzzle.CryptographImagePath[i], "clue picture"))
                image->SetSprite(sprite);
        // A dot shows only when there are pictures to page through: one picture gives an image and
        // no dots, three give three of each.
        if (image) image->GetGameObject().SetActive(i < pictures);
        if (GameObject* dot = m_dots[i].Get()) dot->SetActive(i < pictures && pictures > 1);
    }
    std::vector<GameObject*> dots;
    for (const auto& dot : m_dots) dots.push_back(dot.Get());
    CentreRow(dots, pictures, m_dotRow);
    if (ScrollRectSnap* scroll = m_scroll.Get()) {
        // Without pictures the row is not shown at all.
        scroll->GetGameObject().SetActive(pictures > 0);
        // One viewport-wide page per picture.
        if (platform::scene::RectTransform* content = scroll->Content()) {
            const platform::scene::RectTransform* view = scroll->GetGameObject().GetTransform().AsRect();
            const float page = view ? view->GetRect().width : content->SizeDelta().x;
            // Three pictures in a viewport 800 wide make a content 2400 wide. With no pictures the
            // width stays at one page instead of shrinking to zero.
            content->SetSizeDelta({page * static_cast<float>(std::max(pictures, 1)), content->SizeDelta().y});
        }
        scroll->ChangePageNum(pictures, 0);
        scroll->SetHorizontal(pictures > 1);
        scroll->ResetContentX();
        scroll->ScrollTo(0);
    }
    for (const auto* arrow : {&m_leftArrow, &m_rightArrow})
        if (FlickButtonUI* button = arrow->Get()) button->changePage();

    if (GameObject* gauge = m_lifeGauge.Get()) {
        // A LifeMax below 1 means that lives are not counted; ApplyResult uses the same test for a
        // wrong answer.
        gauge->SetActive(puzzle.LifeMax >= 1);
        if (LifeGaugeItem* lives = gauge->GetComponent<LifeGaugeItem>())
            lives->SetLile(puzzle.LifeCurrent, puzzle.LifeMax);
    }

    // The number of wheels follows from the entries of the code: "1,2,3" shows three. Entries past
    // MaxWheels get no wheel.
    const int entries =
        static_cast<int>(std::min<std::size_t>(CodeEntries(puzzle.DiallockCode).size(), MaxWheels));
    for (int i = 0; i < MaxWheels; ++i) {
        CryptoDiallockItem* wheel = m_wheels[i].Get();
        if (!wheel) continue;
        const bool shown = i < entries;
        wheel->GetGameObject().SetActive(shown);
        if (!shown) continue;
        wheel->Init(puzzle.DiallockData, 0);
    }
    std::vector<GameObject*> wheels;
    for (const auto& wheel : m_wheels) wheels.push_back(wheel ? &wheel->GetGameObject() : nullptr);
    CentreRow(wheels, entries, m_wheelRow);
    if (GameObject* notice = m_timeUpNotice.Get()) notice->SetActive(false);
}

// Works out price and lock of each hint from the master data and the user's purchases. It can run
// again after a purchase, as it derives both afresh and keeps nothing from the last run.
void CryptographPageWindow::UpdateHintData() {
    if (!m_data) return;
    GameObject* button = m_hintButton.Get();
    if (m_data->HintDataList.empty()) {
        if (button) button->SetActive(false);
        return;
    }
    if (button) button->SetActive(true);
    const MasterDataManager* master = MasterDataManager::Instance();
    const UserDataManager* user = UserDataManager::Instance();
    const RunningStory* story = RunningStory::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    const std::int32_t episode = save ? save->EpisodeId : 0;
    for (CryptographHintData& hint : m_data->HintDataList) {
        // Products are looked up by episode and hint key; without a loaded save the episode is 0.
        // No product found means price 0, which makes the hint free.
        const LocalProductData* product = master ? master->GetLocalProduct(episode, hint.HintKey) : nullptr;
        const std::int32_t price = product ? product->Rubies : 0;
        const bool owned = product && user && user->GetLocalProductNum(product->ID) > 0;
        // A hint priced at 10 is locked until its product is owned; a hint priced at 0 is open
        // even when nobody owns it.
        hint.IsLock = !owned && price != 0;
        hint.UnlockRubyNum = price;
    }
}

void CryptographPageWindow::StartEventTimer() {
    if (m_data->TimeLimitSec < 1) return;
    GameEventTimer* timer = GameEventTimer::Current();
    CryptoTimerItem* countdown = timer ? timer->Countdown() : nullptr;
    if (!countdown) {
        Log::Error("Cipher puzzle {} has a time limit but there is no event timer", m_data->CommandId);
        return;
    }
    // A countdown that has already stopped counts as time up at once. No handler is added in that
    // case, since this call has done its work.
    if (countdown->IsStopped()) {
        OnTimeIsUp();
        return;
    }
    // A puzzle reopened after a wrong answer keeps the countdown that runs.
    if (!countdown->IsStarted()) {
        timer->Open();
        timer->SetupForCryptograph();
        countdown->StartTimer(m_data->TimeLimitSec, m_data->IsInputPerson, !m_data->IsSoloPlay);
    }
    const platform::Ref<CryptographPageWindow> self(this);
    m_countdown = platform::Ref<CryptoTimerItem>(countdown);
    // The countdown belongs to the game screen's timer and not to this page, so the handler's
    // token is kept for OnFinal to take it off again.
    m_timeUpHandler = countdown->OnTimeIsUp.Add([self] {
        if (CryptographPageWindow* page = self.Get()) page->OnTimeIsUp();
    });
}

// Moves the page among its siblings relative to the game header and the event timer: behind them
// for normal play, in front while the hint selection is open. With neither among the siblings the
// page stays where it is.
void CryptographPageWindow::ArrangeDrawOrder(bool behind) {
    platform::scene::Transform& self = GetGameObject().GetTransform();
    const platform::scene::Transform* parent = self.Parent();
    if (!parent) return;
    const GameObject* gameHeader = m_header.Get();
    int h = -1;
    int t = -1;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        const GameObject& sibling = parent->GetChild(i).GetGameObject();
        if (h < 0 && gameHeader && &sibling == gameHeader) h = i;
        if (t < 0 && sibling.GetComponent<GameEventTimer>()) t = i;
    }
    if (h < 0 && t < 0) return;
    const int p = self.GetSiblingIndex();
    if (behind) {
        // Going behind, the header decides and the timer serves only when there is no header;
        // going in front, the later of the two decides, so that the page passes both.
        const int target = h >= 0 ? h : t;
        if (target == 0) return;
        // Taking the page out shifts later siblings down by one. A page at 1 with the header at 4
        // goes to 3, just before the header; a page at 5 with the header at 2 takes index 2 and
        // pushes the header to 3.
        self.SetSiblingIndex(target >= p ? target - 1 : target);
    } else {
        const int target = std::max(h, t);
        if (target == 0) return;
        self.SetSiblingIndex(target + 1);
    }
}

CryptoSelectHintDialogItem* CryptographPageWindow::SelectHintDialog() const {
    return m_selectHintDialog.Get();
}
CryptoHintDialogItem* CryptographPageWindow::HintDialog() const { return m_hintDialog.Get(); }
CryptoDiallockItem* CryptographPageWindow::Wheel(int index) const {
    return index >= 0 && index < MaxWheels ? m_wheels[index].Get() : nullptr;
}

GroupScenarioPlaybackController* CryptographPageWindow::Playback() const {
    // A controller handed over in the page data wins; the running story's own is the fallback.
    if (m_playback) return m_playback.Get();
    return GroupScenarioPlaybackController::OfRunningStory();
}

void CryptographPageWindow::SetResult(CryptographResultType type, std::string input) {
    m_result.Result = type;
    m_result.InputData = std::move(input);
}

void CryptographPageWindow::OnClickOk() {
    // Only the answering player may answer, and only while no result is set. Judge sets the result
    // at once, so a second press before the page closes has no effect.
    if (!m_data || m_result.Result != CryptographResultType::NONE || !m_data->IsInputPerson) return;
    std::vector<std::optional<std::string>> values;
    // A missing wheel adds an empty value instead of being skipped, which keeps the later values
    // at their own positions.
    for (const auto& wheel : m_wheels) values.push_back(wheel ? wheel->GetValue() : std::nullopt);
    Judge(CheckCryptographAnswer(m_data->DiallockCode, values));
}

// Takes a code typed elsewhere through the same check as Ok. False means that the entry was
// refused, not that it was wrong: a wrong code is judged and returns true.
bool CryptographPageWindow::SubmitResult(const CryptographResult& typed) {
    if (!m_data || m_result.Result != CryptographResultType::NONE || !m_data->IsInputPerson) return false;
    // The typed code as the wheels would show it: its entries when it has commas, else one
    // character a wheel.
    std::vector<std::optional<std::string>> values;
    // "1,12,3" gives the entries 1, 12 and 3, while "123" gives one character to each of three
    // wheels. An entry of more than one character therefore needs the comma form.
    if (typed.InputData.find(',') != std::string::npos)
        for (std::string& entry : CodeEntries(typed.InputData)) values.emplace_back(std::move(entry));
    else
        for (char c : typed.InputData) values.emplace_back(std::string(1, c));
    if (values.size() > MaxWheels) values.resize(MaxWheels);
    Judge(CheckCryptographAnswer(m_data->DiallockCode, values));
    return true;
}

void CryptographPageWindow::Judge(const CryptographResult& checked) {
    const bool correct = checked.Result == CryptographResultType::CORRECT;
    // Whatever the check returns other than CORRECT counts as INCORRECT, so the page never keeps
    // NONE after judging and cannot be answered twice.
    SetResult(correct ? CryptographResultType::CORRECT : CryptographResultType::INCORRECT, checked.InputData);
    EnqueueEvent(correct ? CryptographEvent::Correct : CryptographEvent::Incorrect);
    // Close must follow the outcome in the queue: publishing it overwrites the outcome state and
    // clears the input, both of which the partner has to read first.
    EnqueueEvent(CryptographEvent::Close);
}

void CryptographPageWindow::OnClickHint() {
    CryptoSelectHintDialogItem* dialog = m_selectHintDialog.Get();
    if (!m_data || !dialog) return;
    dialog->Open();
    // The page comes in front of header and timer while the selection is open;
    // OnCloseSelectHintDialog puts it back behind them.
    ArrangeDrawOrder(false);
}

void CryptographPageWindow::OnClickMenu() {
    ModalFacade::ShowModal<TRUIModal>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

void CryptographPageWindow::OnCloseSelectHintDialog() { ArrangeDrawOrder(true); }

void CryptographPageWindow::OnTimeIsUp() {
    // The dialog is told on both players' sides, even after an answer. The result below is set by
    // the answering player alone; the watching player learns of it through the room.
    if (CryptoSelectHintDialogItem* dialog = m_selectHintDialog.Get()) dialog->OnTimeIsUp();
    if (!m_data || !m_data->IsInputPerson || m_result.Result != CryptographResultType::NONE) return;
    EnqueueEvent(CryptographEvent::TimeIsUp);
    SetResult(CryptographResultType::TIME_IS_UP, std::string());
    m_dispTimeIsUp = true;
    // Tried at once; if a dialog or menu is in the way, the flag stays set and Update tries again
    // each frame.
    TryOpenTimeIsUp();
}

void CryptographPageWindow::EnqueueEvent(CryptographEvent e) {
    m_events.push_back(e);
    // Needs m_data. Only the first Close in group play raises the waiting modal: m_waitingModal
    // keeps a second one from being shown, and OnFinal hides it.
    if (e != CryptographEvent::Close || m_data->IsSoloPlay || m_waitingModal) return;
    // The screen takes no input while the partner catches up.
    ModalWaitingScenario* waiting = ModalFacade::ShowWaitingScenario(false, WaitingVisibility::Invisible);
    m_waitingModal = platform::Ref<TRUIBase>(waiting);
    if (platform::ui::Button* block =
            waiting ? waiting->GetElement<platform::ui::Button>("BtnBlock") : nullptr)
        block->GetGameObject().SetActive(true);
}

void CryptographPageWindow::Update() {
    if (!m_data) return;
    ProcessEventQueue();
    WatchPartnerResult();
    TryOpenTimeIsUp();
    CloseWhenAllClosed();
}

// Handles at most the front event per frame. In group play that event stays at the front until the
// partner's state allows it and the room confirms it, so the order of events holds for both
// players.
void CryptographPageWindow::ProcessEventQueue() {
    if (m_events.empty()) return;
    const CryptographEvent e = m_events.front();
    if (m_data->IsSoloPlay) {
        m_events.pop_front();
        if (e == CryptographEvent::Close) m_closeRequested = true;
        return;
    }
    RealtimeSession* session = Session();
    RealtimePlayer* local = session ? session->GetLocalPlayer() : nullptr;
    const RealtimePlayer* partner = FirstOtherPlayer();
    if (!local || !partner) return;  // the queue waits for the room
    auto& state = local->PlayerProperties.CryptographState;
    // The partner's state matters only before the event is in place. Once the local state already
    // holds it, the event goes straight on to leave the queue.
    if (state.GetValue() != static_cast<int>(e)) {
        const CryptographEvent b = PlayerEvent(*partner);
        bool go = true;
        switch (e) {
            case CryptographEvent::Correct:
            case CryptographEvent::Incorrect:
            case CryptographEvent::TimeIsUp:
            // An outcome waits until the partner stands at Input, because WatchPartnerResult picks
            // it up only in that state.
            case CryptographEvent::EventPenalty: go = b == CryptographEvent::Input; break;
            // The watching player closes freely, the answering player only after the partner has.
            // So Correct stays readable until the watcher has seen it and published Close; only
            // then does the answering player's Close replace it.
            case CryptographEvent::Close: go = b == CryptographEvent::Close || !m_data->IsInputPerson; break;
            case CryptographEvent::Input:
                // A partner still at Close from an earlier puzzle holds Input back until that
                // player has opened this one.
                go = b == CryptographEvent::Open || b == CryptographEvent::Input;
                break;
            default: break;
        }
        if (!go) return;
    }
    const bool carriesInput = e == CryptographEvent::Correct || e == CryptographEvent::Incorrect ||
                              e == CryptographEvent::TimeIsUp || e == CryptographEvent::EventPenalty;
    // Set ahead of the state, because the partner takes the input as soon as it sees the outcome.
    // Events without an input clear the old one.
    local->PlayerProperties.CryptographInputData.SetValue(carriesInput ? m_result.InputData : std::string());
    state.SetValue(static_cast<int>(e));
    // Taken off the queue once the room has echoed it; until then written again each frame.
    if (state.GetValue() != static_cast<int>(e)) return;
    m_events.pop_front();
    if (e == CryptographEvent::Close) m_closeRequested = true;
}

// Runs on the watching player's side and takes one outcome per opening; m_resultReceived stops the
// partner's unchanged state from being taken again in the next frames.
void CryptographPageWindow::WatchPartnerResult() {
    if (!m_data || m_data->IsInputPerson || m_resultReceived) return;
    RealtimeSession* session = Session();
    const RealtimePlayer* local = session ? session->GetLocalPlayer() : nullptr;
    if (!local || PlayerEvent(*local) != CryptographEvent::Input) return;
    const RealtimePlayer* partner = FirstOtherPlayer();
    if (!partner) return;
    const CryptographEvent b = PlayerEvent(*partner);
    if (b != CryptographEvent::Correct && b != CryptographEvent::Incorrect &&
        b != CryptographEvent::TimeIsUp && b != CryptographEvent::EventPenalty)
        return;
    std::string input = partner->PlayerProperties.CryptographInputData.GetValue();
    // Characters are held against entries: the code "1,2,3" allows three, so "123" passes and
    // "1234" is cleared. Only the text is dropped; the outcome itself still counts.
    if (input.size() > CodeEntries(m_data->DiallockCode).size()) {
        // Longer than anything the code's wheels can show: not taken.
        Log::Warning(
            "Cipher puzzle {}: the partner's entry of {} characters is longer than the code; ignored",
            m_data->CommandId, input.size());
        input.clear();
    }
    switch (b) {
        case CryptographEvent::Correct:
        case CryptographEvent::Incorrect:
            SetResult(b == CryptographEvent::Correct ? CryptographResultType::CORRECT
                                                     : CryptographResultType::INCORRECT,
                      std::move(input));
            // An answer closes the page directly. After a time-up or penalty Close is queued by
            // the notice when its time has run out.
            EnqueueEvent(CryptographEvent::Close);
            break;
        default:
            SetResult(CryptographResultType::TIME_IS_UP, std::move(input));
            m_dispTimeIsUp = true;
            if (b == CryptographEvent::EventPenalty) m_dispPenalty = true;
            break;
    }
    m_resultReceived = true;
}

void CryptographPageWindow::TryOpenTimeIsUp() {
    if (!m_dispTimeIsUp) return;
    // The notice waits for the hint dialogs and for any menu or modal in the way.
    for (const TRUIBase* dialog : {static_cast<const TRUIBase*>(m_selectHintDialog.Get()),
                                   static_cast<const TRUIBase*>(m_hintDialog.Get())})
        if (dialog && dialog->GetGameObject().ActiveInHierarchy()) return;
    // With a query in the page data, the notice also waits until it answers true; without one
    // there is nothing more to wait for.
    if (m_menuEnd && !m_menuEnd()) return;
    // Cleared before the notice is shown, so that the next frame's call does not start it again.
    m_dispTimeIsUp = false;
    std::string text;
    float seconds = TimeIsUpNoticeSeconds;
    if (m_dispPenalty) {
        const MasterDataManager* master = MasterDataManager::Instance();
        // If no text can be had, the empty string leaves the template's own wording in place.
        text = master ? master->I18N("GSD11_PENALTY") : std::string();
        m_dispPenalty = false;
        seconds = PenaltyNoticeSeconds;
    }
    GameObject* object = m_timeUpNotice.Get();
    CryptoTimeIsUpItem* notice = object ? object->GetComponent<CryptoTimeIsUpItem>() : nullptr;
    if (!notice) {
        Log::Error("The cipher page has no time-is-up notice; it closes at once");
        // Close normally comes from the end of the notice. Without a notice it has to be queued
        // here, or the page would stay open with its result set.
        EnqueueEvent(CryptographEvent::Close);
        return;
    }
    object->SetActive(true);
    const platform::Ref<CryptographPageWindow> self(this);
    // The handler of an earlier showing is removed first, so that one finished notice queues one
    // Close.
    notice->OnDispFinish.Remove(m_noticeHandler);
    m_noticeHandler = notice->OnDispFinish.Add([self] {
        if (CryptographPageWindow* page = self.Get()) page->EnqueueEvent(CryptographEvent::Close);
    });
    notice->Open(seconds, text);
}

void CryptographPageWindow::CloseWhenAllClosed() {
    if (!m_closeRequested || IsClosing()) return;
    // This repeats each frame until no hint button waits any more; only then does closing go on.
    if (CryptoSelectHintDialogItem* dialog = m_selectHintDialog.Get(); dialog && dialog->IsWaitSync()) {
        // A group hint still waits for the partner: withdrawn first.
        dialog->RequestCancelChoiceWaitSync();
        return;
    }
    if (!m_data->IsSoloPlay) {
        const RealtimeSession* session = Session();
        const RealtimeRoom* room = session ? session->Room() : nullptr;
        if (!room) return;
        // The room's list includes the local player, so the page hides only when every player in
        // it has reached Close. While there is no room, a group page stays open.
        for (const auto& player : room->Players)
            if (PlayerEvent(*player) != CryptographEvent::Close) return;
    }
    // Reset before Hide, so that later frames do not ask for the same closing again.
    m_closeRequested = false;
    Hide();
}

RealtimeSession* CryptographPageWindow::Session() const {
    const GroupScenarioPlaybackController* playback = Playback();
    RealtimeSession* session = playback ? playback->Client() : nullptr;
    if (!session) {
        const GroupScenarioManager* group = GroupScenarioManager::Instance();
        session = group ? group->Client() : nullptr;
    }
    // Callers get a session only when it is active and has a room, so one null test covers a
    // missing, idle or roomless session, and the event queue just waits.
    if (!session || session->State() == RealtimeClientState::Idle || !session->Room()) return nullptr;
    return session;
}

RealtimePlayer* CryptographPageWindow::FirstOtherPlayer() const {
    RealtimeSession* session = Session();
    RealtimeRoom* room = session ? session->Room() : nullptr;
    if (!room) return nullptr;
    for (const auto& player : room->Players)
        if (player.get() != room->LocalPlayer) return player.get();
    return nullptr;
}

// Turns the result into scenario flags, lives and server-log figures. Without a running story the
// flags are skipped, but the log figures are still filled. OnFinal sees to it that this runs once,
// as a second run would take another life.
void CryptographPageWindow::ApplyResult() {
    const CryptographData& puzzle = *m_data;
    RunningStory* story = RunningStory::Current();
    auto flag = [story](const char* name, bool value) {
        if (story) story->SetSystemScenarioFlag(name, value, true);
    };
    auto hideCountdown = [&puzzle] {
        if (puzzle.TimeLimitSec < 1) return;
        if (GameEventTimer* timer = GameEventTimer::Current()) timer->Hide();
    };
    auto commonFigures = [&puzzle] {
        ServerLogContext::LifeNum = puzzle.LifeMax;
        ServerLogContext::CommandId = puzzle.CommandId;
        ServerLogContext::CodeLogPending = true;
    };
    switch (m_result.Result) {
        case CryptographResultType::TIME_IS_UP:
            flag("SYS_CRYPTOGRAPH_TIME_IS_UP", true);
            hideCountdown();
            ServerLogContext::IsCleared = "0";
            ServerLogContext::GameOverCause = GameOverCause::CodeResultTimeUp;
            ServerLogContext::CodeResultState = CodeResultState::TimeUp;
            commonFigures();
            // Only a time-up is logged right here; the correct and incorrect branches leave their
            // figures in ServerLogContext with CodeLogPending set.
            ServerLogger::LogCodeResult();
            break;
        case CryptographResultType::INCORRECT: {
            ChoiceProgress* progress = StoryScreen::CurrentProgress();
            int lives = progress ? progress->CurrentLife : puzzle.LifeCurrent;
            if (lives > 0) {
                --lives;
                if (progress) progress->CurrentLife = lives;
                // With LifeMax 3 and two lives left, a wrong answer leaves one and MissNum becomes
                // 2. At zero lives nothing is taken, so the count cannot go negative.
                ServerLogContext::MissNum = puzzle.LifeMax - lives;
            }
            const bool counted = puzzle.LifeMax >= 1;
            // A wrong answer with lives left, or with lives not counted, leaves the countdown
            // running for the next try. Losing the last counted life ends the puzzle through the
            // time-up flag and hides the countdown.
            if (!counted || lives > 0) {
                flag("SYS_CRYPTOGRAPH_CORRECT", false);
            } else {
                flag("SYS_CRYPTOGRAPH_TIME_IS_UP", true);
                hideCountdown();
            }
            ServerLogContext::IsCleared = "0";
            ServerLogContext::GameOverCause = GameOverCause::CodeResultFailed;
            ServerLogContext::CodeResultState = !counted    ? CodeResultState::Fail_LifeInfinite
                                                : lives > 0 ? CodeResultState::Fail_LifeLeft
                                                            : CodeResultState::Fail_LifeZero;
            commonFigures();
            break;
        }
        case CryptographResultType::CORRECT:
            flag("SYS_CRYPTOGRAPH_CORRECT", true);
            ServerLogContext::IsCleared = "1";
            ServerLogContext::CodeResultState = CodeResultState::Success;
            commonFigures();
            break;
        case CryptographResultType::NONE: break;
    }
}

void CryptographPageWindow::OnFinal() {
    // Applied before the result action is called, so that its receiver already finds the flags,
    // lives and log figures in place.
    if (m_data && !m_finalDone) ApplyResult();
    m_finalDone = true;
    TRUIWindow::OnFinal();
    if (m_onResult) m_onResult(m_result);
    // Dropped after the call, so that a second OnFinal does not report the result again.
    m_onResult = nullptr;
    // The waiting modal blocks input for the whole screen and does not belong to this page, so it
    // must be hidden here or it would outlast the puzzle.
    if (TRUIBase* modal = m_waitingModal.Get()) modal->Hide();
    m_waitingModal = nullptr;
    if (CryptoTimerItem* countdown = m_countdown.Get()) countdown->OnTimeIsUp.Remove(m_timeUpHandler);
    m_countdown = {};
    platform::scene::Destroy(GetGameObject());
}

}  // namespace game
