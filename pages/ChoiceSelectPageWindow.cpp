/*
 * Runs a choice from opening the page to the executed option or the timeout. Open finds the
 * elements by name, reads the choice from the UI data and builds pages of buttons, whose callbacks
 * return to OnSelectChoice and OnExecuteChoice. Update and LateUpdate keep the page number in step
 * with the snap scroll. A press, a partner's pick and the countdown can come in different orders,
 * so m_executed, m_timeUp and m_timeUpEnded decide what still counts. Handlers on the countdown
 * and the notice hold a Ref to the page and do nothing once it is gone.
 */
#include "pages/ChoiceSelectPageWindow.h"

#include <algorithm>
#include <memory>

#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "engine/ChoiceCommands.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/GameEventTimer.h"
#include "pages/LifeItem.h"
#include "pages/ModalChoiceFlagTutorial.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::ui::Text;

void ChoiceSelectPageWindow::Describe(platform::scene::Schema<ChoiceSelectPageWindow>& s) {
    s.Method("NextPage", &ChoiceSelectPageWindow::NextPage);
    s.Method("PrevPage", &ChoiceSelectPageWindow::PrevPage);
}

void ChoiceSelectPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // Must come before InitComponent, which works on the elements found here.
    Remap();
    // "BtnNextPage" and "BtnPrevPage"; bound before the options exist, so only the page's own.
    GenericBtnsMap();
    InitComponent();
}

void ChoiceSelectPageWindow::Remap() {
    // The first element of that name wins; a missing one gives an empty Ref, which the users of
    // these members test for.
    auto object = [this](const char* name) {
        for (const auto& t : Elements())
            if (t && t->GetGameObject().Name() == name) return platform::Ref<GameObject>(&t->GetGameObject());
        return platform::Ref<GameObject>();
    };
    m_lifeGauge = object("CryptoLifeGaugeItem");
    m_timeUpNotice = object("CryptoTimeIsUpItem");
    m_assetInfo = object("AssetInfo");
    m_background = object("ChoiceBackgroundImage");
    m_pageItemRoot = object("PageItemRoot");
    m_scrollView = object("Scroll View");
    m_snap =
        platform::Ref<ScrollRectSnap>(m_scrollView ? m_scrollView->GetComponent<ScrollRectSnap>() : nullptr);
    if (!m_snap)
        Log::Error("The choice page's \"Scroll View\" has no snap scroll; its pages are placed side by side");
    m_guideText = platform::Ref<Text>(GetElement<Text>("NextActionGuideText"));
    m_pageNumText = platform::Ref<Text>(GetElement<Text>("PageNumText"));
    GameObject* content = object("AnswersContent").Get();
    m_answersContent =
        platform::Ref<platform::scene::Transform>(content ? &content->GetTransform() : nullptr);
}

void ChoiceSelectPageWindow::InitComponent() {
    m_command = PageData::Get<const ChoiceStartCommand*>(data, KeyCommand, nullptr);
    m_answerType = PageData::Get<ChoiceAnswerType>(data, KeyAnswerType, ChoiceAnswerType::Solo);
    m_isFirstTime = PageData::Get<bool>(data, KeyIsFirstTime, false);
    m_currentLife = PageData::Get<std::int32_t>(data, KeyCurrentLife, 0);
    m_selectedIds = PageData::Get<std::vector<int>>(data, KeySelectedIds);
    m_playback = PageData::Get<platform::Ref<GroupScenarioPlaybackController>>(data, KeyPlayback);
    // Nothing is built without a choice. m_command stays null, and OnTimeIsUp and
    // OnChoiceByPartner test it before use.
    if (!m_command) {
        Log::Error("The choice page opened without a choice");
        return;
    }
    // Reset first, because the answer type below and the time limit in SetupTimeLimit are written
    // into the same context.
    ServerLogContext::ResetChoiceLog();
    ServerLogContext::ChoiceAnswerType = m_answerType;
    // Done before the options are built, so the view has its final height by the time AddButton
    // reads the extent of a page item.
    if (data && data->contains(KeyKeepVisible))
        FitAnswersAround(PageData::Get<platform::scene::Rect>(data, KeyKeepVisible));
    SetupChoices();
}

