// GameSettingUI: a debug modal listing the developer actions (fast auto play, chapter change,
// jump to a command id, the debug information switch), each row followed by a separator. It
// lists nothing outside a debug build. Its template gives the list and the close control; no
// screen opens it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game {

class GameSettingUI : public TRUIModal {
    PF_COMPONENT(GameSettingUI, TRUIModal)
public:
    static void Describe(platform::scene::Schema<GameSettingUI>& s);

    platform::Ref<platform::scene::Transform> m_Content;  // the list parent
    // The rows and separators this modal put into the list.
    std::vector<platform::Ref<platform::scene::GameObject>> itemObjects;

    // Empties the list and stops auto play, so the story waits while the menu is open.
    void Init() override;
    void ExecuteAfterOneFrame() override;
    // A modal over this one closed: the list is built afresh.
    void Resume() override;

    void AddSettingItem(const std::string& title, UIAction action, const std::string& path);
    void AddSettingItemToggle(const std::string& title, bool initial, std::function<void(bool)> onChange,
                              const std::string& path);
    void AddLineItem();
    void LoadItems();
    // Destroys only the objects this modal created.
    void ClearItems();

private:
    void Keep(platform::scene::GameObject* made);
};

}  // namespace game
