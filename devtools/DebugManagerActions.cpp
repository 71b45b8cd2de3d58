// DebugManager's debug-menu actions (developer builds only): the server grants and resets, the
// ending opens, the purchase tests and the local wipe. Each refuses outside a debug build, so a
// developer build shipped by mistake with the debug flag off cannot change a player's account.
#include "devtools/DebugManager.h"

#if SORVANE_DEVELOPER_BUILD

#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/EndingRecords.h"
#include "api/ShopRecords.h"
#include "base/FileUtil.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserScenarioSaveData.h"
#include "devtools/DebugRoads.h"
#include "engine/RunningStory.h"
#include "groupplay/GroupScenarioManager.h"
#include "outgame/GroupRoads.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/ModalInput.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/PurchaseManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

// The asset ids of the grants.
constexpr std::int32_t kRubyAsset = 5;
constexpr std::int32_t kTicketAsset = 7;
constexpr std::int32_t kPointAsset = 9;
// The asset group of the chapter unlock in the shop list.
constexpr std::int32_t kChapterUnlockGroup = 5;
constexpr double kDeleteCachePauseSeconds = 0.5;

// Refuses (logged) outside a debug build.
bool Allowed(const char* action) {
    if (DebugManager::IsDebugBuild()) return true;
    Log::Warning("DebugManager: {} works only in a debug build", action);
    return false;
}

// Shows the loading modal; the callback hides it (once, and not after it is gone).
std::function<void()> ShowLoading() {
    // The Ref sits in a shared_ptr because the returned function gets copied, for instance as both
    // callbacks of one request. All copies then work on the same Ref, so whichever runs first
    // settles it for the others.
    auto loading =
        std::make_shared<platform::Ref<TRUIBase>>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
    return [loading] { ModalFacade::HideKept(*loading); };
}

// Callers ask for the client before they show the loading modal. With no client they return early
// and leave no modal waiting for a callback that would never come.
ApiManager* Api(const char* action) {
    ApiManager* api = ApiManager::Instance();
    if (!api) Log::Error("DebugManager: {} has no API client", action);
    return api;
}

// A missing GroupRoads and one without an identity end the same way: one log line and an empty
// optional. The identity is returned by value, so callbacks can keep their own copy.
std::optional<GroupScenarioIdentity> Identity(const char* action) {
    GroupRoads* roads = GroupRoads::Current();
    std::optional<GroupScenarioIdentity> identity = roads ? roads->Identity() : std::nullopt;
    if (!identity) Log::Error("DebugManager: {} needs the player's identity, and there is none", action);
    return identity;
}

const DramaMasterData* CurrentDrama(const char* action) {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    if (!drama) Log::Warning("DebugManager: {}: the current package has no drama record", action);
    return drama;
}

// The message opens with the OK action alone; a null action is passed where a confirmation has
// nothing more to do.
void ShowMessage(const std::string& title, const std::string& message, UIAction ok) {
    if (!ModalFacade::ShowModal<ModalMessage>(
            ModalPrefabTable::MODAL_MESSAGE(),
            ModalMessage::MessageData(message, title, std::move(ok), nullptr), nullptr, true))
        Log::Error("DebugManager: the message \"{}\" could not be shown", title);
}

// The shop list's products; null (logged) without one.
const std::vector<ShopProductData>* ShopProducts(const char* action) {
    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->ShopProductResponseData || !master->ShopProductResponseData->ProductList) {
        Log::Warning("DebugManager: {}: there is no shop list", action);
        return nullptr;
    }
    // Points into the list held by the master data manager. Callers do not own it and use it only
    // within the same call, never in a later callback.
    return &*master->ShopProductResponseData->ProductList;
}

PurchaseManager* Purchases(const char* action) {
    PurchaseManager* purchases = PurchaseManager::Instance();
    if (!purchases) Log::Error("DebugManager: {} has no purchase manager", action);
    return purchases;
}

}  // namespace