// Moves the scroll view and the backdrop into the free band above or below the given area,
// whichever is taller, and leaves both untouched when neither has room.
void ChoiceSelectPageWindow::FitAnswersAround(const platform::scene::Rect& keepVisible) {
    using platform::scene::RectTransform;
    GameObject* viewObject = m_scrollView.Get();
    auto* view = viewObject ? viewObject->GetTransform().AsRect() : nullptr;
    auto* root = view && view->Parent() ? view->Parent()->AsRect() : nullptr;
    if (!root) {
        Log::Error("The choice page has no \"Scroll View\" under a rect; its answers stay in place");
        return;
    }
    // The area to keep, in the space of the answers' parent.
    const float low = root->InverseTransformPoint(glm::vec3(keepVisible.xMin(), keepVisible.yMin(), 0)).y;
    const float high = root->InverseTransformPoint(glm::vec3(keepVisible.xMin(), keepVisible.yMax(), 0)).y;
    const platform::scene::Rect page = root->GetRect();
    const float top = page.yMax() - AnswersTopReserve;
    const float bottom = page.yMin() + AnswersBottomReserve;
    // The conversion may turn the two edges round, so the higher and the lower one are picked
    // here.
    const float aboveFrom = std::max(low, high) + KeepVisibleMargin;
    const float belowTo = std::min(low, high) - KeepVisibleMargin;
    // With top 800, bottom -800, aboveFrom 300 and belowTo -200 there are 500 units above and 600
    // below, so the answers go below: from -800 to -200, a height of 600 centred on -500. A tie
    // goes above.
    const bool above = top - aboveFrom >= belowTo - bottom;
    // The clamp keeps the band inside the reserves when the area lies partly or wholly beyond the
    // page's edge.
    const float from = above ? std::max(aboveFrom, bottom) : bottom;
    const float to = above ? top : std::min(belowTo, top);
    // Also catches a negative height, when the area and its margins cover the usable page.
    if (to - from < 1) {
        Log::Warning("No room for the answers beside the area to keep visible; they stay in place");
        return;
    }
    // The view and the backdrop are centred on the page by their anchors.
    auto place = [&](RectTransform& rect) {
        rect.SetAnchorMin({0.5f, 0.5f});
        rect.SetAnchorMax({0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        // With the anchors in the middle the position counts from the page's centre, so that
        // centre is subtracted from the middle of the band. The horizontal position and the width
        // stay as they were.
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, (from + to) / 2 - page.center().y});
        // Both anchors are the same point, so the size delta is the height itself.
        rect.SetSizeDelta({rect.SizeDelta().x, to - from});
    };
    place(*view);
    if (GameObject* bg = m_background.Get())
        if (auto* rect = bg->GetTransform().AsRect()) place(*rect);
}

ChoicePageLayout ChoiceSelectPageWindow::GetPageLayout(const ChoiceStartCommand& choice) {
    const auto images = std::count_if(choice.Items.begin(), choice.Items.end(),
                                      [](const ChoiceItemCommand* i) { return i && !i->AssetName.empty(); });
    // Null entries are not counted as pictures but do count in the size, so three pictures plus a
    // null entry do not get this layout.
    if (images == 3 && choice.Items.size() == 3) return ChoicePageLayout::ThreePiece;
    return choice.UseBackground ? ChoicePageLayout::VerticalTwoRow : ChoicePageLayout::VerticalOneRow;
}

const char* ChoiceSelectPageWindow::PageTemplateName(ChoicePageLayout layout) {
    switch (layout) {
        case ChoicePageLayout::VerticalOneRow: return "ChoiceVerticalOneRowPageItem";
        case ChoicePageLayout::VerticalTwoRow: return "ChoiceVerticalTwoRowPageItem";
        case ChoicePageLayout::ThreePiece: return "ChoiceThreePiecePageItem";
    }
    // Reached only with a value outside the enum.
    return "";
}

