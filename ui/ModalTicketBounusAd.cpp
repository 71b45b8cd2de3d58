/*
 * Offers a rewarded video and reports the bonus to OnFinished at most once. The button starts
 * PlayRoutine, which mutes the sound, waits for the ad's callbacks and then claims the bonus from
 * the server, shows a no-ad message or ends with 0, 0. These paths meet in Finish, while OnFinal
 * covers a close that went round it. m_showingAd holds the dialog open while an ad, message or
 * claim is pending, and m_finished keeps the report from being repeated.
 */
#include "ui/ModalTicketBounusAd.h"

#include <charconv>
#include <string>

#include "api/ApiManager.h"
#include "api/StorySession.h"
#include "base/AudioManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "ui/AdManager.h"
#include "ui/ModalFacade.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

void ModalTicketBounusAd::Describe(platform::scene::Schema<ModalTicketBounusAd>& s) {
    s.Ref("m_messageText", &ModalTicketBounusAd::m_messageText);
    s.Ref("m_buttomText", &ModalTicketBounusAd::m_buttomText);
    s.Ref("m_safeArea", &ModalTicketBounusAd::m_safeArea);
    s.Ref("m_ticketNum", &ModalTicketBounusAd::m_ticketNum);
    s.Method("OnAdvertisementButton", &ModalTicketBounusAd::OnAdvertisementButton);
    s.Method("OnClickClose", &ModalTicketBounusAd::OnClickClose);
}

std::int32_t ModalTicketBounusAd::TicketNum() const {
    if (!m_ticketNum) return 0;
    const std::string& text = m_ticketNum->Content();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "12" gives 12, while "12x", an empty text or a
    // number too large for 32 bits gives 0.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void ModalTicketBounusAd::SetTicketNum(std::int32_t count) {
    if (m_ticketNum) m_ticketNum->SetContent(std::to_string(count));
}

namespace {

// The localised text, or empty when there is none (a missing key reads as the key itself).
std::string LocalisedOrEmpty(const char* key) {
    std::string text = MasterDataManager::Localised(key);
    return text == key ? std::string() : text;
}

}  // namespace

void ModalTicketBounusAd::Awake() {
    TRUIModal::Awake();
    GenericBtnsMap();
}

void ModalTicketBounusAd::OnOpen() {
    TRUIModal::OnOpen();
    // The template's texts stay where the language has none.
    if (const std::string message = LocalisedOrEmpty(MessageKey); !message.empty() && m_messageText)
        m_messageText->SetContent(message);
    if (const std::string button = LocalisedOrEmpty(ButtonKey); !button.empty() && m_buttomText)
        m_buttomText->SetContent(button);
}

void ModalTicketBounusAd::Update() {
    // The back key takes the same path as the close button, so it is ignored while an ad is
    // pending.
    if (platform::loop::Input::GetKeyDown(platform::loop::Key::Back)) OnClickClose();
}

void ModalTicketBounusAd::OnAdvertisementButton() {
    if (m_showingAd || m_finished || IsClosing()) return;
    const AdManager* ads = AdManager::Instance();
    if (ads && ads->IsRewardedVideoAvailable()) {
        // Set before the routine starts, so that further presses, the back key and Hide are
        // refused until Finish clears it.
        m_showingAd = true;
        StartRoutine(PlayRoutine());
        return;
    }
    ShowNoAdMessage();
}

void ModalTicketBounusAd::OnClickClose() {
    if (m_showingAd || m_finished || IsClosing()) return;
    Finish(0, 0);
}

void ModalTicketBounusAd::Finish(std::int32_t assetGroupId, std::int32_t assetNum) {
    m_showingAd = false;
    if (m_finished) return;
    m_finished = true;
    // The callback is moved out and the member cleared before the call, so that a callback which
    // closes this dialog again finds nothing left to run.
    const auto finished = std::move(OnFinished);
    OnFinished = nullptr;
    if (finished) finished(assetGroupId, assetNum);
    TRUIModal::Hide();
}

// Does nothing while an ad, message or claim is pending. A hide before any result becomes
// Finish(0, 0), which reports first and then closes through the base class.
void ModalTicketBounusAd::Hide() {
    if (m_showingAd) return;
    if (!m_finished) {
        Finish(0, 0);
        return;
    }
    TRUIModal::Hide();
}

void ModalTicketBounusAd::OnFinal() {
    // The dialog can reach its final close without Finish; whoever waits on OnFinished still gets
    // an answer, 0, 0.
    if (!m_finished) {
        m_finished = true;
        const auto finished = std::move(OnFinished);
        OnFinished = nullptr;
        if (finished) finished(0, 0);
    }
    TRUIModal::OnFinal();
}

void ModalTicketBounusAd::ShowNoAdMessage() {
    // The close and the back key wait for the message's OK.
    m_showingAd = true;
    platform::Ref<ModalTicketBounusAd> self(this);
    ModalFacade::ShowMessageModal(MasterDataManager::Localised(NoAdKey), "", [self] {
        if (self) self->Finish(0, 0);
    });
}

Routine ModalTicketBounusAd::PlayRoutine() {
    // Read before the mute, because this value is put back once the ad is over.
    const float masterVolume = AudioManager::GetVolume(AudioGroupType::Master);
    AudioManager::SetVolume(AudioGroupType::Master, 0.0f);
    // Shared with the callbacks, which may outlive this routine.
    struct State {
        bool success = false;
        bool closed = false;
        bool showing = true;
    };
    auto state = std::make_shared<State>();
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedVideo(
            [state] {
                state->success = true;
                state->showing = false;
            },
            [state] { state->showing = false; },
            [state] {
                state->showing = false;
                state->closed = true;
            });
    } else {
        // With no ad manager no callback would ever clear the flag, and the wait below would not
        // end.
        state->showing = false;
    }
    if (m_safeArea) m_safeArea->SetActive(false);
    while (state->showing) co_yield Wait::NextFrame();
    AudioManager::SetVolume(AudioGroupType::Master, masterVolume);
    // Success is tested first, so a reward followed by a close still claims the bonus. With
    // neither flag set, the second callback ran or there was no ad manager, and the player gets
    // the no-ad message.
    if (state->success) {
        ClaimBonus();
    } else if (state->closed) {
        Finish(0, 0);
    } else {
        ShowNoAdMessage();
    }
}

void ModalTicketBounusAd::ClaimBonus() {
    // The loaded drama, and the chapter of the player's own scenario record.
    const StorySession* story = StorySession::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    const UserDataManager* user = UserDataManager::Instance();
    ApiManager* api = ApiManager::Instance();
    // The ad has already been watched here and m_showingAd is still set, so a missing piece must
    // end in Finish; a bare return would leave the dialog refusing to close.
    if (!save || !user || !user->UserScenarioSaveDataIndividual || !api) {
        Log::Error(
            "ModalTicketBounusAd: no loaded drama, scenario record or server client to claim the bonus");
        Finish(0, 0);
        return;
    }
    const IndividualScenarioSaveData& scenario = *user->UserScenarioSaveDataIndividual;
    platform::Ref<ModalTicketBounusAd> self(this);
    // The dialog stays locked while the request runs; either callback unlocks and closes it
    // through Finish, with the granted asset or with 0, 0.
    api->RequestScenarioTicketBonusAdRequest(
        save->DramaId, scenario.EpisodeId, scenario.ChapterId,
        [self](std::int32_t assetGroupId, std::int32_t assetNum) {
            if (self) self->Finish(assetGroupId, assetNum);
        },
        [self] {
            if (self) self->Finish(0, 0);
        });
}

}  // namespace game
