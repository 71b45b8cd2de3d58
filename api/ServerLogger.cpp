/*
 * Turns game events into "011008" requests. Each log method builds its record's JSON from
 * ServerLogContext and passes it to Send, which adds the drama and player figures and hands the
 * request to ApiManager. The context must therefore be up to date before a log method is called.
 * In editor mode every method returns before it reads or changes anything. The choice and code
 * methods also clear part of the context once their event has been handed over.
 */
#include "api/ServerLogger.h"

#include <utility>

#include "api/ApiManager.h"
#include "base/EditorInteractManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

// Whose player id and partners an event carries.
enum class Players { Identity, IdentityInRoom, None };
// The drama an event names: the current package's, or none (0).
enum class Drama { Current, None };

// The package whose missing drama record was last reported; the report is made once for it.
std::string g_reportedPackage;
// Forgets the reported package on a static reset, so its warning can appear again afterwards.
PF_STATIC_RESET(ServerLoggerReported, [] { g_reportedPackage.clear(); });

// Drops the event without telling the caller when there is no ApiManager, or when Drama::Current
// finds no drama record. The data is already built by then, because callers make it as an
// argument.
void Send(const char* logType, Drama drama, Players players, std::string data, bool sendBoth = false) {
    ApiManager* api = ApiManager::Instance();
    if (!api) return;
    ServerLoggingRequest request;
    request.LogType = logType;
    if (drama == Drama::Current) {
        const std::string package = DeviceInfoUtil::GetPackageName();
        const MasterDataManager* master = MasterDataManager::Instance();
        const DramaMasterData* record = master ? master->GetDramaMasterData(package) : nullptr;
        if (!record) {
            // Only the last reported name is kept: two failures for package A give one warning, a
            // failure for B gives another, and a later failure for A warns again.
            if (g_reportedPackage != package) {
                g_reportedPackage = package;
                Log::Warning("Server-log events are not sent: the package \"{}\" has no drama record", package);
            }
            return;
        }
        request.DramaId = record->DramaId;
    }
    // IdentityInRoom outside a room acts like None: PlayerId stays 0 and the partner list stays
    // absent, which also keeps "send_both" out of the request.
    if (players == Players::Identity || (players == Players::IdentityInRoom && ServerLogContext::IsJoinedRoom())) {
        request.PlayerId = ServerLogContext::GetPlayerId();
        request.PartnerMatchingIdentifiers = ServerLogContext::GetPartnerMatchingIdentifiers();
    }
    request.SendBoth = sendBoth;
    request.Data = std::move(data);
    api->RequestServerLogging(request);
}

bool Skipped() { return EditorInteractManager::IsInEditorMode(); }

}  // namespace

void ServerLogger::LogStoryChapterStart() {
    if (Skipped()) return;
    const std::optional<std::string> chapter = ServerLogContext::GetChapterId();
    // A start is logged only for a real chapter: an absent, empty or "0" id sends nothing.
    if (!chapter || chapter->empty() || *chapter == "0") return;
    Send("story_chapter_start", Drama::Current, Players::Identity, ServerLogStoryStartData::Make().ToJson());
}

void ServerLogger::LogStoryEvaluate(std::int32_t evaluation) {
    if (Skipped()) return;
    Send("story_evaluate", Drama::Current, Players::Identity, ServerLogStoryEvaluateData::Make(evaluation).ToJson());
}

// The one event whose caller chooses sendBoth; all others leave it false.
void ServerLogger::LogStoryChapterRestart(bool sendBoth) {
    if (Skipped()) return;
    Send("story_chapter_restart", Drama::Current, Players::Identity, ServerLogStoryRestartData::Make().ToJson(),
         sendBoth);
}

void ServerLogger::LogMatchingChatApp(std::int32_t chatToolId) {
    if (Skipped()) return;
    Send("matching_chat_app", Drama::Current, Players::None, ServerLogMatchingChatAppData::Make(chatToolId).ToJson());
}

void ServerLogger::LogMatchingCreateRoom() {
    if (Skipped()) return;
    // Outside a room the record is absent, yet the event still goes out, with empty text as its
    // data.
    Send("matching_create_room", Drama::Current, Players::None, JsonOf(ServerLogMatchingCreateRoomData::Make()));
}