void ChoiceSelectPageWindow::SetupChoices() {
    const ChoiceStartCommand& choice = *m_command;
    const ChoicePageLayout layout = GetPageLayout(choice);
    if (GameObject* bg = m_background.Get()) bg->SetActive(choice.UseBackground);
    SetupTimeLimit();
    SetupLife();

    if (Text* guide = m_guideText.Get()) {
        // SoloNoSync falls into the last case and shares the text of Solo.
        const char* key = m_answerType == ChoiceAnswerType::Viewer  ? "GSD09_B01_NEXT_ACTION_GUIDE_02"
                          : m_answerType == ChoiceAnswerType::Group ? "GSD10_B03_NEXT_ACTION_GUIDE"
                                                                    : "GSD09_B01_NEXT_ACTION_GUIDE_01";
        MasterDataManager* master = MasterDataManager::Instance();
        // A missing key or missing master data empties the guide instead of leaving the template's
        // text.
        guide->SetContent(master && master->ExistI18NKey(key) ? master->I18N(key) : std::string());
    }

    int units = 0;
    float delay = 0;
    bool imageSeen = false;
    ChoicePageItem* page = nullptr;
    for (ChoiceItemCommand* option : choice.Items) {
        if (!option) continue;
        ChoiceParam param;
        param.ChoiceCommand = option;
        param.ChoiceStartCommand = m_command;
        // Raised before use, so the first option also waits one step; null entries are skipped
        // above and leave no gap in the sequence.
        delay += AppearStep;
        param.Delay = delay;
        param.CbChoice = [this] { OnExecuteChoice(); };
        param.CbSelect = [this] { OnSelectChoice(); };
        // The ids in m_selectedIds are one higher than the options' own: the option with Id 4 is
        // marked when the list holds 5.
        param.IsSelected =
            std::find(m_selectedIds.begin(), m_selectedIds.end(), option->Id + 1) != m_selectedIds.end();
        param.IsViewOnly = m_answerType == ChoiceAnswerType::Viewer;
        param.AnswerType = m_answerType;
        // Resolved here, so each button works with the same controller as the page.
        param.Playback = platform::Ref<GroupScenarioPlaybackController>(Playback());

        std::string templateName;
        // The order of the tests matters: an unowned product wins over a flag, and a flag over a
        // picture. An option with both a flag and a picture thus gets the flag button and does not
        // set imageSeen.
        if (IsPremiumOption(*option)) {
            templateName = "ChoicePremiumBtnItem";
            m_hasPremium = true;
        } else if (!option->FlagName.empty()) {
            templateName = "ChoiceFlagBtnItem";
        } else if (option->AssetName.empty()) {
            templateName = choice.UseBackground ? "ChoiceHalfBtnItem" : "ChoiceNormalBtnItem";
        } else {
            templateName = "ChoiceImageBtnItem";
            imageSeen = true;
        }
        // Zero units also match, so the first option opens the first page. If a page fails to load
        // it is still counted, and its options get no button.
        if (units % UnitsPerPage == 0) {
            page = CreatePage(layout);
            ++m_pageCount;
        }
        ChoiceBtnItem* button = page ? page->AddButton(templateName, param) : nullptr;
        // The cast gives null for the other kinds and for a button that was not created, so only
        // flag buttons get the handler.
        if (auto* flag = dynamic_cast<ChoiceFlagBtnItem*>(button)) {
            const platform::Ref<ChoiceSelectPageWindow> self(this);
            flag->OnClickFlag = [self] {
                if (self) self->OpenFlagTutorial();
            };
        }
        // From the first picture on, an option takes two units instead of one: two pictures end at
        // 4 and three at 6, the totals the top padding asks for below.
        units += imageSeen ? 2 : 1;
    }
    // Needs m_hasPremium, which is complete only after the loop.
    SetupPremium();

    if (!choice.UseBackground)
        m_topPadding = -15;
    else if (!imageSeen)
        m_topPadding = 50;
    else
        m_topPadding = units == 6 ? 0 : units == 4 ? 204 : 80;

    // Last, because it lays out the finished list of pages and depends on their count.
    SetupPaging();
}

