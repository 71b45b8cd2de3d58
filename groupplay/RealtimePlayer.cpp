/*
 * Keeps the play state of one room member and carries it between devices as room events with small
 * byte-keyed payloads. The setters only store a value and clear its sent mark; SendPendingStates,
 * paced by SendTimer, later raises one event for each cleared mark and sets the mark once the
 * client has accepted it. Flag assignments wait in two queues and go out ahead of those states,
 * while bonus and purchase events are raised directly and report a refusal to the caller. On
 * receipt DispatchEvent checks code and payload and writes the fields without touching the sent
 * marks, so a received value is not queued to go back. Presents, bonuses and purchases also reach
 * the screen, the user data or the hooks.
 */
#include "groupplay/RealtimePlayer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "api/ApiManager.h"
#include "base/ServerLogContext.h"
#include "data/GameClearInfo.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/realtime/ServiceTypes.h"
#include "ui/AnnouncePresent.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/UIData.h"

namespace game {

using platform::Value;
using platform::log::Log;

namespace {

// DispatchEvent tests each purchase hook before calling it, so an event that arrives while the
// hooks are null simply calls nothing.
PF_STATIC_RESET(GroupPlayHooks_Reset, [] {
    GroupPlayHooks::OnChapterPurchase = nullptr;
    GroupPlayHooks::OnChapterPurchaseEnd = nullptr;
    GroupPlayHooks::EndMatching = nullptr;
});

// Upper bounds for the range checks in ReceiveValue. They rely on each enum running from 0 without
// gaps up to the named last member: a member added behind it would be dropped on receipt until the
// bound moves with it.
constexpr int PlayerPlayStateLast = static_cast<int>(PlayerPlayState::End);
constexpr int SyncCommandStateLast = static_cast<int>(SyncCommandState::Synced);
constexpr int ChoiceJudgeResultLast = static_cast<int>(ChoiceJudgeResult::Start);
constexpr int MatchingSceneStateLast = static_cast<int>(MatchingSceneState::VersionErrorAll);

// Null when the key is absent; the callers test for that before they read the value.
const Value* PayloadAt(const Value& payload, std::uint8_t key) {
    return payload.Find(platform::ValueKey(key));
}

// The integer under the key, of any width: none when it is absent or of another kind.
std::optional<std::int64_t> PayloadInteger(const Value& payload, std::uint8_t key) {
    const Value* value = PayloadAt(payload, key);
    return value ? value->GetInteger() : std::nullopt;
}

// The integer under the key when it lies in [low, high]; none otherwise.
std::optional<std::int32_t> PayloadIntIn(const Value& payload, std::uint8_t key, std::int64_t low,
                                         std::int64_t high) {
    // The range is compared in 64 bits, before the narrowing. With a plain cast 4294967297 would
    // turn into 1 and pass as a valid value; here it is refused. The bounds a caller gives must
    // themselves fit in an int32.
    const auto number = PayloadInteger(payload, key);
    if (!number || *number < low || *number > high) return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

// Refuses only what an int32 cannot hold, besides a missing key or another kind of value; negative
// numbers pass.
std::optional<std::int32_t> PayloadInt32(const Value& payload, std::uint8_t key) {
    return PayloadIntIn(payload, key, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
}

// The texts of a string array under the key; none when it is absent or no array. Elements that
// are no text are skipped.
std::optional<std::vector<std::string>> PayloadTexts(const Value& payload, std::uint8_t key) {
    const Value* value = PayloadAt(payload, key);
    const platform::ValueArray* array = value ? value->GetArray() : nullptr;
    // An empty array is not the same as none: it yields an empty list, which AddFlags then walks
    // without effect.
    if (!array) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(array->size());
    for (const Value& element : *array)
        if (const std::string* text = element.GetString()) texts.push_back(*text);
    return texts;
}

// The counterpart of PayloadTexts: an empty list becomes an empty array, not nil.
Value Texts(const std::vector<std::string>& texts) {
    platform::ValueArray array;
    array.reserve(texts.size());
    for (const std::string& text : texts) array.emplace_back(text);
    return Value(std::move(array));
}

// Wraps a single value under key 1, where ReceiveValue looks for it. It also gives the event the
// non-empty map that RaiseEvent requires and DispatchEvent insists on.
Value OneKey(Value value) {
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, std::move(value));
    return payload;
}

// Narrows to eight bits, so a value must lie in 0 to 255; 256 would go out as 0. The width itself
// does not matter to the receiver, which reads integers of any width.
Value Byte(int value) { return Value(static_cast<std::uint8_t>(value)); }

// Plain ASCII ranges instead of the library's character tests, so the answer does not depend on
// the locale and bytes of multi-byte text are refused.
bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "name=number": a name of letters, digits and "_", then a decimal number (an optional "-",
// digits, optionally "." and digits) that is finite as a flag value. Anything else is none, so
// a partner's text never reaches the expression evaluator.
std::optional<std::pair<std::string_view, float>> ParseFlagAssignment(std::string_view text) {
    // The first "=" divides the text, so a second one lands in the number part and fails there.
    // "=5" is refused for its empty name. For "mood=-2.5" the name is "mood"; in "-2.5" the sign
    // moves i to 1, the digit to 2, the point to 3 and the last digit to 4, which is the size, so
    // the value is -2.5.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    const std::string_view name = text.substr(0, equals);
    for (const char c : name)
        if (!IsNameCharacter(c)) return std::nullopt;
    const std::string_view number = text.substr(equals + 1);
    std::size_t i = 0;
    if (i < number.size() && number[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
    // At least one digit must stand before the point: "", "-" and ".5" all end here.
    if (i == intStart) return std::nullopt;
    if (i < number.size() && number[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
        // A point needs a digit after it, so "5." is refused.
        if (i == fracStart) return std::nullopt;
    }
    // Whatever is left over spoils the text. This keeps out exponents such as "1e5", trailing
    // spaces and a second point, some of which from_chars would otherwise read or stop at.
    if (i != number.size()) return std::nullopt;
    float value = 0;
    // from_chars ignores the locale, so "." is the decimal point on every device. The digits alone
    // do not bound the size: a number of forty nines has the right form but exceeds a float, and
    // is reported as an error here.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    // The name is a view into the caller's text, so it must be copied if it is to outlive that
    // text.
    return std::pair{name, value};
}

}  // namespace

RealtimePlayer::RealtimePlayer() = default;

// Takes a full snapshot of the player as the service knows it. The values that travel by events,
// such as the play state or the choice ids, are not part of it and stay as they are.
void RealtimePlayer::UpdateFromServicePlayer(const platform::realtime::PlayerInfo& player) {
    ActorNumber = player.ActorNumber;
    UserId = player.UserId;
    NickName = player.NickName;
    // The properties start afresh because the snapshot replaces the earlier set, whereas
    // UpdateProperties is made for a set of changes. NickName is already the new one by now, since
    // UpdateProperties passes it on as a label.
    PlayerProperties.Reset();
    UpdateProperties(player.CustomProperties);
    RoomState = player.IsInactive ? PlayerRoomState::Inactive : PlayerRoomState::Active;
}

void RealtimePlayer::UpdateProperties(const Value& changes) {
    PlayerProperties.UpdateProperties(changes, "Player " + NickName);
}

// ---- Values and setters ----

PlayerPlayState RealtimePlayer::State() const { return m_state; }
game::SyncCommandState RealtimePlayer::SyncCommandState() const { return m_syncCommandState; }
int RealtimePlayer::ChoiceStartCommandId() const { return m_choiceStartCommandId; }
int RealtimePlayer::ChoiceCommandId() const { return m_choiceCommandId; }
game::ChoiceJudgeResult RealtimePlayer::ChoiceJudgeResult() const { return m_choiceJudgeResult; }
game::MatchingSceneState RealtimePlayer::MatchingSceneState() const { return m_matchingSceneState; }
std::int32_t RealtimePlayer::GameEndState() const { return m_gameEndState; }
// True when at least one bit of the argument is set. With a stored value of 5, asking for 4 gives
// true and asking for 2 gives false.
bool RealtimePlayer::HasGameEndState(game::GameEndState bit) const {
    return (m_gameEndState & static_cast<std::int32_t>(bit)) != 0;
}
int RealtimePlayer::PresentAssetGroupId() const { return m_presentAssetGroupId; }
int RealtimePlayer::PresentAssetNum() const { return m_presentAssetNum; }
const std::optional<std::string>& RealtimePlayer::AppVersion() const { return m_appVersion; }
const std::optional<std::string>& RealtimePlayer::OSType() const { return m_osType; }
game::QTEState RealtimePlayer::QTEState() const { return m_qteState; }
game::QTESyncState RealtimePlayer::QTESyncState() const { return m_qteSyncState; }
std::int32_t RealtimePlayer::QTEBarrageCount() const { return m_qteBarrageCount; }
QTEResultState RealtimePlayer::QTEBarrageResult() const { return m_qteBarrageResult; }
game::QTEMagicState RealtimePlayer::QTEMagicState() const { return m_qteMagicState; }
QTEResultState RealtimePlayer::QTEResult() const { return m_qteResult; }
// Only a decided outcome counts; None, like anything else besides Success and Failed, is no result
// yet.
bool RealtimePlayer::HasQTEResult() const {
    return m_qteResult == QTEResultState::Success || m_qteResult == QTEResultState::Failed;
}

// This and the following setters send nothing themselves. A false mark means "still to be sent",
// so setting the same value again causes another event, and of several values set between two send
// passes only the last goes out.
void RealtimePlayer::SetState(PlayerPlayState state) {
    m_state = state;
    m_isSendState = false;
}
void RealtimePlayer::SetSyncCommandState(game::SyncCommandState state) {
    m_syncCommandState = state;
    m_isSendSyncCommandState = false;
}
void RealtimePlayer::SetChoiceCommandId(int id) {
    m_choiceCommandId = id;
    m_isSendChoiceCommandId = false;
}
void RealtimePlayer::SetChoiceStartCommandId(int id) {
    m_choiceStartCommandId = id;
    m_isSendChoiceStartCommandId = false;
}
void RealtimePlayer::SetChoiceJudgeResult(game::ChoiceJudgeResult result) {
    m_choiceJudgeResult = result;
    m_isSendChoiceJudgeResult = false;
}
void RealtimePlayer::SetGameEndState(std::int32_t bits) {
    m_gameEndState = bits;
    m_isSendGameEndState = false;
}
void RealtimePlayer::SetMatchingSceneState(game::MatchingSceneState state) {
    m_matchingSceneState = state;
    m_isSendMatchingSceneState = false;
}
// Group and amount share one mark because they travel in one event. A pair set before the previous
// one was sent replaces it.
void RealtimePlayer::SetPresentAsset(int assetGroupId, int amount) {
    m_presentAssetGroupId = assetGroupId;
    m_presentAssetNum = amount;
    m_isSendPresentAsset = false;
}
void RealtimePlayer::SetAppVersion(const std::string& version, const std::string& osType) {
    m_appVersion = version;
    m_osType = osType;
    m_isSendAppVersion = false;
}
void RealtimePlayer::SetQTEState(game::QTEState state) {
    m_qteState = state;
    m_isSendQTEState = false;
}
void RealtimePlayer::SetQTEResult(QTEResultState result) {
    m_qteResult = result;
    m_isSendQTEResult = false;
}
// The sync state, the barrage count and the barrage result share one mark: a change to any of them
// sends all three together in SendQTETapDataEvent.
void RealtimePlayer::SetQTESyncState(game::QTESyncState state) {
    m_qteSyncState = state;
    m_isSendQTEBarrageState = false;
}
void RealtimePlayer::SetQTEBarrageCount(std::int32_t count) {
    m_qteBarrageCount = count;
    m_isSendQTEBarrageState = false;
}
void RealtimePlayer::SetQTEBarrageResult(QTEResultState result) {
    m_qteBarrageResult = result;
    m_isSendQTEBarrageState = false;
}
void RealtimePlayer::SetQTEMagicState(game::QTEMagicState state) {
    m_qteMagicState = state;
    m_isSendQTEMagicState = false;
}

// The IsSend queries tell whether the current value has been accepted for sending, not whether it
// is due: they turn false in the setter and true in SendPendingStates. Accepted means RaiseEvent
// returned true, not that the partner has confirmed anything.
bool RealtimePlayer::IsSendState() const { return m_isSendState; }
bool RealtimePlayer::IsSendSyncCommandState() const { return m_isSendSyncCommandState; }
bool RealtimePlayer::IsSendChoiceStartCommandId() const { return m_isSendChoiceStartCommandId; }
bool RealtimePlayer::IsSendChoiceCommandId() const { return m_isSendChoiceCommandId; }
bool RealtimePlayer::IsSendChoiceJudgeResult() const { return m_isSendChoiceJudgeResult; }
bool RealtimePlayer::IsSendMatcingSceneState() const { return m_isSendMatchingSceneState; }
bool RealtimePlayer::IsSendGameEndState() const { return m_isSendGameEndState; }
bool RealtimePlayer::IsSendPresentAsset() const { return m_isSendPresentAsset; }
bool RealtimePlayer::IsSendAppVersion() const { return m_isSendAppVersion; }
bool RealtimePlayer::IsSendQTEState() const { return m_isSendQTEState; }
bool RealtimePlayer::IsSendQTEBarrageState() const { return m_isSendQTEBarrageState; }
bool RealtimePlayer::IsSendQTEMagicState() const { return m_isSendQTEMagicState; }
bool RealtimePlayer::IsSendQTEResult() const { return m_isSendQTEResult; }

// ---- Flags ----

void RealtimePlayer::AddFlags(const std::vector<std::string>* endFlags,
                              const std::vector<std::string>* chapterFlags) {
    // A null list means nothing to add and is skipped. A bad assignment drops only itself, and the
    // rest of its list is still applied.
    for (auto [set, list] : {std::pair{&EndFlags, endFlags}, std::pair{&ChapterFlags, chapterFlags}}) {
        if (!list) continue;
        for (const std::string& assignment : *list) {
            const auto parsed = ParseFlagAssignment(assignment);
            if (!parsed) {
                Log::Warning(
                    "Player {}: the flag assignment \"{}\" is not a name and a finite number; dropped",
                    NickName, assignment);
                continue;
            }
            // The last assignment of a name wins: "a=1" followed by "a=2" leaves 2. The key is
            // copied because the parsed name only points into the assignment's text.
            set->NumericFlags.insert_or_assign(std::string(parsed->first), parsed->second);
        }
    }
}

// Keeps assignments for a later SendQueuedFlags. False means that at least one text was refused,
// yet the valid ones of the same call are queued all the same, so a caller that repeats the call
// only queues those again.
bool RealtimePlayer::QueueFlags(const std::vector<std::string>* endFlags,
                                const std::vector<std::string>* chapterFlags) {
    bool allTaken = true;
    for (auto [queue, list] :
         {std::pair{&m_queuedEndFlags, endFlags}, std::pair{&m_queuedChapterFlags, chapterFlags}}) {
        if (!list) continue;
        for (const std::string& assignment : *list) {
            const auto parsed = ParseFlagAssignment(assignment);
            if (!parsed) {
                Log::Warning(
                    "Player {}: the flag assignment \"{}\" is not a name and a finite number; not sent",
                    NickName, assignment);
                allTaken = false;
                continue;
            }
            // Each queued text is one such assignment, so its name is the text before "=".
            std::erase_if(*queue, [name = parsed->first](const std::string& queued) {
                // The length is tested first so that the index stays inside the text. The "=" must
                // follow directly: the name "a" matches "a=1" but not "ab=1", whose second
                // character is "b".
                return queued.size() > name.size() && queued[name.size()] == '=' && queued.starts_with(name);
            });
            // With the older assignment removed, each queue holds at most one entry per name, the
            // newest at the end. A queue of "a=1", "b=2" that takes "a=3" becomes "b=2", "a=3".
            queue->push_back(assignment);
        }
    }
    return allTaken;
}

// True when nothing is left to send, which includes empty queues; false when the event was
// refused.
bool RealtimePlayer::SendQueuedFlags(RealtimeClient& client) {
    if (!HasQueuedFlags()) return true;
    if (!SendFlagEvent(client, m_queuedEndFlags, m_queuedChapterFlags)) return false;
    // Both queues travel in one event, so they are emptied together, and only after it was
    // accepted. After a refusal they stay whole for the next attempt.
    m_queuedEndFlags.clear();
    m_queuedChapterFlags.clear();
    return true;
}

// ---- Sending ----

void RealtimePlayer::SendPendingStates(RealtimeClient& client) {
    // Between two passes nothing is lost: the marks and queues keep what is due until the timer
    // has run out.
    if (!SendTimer.IsElapsed()) return;
    // The collected changes are emptied only after the client took them; a refusal leaves them for
    // the next pass. The order of the two conditions matters, since the call must not be made with
    // no changes.
    if (PlayerProperties.HasChangedProperties() &&
        client.SetPlayerCustomProperties(ActorNumber, PlayerProperties.ChangedCustomProperties))
        PlayerProperties.ChangedCustomProperties = Value::Map();
    // Flags set while the room was not full (or whose event was refused), ahead of the states
    // that may have followed them.
    SendQueuedFlags(client);
    // Code order: a receiver applies them in the order they were raised.
    const std::pair<bool*, bool (RealtimePlayer::*)(RealtimeClient&)> kinds[] = {
        {&m_isSendState, &RealtimePlayer::SendStateEvent},
        {&m_isSendSyncCommandState, &RealtimePlayer::SendSyncCommandStateEvent},
        {&m_isSendChoiceCommandId, &RealtimePlayer::SendChoiceCommandIdEvent},
        {&m_isSendChoiceStartCommandId, &RealtimePlayer::SendChoiceStartCommandIdEvent},
        {&m_isSendChoiceJudgeResult, &RealtimePlayer::SendChoiceJudgeResultEvent},
        {&m_isSendGameEndState, &RealtimePlayer::SendGameEndStateEvent},
        {&m_isSendMatchingSceneState, &RealtimePlayer::SendMatchingSceneStateEvent},
        {&m_isSendPresentAsset, &RealtimePlayer::SendPresentAssetEvent},
        {&m_isSendAppVersion, &RealtimePlayer::SendAppVersionEvent},
        {&m_isSendQTEState, &RealtimePlayer::SendQTEStateEvent},
        {&m_isSendQTEResult, &RealtimePlayer::SendQTEResultEvent},
        {&m_isSendQTEBarrageState, &RealtimePlayer::SendQTETapDataEvent},
        {&m_isSendQTEMagicState, &RealtimePlayer::SendQTEMagicStateEvent},
    };
    // Each kind stands for itself: a refused event keeps its mark false and is tried again in the
    // next pass, while the kinds behind it are still attempted. The value is read when the event
    // is built, so a retry carries the value current at that time.
    for (const auto& [sent, send] : kinds)
        if (!*sent && (this->*send)(client)) *sent = true;
    // Restarted whatever came of the pass, so refused events wait a full interval instead of being
    // retried every frame.
    SendTimer.Restart();
}

// Makes the values that have left their starting point due again, for a partner that may have
// missed them. It sends nothing itself; the next SendPendingStates does. Marks that are already
// false stay so. The present is not among them: each receipt of one shows an announcement and
// requests the user status, so a repeat would do both again. The matching scene state, the app
// version and the tap data are not renewed either.
void RealtimePlayer::MarkStatesForResend() {
    if (m_state != PlayerPlayState::Setup) m_isSendState = false;
    if (m_gameEndState != 0) m_isSendGameEndState = false;
    if (m_syncCommandState != game::SyncCommandState::None) m_isSendSyncCommandState = false;
    if (m_choiceStartCommandId != 0) m_isSendChoiceStartCommandId = false;
    if (m_choiceCommandId != 0) m_isSendChoiceCommandId = false;
    if (m_choiceJudgeResult != game::ChoiceJudgeResult::None) m_isSendChoiceJudgeResult = false;
    if (m_qteState != game::QTEState::None) m_isSendQTEState = false;
    if (m_qteResult != QTEResultState::None) m_isSendQTEResult = false;
    if (m_qteMagicState != game::QTEMagicState::None) m_isSendQTEMagicState = false;
}

// Like the other single-value senders, it returns the client's answer unchanged. The client
// accepts events only in a joined room, so a state set earlier waits with its mark false until
// then.
bool RealtimePlayer::SendStateEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::State),
                             OneKey(Byte(static_cast<int>(m_state))));
}

bool RealtimePlayer::SendSyncCommandStateEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::SyncCommandState),
                             OneKey(Byte(static_cast<int>(m_syncCommandState))));
}

