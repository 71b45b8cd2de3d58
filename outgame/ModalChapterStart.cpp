/*
 * Lets the user go on to the next chapter of an episode or start the current one again, each
 * through a server request. Show packs the two records under the keys that Init reads back; Init
 * then sets the texts and the restart button from the slot's save. OnStartEpisode and
 * OnRestartEpisode check the ticket and end in Request, which shows the loading modal, sends the
 * call and, on success, hands the freshly read save to GroupRoads to start the game. m_requesting
 * blocks both actions while a request is out.
 */
#include "outgame/ModalChapterStart.h"

#include <memory>
#include <string>
#include <utility>

#include "api/ApiManager.h"
#include "base/SceneHelpers.h"
#include "base/StringUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/RunningStory.h"
#include "outgame/GroupRoads.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::ui::Button;

namespace {

// Looked up anew on each call, so a caller sees the save as it is at that moment; null when there
// is no current GroupRoads or it has no such save.
std::shared_ptr<UserSaveData> SlotSave(std::int32_t dramaId, std::int32_t episodeId) {
    GroupRoads* roads = GroupRoads::Current();
    return roads ? roads->SlotSave(dramaId, episodeId) : nullptr;
}

void SetShown(const Ref<Button>& button, bool shown) {
    if (button && button->GetGameObject().ActiveSelf() != shown) button->GetGameObject().SetActive(shown);
}

// The record under the key; none (logged when it holds something else) otherwise.
template <class T>
std::optional<T> RecordOf(const UIData& data, const char* key) {
    // TypedOf fills this record and reports how the read went. It is returned on Value alone, so a
    // default-built record never passes for a real one.
    T record;
    switch (ui_data::TypedOf(data, key, record)) {
        case ui_data::Read::Value: return record;
        case ui_data::Read::WrongKind:
            Log::Error("ModalChapterStart: \"{}\" holds no such record", key);
            break;
        case ui_data::Read::Absent: break;
    }
    return std::nullopt;
}

}  // namespace

void ModalChapterStart::Describe(platform::scene::Schema<ModalChapterStart>& s) {
    s.Ref("m_title", &ModalChapterStart::m_title)
        .Ref("m_start_next_chapter", &ModalChapterStart::m_start_next_chapter)
        .Ref("m_restart_chapter", &ModalChapterStart::m_restart_chapter);
    // The last three names are further names for the same methods. Both restart buttons lead to
    // OnRestartEpisode, which decides from the chapter whether a ticket is needed, not from the
    // button that was tapped.
    s.Method("OnStartEpisode", &ModalChapterStart::OnStartEpisode)
        .Method("OnRestartEpisode", &ModalChapterStart::OnRestartEpisode)
        .Method("OnBackToHome", &ModalChapterStart::OnBackToHome)
        .Method("Continue", &ModalChapterStart::OnStartEpisode)
        .Method("RestartChapter", &ModalChapterStart::OnRestartEpisode)
        .Method("RestartWithTicket", &ModalChapterStart::OnRestartEpisode);
}

ModalChapterStart* ModalChapterStart::Show(const DramaMasterData& drama, const EpisodeMasterData& episode) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[KeyDrama] = drama;
    (*data)[KeyEpisode] = episode;
    return ModalFacade::ShowOnCurrentUI<ModalChapterStart>(TemplatePath, std::move(data), nullptr, true);
}

void ModalChapterStart::Awake() {
    TRUIModal::Awake();
    // The "Btn…" buttons call their methods by name.
    GenericBtnsMap();
}

void ModalChapterStart::Remap() {
    platform::scene::Transform* root = &GetTransform();
    m_btnRestartChapter = Ref<Button>(SceneHelpers::Child<Button>(root, "BtnRestartChapter", true));
    m_btnRestartWithTicket = Ref<Button>(SceneHelpers::Child<Button>(root, "BtnRestartWithTicket", true));
    m_btnContinue = Ref<Button>(SceneHelpers::Child<Button>(root, "BtnContinue", true));
    m_block = Ref<Button>(SceneHelpers::Child<Button>(root, "block", true));
    // Init calls Remap on every opening. The flag keeps the block button at one handler, where a
    // second would be added each time otherwise.
    if (m_block && !m_blockBound) {
        m_blockBound = true;
        const Ref<ModalChapterStart> self(this);
        m_block->OnClick.Add([self] {
            // A tap while the modal is already closing is ignored, so Hide is not started twice
            // from here.
            if (self && !self->IsClosing()) self->Hide();
        });
    }
}

void ModalChapterStart::Init() {
    TRUIModal::Init();
    Remap();
    // Records of an earlier opening are dropped before the checks below, so that an early return
    // leaves the actions with nothing to act on.
    m_drama.reset();
    m_episode.reset();
    if (!ui_data::Find(data, KeyDrama) || !ui_data::Find(data, KeyEpisode)) {
        Log::Warning("ModalChapterStart opened without \"{}\" or \"{}\"", KeyDrama, KeyEpisode);
        return;
    }
    m_drama = RecordOf<DramaMasterData>(data, KeyDrama);
    m_episode = RecordOf<EpisodeMasterData>(data, KeyEpisode);
    if (!m_episode) return;

    // With a save at chapter 3 the ticket restart is shown and the texts get 4 for the next
    // chapter and 3 for the restart. Without a save the chapter is 1, the free restart is shown
    // and the texts get 2 and 1.
    const std::int32_t chapter = CurrentChapter();
    SetShown(m_btnRestartChapter, chapter == 1);
    SetShown(m_btnRestartWithTicket, chapter > 1);
    if (m_start_next_chapter)
        m_start_next_chapter->SetContent(StringUtil::WithArgument(
            MasterDataManager::Localised("START_NEXT_CHAPTER"), "0", std::to_string(chapter + 1)));
    if (m_restart_chapter)
        m_restart_chapter->SetContent(StringUtil::WithArgument(
            MasterDataManager::Localised("RESTART_CURRENT_CHAPTER"), "0", std::to_string(chapter)));
    // The drama's prologue episode appears under the drama's own title; another episode, or one
    // without a drama record, appears under the episode's title.
    if (m_title)
        m_title->SetContent(m_drama && m_drama->PrologueEpisodeId() == m_episode->EpisodeId
                                ? m_drama->title
                                : m_episode->title);
}