void ChoiceSelectPageWindow::SetupPaging() {
    // A single page shows no paging controls and cannot be dragged.
    if (GameObject* root = m_pageItemRoot.Get()) root->SetActive(m_pageCount >= 2);
    m_currentPage = 1;
    if (ScrollRectSnap* snap = m_snap.Get()) {
        snap->SetHorizontal(m_pageCount >= 2);
        snap->SetVertical(false);
        if (m_pageCount >= 2) snap->ChangePageNum(m_pageCount, 0);
        // The content spans the pages' cells from the view's left edge, each page its cell.
        if (auto* content = m_answersContent ? m_answersContent->AsRect() : nullptr) {
            content->SetAnchorMin({0, 0});
            content->SetAnchorMax({0, 1});
            content->SetPivot({0, 0.5f});
            content->SetAnchoredPosition({0, 0});
            // The horizontal anchors coincide, so x is the real width, three PageWidths for three
            // pages. The vertical anchors stretch, so 0 means the full height of the view.
            content->SetSizeDelta({PageWidth * static_cast<float>(std::max(m_pageCount, 1)), 0});
        }
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            if (ChoicePageItem* item = m_pages[i].Get())
                if (auto* cell = item->GetGameObject().GetTransform().AsRect()) {
                    cell->SetAnchorMin({0, 0});
                    cell->SetAnchorMax({0, 1});
                    cell->SetPivot({0.5f, 0.5f});
                    cell->SetSizeDelta({PageWidth, 0});
                    // The pivot is in the middle of the cell, hence the half: the pages are
                    // centred at 0.5, 1.5 and 2.5 PageWidths.
                    cell->SetAnchoredPosition({PageWidth * (static_cast<float>(i) + 0.5f), 0});
                }
        snap->ScrollTo(0);
        // Written directly, since no jump is pending that would make LateUpdate do it.
        UpdatePageNumText();
        return;
    }
    // Without a snap scroll ShowPage places the pages itself.
    ShowPage(1);
}

ChoicePageItem* ChoiceSelectPageWindow::CreatePage(ChoicePageLayout layout) {
    platform::scene::Transform* parent = m_answersContent.Get();
    if (!parent) {
        Log::Error("The choice page has no \"AnswersContent\"");
        return nullptr;
    }
    auto* page = TRUIManager::LoadUIBase<ChoicePageItem>(std::string(PageFolder) + PageTemplateName(layout),
                                                         parent, nullptr, false);
    if (!page) return nullptr;
    TRUIManager::InitialiseUI(*page, nullptr, nullptr);
    // Listed in the order created; SetupPaging and OnChoiceByPartner take index i as page i + 1.
    m_pages.emplace_back(page);
    return page;
}

void ChoiceSelectPageWindow::SetupTimeLimit() {
    // Below 1 means no limit, and the log context keeps its reset values.
    if (m_command->TimeLimit < 1) return;
    ServerLogContext::TimeLimit = 1;
    ServerLogContext::TargetTime = m_command->TimeLimit;
    GameEventTimer* timer = GameEventTimer::Current();
    CryptoTimerItem* countdown = timer ? timer->Countdown() : nullptr;
    if (!countdown) {
        Log::Error("Choice {} has a time limit but there is no event timer", m_command->Id);
        return;
    }
    // Stopped: the time of this choice ran out before the page opened again.
    if (countdown->IsStopped()) {
        OnTimeIsUp();
        return;
    }
    // A choice that comes back while its countdown runs keeps counting the same limit.
    if (!countdown->IsStarted()) {
        timer->Open();
        timer->SetupForChoiceSelect();
        // Tells StartTimer whether this device owns the countdown: both solo kinds do, in a group
        // only the host with a client that is not idle, and a viewer never does.
        bool owner = m_answerType == ChoiceAnswerType::Solo || m_answerType == ChoiceAnswerType::SoloNoSync;
        if (m_answerType == ChoiceAnswerType::Group) {
            const GroupScenarioPlaybackController* playback = Playback();
            const RealtimeSession* client = playback ? playback->Client() : nullptr;
            owner =
                client && client->State() != RealtimeClientState::Idle && client->IsLocalPlayerHost();
        }
        countdown->StartTimer(m_command->TimeLimit, owner, m_answerType != ChoiceAnswerType::SoloNoSync);
    }
    const platform::Ref<ChoiceSelectPageWindow> self(this);
    // Kept with the handler's id so that OnFinal can unsubscribe. This is also reached when the
    // countdown was already running, because the new page needs its own handler.
    m_countdown = platform::Ref<CryptoTimerItem>(countdown);
    m_timeUpHandler = countdown->OnTimeIsUp.Add([self] {
        if (ChoiceSelectPageWindow* page = self.Get()) page->OnTimeIsUp();
    });
}