bool RealtimePlayer::SendChoiceCommandIdEvent(RealtimeClient& client) {
    const std::int32_t id = m_choiceCommandId;
    // The event goes first: after a refusal the log context stays untouched, and the next pass
    // comes through here again.
    if (!client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChoiceCommandId), OneKey(Value(id))))
        return false;
    const ChoiceAnswerType answerType = ServerLogContext::ChoiceAnswerType;
    // An id of 0 is sent like any other but does not count as a selection in the log, nor does an
    // answer type other than the two solo ones.
    if (id != 0 && (answerType == ChoiceAnswerType::Solo || answerType == ChoiceAnswerType::SoloNoSync))
        ServerLogContext::IsSelect = "1";
    return true;
}

bool RealtimePlayer::SendChoiceStartCommandIdEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChoiceStartCommandId),
                             OneKey(Value(std::int32_t{m_choiceStartCommandId})));
}

bool RealtimePlayer::SendChoiceJudgeResultEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChoiceJudgeResult),
                             OneKey(Byte(static_cast<int>(m_choiceJudgeResult))));
}

bool RealtimePlayer::SendGameEndStateEvent(RealtimeClient& client) {
    // Sent as a whole int32 because it is a set of bits, which may need more room than the byte
    // used for the plain enum states.
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::GameEndState),
                             OneKey(Value(std::int32_t{m_gameEndState})));
}