void DebugManager::AddRubies() {
    if (Allowed("AddRubies")) AskAmount("付与するRuby数", kRubyAsset);
}

void DebugManager::AddTickets() {
    if (Allowed("AddTickets")) AskAmount("付与するTicket数", kTicketAsset);
}

void DebugManager::AddPoint() {
    if (Allowed("AddPoint")) AskAmount("付与するPoint数", kPointAsset);
}

void DebugManager::AskAmount(const std::string& message, std::int32_t assetId) {
    // Runs when the player confirms, after AskAmount has returned. It captures only the asset id,
    // so it does not depend on this component still being there.
    UITextAction submit = [assetId](const std::string& text) {
        // The validator given to the form only answers yes or no, so the text is parsed again here
        // to get the number.
        const std::optional<std::int32_t> amount = DebugManager::ParseInt32(text);
        if (!amount) {
            Log::Warning("DebugManager: \"{}\" is no amount to grant", text);
            return;
        }
        ApiManager* api = Api("the grant");
        if (!api) return;
        std::function<void()> hide = ShowLoading();
        // The same function serves as both callbacks, so the loading modal goes away whichever of
        // the two is called.
        api->RequestDebugAssetGrant(assetId, *amount, hide, hide);
    };
    const RunningStory* story = RunningStory::Current();
    TRUIBase* input = nullptr;
    // Only one of the two branches runs, so submit is moved once. A null story counts as being
    // outside a chapter and takes the second branch, the one that shows the message.
    if (story && story->InGame()) {
        // The in-game form carries no message.
        auto data = std::make_shared<UIDataMap>();
        (*data)["cbOk"] = std::move(submit);
        (*data)["validateFunc"] = UITextValidator(&DebugManager::IsPositiveNumber);
        input = ModalFacade::ShowModal<ModalInput>(ModalPrefabTable::MODAL_INPUT(), std::move(data), nullptr,
                                                   true);
    } else {
        input =
            UIManager::ShowInputModal(message, std::move(submit), &DebugManager::IsPositiveNumber, "", "");
    }
    if (!input) Log::Error("DebugManager: the amount input for asset {} could not be shown", assetId);
}

void DebugManager::InitUser() {
    if (!Allowed("InitUser")) return;
    ApiManager* api = Api("InitUser");
    if (!api) return;
    std::function<void()> hide = ShowLoading();
    api->RequestDebugInit(
        [hide] {
            hide();
            // Looked up when the reply arrives rather than captured beforehand, because the shell
            // may have changed or gone in the meantime.
            if (DebugRoads* roads = DebugRoads::Current())
                roads->ReloadLoginScene();
            else
                Log::Error(
                    "DebugManager: the user was reset, but there is no game shell to reload the login");
        },
        hide);
    // The local data goes while the reset is on its way.
    DeleteCache();
}

void DebugManager::InitAsset() {
    if (!Allowed("InitAsset")) return;
    ApiManager* api = Api("InitAsset");
    if (!api) return;
    std::function<void()> hide = ShowLoading();
    api->RequestDebugAssetInit(hide, hide);
}

void DebugManager::OpenEnding() {
    if (!Allowed("OpenEnding")) return;
    auto data = std::make_shared<UIDataMap>();
    (*data)["title"] = std::string("Open Ending");
    (*data)["message"] = std::string("Input Ending ID\nex) 1");
    (*data)["placeholder"] = std::string("input ending ID");
    (*data)["defaultValue"] = std::string("1");
    (*data)["cbOk"] = UITextAction([](const std::string& text) {
        // With the default text "1" this gives 1, and the request below carries the one-element
        // list {1}.
        const std::optional<std::int32_t> endingId = DebugManager::ParseInt32(text);
        if (!endingId) {
            Log::Warning("DebugManager: \"{}\" is no ending id", text);
            return;
        }
        // Drama, client and identity are read when the player confirms, not when the form opens.
        // All three are fetched before the test, so each missing one writes its own log line.
        const DramaMasterData* drama = CurrentDrama("OpenEnding");
        ApiManager* api = Api("OpenEnding");
        const std::optional<GroupScenarioIdentity> identity = Identity("OpenEnding");
        if (!drama || !api || !identity) return;
        std::function<void()> hide = ShowLoading();
        api->RequestDebugEndingOpen(drama->DramaId, {*endingId}, *identity, hide, hide);
    });
    (*data)["validateFunc"] = UITextValidator(&DebugManager::IsPositiveNumber);
    if (!ModalFacade::ShowModal<ModalInput>(ModalPrefabTable::MODAL_INPUT(), std::move(data), nullptr, true))
        Log::Error("DebugManager: the ending id input could not be shown");
}

