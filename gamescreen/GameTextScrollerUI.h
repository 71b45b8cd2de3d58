// GameTextScrollerUI: the dialogue log, a chat-style column of at most ten speech bubbles over
// the canvas, newest at the top. A new message grows in as a new bubble while the older ones
// slide down a place and the oldest beyond ten shrinks away; the newest is opaque, older ones
// dimmed. The player can scroll it back without the drag counting as a tap. GameUIManager
// loads it from "GAME_TEXT_SCROLLER_UI" and drives it as its text box.
#pragma once

#include <list>
#include <optional>

#include <glm/glm.hpp>

#include "gamescreen/GameTextScrollerItemUI.h"
#include "gamescreen/IGameText.h"
#include "platform/ui/ScrollRect.h"
#include "ui/TRUIRoles.h"

namespace game {

class GameTextScrollerUI : public TRUIGameComponent, public IGameText {
    PF_COMPONENT(GameTextScrollerUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameTextScrollerUI>& s);

    static constexpr int MAX_ITEM_COUNT = 10;  // bubbles kept
    static constexpr int MAX_LOG_COUNT = 10;   // history messages restored
    static constexpr float RemoveSeconds = 0.1f;
    static constexpr float NewSeconds = 0.25f;
    static constexpr float LogSeconds = 0.1f;
    static constexpr float TallViewHeight = 600.0f;  // view height offset on the tallest screens

    platform::Ref<platform::ui::ScrollRect> m_scrollRect;

    void Initialize(UIData args, UICompleteCallback callback) override;
    void OnDestroy() override;

    bool TypeWriting() const override;
    void Open() override { TRUIGameComponent::Open(); }
    using TRUIGameComponent::Hide;
    void Hide() override { TRUIGameComponent::Hide(); }
    void AddDialog(const std::string& speaker, const std::string& nameColor, const std::string& objectId,
                   const std::string& position) override;
    void ClearDialog() override;
    void RestoreLogHistory(const std::vector<const MessageCommand*>& messages) override;
    void SetSpeakerName(const std::string& name) override;
    void SetContext(const std::string& text, bool typing, float secondsPerChar) override;
    void ChangePosition(const std::string& position, bool swap) override;
    void RestartAnimation() override;
    void CompleteTypeAnimation() override;
    std::string GetSpeakerName() const override;
    std::string GetContext() const override;

    void SetDialogBoxAlpha(float alpha);
    // Moves the content to clamp(value, 0, 1) of its height.
    void SetScrollRate(float value);
    void CanselAddDialogCoroutine();

    // "left" / "right" (any case), else Center; swap trades Left and Right.
    static DialogPosition ParsePosition(const std::string& position, bool swap);

    // The bubbles, newest first.
    const std::list<platform::Ref<GameTextScrollerItemUI>>& Items() const { return m_items; }
    // Where the newest bubble rests, in world space (its grow-in scale left out); none without
    // a bubble or while the log is hidden.
    std::optional<platform::scene::Rect> NewestBubbleWorldRect() const;
    platform::scene::RectTransform* Content() const { return m_content.Get(); }
    platform::scene::RectTransform* ViewRect() const { return m_viewRect.Get(); }

private:
    GameTextScrollerItemUI* Newest() const;
    GameTextScrollerItemUI* CreateItem(DialogKind kind);
    void ChangeItemGroupAlpha();
    void ResizeContent();
    void LayoutItems();
    void OnScrollValueChanged(glm::vec2 value);
    // The add step: shrink the pushed-out bubble, grow the new one, slide the others.
    void AddDialogRoutine(GameTextScrollerItemUI* removed);

    platform::Ref<platform::scene::RectTransform> m_viewRect;
    platform::Ref<platform::scene::RectTransform> m_content;
    glm::vec2 m_lastContentPosition{0, 0};
    bool m_addDialogRoutine = false;  // the add step is running
    std::list<platform::Ref<GameTextScrollerItemUI>> m_items;
    platform::Signal<glm::vec2>::Id m_scrollListener = 0;
};

}  // namespace game