bool RealtimePlayer::SendMatchingSceneStateEvent(RealtimeClient& client) {
    const game::MatchingSceneState state = m_matchingSceneState;
    if (!client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::MatcingSceneState),
                           OneKey(Byte(static_cast<int>(state)))))
        return false;
    // Set only once the partner's event was accepted, so a refused send does not leave a restart
    // log pending.
    if (state == game::MatchingSceneState::GotoRestartEpisode) ServerLogContext::RestartLogPending = true;
    return true;
}

bool RealtimePlayer::SendPresentAssetEvent(RealtimeClient& client) {
    // Whole int32 values: an amount above 255 arrives as it was sent.
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Value(std::int32_t{m_presentAssetGroupId}));
    payload.Set(std::uint8_t{2}, Value(std::int32_t{m_presentAssetNum}));
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::PresentAsset), std::move(payload));
}

bool RealtimePlayer::SendAppVersionEvent(RealtimeClient& client) {
    // An absent text goes as nil, which the receiver takes as absent.
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, m_appVersion ? Value(*m_appVersion) : Value());
    payload.Set(std::uint8_t{2}, m_osType ? Value(*m_osType) : Value());
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::AppVersion), std::move(payload));
}

bool RealtimePlayer::SendQTEStateEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::QTEState),
                             OneKey(Byte(static_cast<int>(m_qteState))));
}

