/*
 * Turns client operations into batches of API calls, posts them through NetworkManager and applies
 * the answers to the user data and the loaded saves. An operation fills a request record, packs it
 * and passes the batch to SendRequest with a success handler, which returns a Status so that a bad
 * answer stops before the caller's onSuccess. SendRequest is the one way out: it checks for a
 * login, then adds the advertising id and pending analytics. Log entries take a slower path:
 * ForwardLogMessage filters and queues them, and Update later redacts and sends them. Update also
 * runs the failure callbacks of requests refused for lack of a login.
 */
#include "api/ApiManager.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "api/AnalyticsStore.h"
#include "api/ReportRecords.h"
#include "api/RoomRecords.h"
#include "api/StorySession.h"
#include "api/UploadRecords.h"
#include "api/UserStatusRecords.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"

namespace game {

using platform::log::Log;
using platform::log::LogType;

namespace {

// Builds a new object on each call because SendRequest writes further headers into the one it is
// given; a shared object would carry "X-analytics" over from one report to the next.
ApiHeadersPtr ReportHeaders() {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    headers->Set("X-report", "1");
    return headers;
}

// The text with the live login tokens, the client secret and e-mail addresses replaced by
// "<redacted>": a log entry that slipped one in does not take it to the server.
std::string WithoutSecrets(std::string text) {
    // Holds plain copies of the secrets for the length of this call. Without a NetworkManager or a
    // token answer, the client secret is the one candidate.
    std::vector<std::string> secrets;
    if (!NetworkManager::ClientSecret.Empty()) secrets.push_back(NetworkManager::ClientSecret.Reveal());
    if (const NetworkManager* network = NetworkManager::Instance(); network && network->TokenAnswer()) {
        for (const platform::Secret* token :
             {&network->TokenAnswer()->access_token, &network->TokenAnswer()->refresh_token})
            if (!token->Empty()) secrets.push_back(token->Reveal());
    }
    constexpr std::string_view kRedacted = "<redacted>";
    // A secret too short to be one (a test's placeholder) would blank out ordinary words.
    std::erase_if(secrets, [](const std::string& secret) { return secret.size() < 8; });
    // The length filter above also removes empty strings, which matters here: an empty search text
    // matches at every position, and each replacement would lengthen the text, so the loop would
    // not end. The search resumes after the placeholder, so inserted text is not scanned again.
    for (const std::string& secret : secrets)
        for (auto at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + kRedacted.size()))
            text.replace(at, secret.size(), kRedacted);
    const auto isLocal = [](char c) {
        // The cast is needed because std::isalnum has undefined behaviour for negative values,
        // which a plain char can hold for the bytes of non-ASCII text.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '%' || c == '+' ||
               c == '-';
    };
    const auto isDomain = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    };
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        std::size_t begin = at, end = at + 1;
        while (begin > 0 && isLocal(text[begin - 1])) --begin;
        while (end < text.size() && isDomain(text[end])) ++end;
        // A view into text, so it must not be read after the replace below, which can move or
        // overwrite the characters.
        const std::string_view domain(text.data() + at + 1, end - at - 1);
        const auto dot = domain.rfind('.');
        // An '@' with nothing before it, or with no dot in what follows, is left as it stands:
        // "name@host" stays readable.
        if (begin == at || dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size()) continue;
        text.replace(begin, end - begin, kRedacted);
        // Points at the placeholder's last character, since the loop goes on from at + 1. In the
        // example above that is 3 + 10 - 1 = 12, and the search continues at 13.
        at = begin + kRedacted.size() - 1;
    }
    return text;
}

}  // namespace

// The second call asks for the user status in the same answer; the handler in RequestTicketRefill
// checks and applies that part.
ApiBatch TicketRefillRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId);
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

// Succeeds whatever the answer holds. The test on onSuccess matters because calling an empty
// std::function throws.
ApiSuccessHandler ApiManager::AnswerIgnored(std::function<void()> onSuccess) {
    return [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView) -> platform::Status {
        if (onSuccess) onSuccess();
        return {};
    };
}

