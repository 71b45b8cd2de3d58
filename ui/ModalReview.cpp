/*
 * Runs two feedback dialogs that mark themselves as used in the player's local data. The star
 * dialog keeps the latest pick in m_rating and leaves the recording to OnFinal, so that the OK and
 * cancel buttons share one path. The store dialog has Update step a coroutine by hand, one step a
 * frame, until m_done is set; then Update closes the loading modal and the dialog. The local data
 * may be absent, in which case both dialogs still work but nothing is remembered.
 */
#include "ui/ModalReview.h"

#include "api/AnalyticsData.h"
#include "api/AnalyticsStore.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "base/UnixTimeUtil.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/services/IReviewService.h"
#include "platform/services/Services.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "ui/ButtonEnabled.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::services::ReviewErrorCode;
using platform::services::Services;
using platform::ui::Button;

namespace {

UserLocalData* LocalData() {
    UserDataManager* user = UserDataManager::Instance();
    return user ? &user->UserLocal() : nullptr;
}

void SaveLocalData() {
    if (UserDataManager* user = UserDataManager::Instance()) user->SaveUserLocalData();
}

}  // namespace

// ModalReview

void ModalReview::Describe(platform::scene::Schema<ModalReview>& s) {
    s.Ref("stars", &ModalReview::stars);
    s.Asset("defaultSprite", &ModalReview::defaultSprite);
    s.Asset("pressedSprite", &ModalReview::pressedSprite);
    s.Method("OnReview", &ModalReview::OnReview);
    s.Method("OnCancel", &ModalReview::OnCancel);
    s.RequiresChild(OkButtonName);
}

bool ModalReview::IsOpenPopup() {
    const UserLocalData* local = LocalData();
    // Without a user data manager the answer is true, so the dialog is still offered.
    return !local || !local->IsReviewed();
}

void ModalReview::ShowStoryReview(UIData data, bool hideOthers, std::function<void()> onClosed) {
    if (IsOpenPopup()) {
        UICompleteCallback callback;
        // The wrapper is built just for a non-empty onClosed; calling an empty std::function
        // inside it would throw.
        if (onClosed) callback = [onClosed](const UIData&) { onClosed(); };
        if (ModalFacade::ShowModal<ModalReview>(ModalPrefabTable::MODAL_REVIEW(), std::move(data), callback,
                                                hideOthers))
            return;
        Log::Error("ModalReview: the story review could not be opened");
    }
    // Reached when the review was already done or the dialog could not be opened. The return above
    // keeps onClosed from running here as well as at the close.
    if (onClosed) onClosed();
}

void ModalReview::Awake() {
    TRUIModal::Awake();
    if (UserLocalData* local = LocalData()) {
        // The time is stamped when the dialog awakes, whether or not the player then picks a star.
        local->LastPopupReviewAt(UnixTimeUtil::GetUnixTimeNow());
        SaveLocalData();
    }
    m_okButton = platform::Ref<Button>(SceneHelpers::Child<Button>(&GetTransform(), OkButtonName, true));
    platform::Ref<ModalReview> self(this);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // The first star reports 1 and the fifth reports 5. An empty slot is skipped without
        // shifting the counts of the stars after it.
        const int count = static_cast<int>(i) + 1;
        stars[i]->OnClick.Add([self, count] {
            if (self) self->OnReview(count);
        });
    }
    // The OK button only closes too: the rating is recorded at the final close either way.
    if (m_okButton)
        m_okButton->OnClick.Add([self] {
            if (self) self->OnCancel();
        });
    GenericBtnsMap();  // "BtnOnCancel"
}

void ModalReview::Init() {
    TRUIModal::Init();
    m_rating = 0;
    // OK stays disabled until OnReview receives a star. The button was looked up in Awake, so
    // Awake has to come first.
    SetButtonEnabled(m_okButton.Get(), false);
}

void ModalReview::OnOpen() { TRUIModal::OnOpen(); }
void ModalReview::Resume() { TRUIModal::Resume(); }

void ModalReview::OnReview(int count) {
    m_rating = count;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        auto* image = dynamic_cast<platform::ui::Image*>(stars[i]->TargetGraphic());
        // When the button's target graphic is not an image, the image on the button's own object
        // is used.
        if (!image) image = stars[i]->GetComponent<platform::ui::Image>();
        // With a count of 3, indexes 0, 1 and 2 get the pressed sprite and the rest the default
        // one, so a lower second pick clears the stars above it.
        if (image) image->SetSprite(static_cast<int>(i) < count ? pressedSprite : defaultSprite);
    }
    SetButtonEnabled(m_okButton.Get(), m_rating > 0);
}