bool RealtimePlayer::SendQTEResultEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::QTEResult),
                             OneKey(Byte(static_cast<int>(m_qteResult))));
}

// All three keys are always written, because ReceiveValue drops the event when one of them is
// missing. Their widths differ, int32, int16 and byte, which the receiver does not mind.
bool RealtimePlayer::SendQTETapDataEvent(RealtimeClient& client) {
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Value(std::int32_t{m_qteBarrageCount}));
    payload.Set(std::uint8_t{2}, Value(static_cast<std::int16_t>(m_qteSyncState)));
    payload.Set(std::uint8_t{3}, Byte(static_cast<int>(m_qteBarrageResult)));
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::QTETapData), std::move(payload));
}

bool RealtimePlayer::SendQTEMagicStateEvent(RealtimeClient& client) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::QTEMagicState),
                             OneKey(Value(static_cast<std::int16_t>(m_qteMagicState))));
}

// Raised at once and not kept for a retry: on false the caller decides what follows. For a granted
// clear bonus of 50 from group 7, no video bonus and ending 3, the payload is 1: 7, 2: 50, 3: 0,
// 4: 0, 5: 3. ReceiveGameEndBonus reads the keys by position, so the order of the values must
// match on both sides.
bool RealtimePlayer::SendGameEndBonusEvent(RealtimeClient& client, const ClearBonusEntry& clearBonus,
                                           const VideoBonusEntry& videoBonus, std::int32_t endingId) {
    // An entry granted to nobody carries nothing.
    const std::int32_t values[] = {clearBonus.Granted() ? clearBonus.AssetGroupId : 0,
                                   clearBonus.Granted() ? clearBonus.AssetNum : 0,
                                   videoBonus.Granted() ? videoBonus.AssetGroupId : 0,
                                   videoBonus.Granted() ? videoBonus.AssetNum : 0, endingId};
    Value payload = Value::Map();
    std::uint8_t key = 1;
    for (const std::int32_t value : values) {
        // The receiver rejects the whole event over one negative value, so nothing is raised at
        // all, not even the valid part.
        if (value < 0) {
            Log::Error("The chapter-end bonus for the partner is not sent: value {} of key {} is negative",
                       value, key);
            return false;
        }
        payload.Set(key++, Value(value));
    }
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChapterEndBonus),
                             std::move(payload));
}