void ChoiceSelectPageWindow::SetupLife() {
    GameObject* gauge = m_lifeGauge.Get();
    if (!gauge) return;
    // A choice without lives hides the gauge, whatever state the template left it in.
    gauge->SetActive(m_command->LifeNum >= 1);
    if (m_command->LifeNum < 1) return;
    // The gauge also writes the lives left and lost to the server-log context.
    if (LifeGaugeItem* lives = gauge->GetComponent<LifeGaugeItem>())
        lives->SetLile(m_currentLife, m_command->LifeNum);
    else
        Log::Error("The choice page's \"CryptoLifeGaugeItem\" has no life gauge");
}

// HIndex counts from 0 and m_currentPage from 1. While a jump is pending the two may differ
// without any drag, so the check waits and LateUpdate reports the page.
void ChoiceSelectPageWindow::Update() {
    UpdatePremium();
    // A drag moved the scroll to another page.
    if (const ScrollRectSnap* snap = m_snap.Get();
        snap && !m_jumpPending && m_pageCount >= 2 && snap->HIndex() + 1 != m_currentPage)
        OnDidChangePage();
}

void ChoiceSelectPageWindow::OnTimeIsUp() {
    // Ignored after an option was executed, while the notice is showing and after the choice has
    // ended, so a repeated signal cannot open the notice again.
    if (!m_command || m_timeUp || m_executed || m_timeUpEnded) return;
    for (const auto& ref : m_pages)
        if (ChoicePageItem* page = ref.Get()) page->DisableButtonAll();
    // Set before the notice is looked up, because OnTimeUpNoticeFinished returns at once without
    // it, also when it is called directly below.
    m_timeUp = true;
    GameObject* object = m_timeUpNotice.Get();
    CryptoTimeIsUpItem* notice = object ? object->GetComponent<CryptoTimeIsUpItem>() : nullptr;
    if (!notice) {
        Log::Error("The choice page has no time-is-up notice; choice {} ends at once", m_command->Id);
        OnTimeUpNoticeFinished();
        return;
    }
    object->SetActive(true);
    // The id doubles as the mark that the handler is already added; a second one would report the
    // same notice twice.
    if (m_noticeHandler == 0) {
        const platform::Ref<ChoiceSelectPageWindow> self(this);
        m_noticeHandler = notice->OnDispFinish.Add([self] {
            if (ChoiceSelectPageWindow* page = self.Get()) page->OnTimeUpNoticeFinished();
        });
    }
    // An empty text keeps the notice's own.
    notice->Open(TimeUpNoticeSeconds, std::string());
}

void ChoiceSelectPageWindow::OnTimeUpNoticeFinished() {
    // Only the first report after a timeout passes; m_timeUpEnded then stays set and closes the
    // page to SelectOption and further timeouts.
    if (!m_timeUp || m_timeUpEnded) return;
    m_timeUp = false;
    m_timeUpEnded = true;
    if (GameObject* notice = m_timeUpNotice.Get()) notice->SetActive(false);
    // An option executed while the notice showed has already moved the runner on.
    if (!m_executed) EndTimedOutChoice();
}