// Works in two requests. The first fetches the ending list for the player's save; its callback
// picks out the true endings and sends their ids in the second. Only when that succeeds does the
// message appear whose OK action ends the matching. Every step that finds something missing stops
// the chain there.
void DebugManager::OpenOnlyTrueEndingAndPrepareToJumpTitle() {
    constexpr const char* kAction = "OpenOnlyTrueEndingAndPrepareToJumpTitle";
    if (!Allowed(kAction)) return;
    const DramaMasterData* drama = CurrentDrama(kAction);
    GroupRoads* roads = GroupRoads::Current();
    std::shared_ptr<UserScenarioSaveData> save = roads ? roads->ScenarioSave() : nullptr;
    ApiManager* api = Api(kAction);
    const std::optional<GroupScenarioIdentity> identity = Identity(kAction);
    if (!drama || !api || !identity) return;
    if (!save) {
        Log::Error("DebugManager: {} has no scenario save to send", kAction);
        return;
    }
    // Only gaps are filled: a DramaID other than 0 and a partner identifier that is not empty stay
    // as they are. The writes go through the shared pointer, so the save object itself keeps them
    // after the request.
    if (save->DramaID == 0) save->DramaID = drama->DramaId;
    if (save->PartnerMatchingIdentifier.empty())
        if (const GroupScenarioManager* group = GroupScenarioManager::Instance())
            save->PartnerMatchingIdentifier = group->GetPartnerNickname();
    // Copied out so that the callbacks carry a plain number and need not rely on the drama pointer
    // when the reply comes.
    const std::int32_t dramaId = drama->DramaId;
    std::function<void()> hide = ShowLoading();
    api->RequestGetEndingList(
        identity->PlayerId, *save,
        [hide, dramaId, identity = *identity](const std::optional<EndingListResponse>& list) {
            // The first modal is hidden before anything else, so it does not stay up behind the
            // error message or when the second request cannot be sent.
            hide();
            // Keeps the list's order: entries 3 (true ending), 4 (another type) and 7 (true
            // ending) give {3, 7}. A reply without a list leaves this empty and ends in the same
            // error message as a list with no true ending.
            std::vector<std::int32_t> trueEndings;
            if (list)
                for (const EndingListEntry& entry : list->Endings)
                    if (entry.EndingType == EndingListEntry::TrueEnding)
                        trueEndings.push_back(entry.EndingId);
            if (trueEndings.empty()) {
                ShowMessage("Error", "True ending do not exist. Check ending data.", nullptr);
                return;
            }
            // Fetched again rather than captured, since this runs at some later time, after the
            // first reply.
            ApiManager* client = Api("OpenOnlyTrueEndingAndPrepareToJumpTitle");
            if (!client) return;
            // A second loading modal with its own handle, because the first handle has already
            // been used up by hide.
            std::function<void()> hideAgain = ShowLoading();
            client->RequestDebugTrueEndingOnlyOpenAndPrepareJumpTitle(
                dramaId, trueEndings, identity,
                [hideAgain] {
                    hideAgain();
                    // The matching ends from the OK action, not from the reply, so the player can
                    // read the message before the scene changes.
                    ShowMessage(
                        "Open Only True End",
                        "Jump to matting scene. When you match same partner again, you can jump to "
                        "title scene.",
                        [] {
                            if (DebugRoads* debugRoads = DebugRoads::Current())
                                debugRoads->MatchingEnd(false);
                            else
                                Log::Error("DebugManager: there is no game shell to end the matching");
                        });
                },
                hideAgain);
        },
        hide);
}