bool RealtimePlayer::SendFlagEvent(RealtimeClient& client, const std::vector<std::string>& endFlags,
                                   const std::vector<std::string>& chapterFlags) {
    // Both keys are written even when a list is empty, so the map is never empty and the receiver
    // can tell the two lists apart by key.
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Texts(endFlags));
    payload.Set(std::uint8_t{2}, Texts(chapterFlags));
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::Flag), std::move(payload));
}

// The flag travels as 1 or 0, and the receiver takes only 1 as true. No mark stands behind this
// event or the purchase-end one, so a refused send is not repeated by SendPendingStates.
bool RealtimePlayer::SendChapterPurchaseEvent(RealtimeClient& client, bool flag) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChapterPurchesData),
                             OneKey(Value(std::int32_t{flag ? 1 : 0})));
}

bool RealtimePlayer::SendChapterPurchaseEndEvent(RealtimeClient& client, bool flag) {
    return client.RaiseEvent(static_cast<std::uint8_t>(RealtimeEventCode::ChapterPurchesEndData),
                             OneKey(Value(std::int32_t{flag ? 1 : 0})));
}

// ---- Receipt ----

void RealtimePlayer::DispatchEvent(std::uint8_t code, const Value& payload, RealtimeSession& receiver) {
    // Holds the reason for dropping the event and stays null when it was handled, so each case
    // only names its reason and the one warning at the end reports it.
    const char* dropped = nullptr;
    // Checked before the cast, so that the switch below only meets codes from 1 to
    // RealtimeEventCodeLast.
    if (code == 0 || code > RealtimeEventCodeLast) {
        dropped = "unknown code";
    } else if (!payload.IsMap() || payload.Size() == 0) {
        // Every event of the game carries something.
        dropped = "no content";
    } else {
        const auto kind = static_cast<RealtimeEventCode>(code);
        switch (kind) {
            case RealtimeEventCode::PresentAsset:
                if (!ReceivePresent(payload, receiver)) dropped = "no present";
                break;
            case RealtimeEventCode::ChapterEndBonus:
                if (!ReceiveGameEndBonus(payload)) dropped = "a bonus value out of range";
                break;
            case RealtimeEventCode::Flag: {
                const auto end = PayloadTexts(payload, 1);
                const auto chapter = PayloadTexts(payload, 2);
                // A missing list is handed on as null, which AddFlags skips. Unreadable
                // assignments are reported there one by one and do not count as a dropped event.
                AddFlags(end ? &*end : nullptr, chapter ? &*chapter : nullptr);
                break;
            }
            case RealtimeEventCode::ChapterPurchesData:
            case RealtimeEventCode::ChapterPurchesEndData: {
                const auto flag = PayloadInt32(payload, 1);
                if (!flag) {
                    dropped = "no flag";
                    break;
                }
                // Copied: the hook may replace itself.
                if (kind == RealtimeEventCode::ChapterPurchesData) {
                    if (auto call = GroupPlayHooks::OnChapterPurchase) call(*flag == 1);
                } else if (auto call = GroupPlayHooks::OnChapterPurchaseEnd) {
                    call(receiver, *flag == 1);
                }
                break;
            }
            default:
                // The kinds that only set fields come here, together with any code without a case
                // of its own; ReceiveValue answers false for those it does not know.
                if (!ReceiveValue(kind, payload)) dropped = "no valid value";
                break;
        }
    }
    if (dropped)
        Log::Warning("Player {}: event {} dropped ({}: {})", NickName, static_cast<int>(code), dropped,
                     payload.ToString());
}