// An error from either step is returned at once, so onSuccess runs only after the status has been
// applied.
ApiSuccessHandler ApiManager::StatusApplied(std::function<void()> onSuccess) {
    return [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
        if (auto checked = UserStatusResponse::Check(answer); !checked) return checked;
        if (auto applied = UserStatusResponse::Unpack(answer); !applied) return applied;
        if (onSuccess) onSuccess();
        return {};
    };
}

// An answer without the player data entry still counts as success and leaves the stored data
// untouched. A missing UserDataManager is an error only when there is an entry to hand over.
ApiSuccessHandler ApiManager::PlayerDataApplied(std::function<void()> onSuccess) {
    return [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
        if (const auto entry = answer.Find(GetPlayerDataRequest::ApiId)) {
            UserDataManager* users = UserDataManager::Instance();
            if (!users)
                return platform::MakeError(platform::ErrorCode::State, "no user data manager for the player data");
            if (auto st = users->ResponseUserPlayerData(*entry); !st) return st;
        }
        if (onSuccess) onSuccess();
        return {};
    };
}

void ApiManager::Awake() {
    if (DestroyIfNotInstance()) return;
    Init();
    // The hook is static and can outlive this object, so the lambda captures nothing and looks the
    // instance up on each call. With no instance, the request is dropped.
    UserDataManager::TicketRefillRequester = [] {
        if (ApiManager* api = ApiManager::Instance()) api->RequestTicketRefill(nullptr, nullptr);
    };
    // Marks this object as the one that set the hook; OnDestroy relies on it.
    m_listening = true;
}

void ApiManager::OnDestroy() {
    // Only the live instance set the hook (a second copy returns early from Awake).
    if (m_listening) UserDataManager::TicketRefillRequester = nullptr;
    m_listening = false;
}

// Accepts an entry for reporting or drops it; nothing is sent from here.
void ApiManager::ForwardLogMessage(const std::string& message, const std::string& trace, LogType type) {
    if (type != LogType::Error && type != LogType::Exception) return;
    // What goes wrong while a report is being sent is not reported again.
    if (m_sendingLogReport) return;
    const auto now = std::chrono::steady_clock::now();
    while (!m_reportTimes.empty() && now - m_reportTimes.front() >= ReportWindow) m_reportTimes.pop_front();
    // The window slides. With ten entries accepted at seconds 0 to 9, one at second 30 is dropped;
    // at second 60 the oldest time has expired, nine remain, and one more entry fits.
    if (m_reportTimes.size() >= static_cast<std::size_t>(ReportsPerWindow)) return;
    // An entry counts against the limit when it is accepted, whether or not its report later
    // reaches the server.
    m_reportTimes.push_back(now);
    // Sent from Update: a log listener must not start work that logs.
    m_logEntries.push_back({message, type == LogType::Exception ? "exception" : "error", trace});
}

void ApiManager::Update() {
    if (!m_deferredFailures.empty()) {
        // The list is moved out before it runs because a callback may call SendRequest, which can
        // append to m_deferredFailures. Appending during the loop would invalidate its iterators;
        // this way the new failure waits for the next Update.
        auto failures = std::move(m_deferredFailures);
        m_deferredFailures.clear();
        for (auto& f : failures) f();
    }
    // Raised for the whole loop, so an error logged from inside these calls is ignored by
    // ForwardLogMessage instead of feeding the queue being emptied.
    m_sendingLogReport = true;
    while (!m_logEntries.empty()) {
        LogEntry entry = std::move(m_logEntries.front());
        m_logEntries.pop_front();
        // Redaction happens here, not on queueing, so m_logEntries holds the text as it was
        // logged. The entry has already left the queue, so a report that fails is not tried again.
        RequestStackTraceReport(WithoutSecrets(std::move(entry.Condition)), entry.Type,
                                WithoutSecrets(std::move(entry.Trace)));
    }
    m_sendingLogReport = false;
}

