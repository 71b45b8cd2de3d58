/*
 * Fills a scrollable column with one row per chapter and a separator under each, all placed by
 * hand. Init clears the column, ExecuteAfterOneFrame fills it, and Resume does both. Each object
 * made passes through Stack, which uses m_height as the running offset, and is kept in m_rows so
 * that RemoveRows can destroy it. RemoveRows has to come before a refill, or the new rows would be
 * stacked under the old ones.
 */
#include "outgame/ModalChapterList.h"

#include <memory>
#include <string>

#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/RunningStory.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/scene/World.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::Ref;
using platform::log::Log;
using platform::scene::GameObject;

void ModalChapterList::Describe(platform::scene::Schema<ModalChapterList>& s) {
    s.Ref("m_Content", &ModalChapterList::m_Content);
}

ModalChapterList* ModalChapterList::Show() {
    return ModalFacade::ShowOnCurrentUI<ModalChapterList>(ModalPrefabTable::MODAL_CHAPTER_LIST(), nullptr,
                                                          nullptr, true);
}

void ModalChapterList::Awake() {
    TRUIModal::Awake();
    // "BtnHide" closes the list.
    GenericBtnsMap();
}

void ModalChapterList::Init() {
    TRUIModal::Init();
    RemoveRows();
}

void ModalChapterList::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    LoadRows();
}

void ModalChapterList::Resume() {
    TRUIModal::Resume();
    RemoveRows();
    LoadRows();
}

void ModalChapterList::LoadRows() {
    const RunningStory* story = RunningStory::Current();
    const UserSaveData* save = story ? story->LoadedSave() : nullptr;
    if (!save) return;
    const CommandEngine* engine = story->StoryEngine();
    // Points into the engine's manifest and is used within this call only; the first episode whose
    // Id equals the save's StoryId is taken.
    const ManifestChapter* entry = nullptr;
    if (engine)
        for (const ManifestChapter& episode : engine->Manifest.Episodes)
            if (episode.Id == save->StoryId) {
                entry = &episode;
                break;
            }
    if (!entry) {
        Log::Warning("The chapter list is empty: the running manifest has no story {}", save->StoryId);
        return;
    }
    if (!m_Content) {
        Log::Error("ModalChapterList {}: the template sets no content for the rows", GetGameObject().Name());
        return;
    }
    for (const ManifestScene& chapter : entry->Chapters) {
        auto rowData = std::make_shared<UIDataMap>();
        (*rowData)["title"] = chapter.Name.value_or(std::string());
        // The rows only show the chapters.
        (*rowData)["OnClick"] = UIAction([] {});
        // A row or line that cannot be loaded is skipped and adds no height, so the objects after
        // it close up without a gap.
        if (TRUIBase* row = TRUIManager::LoadUIBase(RowTemplate, m_Content.Get(), std::move(rowData), true)) {
            Stack(row->GetGameObject());
            m_rows.emplace_back(&row->GetGameObject());
        }
        if (Ref<GameObject> line = PrefabManager::LoadPrefab(SeparatorTemplate, m_Content.Get())) {
            Stack(*line);
            m_rows.push_back(line);
        }
    }
}

void ModalChapterList::RemoveRows() {
    // A Ref is empty when its object has already been destroyed elsewhere, for example together
    // with its parent.
    for (const Ref<GameObject>& row : m_rows)
        if (row) platform::scene::Destroy(*row);
    m_rows.clear();
    // The offset must go back to 0 with the rows, or the next first row would start below the top
    // by the height of the old list.
    m_height = 0;
    if (auto* content = m_Content ? m_Content->AsRect() : nullptr)
        content->SetSizeDelta({content->SizeDelta().x, 0});
}

void ModalChapterList::Stack(GameObject& object) {
    auto* rect = object.GetTransform().AsRect();
    if (!rect) return;
    // Anchors and pivot all sit at the top centre, so an offset of 0 touches the content's top
    // edge and a more negative y lies further down.
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetAnchoredPosition({0, -m_height});
    m_height += rect->SizeDelta().y;
    if (auto* content = m_Content ? m_Content->AsRect() : nullptr)
        content->SetSizeDelta({content->SizeDelta().x, m_height});
}

}  // namespace game