// Checks the id against the choice itself before searching the buttons, so an id from another
// choice is logged and changes nothing.
void ChoiceSelectPageWindow::OnChoiceByPartner(int commandId) {
    if (!m_command || std::none_of(m_command->Items.begin(), m_command->Items.end(),
                                   [&](const ChoiceItemCommand* i) { return i && i->Id == commandId; })) {
        Log::Warning("The partner's choice {} is none of this choice's options; ignored", commandId);
        return;
    }
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        ChoicePageItem* page = m_pages[index].Get();
        if (!page) continue;
        for (const auto& ref : page->ChoiceBtnList)
            if (ChoiceBtnItem* button = ref.Get(); button && button->CommandId() == commandId) {
                // The page is requested first, so that the blinking button comes into view.
                ShowPage(static_cast<int>(index) + 1);
                button->OnChoiceByPartner();
                break;
            }
    }
}

// The controller handed over in the UI data goes first, then the running story's. The result can
// be null, and the callers here test for it.
GroupScenarioPlaybackController* ChoiceSelectPageWindow::Playback() const {
    if (m_playback) return m_playback.Get();
    return GroupScenarioPlaybackController::OfRunningStory();
}

// Ends the choice through the group's playback while the room is joined, and otherwise, or when
// the playback refuses, by sending the local story to game over.
void ChoiceSelectPageWindow::EndTimedOutChoice() {
    RunningStory* story = RunningStory::Current();
    GroupScenarioPlaybackController* playback = Playback();
    const RealtimeSession* client = playback ? playback->Client() : nullptr;
    if (client && client->State() == RealtimeClientState::JoinedRoom) {
        // The partner's abort reaches a viewer through the playback controller.
        if (m_answerType == ChoiceAnswerType::Viewer) return;
        if (playback->AbortSelectChoice(m_command->Id)) return;
        Log::Warning("Choice {} timed out but the group playback is not selecting it; the game is over",
                     m_command->Id);
    } else if (story && !story->IsSoloPlay()) {
        // Without the room nothing would ever end this choice: end it as solo play does.
        Log::Warning("Choice {} timed out without a room connection; the game is over", m_command->Id);
    }
    // Solo play comes straight here. The choice's End command names where the game over goes, so
    // without it or without a story nothing happens.
    if (story && m_command->End) story->GoToGameOver(m_command->End->Id);
}

// True means a live button with that id was found and told to start, not that the option has been
// executed. m_timeUp is not tested, so an option can still be taken while the notice shows.
bool ChoiceSelectPageWindow::SelectOption(int optionId) {
    if (m_executed || m_timeUpEnded) return false;
    for (const auto& pageRef : m_pages)
        if (ChoicePageItem* page = pageRef.Get())
            for (const auto& ref : page->ChoiceBtnList)
                if (ChoiceBtnItem* button = ref.Get(); button && button->CommandId() == optionId) {
                    button->StartChoice(false, false);
                    return true;
                }
    return false;
}

// Locks the options on all pages as soon as one selection starts, so a second cannot be pressed
// before the first is executed.
void ChoiceSelectPageWindow::OnSelectChoice() {
    for (const auto& ref : m_pages)
        if (ChoicePageItem* page = ref.Get()) page->DisableButtonInteractableAll();
}

void ChoiceSelectPageWindow::OnExecuteChoice() {
    // From here on a timeout no longer ends the choice and SelectOption refuses.
    m_executed = true;
    ServerLogContext::ChoiceLogPending = true;
}

