// ApiManager: the client-side face of the API server. Each operation packs its request record
// into a batch of maps keyed by six-digit API ids, and SendRequest posts it through
// NetworkManager with the pending analytics attached, applying the server's acknowledgement.
// It also forwards the error and exception log entries it is given to the server as stack-trace
// reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "api/NetworkManager.h"
#include "api/ServerLogAvatarData.h"
#include "base/ManagerSingleton.h"
#include "data/MasterDataRecords.h"
#include "platform/core/Signal.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"

namespace game {

class EndingListResponse;
class GameOverEntryResponse;
class GroupEpisodeClearResponse;
enum class GroupEventType : std::int32_t;
class RoomConfirmResponse;
struct QuestionnaireData;
class ServerLoggingRequest;
class SurveyRequest;
enum class TimeStampKind : std::int32_t;
class UserChoiceRequest;
struct StorePurchase;
class PurchaseCompleteRequest;
struct CharaResourceId;
struct PointRecord;
struct RewardPointRecord;
class UserDramaSaveData;
class UserSaveData;
class UserScenarioSaveData;
// The batch of the ticket refill: {"id": "050011"}, {"id": "050001"}.
class TicketRefillRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050011";
    ApiBatch packed() const override;
};

class ApiManager : public ManagerSingleton<ApiManager> {
    PF_COMPONENT(ApiManager, ManagerSingleton<ApiManager>)

public:
    static constexpr const char* BatchPath = "/api";
    // The API server's base address (scheme, host, port), a setting shared with the token request.
    static inline std::string BaseAddress;
    // Stack-trace reports allowed per ReportWindow; the entries past it are dropped.
    static constexpr int ReportsPerWindow = 10;
    static constexpr std::chrono::seconds ReportWindow{60};

    // While non-empty, every batch carries it as "X-adid"; the first successful batch empties it.
    std::string AdvertisingId;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Init() { AdvertisingId.clear(); }

    // Posts the calls as one batch. Without a token nothing is sent and onFailure runs on the
    // next frame. `requests` gets the pending-analytics call appended, so it is not reused.
    void SendRequest(ApiBatch requests, ApiSuccessHandler onSuccess, std::function<void()> onFailure,
                     ApiHeadersPtr headers = nullptr);

