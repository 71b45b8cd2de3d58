/*
 * Builds the rows of the debug setting lists and carries out the actions behind them. The three
 * Add functions load a template under the list and let PlaceBelowOthers set its position from the
 * rows before it, so rows must be added in display order. The actions look up the running story,
 * the in-game UI or the debug manager at each call and log a warning when it is missing. No state
 * is kept here; the debug information switch lives in the debug manager.
 */
#include "devtools/DebugSettingItems.h"

#include <memory>

#include "devtools/DebugManager.h"
#include "engine/RunningStory.h"
#include "gamescreen/GameUIManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Toggle.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

namespace game::debug_settings {

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

// The rows stack downwards from the top of the list in the order they were added; rows being
// cleared are inactive and do not count.
void PlaceBelowOthers(Transform& content, GameObject& row) {
    // Sums the heights of the active rows before this one, stopping at the row itself because it
    // is already a child of the list. With rows 80 and 20 high above it, top is 100 and the row's
    // upper edge lands at y = -100.
    float top = 0;
    for (int i = 0; i < content.ChildCount(); ++i) {
        Transform& other = content.GetChild(i);
        if (&other == &row.GetTransform()) break;
        if (!other.GetGameObject().ActiveSelf()) continue;
        if (auto* rect = other.AsRect()) top += rect->SizeDelta().y;
    }
    // Anchors and pivot all sit at the top centre, so the offset is measured from the list's top
    // edge to the row's top edge. Another pivot would shift the row by part of its own height.
    if (auto* rect = row.GetTransform().AsRect()) {
        rect->SetAnchorMin({0.5f, 1.0f});
        rect->SetAnchorMax({0.5f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetAnchoredPosition({0, -top});
    }
}

GameObject* LoadRow(Transform& content, const std::string& path, UIData data) {
    TRUIBase* row = TRUIManager::LoadUIBase(path, &content, std::move(data), true);
    if (!row) {
        Log::Error("Debug settings: the row template {} does not load", path);
        return nullptr;
    }
    PlaceBelowOthers(content, row->GetGameObject());
    return &row->GetGameObject();
}

}  // namespace

GameObject* AddSettingItem(Transform& content, const std::string& path, const std::string& title,
                           UIAction action) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["title"] = title;
    (*data)["OnClick"] = std::move(action);
    return LoadRow(content, path, std::move(data));
}

GameObject* AddSettingItemToggle(Transform& content, const std::string& path, const std::string& title,
                                 bool initial, std::function<void(bool)> onChange) {
    // The row reads the dictionary a frame after it loads, so it is filled in after the load.
    auto data = std::make_shared<UIDataMap>();
    // The row gets the same shared dictionary that is filled in below, so the entries reach it
    // although they are set after the load.
    GameObject* row = LoadRow(content, path, data);
    if (!row) return nullptr;
    auto* found = row->GetComponentInChildren<platform::ui::Toggle>(true);
    // A template without a toggle still gives back its row, but with neither title nor click
    // action.
    if (!found) {
        Log::Error("Debug settings: the row template {} has no toggle", path);
        return row;
    }
    platform::Ref<platform::ui::Toggle> toggle(found);
    // No listener yet, so setting the start state reports nothing.
    toggle->SetIsOn(initial);
    (*data)["title"] = title;
    (*data)["OnClick"] = UIAction([toggle, onChange] {
        // Reads the toggle at the time of the tap, so it reports the current state and not the
        // initial one.
        if (toggle && onChange) onChange(toggle->IsOn());
    });
    toggle->OnValueChanged.Add([onChange](bool on) {
        if (onChange) onChange(on);
    });
    return row;
}

GameObject* AddLineItem(Transform& content) {
    platform::Ref<GameObject> line = PrefabManager::LoadPrefab(LineItemPath, &content);
    if (!line) {
        Log::Error("Debug settings: the separator template {} does not load", LineItemPath);
        return nullptr;
    }
    PlaceBelowOthers(content, *line);
    return line.Get();
}

void Auto(TRUIModal& modal) {
    if (RunningStory* story = RunningStory::Current())
        story->Auto();
    else
        Log::Warning("Debug settings: AUTO without a running story");
    modal.Hide();
}

void ChapterChange() {
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) {
        Log::Warning("Debug settings: CHAPTER CHANGE without the in-game UI; nothing opens");
        return;
    }
    ui->ShowModal<TRUIModal>(ModalPrefabTable::MODAL_CHAPTER_LIST(), nullptr, nullptr, true);
}

void JumpTo(TRUIModal& modal) {
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) {
        Log::Warning("Debug settings: JUMP TO without the in-game UI; nothing opens");
        return;
    }
    // The modal runs the routine and is not hidden here, unlike in Auto.
    modal.StartRoutine(ui->OpenInputJumpCommand());
}

bool ShowDebugInfo() {
    const DebugManager* debug = DebugManager::Instance();
    return debug && debug->ShowDebugInfo();
}

// The overlay follows the switch even without a debug manager, but then nothing stores the value
// and ShowDebugInfo keeps answering false.
void SetShowDebugInfo(bool on) {
    if (DebugManager* debug = DebugManager::Instance())
        debug->SetShowDebugInfo(on);
    else
        Log::Warning("Debug settings: no debug manager keeps the debug information switch");
    GameUIManager* ui = GameUIManager::Instance();
    if (TRUIBase* overlay = ui ? ui->InGameDebugUI() : nullptr) overlay->GetGameObject().SetActive(on);
}

}  // namespace game::debug_settings