std::int32_t ModalChapterStart::CurrentChapter() const {
    if (!m_drama || !m_episode) return 1;
    const std::shared_ptr<UserSaveData> save = SlotSave(m_drama->DramaId, m_episode->EpisodeId);
    return save ? save->ChapterId : 1;
}

// Without a user data manager the answer is no, so an action that costs a ticket is refused rather
// than sent.
bool ModalChapterStart::HasTicket() {
    UserDataManager* users = UserDataManager::Instance();
    return users && users->UserStatus().Ticket > 0;
}

void ModalChapterStart::OnStartEpisode() {
    if (m_requesting || !m_drama || !m_episode || !HasTicket()) return;
    // The chapter is read from the save again at the tap, not taken from the text Init wrote.
    Request(Opening::Next, CurrentChapter() + 1);
}

void ModalChapterStart::OnRestartEpisode() {
    if (m_requesting || !m_drama || !m_episode) return;
    const std::int32_t chapter = CurrentChapter();
    // Chapter 1 passes without a ticket; from chapter 2 on, a user with 0 tickets stops here,
    // before the question is asked.
    if (chapter != 1 && !HasTicket()) return;
    const Ref<ModalChapterStart> self(this);
    // The chapter is captured when the question is asked, so the one the user confirms is the one
    // requested. The modal may have closed in the meantime, in which case the answer does nothing.
    auto ok = [self, chapter] {
        if (self && !self->IsClosing()) self->Request(Opening::Restart, chapter);
    };
    const std::string message = MasterDataManager::Localised("RESTART_CONFIRM_MESSAGE");
    // The current UI's own message template (the in-game one while a chapter plays), kept over
    // this modal. Without the question nothing is restarted.
    if (!ModalFacade::ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(),
                                              ModalMessage::MessageData(message, "", std::move(ok), nullptr),
                                              nullptr, false))
        Log::Error("ModalChapterStart: the restart question cannot be shown; nothing is restarted");
}

void ModalChapterStart::OnBackToHome() {
    if (RunningStory* story = RunningStory::Current())
        story->BackToHome();
    else
        Log::Error("ModalChapterStart: there is no running story to leave");
}

void ModalChapterStart::Request(Opening opening, std::int32_t chapter) {
    ApiManager* api = ApiManager::Instance();
    // Checked here again because the restart question calls this later, when another request may
    // have gone out or Init may have cleared the records.
    if (m_requesting || !m_drama || !m_episode) return;
    if (!api) {
        Log::Error("ModalChapterStart: chapter {} cannot be opened without the API client", chapter);
        return;
    }
    // Set before the request is sent, so that an answer arriving within the call itself clears the
    // flag and is not overwritten afterwards.
    m_requesting = true;
    // Shared by both callbacks, so whichever answer comes hides the same loading modal.
    auto loading = std::make_shared<ScopedLoading>();
    loading->Loading = Ref<TRUIBase>(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    const Ref<ModalChapterStart> self(this);
    // Copied out of the members, because the answer may arrive after Init has replaced them or
    // after the modal is gone.
    const DramaMasterData drama = *m_drama;
    const std::int32_t episodeId = m_episode->EpisodeId;
    auto onSuccess = [self, loading, drama, episodeId] {
        loading->Hide();
        if (self) {
            self->m_requesting = false;
            if (!self->IsClosing()) self->Hide();
        }
        // The chapter is open on the server whether or not the modal is still there.
        const std::shared_ptr<UserSaveData> save = SlotSave(drama.DramaId, episodeId);
        GroupRoads* roads = GroupRoads::Current();
        if (!save || !roads) {
            Log::Error(
                "The save of drama {} episode {} cannot be read after the chapter opened; nothing starts",
                drama.DramaId, episodeId);
            return;
        }
        // The save was read after the server's answer, so the game starts from the state that the
        // request left and not from the one the modal was opened with.
        roads->StartGame(drama, save);
    };
    // The modal stays open on failure and accepts a tap again once the flag is cleared.
    auto onFailure = [self, loading] {
        loading->Hide();
        if (self) self->m_requesting = false;
    };
    // Both calls take the same arguments; chapter is the one after the save's for Next and the
    // save's own for Restart. Only one branch runs, so moving the callbacks in each is sound.
    if (opening == Opening::Next)
        api->RequestUserStoryOpen(drama.DramaId, episodeId, chapter, Slot, std::move(onSuccess),
                                  std::move(onFailure));
    else
        api->RequestUserStoryRestart(drama.DramaId, episodeId, chapter, Slot, std::move(onSuccess),
                                     std::move(onFailure));
}

}  // namespace game