void ServerLogger::LogMatchingRoomSearch(const std::string& roomId) {
    if (Skipped()) return;
    Send("matching_room_search", Drama::Current, Players::None, ServerLogMatchingRoomSearchData::Make(roomId).ToJson());
}

void ServerLogger::LogMatchingFinish() {
    if (Skipped()) return;
    // Runs before the send and does not depend on it, so the cause is reset even if Send drops the
    // event.
    ServerLogContext::ResetGameOverCause();
    Send("matching_finish", Drama::Current, Players::Identity, JsonOf(ServerLogMatchingFinishData::Make()));
}

void ServerLogger::LogMatchingBreak(std::int32_t reasonId) {
    if (Skipped()) return;
    Send("matching_break", Drama::Current, Players::Identity, ServerLogMatchingBreakData::Make(reasonId).ToJson());
}

void ServerLogger::LogChoiceResult() {
    if (Skipped()) return;
    Send("choice_result", Drama::Current, Players::Identity, ServerLogChoiceResultData::Make().ToJson());
    // Must stay after the Send call, whose argument reads the context. It also runs when Send gave
    // up, so a dropped choice is not kept for another try.
    ServerLogContext::SelectId.clear();
    ServerLogContext::ChoiceLogPending = false;
}

void ServerLogger::LogMajorityChoiceResult() {
    if (Skipped()) return;
    Send("majority_choice_result", Drama::Current, Players::Identity,
         ServerLogMajorityChoiceResultData::Make().ToJson());
    // Shares SelectId and the pending flag with LogChoiceResult, so either method ends the pending
    // choice.
    ServerLogContext::SelectId.clear();
    ServerLogContext::ChoiceLogPending = false;
}

void ServerLogger::LogCodeResult() {
    if (Skipped()) return;
    Send("code_result", Drama::Current, Players::Identity, ServerLogCodeResultData::Make().ToJson());
    // Emptied only after the record has been built, so the next cipher starts with no answers from
    // this one.
    ServerLogContext::Answers.clear();
    ServerLogContext::CodeLogPending = false;
}

void ServerLogger::LogQteMashResult() {
    if (Skipped()) return;
    Send("qte_mash_result", Drama::Current, Players::IdentityInRoom, ServerLogQTEBarrageResultData::Make().ToJson());
}

void ServerLogger::LogQteMagicResult() {
    if (Skipped()) return;
    Send("qte_magic_result", Drama::Current, Players::IdentityInRoom, ServerLogQTEMagicResultData::Make().ToJson());
}

void ServerLogger::LogQteResult() {
    if (Skipped()) return;
    Send("qte_result", Drama::Current, Players::IdentityInRoom, ServerLogQTEResultData::Make().ToJson());
}

void ServerLogger::LogMenuSelect(MenuSelectKind kind) {
    if (Skipped()) return;
    Send("menu_select", Drama::Current, Players::IdentityInRoom, ServerLogMenuSelectData::Make(kind).ToJson());
}

// With Drama::None the event needs no drama record for the current package: DramaId stays 0 and
// the chosen package travels in the data.
void ServerLogger::LogScenarioChoice(const std::string& packageName) {
    if (Skipped()) return;
    Send("scenario_choice", Drama::None, Players::None, ServerLogScenarioChoiceData::Make(packageName).ToJson());
}

void ServerLogger::LogScenarioUnlockEnding() {
    if (Skipped()) return;
    Send("scenario_unlock_ending", Drama::Current, Players::Identity, ServerLogScenarioUnlockEnding::Make().ToJson());
}

// Nothing here varies between calls: ids are 0 and the record holds defaults, so the log type
// alone carries the meaning.
void ServerLogger::LogScenarioMoveToSs() {
    if (Skipped()) return;
    Send("scenario_move_to_ss", Drama::None, Players::None, ServerLogScenarioMoveToSS::Make().ToJson());
}

void ServerLogger::LogScenarioMoveToGs() {
    if (Skipped()) return;
    Send("scenario_move_to_gs", Drama::None, Players::None, ServerLogScenarioMoveToGS::Make().ToJson());
}

void ServerLogger::LogVoiceChatSwitch(bool on) {
    if (Skipped()) return;
    Send("voice_chat_switch", Drama::Current, Players::Identity, ServerLogVoiceChatSwitchData::Make(on).ToJson());
}

}  // namespace game
