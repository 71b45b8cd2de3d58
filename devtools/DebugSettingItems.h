// DebugSettingItems: the rows and the actions the two debug setting modals (GameSettingUI and
// InGameSettingsDebugUI) share: loading a plain, toggle or separator row into a list, one row
// below the other, and what their "AUTO", "CHAPTER CHANGE", "JUMP TO" and "SHOW DEBUG INFO"
// rows do.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game::debug_settings {

inline constexpr const char* SettingItemPath = "Items/SettingItem";
inline constexpr const char* SettingItemTogglePath = "Items/SettingItemToggle";
inline constexpr const char* LineItemPath = "Items/LineItem";

// The row template at `path` under content with {"title", "OnClick"}, initialised (the row
// reads its data a frame later), below the rows already there; null (logged) when it does not
// load.
platform::scene::GameObject* AddSettingItem(platform::scene::Transform& content, const std::string& path,
                                            const std::string& title, UIAction action);
// The toggle row at `path`: its first toggle starts at `initial` without reporting; a tap on the
// row reports the toggle's state and a change of the toggle reports the new state to onChange.
platform::scene::GameObject* AddSettingItemToggle(platform::scene::Transform& content,
                                                  const std::string& path, const std::string& title,
                                                  bool initial, std::function<void(bool)> onChange);
// The separator template, not initialised (it reads no data).
platform::scene::GameObject* AddLineItem(platform::scene::Transform& content);

// The fast debug auto play of the running story, then the modal hides.
void Auto(TRUIModal& modal);
// The chapter list on the in-game host, the other modals hidden.
void ChapterChange();
// The command-id input of the in-game host, as a routine of the modal.
void JumpTo(TRUIModal& modal);
// The debug information switch: initially the debug manager's; a change stores it and shows
// or hides the game screen's information overlay at once.
bool ShowDebugInfo();
void SetShowDebugInfo(bool on);

}  // namespace game::debug_settings