void DebugManager::PurchaseChapterUnlock() {
    if (!Allowed("PurchaseChapterUnlock")) return;
    const std::vector<ShopProductData>* products = ShopProducts("PurchaseChapterUnlock");
    PurchaseManager* purchases = Purchases("PurchaseChapterUnlock");
    if (!products || !purchases) return;
    for (const ShopProductData& product : *products) {
        // Compares the product's asset group, not an asset id. That rubies are also number 5 above
        // is a coincidence of two separate numberings.
        if (product.AssetGroupId != kChapterUnlockGroup) continue;
        // This flag is shared state outside the manager, so it must be false before the purchase
        // starts. Both callbacks put it back to true, whichever way the purchase ends.
        PurchaseContext::IsRestore = false;
        const auto done = [] { PurchaseContext::IsRestore = true; };
        purchases->BuyNonConsumable(product.Sku, done, done);
        // Stops at the first match, so one call starts one purchase even if the list holds several
        // products of the group.
        return;
    }
    Log::Warning("DebugManager: the shop list has no chapter unlock to buy");
}

void DebugManager::RestoreChapterUnlock() {
    if (!Allowed("RestoreChapterUnlock")) return;
    PurchaseManager* purchases = Purchases("RestoreChapterUnlock");
    // The list is only tested for being there; its products are not used. Purchases runs first and
    // ShopProducts is the left operand, so both checks can log in the same call.
    if (!ShopProducts("RestoreChapterUnlock") || !purchases) return;
    // Set before RestorePurchases starts, so that the restore runs with the flag already true.
    PurchaseContext::IsRestore = true;
    purchases->SetRestoreCallback(nullptr, nullptr);
    purchases->RestorePurchases(
        [] {
            // Asks for the user's status again once the restore has succeeded. Nothing here waits
            // for the answer, hence the two empty callbacks.
            if (ApiManager* api = Api("RestoreChapterUnlock")) api->RequestUserStatus([] {}, [] {});
        },
        [] {});
}

void DebugManager::ResetPurchase() {
    if (!Allowed("ResetPurchase")) return;
    if (PurchaseManager* purchases = Purchases("ResetPurchase")) purchases->DebugStoreComplete();
}

void DebugManager::DeleteCache() {
    // The build check belongs here because DeleteLocalData has none of its own. InitUser comes
    // through this method too and is simply checked a second time.
    if (Allowed("DeleteCache")) StartRoutine(DeleteLocalData());
}

Routine DebugManager::DeleteLocalData() {
    // A local of the coroutine, so it lives across the co_yield below and is destroyed when the
    // routine ends or is dropped. The loading modal therefore covers the deletions and the pause.
    ScopedLoading loading{platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal))};
    UserDataManager::DeleteUserData();
    if (DebugRoads* roads = DebugRoads::Current())
        roads->DeleteAllSaveData();
    else
        Log::Error("DebugManager: there is no game shell to delete the saves");
    const std::string cache = FileIOManager::TemporaryCachePath();
    // A failure is only logged: the user data and the saves are already deleted by then, and the
    // routine still runs to its end.
    if (auto st = FileUtil::DeleteDirectoryRecursive(cache); !st)
        Log::Warning("DebugManager: the cache folder {} cannot be deleted: {}", cache, st.Message());
    // The deletions above run in one go without yielding. This single pause keeps the modal up for
    // half a second more, however fast they were.
    co_yield Wait::Seconds(kDeleteCachePauseSeconds);
}

}  // namespace game

#endif  // SORVANE_DEVELOPER_BUILD
