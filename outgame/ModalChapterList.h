// ModalChapterList: the chapters of the story being played, one read-only row each with a
// separator under it, in the order of the running drama's manifest. The in-game settings
// overlay opens it; it rebuilds its rows whenever it comes back on top.
#pragma once

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalChapterList : public TRUIModal {
    PF_COMPONENT(ModalChapterList, TRUIModal)
public:
    static constexpr const char* RowTemplate = "Items/SettingItem";
    static constexpr const char* SeparatorTemplate = "Items/LineItem";

    static void Describe(platform::scene::Schema<ModalChapterList>& s);

    // The "MODAL_CHAPTER_LIST" template with no data and no callback on the in-game UI while a
    // chapter plays, else on the out-game one, hiding the other modals; null without either.
    static ModalChapterList* Show();

    platform::Ref<platform::scene::Transform> m_Content;  // the rows' parent, set in the template

    void Awake() override;
    void Init() override;
    void ExecuteAfterOneFrame() override;
    void Resume() override;

    // The rows and separators made, in order (gone ones stay null until the next rebuild).
    const std::vector<platform::Ref<platform::scene::GameObject>>& Rows() const { return m_rows; }

private:
    // Without a loaded save, a manifest entry of its story or a content object the list stays
    // empty.
    void LoadRows();
    void RemoveRows();
    // Places the object under the ones before it, top down, and makes the content as tall as
    // the rows, so that a scroll view reaches the last one.
    void Stack(platform::scene::GameObject& object);

    std::vector<platform::Ref<platform::scene::GameObject>> m_rows;
    float m_height = 0;
};

}  // namespace game