    // The full login, fourteen calls with the login headers (LoginRequest). The whole answer is
    // read before any of it is applied; then each entry goes to its handler in the answer's
    // order, the mini-game status and the shop lists are replaced (none or empty when
    // missing), the store is initialised, and lastLoginAt is stamped in the local settings.
    void RequestLogin(std::function<void()> onSuccess = {}, std::function<void()> onFailure = {});
    // The start-up login: account, user status and languages (StartupLoginRequest), with the
    // same headers; it touches neither the shop, the mini-game status nor the local settings.
    void RequestStartupLogin(std::function<void()> onSuccess = {}, std::function<void()> onFailure = {});
    // "070001" with "X-versionCheck" "0", "X-appType" and "X-packagename": the languages the
    // server offers go to the master data.
    void RequestLanguageList(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "070002": the language's text table is stored and installed.
    void RequestI18nMaster(std::int32_t languageId, std::function<void()> onSuccess,
                           std::function<void()> onFailure);
    // "013001" then "050001": the user status is applied, then onSuccess receives the answer's
    // reward; an answer without one ends in onFailure instead.
    void RequestMiniGameStart(std::function<void(const RewardPointRecord&)> onSuccess,
                              std::function<void()> onFailure);
    // "013002" then "050001": the same with the advert bonus's points.
    void RequestMiniGameAdBonus(std::function<void(const PointRecord&)> onSuccess,
                                std::function<void()> onFailure);
    // "050001": the answer's user status goes to the user data.
    void RequestUserStatus(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "010008", group form: the server confirms the pair may start the drama, checking both
    // devices' versions. onSuccess receives the answer's record (its player data, or the
    // version or same-user error). An identity without a partner list is refused with a log
    // line: nothing is sent and onFailure runs on the next frame.
    void RequestRoomConfirm(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                            const std::string& appVersion, const std::string& osType,
                            const std::string& partnerAppVersion, const std::string& partnerOsType,
                            std::function<void(const RoomConfirmResponse&)> onSuccess,
                            std::function<void()> onFailure);
    // "010008", solo form: the server confirms this player may start the drama. onSuccess receives
    // the answer's record; an answer without the player's data is a failure.
    void RequestRoomConfirmSolo(std::int32_t dramaId, const std::string& appVersion,
                                const std::string& osType,
                                std::function<void(const RoomConfirmResponse&)> onSuccess,
                                std::function<void()> onFailure);
    // "010010": reports the avatar chosen for the drama, its name as "chara_name".
    void RequestAvaterChoice(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                             const ServerLogAvatarInfo& avatarInfo, const CharaResourceId& charaResource,
                             std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050011" then "050001": claims the free ticket that has come due; on success the user
    // status is applied and the refill countdown starts again. The UserDataManager countdown
    // sends it, without callbacks.
    void RequestTicketRefill(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050007" then "050001", and "070002" when the stored text table of the language is
    // missing or not at the listed version; header "X-appType". On success the texts (when
    // sent) and the user status, which holds the new language, are applied.
    void RequestLanguageSelect(std::int32_t languageId, std::function<void()> onSuccess,
                               std::function<void()> onFailure);
    // "011004" and "011005": fire-and-forget reports; the callbacks are never called.
    void RequestErrorReport(const std::string& request, const std::string& response,
                            std::function<void()> onSuccess = {},
                            std::function<void(const std::string&)> onFailure = {});
    void RequestStackTraceReport(const std::string& condition, const std::string& type,
                                 const std::string& trace, std::function<void()> onSuccess = {},
                                 std::function<void(const std::string&)> onFailure = {});
    // The forwarder of the engine's log to the server (AppManager feeds it every entry): each
    // error and exception entry becomes one stack-trace report, sent on the next Update, within
    // ReportsPerWindow a ReportWindow; nothing about an entry logged while a report is being
    // sent. The live login tokens, the client secret and e-mail addresses are redacted.
    void ForwardLogMessage(const std::string& message, const std::string& trace, platform::log::LogType type);

    // Catalogue and resources. Results go to the master data unless a callback receives them.
    // "020008": the packages, or none when the answer has none.
    void RequestDramaGroup(const std::string& packageName,
                           std::function<void(const std::optional<std::vector<DramaPackageInfo>>&)> onSuccess,
                           std::function<void()> onFailure);
    // "020005": the result becomes MasterDataManager::DramaSearchResponseData.
    void RequestDramaSearch(const std::string& keyword, std::function<void()> onSuccess,
                            std::function<void()> onFailure);
    // "020002", silent on errors: the records become MasterDataManager::DramaResourceResponseData.
    void RequestDramaResource(std::int32_t dramaId, const std::string& packageName,
                              const std::vector<std::string>& hashList, std::function<void()> onSuccess,
                              std::function<void()> onFailure);
    // "020007": the manifests are appended to their dramas' manifest lists.
    void RequestArchivedManifest(std::int32_t dramaId, std::int32_t serial, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // "020001": the drama's master record is stored; an answer without it fails.
    void RequestProductPage(std::int32_t dramaId, std::function<void()> onSuccess,
                            std::function<void()> onFailure);

    // Story progress. The opening calls apply the user status and merge the server's saves into
    // the local save files (GameManager::ResponseSaveData) before onSuccess; an answer without
    // its saves fails and leaves the local files as they were.
    void RequestEpisodeStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                             std::int32_t saveSlot, std::function<void()> onSuccess,
                             std::function<void()> onFailure);
    void RequestUserStoryOpen(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                              std::int32_t saveSlot, std::function<void()> onSuccess,
                              std::function<void()> onFailure);
    void RequestUserStoryRestart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                 std::int32_t saveSlot, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // "050006": on success the slot's backups, then its save file, are deleted locally.
    void RequestUserStoryReset(const UserSaveData& save, std::function<void()> onSuccess,
                               std::function<void()> onFailure);
    // "050032".
    void RequestStartOver(const GroupScenarioIdentity& identity, std::int32_t dramaId, std::int32_t episodeId,
                          std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050017" with the save "050004" and "050001": the finished story. The answer's chapter
    // bonus and user status are applied; a pending bonus is announced, and onSuccess runs once
    // the announcement is confirmed.
    void RequestStoryEnd(const UserSaveData& save, std::function<void()> onSuccess,
                         std::function<void()> onFailure);
    // The record's batch with "X-ignoreError"; the answer is not read. In the authoring tool's
    // editor mode nothing is sent and neither callback runs.
    void RequestUserChoice(const UserChoiceRequest& request, std::function<void()> onSuccess,
                           std::function<void()> onFailure);
    // The record's batch; the answer is not read.
    void RequestSurvey(const SurveyRequest& request, std::function<void()> onSuccess,
                       std::function<void()> onFailure);

    // In-story products. "080001": the episode's products and owned counts go to the master
    // and user data.
    void RequestLocalProductList(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                 std::int32_t episodeId, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // "080002" with "080001" and "050001": buys `pieces` of the product; onSuccess runs once the
    // new balance and owned counts are applied. A purchase that cannot be sent (a group
    // identity without a partner) fails on the next frame and sends nothing.
    void RequestLocalPurchase(const GroupScenarioIdentity& identity, const LocalProductData& product,
                              std::int32_t pieces, std::function<void()> onSuccess,
                              std::function<void()> onFailure);

    // Group episode start, also the solo start of a group-capable drama (an identity with an
    // empty partner list). The answer's products, drama record, user status, player data, the
    // players' scenario saves and the schedule are checked, then applied, then onSuccess runs
    // and the "story_chapter_start" server log is sent. A bad entry fails the whole answer and
    // applies nothing.
    void RequestGroupEpisodeStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                  std::int32_t endingId, std::optional<GroupScenarioIdentity> identity,
                                  bool isResume, std::function<void()> onSuccess,
                                  std::function<void()> onFailure);
    // A check point of the chapter: "050020" with the save's place and chapter flags, then for
    // the host's kinds "050022" with its end flags. The answer is not read.
    void RequestGroupEpisodeSave(const GroupScenarioIdentity& identity, GroupEventType type,
                                 const UserSaveData& save, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // The begin of a timed event of the story: "050034" with the save's drama and the script's
    // event type. The answer's penalty count goes to the in-game UI (EventPenaltyNum); a count
    // that is no integer fails the call and applies nothing. A request without an event type
    // or a partner list is refused with a log line and fails on the next frame.
    void RequestGroupEpisodeEventBegin(const GroupScenarioIdentity& identity, const UserSaveData& save,
                                       bool isAnotherAct, const std::string& eventType,
                                       std::function<void()> onSuccess, std::function<void()> onFailure);
    // The runner's sender of its group events (GroupEpisodeEvents::Send): the begin or end of
    // the event with the running story's identity and loaded save; done(true) on success.
    // Outside group play, and without an identity (with its partner list), a save or, for a
    // begin, an event type, nothing is sent: a log line says why and done(false) follows.
    static void SendGroupEpisodeEvent(bool begin, bool isAnotherAct, const std::string& eventType,
                                      std::function<void(bool ok)> done);
    // The end of a timed event of the story: "050020" with the save, then "050035". The answer
    // is not read.
    void RequestGroupEpisodeEventEnd(const GroupScenarioIdentity& identity, const UserSaveData& save,
                                     bool isAnotherAct, std::function<void()> onSuccess,
                                     std::function<void()> onFailure);
    // "050030": the chapter is cleared. onSuccess receives the players' bonuses and the ending;
    // an answer without "050030" is a failure (onFailure), as is one that cannot be read.
    void RequestGroupEpisodeClear(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                  const GroupScenarioIdentity& identity,
                                  std::function<void(const GroupEpisodeClearResponse&)> onSuccess,
                                  std::function<void()> onFailure);
    // The game-over page's calls. "050026": the prices of a continue and of a skip; onSuccess
    // receives them. A new game over: a continue or skip kept for a retry is forgotten.
    void RequestGameOverEntry(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                              std::function<void(const GameOverEntryResponse&)> onSuccess,
                              std::function<void()> onFailure);
    // "050027" / "050028", then "050001": the player pays the continue or the skip (the server
    // knows the price). ServerLogContext::UseSituation (3, 4) and RecoverKind are set first;
    // the batch carries the currency-use and game-over records and resets the game-over state
    // as it is built. On success the user status is applied, onSuccess runs, then the
    // "story_chapter_restart" event is sent. After a failure the next call of the same kind,
    // drama and identity resends the batch built the first time, so the cause is still
    // reported once.
    void RequestGameOverContinue(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                 std::function<void()> onSuccess, std::function<void()> onFailure);
    void RequestGameOverSkip(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                             std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050029": the server restarts the episode; the answer is not read.
    void RequestGameOverRestart(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                std::int32_t episodeId, std::function<void()> onSuccess,
                                std::function<void()> onFailure);
    // "010009": the player's ending state for the save's drama (and partner, in group play)
    // becomes UserDataManager::PlayerData before onSuccess.
    void RequestGetPlayerData(const UserScenarioSaveData& save, std::function<void()> onSuccess,
                              std::function<void()> onFailure);
    // Uploads the story save ("050004") and the drama save ("050015"), each only when present
    // and dirty, with the sound settings ("011006") whenever a story save is given; with
    // "X-ignoreError". Nothing dirty: onSuccess at once, nothing sent. On success the dirty
    // mark is cleared on the loaded records that are still as they were packed; a record
    // changed or replaced meanwhile stays dirty for the next upload.
    void RequestSaveUserData(const UserSaveData* save, const UserDramaSaveData* dramaSave,
                             std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050018" then "050001": the bonus of a watched rewarded video. onSuccess receives the
    // asset group and count granted (0, 0 when the answer has no "050018"); the user status is
    // applied only with a grant.
    void RequestVideoBonus(std::function<void(std::int32_t, std::int32_t)> onSuccess,
                           std::function<void()> onFailure);
    // "050021" with the version-check headers: the ticket bonus of an advert watched inside the
    // chapter. onSuccess receives the asset group and count (0, 0 without "050021").
    void RequestScenarioTicketBonusAdRequest(
        std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
        std::function<void(std::int32_t assetGroupId, std::int32_t assetNum)> onSuccess,
        std::function<void()> onFailure);
    // "011008" with "X-ignoreError": a failure shows nothing; the answer is not read.
    // The shop lists ("060001", "060002") into MasterDataManager's ShopProductResponseData.
    void RequestShopProduct(std::function<void()> onSuccess, std::function<void()> onFailure);
    // Sends the store's receipt ("060006" with "050001"); each accepted order id is confirmed to
    // the store through PurchaseContext::CompleteReceipt, the user status applied, and the ids
    // completed with RequestPurchaseComplete. A failed completion is handed to
    // PurchaseContext::KeepFailedCompletion when set, and the purchase succeeds (the server has
    // credited it); without that hook it is the purchase's failure.
    void RequestPurchase(const StorePurchase& product, std::function<void()> onSuccess,
                         std::function<void()> onFailure);
    // "060008": closes the transactions on the server (the list may be empty).
    void RequestPurchaseComplete(const std::vector<std::string>& transactionIds, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // "060008" as packed from a record made earlier (a completion sent again); quiet adds
    // "X-ignoreError", so a failure shows the player nothing.
    void RequestPurchaseComplete(const PurchaseCompleteRequest& request, std::function<void()> onSuccess,
                                 std::function<void()> onFailure, bool quiet = false);
    // "060003" with "050001": credits a shop product without a receipt, then completes the ids.
    void RequestDummyPurchase(const ShopProductData& product, std::function<void()> onSuccess,
                              std::function<void()> onFailure);
    // "060009": locks or unlocks a store product; the callback receives whether it was granted.
    void RequestProductLock(const std::string& sku, bool lock, std::function<void(bool)> onSuccess,
                            std::function<void()> onFailure);
    // "060004" with "050001": one entry of the exchange list.
    void RequestExchangeAsset(const AssetExchangeData& exchange, std::function<void()> onSuccess,
                              std::function<void()> onFailure);
    void RequestServerLogging(const ServerLoggingRequest& request, std::function<void()> onSuccess = {},
                              std::function<void()> onFailure = {});
    // The "story_chapter_start" event of the current package's drama. Nothing is sent in the
    // authoring tool's editor mode, without a drama record of the package, or while the chapter
    // is unknown or 0.
    void LogStoryChapterStart();

    // The drama's endings.
    // "050023": the endings of the save's drama for the player and the save's partner;
    // onSuccess receives them, or none when the answer has no "050023".
    void RequestGetEndingList(std::int32_t playerId, const UserScenarioSaveData& save,
                              std::function<void(const std::optional<EndingListResponse>&)> onSuccess,
                              std::function<void()> onFailure);
    // "050025" then "050001": opens the ending for its ruby price. The purchase and currency-use
    // situations of the server-log context are set to an ending purchase (5) first, so the
    // ruby-use record the call carries names it. The user status is applied before onSuccess.
    void RequestOpenEnding(std::int32_t endingId, std::int32_t playerId, const UserScenarioSaveData& save,
                           std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050024" then "010009": the player has seen the drama's ending list; the answer's player
    // record becomes UserDataManager::PlayerData before onSuccess. An identity without a
    // partner list is refused with a log line: nothing is sent and onFailure runs on the next
    // frame.
    void RequestDisplayedEndingList(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                    std::function<void()> onSuccess = {}, std::function<void()> onFailure = {});

    // The account and device operations.
    // "050012" then "050001", with "X-ignoreError": the user status is applied, then the
    // server's verdict decides: accepted runs onSuccess, refused runs onFailure with the
    // server's message. A failed call, or an answer without a readable verdict, runs onFailure
    // with UpdateEmailFailMessage. The address appears in no log line or report.
    static constexpr const char* UpdateEmailFailMessage =
        "Update fail. Please try again later or check your connection.";
    void RequestUpdateEmail(const std::string& email, std::function<void()> onSuccess,
                            std::function<void(const std::string&)> onFailure);
    // "050010": which one of the four user events just happened. The answer is not read.
    void UpdateTimeStamp(TimeStampKind kind, std::function<void()> onSuccess,
                         std::function<void()> onFailure);
    // "090001": registers (regist true) or unregisters the device token for the subscription
    // key. The answer is not read; the token appears in no log line or report.
    void RequestSubscribeEvent(const std::string& key, const std::string& token, bool regist,
                               std::function<void()> onSuccess, std::function<void()> onFailure);
    // "060007" then "050001": sends the amount of the asset group (2 rubies, 3 tickets) to the
    // partner, with a menu-present server-log record of the current context; on success the
    // user status is applied before onSuccess.
    void RequestPresentAsset(const std::string& partnerMatchingIdentifier, std::int32_t dramaId,
                             std::int32_t assetGroupId, std::int32_t presentNum,
                             std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050037": the token with which the voice-chat client joins the channel, for the user id
    // of the user status; onSuccess receives none when the answer has none.
    void RequestVoiceChatToken(const std::string& channelName,
                               std::function<void(const std::optional<std::string>&)> onSuccess,
                               std::function<void()> onFailure);
    // "010003": the address of the app's store page; onSuccess receives "" when the answer has
    // none.
    void RequestStoreUrl(std::function<void(const std::string&)> onSuccess, std::function<void()> onFailure);

    // Questionnaires.
    // "010011": onSuccess receives the answer's questionnaire, or none when the answer has none.
    void RequestGetQuestionnaire(std::int32_t questionId,
                                 std::function<void(std::optional<QuestionnaireData>)> onSuccess,
                                 std::function<void()> onFailure);
    // "011007": the record's question id, skip flag and answer text; the answer is not read.
    void RequestAnswerQuestionnaire(const QuestionnaireData& answer, std::function<void()> onSuccess,
                                    std::function<void()> onFailure);

    // Developer operations (developer builds only).
#if SORVANE_DEVELOPER_BUILD
    // "012001": the server resets the user. The answer is not read.
    void RequestDebugInit(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "012002" then "050001": the user's assets are reset; the user status is applied.
    void RequestDebugAssetInit(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "012003" then "050001": grants `assetNum` of the asset (5 rubies, 7 tickets, 9 points:
    // DebugRubyAssetId, DebugTicketAssetId, DebugPointAssetId); the user status is applied.
    void RequestDebugAssetGrant(std::int32_t assetId, std::int32_t assetNum, std::function<void()> onSuccess,
                                std::function<void()> onFailure);
    // "012004": onSuccess receives the package names. An answer without the list calls neither
    // callback.
    void RequestDebugPackageList(std::function<void(const std::vector<std::string>&)> onSuccess,
                                 std::function<void()> onFailure);
    // "012005" with "010009" and "050019": the player's story moves to the chapter; the player
    // data, then the players' scenario saves are applied (both read before either is).
    void RequestDebugChapterJump(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                 const GroupScenarioIdentity& identity, std::function<void()> onSuccess,
                                 std::function<void()> onFailure);
    // "012007" with "010009": the endings are opened; the player data is applied.
    void RequestDebugEndingOpen(std::int32_t dramaId, const std::vector<std::int32_t>& endingIds,
                                const GroupScenarioIdentity& identity, std::function<void()> onSuccess,
                                std::function<void()> onFailure);
    // "012006", "012007", "012008", "010009", "050019": only the listed endings stay open and the
    // drama is made ready to go back to the title; the player data is applied.
    void RequestDebugTrueEndingOnlyOpenAndPrepareJumpTitle(std::int32_t dramaId,
                                                           const std::vector<std::int32_t>& endingIds,
                                                           const GroupScenarioIdentity& identity,
                                                           std::function<void()> onSuccess,
                                                           std::function<void()> onFailure);
    // "012009": the drama's questionnaire answers are cleared. The answer is not read.
    void RequestClearQuestionnaire(std::int32_t dramaId, std::function<void()> onSuccess,
                                   std::function<void()> onFailure);
#endif

    // A success handler that reads nothing of the answer and runs onSuccess when given.
    static ApiSuccessHandler AnswerIgnored(std::function<void()> onSuccess);
    // A success handler that checks and applies the answer's user status, then runs onSuccess when given.
    static ApiSuccessHandler StatusApplied(std::function<void()> onSuccess);
    // A success handler that hands the answer's player data ("010009"), when there, to the user
    // data manager, then runs onSuccess when given.
    static ApiSuccessHandler PlayerDataApplied(std::function<void()> onSuccess);

private:
    struct LogEntry {
        std::string Condition, Type, Trace;
    };
    // The version-check headers an episode start carries: app version, OS, referrer, the check
    // itself and the package.
    static ApiHeadersPtr EpisodeStartHeaders();
    void RequestGameOverRecover(bool skip, const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                std::function<void()> onSuccess, std::function<void()> onFailure);

    // A continue or skip sent and not yet answered with success: what a retry resends.
    struct PendingRecover {
        bool Skip = false;
        std::int32_t DramaId = 0;
        std::int32_t PlayerId = 0;
        std::optional<std::vector<std::string>> Partners;
        ApiBatch Batch;
        std::uint64_t Serial = 0;
    };
    std::optional<PendingRecover> m_pendingRecover;
    std::uint64_t m_recoverSerial = 0;

    std::vector<std::function<void()>> m_deferredFailures;
    std::deque<LogEntry> m_logEntries;
    std::deque<std::chrono::steady_clock::time_point> m_reportTimes;
    bool m_sendingLogReport = false;
    bool m_listening = false;
};

}  // namespace game