// Expects a headers object made for this call alone, since it is changed here and kept by both
// callbacks until the answer.
void ApiManager::SendRequest(ApiBatch requests, ApiSuccessHandler onSuccess, std::function<void()> onFailure,
                             ApiHeadersPtr headers) {
    NetworkManager* network = NetworkManager::Instance();
    // Leaves before any analytics are marked as being sent, so the refused request has nothing to
    // release.
    if (!network || !network->IsAuthed()) {
        // A later frame: a caller that sends again from its failure callback must not recurse.
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    if (!headers) headers = std::make_shared<ApiHeaders>();
    if (!AdvertisingId.empty()) headers->Set("X-adid", AdvertisingId);
    if (AnalyticsStore::HasPendingToSend()) {
        // Besides telling the server, this header is how the two callbacks below know that this
        // batch carried analytics. Headers reused from an earlier batch would make them release a
        // mark this one never set.
        headers->Set("X-analytics", "1");
        AnalyticsStore::MarkSending();
        requests.Call(AnalyticsStore::ApiId).Text("json", AnalyticsStore::BuildPendingJson());
    }
    auto success = [this, headers,
                    onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
        // Settled before the caller's handler runs, so an error returned by that handler does not
        // leave the analytics marked as being sent.
        if (headers->Contains("X-analytics")) {
            AnalyticsStore::Unpack(answer);
            AnalyticsStore::ReleaseSending();
        }
        if (!AdvertisingId.empty()) AdvertisingId.clear();
        // The handler's Status is passed on as the result of the whole batch; without a handler
        // the batch simply succeeds.
        return onSuccess ? onSuccess(answer) : platform::Status();
    };
    auto failure = [headers, onFailure = std::move(onFailure)] {
        // Takes the sending mark off without unpacking anything, as there is no answer to read.
        if (headers->Contains("X-analytics")) AnalyticsStore::ReleaseSending();
        if (onFailure) onFailure();
    };
    network->RequestMsgPack(BaseAddress + BatchPath, std::move(requests), headers, std::move(success),
                            std::move(failure));
}

void ApiManager::RequestUserStatus(std::function<void()> onSuccess, std::function<void()> onFailure) {
    ApiIdListRequest request;
    request.ApiIdList = {UserStatusResponse::ApiId};
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestRoomConfirmSolo(std::int32_t dramaId, const std::string& appVersion,
                                        const std::string& osType,
                                        std::function<void(const RoomConfirmResponse&)> onSuccess,
                                        std::function<void()> onFailure) {
    RoomConfirmSoloRequest request;
    request.drama_id = dramaId;
    request.app_version = appVersion;
    request.os_type = osType;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
            // Checked before anything is applied: without the player's data the answer says
            // nothing about who plays, and the user data must keep its record.
            const auto entry = answer.Find(RoomConfirmResponse::ApiId);
            if (!entry || !entry->IsMap() || !entry->Find("player_data"))
                return platform::MakeError(platform::ErrorCode::Format,
                                           "the solo room confirmation answer carries no player_data");
            auto response = RoomConfirmResponse::Unpack(answer);
            if (!response) return response.Err();
            // The record is local to this handler, so a callback that needs it later must copy it.
            if (onSuccess) onSuccess(*response);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestAvaterChoice(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                     const ServerLogAvatarInfo& avatarInfo,
                                     const CharaResourceId& charaResource, std::function<void()> onSuccess,
                                     std::function<void()> onFailure) {
    AvatarChoiceRequest request;
    request.GroupScenarioIdentity = identity;
    request.drama_id = dramaId;
    // An avatar without a name is sent with an empty one.
    request.chara_name = avatarInfo.name.value_or(std::string());
    request.charaResource = charaResource;
    request.log_data = ServerLogAvatarSelectData::Make(avatarInfo);
    SendRequest(
        request.packed(),
        AnswerIgnored(std::move(onSuccess)),
        std::move(onFailure));
}

void ApiManager::RequestGetPlayerData(const UserScenarioSaveData& save, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    GetPlayerDataRequest request;
    request.DramaId = save.DramaID;
    request.PartnerMatchingIdentifier = save.PartnerMatchingIdentifier;
    const StorySession* session = StorySession::Current();
    // Solo play is read from the running session, not from the save passed in. Without a session
    // the request goes out as not solo.
    request.IsSolo = session && session->IsSoloPlay();
    SendRequest(
        request.packed(),
        PlayerDataApplied(std::move(onSuccess)),
        std::move(onFailure));
}

void ApiManager::RequestSaveUserData(const UserSaveData* save, const UserDramaSaveData* dramaSave,
                                     std::function<void()> onSuccess, std::function<void()> onFailure) {
    SaveUserDataRequest request;
    // The request holds bare pointers to the caller's records and is used only within this method.
    // The handler below captures the sent forms instead, since a record may be gone or replaced
    // when the answer arrives.
    request.SaveData = save;
    request.DramaSaveData = dramaSave;
    if (!request.HasChanges()) {
        // Here onSuccess runs before this method returns, so a caller must have its own state
        // ready before calling.
        if (onSuccess) onSuccess();
        return;
    }
    // What went out of each record: the answer clears the dirty mark only of a loaded record
    // that still reads so; one changed or replaced meanwhile has changes the server lacks.
    platform::Value sentSave = SaveUserDataRequest::SentForm(save);
    platform::Value sentDramaSave = SaveUserDataRequest::SentForm(dramaSave);
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    SendRequest(
        request.packed(),
        [sentSave = std::move(sentSave), sentDramaSave = std::move(sentDramaSave),
         onSuccess = std::move(onSuccess)](platform::formats::MsgPackView) -> platform::Status {
            // The records are looked up afresh when the answer arrives. If no session is running
            // by then, no dirty mark is changed.
            if (const StorySession* session = StorySession::Current()) {
                UserSaveData* loaded = session->LoadedSave();
                // If a packed value was 3 when sent and is 4 by now, the two forms differ and the
                // record stays dirty for the next upload. The nil test comes first because a nil
                // form has nothing sent behind it and must not match another nil.
                if (!sentSave.IsNil() && loaded && SaveUserDataRequest::SentForm(loaded) == sentSave)
                    loaded->IsDirty = false;
                // Judged apart from the story save: one record can become clean while the other
                // stays dirty.
                UserDramaSaveData* loadedDrama = session->LoadedDramaSave();
                if (!sentDramaSave.IsNil() && loadedDrama &&
                    SaveUserDataRequest::SentForm(loadedDrama) == sentDramaSave)
                    loadedDrama->IsDirty = false;
            }
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), std::move(headers));
}

void ApiManager::RequestTicketRefill(std::function<void()> onSuccess, std::function<void()> onFailure) {
    SendRequest(
        TicketRefillRequest().packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
            if (auto checked = UserStatusResponse::Check(answer); !checked) return checked;
            if (auto applied = UserStatusResponse::Unpack(answer); !applied) return applied;
            // This step between applying the status and onSuccess is why StatusApplied is not used
            // here. An answer that fails either check above does not restart the countdown.
            // Without a UserDataManager the step is skipped and onSuccess still runs.
            if (UserDataManager* users = UserDataManager::Instance()) users->ActivateTicketRefillTimer();
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

// Both callbacks are accepted but unused. The empty failure handler means a report that cannot be
// sent is dropped silently.
void ApiManager::RequestErrorReport(const std::string& request, const std::string& response,
                                    std::function<void()> /*onSuccess*/,
                                    std::function<void(const std::string&)> /*onFailure*/) {
    ErrorReportRequest record;
    record.ApiRequest = request;
    record.ApiResponse = response;
    SendRequest(
        record.packed(), [](platform::formats::MsgPackView) { return platform::Status(); }, [] {}, ReportHeaders());
}

// Update passes text that is already redacted and was counted against the limit by
// ForwardLogMessage. Neither step is repeated here, so a direct call sends its text as given and
// outside that limit.
void ApiManager::RequestStackTraceReport(const std::string& condition, const std::string& type,
                                         const std::string& trace, std::function<void()> /*onSuccess*/,
                                         std::function<void(const std::string&)> /*onFailure*/) {
    StackTraceReportRequest record;
    record.Condition = condition;
    record.Type = type;
    record.StackTrace = trace;
    SendRequest(
        record.packed(), [](platform::formats::MsgPackView) { return platform::Status(); }, [] {}, ReportHeaders());
}

}  // namespace game