void ModalReview::OnCancel() { Hide(); }

void ModalReview::OnFinal() {
    // Keeps a repeated final close from adding a second record. A rating of 0 means that the
    // dialog closed without a star being picked.
    if (!m_recorded) {
        m_recorded = true;
        auto record = std::make_unique<ReviewAnalyticsData>();
        record->star = m_rating;
        AnalyticsStore::AddRecord(std::move(record), false);
        if (UserLocalData* local = LocalData()) {
            local->IsReviewed(true);
            SaveLocalData();
        }
        ServerLogger::LogStoryEvaluate(m_rating);
    }
    TRUIModal::OnFinal();
}

void ModalReview::SetButtonEnabled(Button* button, bool enabled) {
    if (button) ApplyButtonEnabled(*button, enabled, false);
}

// ModalReviewStore

bool ModalReviewStore::IsOpenPopup() {
    const UserLocalData* local = LocalData();
    return !local || !local->IsStoreReviewed();
}

void ModalReviewStore::Init() {
    TRUIModal::Init();
    // From here on the prompt is not offered again, whatever the service does.
    m_done = true;
    if (UserLocalData* local = LocalData()) {
        local->IsStoreReviewed(true);
        SaveLocalData();
    }
    m_done = false;
    m_routine = ReviewRoutine();
    m_loading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
}

void ModalReviewStore::CloseLoading() {
    if (m_loading) m_loading->Hide();
    // Resetting the reference makes a second call do nothing; the routine closes the loading modal
    // early and Update calls this again at the end.
    m_loading.Reset();
}

void ModalReviewStore::Update() {
    if (IsClosing()) return;
    // An invalid routine can't be stepped, so it counts as finished and the dialog closes.
    if (!m_routine.IsValid()) m_done = true;
    // The routine's waits are one frame each: one step per frame.
    if (!m_done) {
        const Routine::StepResult step = m_routine.MoveNext();
        if (step == Routine::StepResult::Failed) {
            Log::Warning("{} routine '{}'", WarningPrefix, m_routine.Error());
            m_done = true;
        } else if (step == Routine::StepResult::Finished) {
            m_done = true;
        } else {
            // The routine is still waiting, so the dialog stays open until a later frame.
            return;
        }
    }
    CloseLoading();
    Hide();
}

// Creates the manager, requests the review flow, waits, launches it and waits again. Each exit
// sets m_done, including those after an error, so a failure closes the dialog instead of leaving
// it waiting.
Routine ModalReviewStore::ReviewRoutine() {
    auto& service = Services::ReviewService();
    bool failed = false;
    if (platform::Status created = service.CreateManager(); !created) {
        Log::Warning("{} create the review manager '{}'", WarningPrefix, created.Message());
        failed = true;
    }
    std::shared_ptr<const platform::services::ReviewOperation> request;
    if (!failed) {
        auto requested = service.RequestReviewFlow();
        if (!requested) {
            Log::Warning("{} request the review flow '{}'", WarningPrefix, requested.Err().Message);
            failed = true;
        } else {
            request = requested.Value();
        }
    }
    if (failed || !request) {
        CloseLoading();
        m_done = true;
        co_return;
    }
    while (!request->IsDone) co_yield Wait::NextFrame();
    // Closed before the launch, so that the loading modal does not stay up during the store's
    // prompt.
    CloseLoading();
    if (request->Error != ReviewErrorCode::NoError) {
        m_done = true;
        co_return;
    }
    if (!request->Info) {
        Log::Warning("{} read the review information '{}'", WarningPrefix, "the request gave none");
        m_done = true;
        co_return;
    }
    auto launched = service.LaunchReviewFlow(*request->Info);
    if (!launched) {
        Log::Warning("{} launch the review flow '{}'", WarningPrefix, launched.Err().Message);
        m_done = true;
        co_return;
    }
    // The coroutine holds the shared pointer so that the operation stays alive between frames. A
    // null one counts as already finished.
    const std::shared_ptr<const platform::services::ReviewOperation> launch = launched.Value();
    while (launch && !launch->IsDone) co_yield Wait::NextFrame();
    m_done = true;
}

}  // namespace game