void ChoiceSelectPageWindow::ShowPage(int page) {
    // Also protects the clamps below, whose upper bound must not be less than 1.
    if (m_pageCount < 1) return;
    // Every page stays live so that all options appear together; the scroll view's mask shows
    // the current one.
    if (ScrollRectSnap* snap = m_snap.Get()) {
        // The page is current once the view stands on it (LateUpdate).
        if (m_pageCount >= 2) {
            // Pages count from 1 here and from 0 in the scroll. m_currentPage is left alone until
            // the view has arrived.
            snap->ScrollTo(std::clamp(page, 1, m_pageCount) - 1);
            m_jumpPending = true;
        }
        return;
    }
    // Without the scroll the current page sits at 0 and the others whole widths away: with page 2
    // current, page 1 is at -PageWidth and page 3 at +PageWidth.
    m_currentPage = std::clamp(page, 1, m_pageCount);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (ChoicePageItem* item = m_pages[i].Get())
            item->GetGameObject().GetTransform().SetLocalPosition(
                glm::vec3(static_cast<float>(static_cast<int>(i) + 1 - m_currentPage) * PageWidth, 0, 0));
    OnDidChangePage();
}

void ChoiceSelectPageWindow::LateUpdate() {
    ScrollRectSnap* snap = m_snap.Get();
    if (!m_jumpPending || !snap) return;
    // Once the scroll heads for the page (it takes a new page on its next frame), the view
    // stands there at once, so the option a partner picked is in view as it blinks.
    const glm::vec2 target = snap->GetTargetPosition();
    // Until the scroll has taken up the requested page its two targets differ; the jump stays
    // pending and is tried again on the next call.
    if (snap->TargetPosition() != target) return;
    m_jumpPending = false;
    // Stopped before the position is set, so that leftover motion does not carry the view off the
    // page.
    snap->StopMovement();
    snap->SetNormalizedPosition(target);
    OnDidChangePage();
}

// No bounds test is needed in either step, as ShowPage clamps: page 4 of 3 becomes 3 and page 0
// becomes 1.
void ChoiceSelectPageWindow::NextPage() { ShowPage(m_currentPage + 1); }
void ChoiceSelectPageWindow::PrevPage() { ShowPage(m_currentPage - 1); }

void ChoiceSelectPageWindow::OnDidChangePage() {
    // With several pages the scroll's index is what counts; otherwise m_currentPage already holds
    // the value set by SetupPaging or ShowPage.
    if (const ScrollRectSnap* snap = m_snap.Get(); snap && m_pageCount >= 2)
        m_currentPage = std::clamp(snap->HIndex() + 1, 1, m_pageCount);
    UpdatePageNumText();
}

void ChoiceSelectPageWindow::UpdatePageNumText() {
    if (Text* text = m_pageNumText.Get())
        text->SetContent(std::to_string(m_currentPage) + "/" + std::to_string(m_pageCount));
}

// Loads the tutorial on the first press and opens the same one again later; if it has been
// destroyed, the Ref reads null and it is loaded anew.
void ChoiceSelectPageWindow::OpenFlagTutorial() {
    if (ModalChoiceFlagTutorial* tutorial = m_flagTutorial.Get()) {
        tutorial->Open();
        return;
    }
    TRUIBase* loaded = TRUIManager::LoadUIBase(std::string(FlagTutorialPath), &GetTransform(), nullptr, true);
    auto* tutorial = dynamic_cast<ModalChoiceFlagTutorial*>(loaded);
    // An object of the wrong type is destroyed and not stored, so the next press tries to load
    // again.
    if (!tutorial) {
        if (loaded) {
            Log::Error("\"{}\" is not a flag tutorial; it is not kept", FlagTutorialPath);
            platform::scene::Destroy(loaded->GetGameObject());
        }
        return;
    }
    // Its close button ("BtnHide") hides it; the page's own buttons were bound before it came.
    tutorial->GenericBtnsMap();
    m_flagTutorial = platform::Ref<ModalChoiceFlagTutorial>(tutorial);
}

void ChoiceSelectPageWindow::OnFinal() {
    TRUIWindow::OnFinal();
    // The countdown belongs to the event timer and can go on without this page, so the handler
    // must be taken off. m_countdown is set only together with that handler.
    if (CryptoTimerItem* countdown = m_countdown.Get()) countdown->OnTimeIsUp.Remove(m_timeUpHandler);
    m_countdown = {};
    // Comes last, after the page's own members have been used.
    platform::scene::Destroy(GetGameObject());
}

}  // namespace game