// Stores a value straight into the field, past the setters, which would mark it for sending.
// Numbers are checked against their range before they become enum members. On false nothing has
// been changed.
bool RealtimePlayer::ReceiveValue(RealtimeEventCode code, const Value& payload) {
    switch (code) {
        case RealtimeEventCode::State:
            if (const auto v = PayloadIntIn(payload, 1, 0, PlayerPlayStateLast)) {
                m_state = static_cast<PlayerPlayState>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::SyncCommandState:
            if (const auto v = PayloadIntIn(payload, 1, 0, SyncCommandStateLast)) {
                m_syncCommandState = static_cast<game::SyncCommandState>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::ChoiceCommandId:
            // Any int32 is accepted here, negative ones included, unlike the start command id
            // below.
            if (const auto v = PayloadInt32(payload, 1)) {
                m_choiceCommandId = *v;
                return true;
            }
            return false;
        case RealtimeEventCode::ChoiceStartCommandId:
            // A choice block's command id: never negative.
            if (const auto v = PayloadIntIn(payload, 1, 0, std::numeric_limits<std::int32_t>::max())) {
                m_choiceStartCommandId = *v;
                return true;
            }
            return false;
        case RealtimeEventCode::ChoiceJudgeResult:
            if (const auto v = PayloadIntIn(payload, 1, 0, ChoiceJudgeResultLast)) {
                m_choiceJudgeResult = static_cast<game::ChoiceJudgeResult>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::GameEndState:
            if (const auto v = PayloadIntIn(payload, 1, 0, GameEndStateAll)) {
                // The received bits replace the stored set; they are not added to it, so the
                // sender must send its full set each time.
                m_gameEndState = *v;
                return true;
            }
            return false;
        case RealtimeEventCode::MatcingSceneState:
            if (const auto v = PayloadIntIn(payload, 1, 0, MatchingSceneStateLast)) {
                m_matchingSceneState = static_cast<game::MatchingSceneState>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::AppVersion: {
            // Each text only when present; nil is how a sender says it has none yet.
            const Value* version = PayloadAt(payload, 1);
            const Value* os = PayloadAt(payload, 2);
            const auto textOrNil = [](const Value* v) { return !v || v->IsNil() || v->IsString(); };
            // Both texts are checked before either is stored, so a wrong second one does not leave
            // a half-updated pair. A nil or absent text passes but keeps what was known before.
            if (!textOrNil(version) || !textOrNil(os)) return false;
            if (version && version->IsString()) m_appVersion = *version->GetString();
            if (os && os->IsString()) m_osType = *os->GetString();
            return true;
        }
        case RealtimeEventCode::QTEState:
            if (const auto v = PayloadIntIn(payload, 1, 0, QTEStateLast)) {
                m_qteState = static_cast<game::QTEState>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::QTEResult:
            if (const auto v = PayloadIntIn(payload, 1, 0, QTEResultStateLast)) {
                m_qteResult = static_cast<QTEResultState>(*v);
                return true;
            }
            return false;
        case RealtimeEventCode::QTETapData: {
            const auto count = PayloadInt32(payload, 1);
            const auto sync = PayloadIntIn(payload, 2, 0, QTESyncStateLast);
            const auto result = PayloadIntIn(payload, 3, 0, QTEResultStateLast);
            // All or nothing: one bad value would otherwise pair a new count with an old sync
            // state or result.
            if (!count || !sync || !result) return false;
            m_qteBarrageCount = *count;
            m_qteSyncState = static_cast<game::QTESyncState>(*sync);
            m_qteBarrageResult = static_cast<QTEResultState>(*result);
            return true;
        }
        case RealtimeEventCode::QTEMagicState:
            if (const auto v = PayloadIntIn(payload, 1, 0, QTEMagicStateLast)) {
                m_qteMagicState = static_cast<game::QTEMagicState>(*v);
                return true;
            }
            return false;
        default: return false;
    }
}

bool RealtimePlayer::ReceivePresent(const Value& payload, RealtimeSession& receiver) {
    // Keys 1 and 2: the asset group id and the amount, a byte or an int32; a missing one is 0,
    // one out of [0, int32 max] spoils the event.
    int values[2] = {};
    for (std::uint8_t key = 1; key <= 2; ++key) {
        const auto number = PayloadInteger(payload, key);
        // A value that is no integer is treated like a missing one and leaves 0; only an integer
        // out of range rejects the event. The numbers gather in a local array, so a rejection at
        // key 2 has not yet changed the stored group.
        if (!number) continue;
        if (*number < 0 || *number > std::numeric_limits<std::int32_t>::max()) return false;
        values[key - 1] = static_cast<int>(*number);
    }
    m_presentAssetGroupId = values[0];
    m_presentAssetNum = values[1];
    // The group manager names the partner; a session of its own (a second device in one
    // process) knows the sender as this entry.
    std::string sender = NickName;
    if (const GroupScenarioManager* group = GroupScenarioManager::Instance();
        group && group->Client() == &receiver)
        sender = group->GetPartnerNickname();
    auto data = std::make_shared<UIDataMap>();
    (*data)["sender_name"] = sender;
    (*data)["asset_group_id"] = values[0];
    (*data)["asset_num"] = values[1];
    // The present counts as received even when no announcement can be shown; that is logged, but
    // the event is not reported as dropped. The log line may still use sender and the values,
    // since only data was moved away.
    if (!ModalFacade::ShowAnnounce<AnnouncePresent>(AnnouncePrefabTable::ANNOUNCE_PRESENT(), std::move(data),
                                                    nullptr))
        Log::Warning("The present of {} ({} of asset group {}) is not announced: no screen shows announces",
                     sender, values[1], values[0]);
    // Requested whether or not the announcement appeared, since the two do not depend on each
    // other.
    if (ApiManager* api = ApiManager::Instance())
        api->RequestUserStatus(nullptr, nullptr);
    else
        Log::Warning("The user status is not requested after a present: no server client");
    return true;
}

bool RealtimePlayer::ReceiveGameEndBonus(const Value& payload) {
    // Keys 1 to 5: clear-bonus group and amount, video-bonus group and amount, ending id, each a
    // byte or an int32; a missing one is 0, one out of [0, int32 max] spoils the event.
    std::int32_t values[5] = {};
    for (std::uint8_t key = 1; key <= 5; ++key) {
        const auto number = PayloadInteger(payload, key);
        if (!number) continue;
        // Rejects the event before any entry is built, so the user data never receives part of a
        // bonus.
        if (*number < 0 || *number > std::numeric_limits<std::int32_t>::max()) return false;
        values[key - 1] = static_cast<std::int32_t>(*number);
    }
    // The entry is this player's (the sender's) grant when it names something.
    const auto grantee = [this](std::int32_t group, std::int32_t amount) {
        // Group and amount must both be non-zero to count as a grant: group 7 with amount 0 yields
        // an empty name, as do the zeros the sender writes for a bonus granted to nobody.
        if (group == 0 || amount == 0) return std::string();
        if (NickName.empty())
            Log::Warning("Player {} granted a chapter-end bonus but has no nickname; it is not kept",
                         ActorNumber);
        // Without a nickname this is the same empty text as for no grant, which is why the case is
        // logged just before.
        return NickName;
    };
    ClearBonusEntry clearBonus{grantee(values[0], values[1]), values[0], values[1]};
    VideoBonusEntry videoBonus{grantee(values[2], values[3]), values[2], values[3]};
    ClearEndingInfo ending{values[4]};
    // All three parts are handed over together, including entries with no grantee. When there is
    // no user data, the event still counts as handled, so DispatchEvent adds no second warning.
    if (UserDataManager* users = UserDataManager::Instance())
        users->SetGameClearInfo(clearBonus, videoBonus, ending);
    else
        Log::Warning("The chapter-end bonus of player {} arrived with no user data to keep it", NickName);
    return true;
}

}  // namespace game
