// AvatarCharacterScrollRect: the avatar carousel's scroll view. It snaps to whole pages as
// ScrollRectSnap does, loops endlessly over sentinel pages (page 0 a copy of the last entry,
// the last page a copy of the first; the owner lays them out), can be flick-only (a drag only
// flicks one page), and reports when a scroll has come to rest (OnScrollEnd).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Signal.h"
#include "platform/ui/ScrollRect.h"

namespace game {

class AvatarCharacterScrollRect : public platform::ui::ScrollRect {
    PF_COMPONENT(AvatarCharacterScrollRect, platform::ui::ScrollRect)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterScrollRect>& s);

    int hIndex() const { return m_hIndex; }
    int vIndex() const { return m_vIndex; }
    int hPageNum() const { return m_hPageNum; }
    int vPageNum() const { return m_vPageNum; }
    bool IsLoop() const { return m_IsLoop; }
    void SetIsLoop(bool loop) { m_IsLoop = loop; }
    bool FlickOnly() const { return m_FlickOnly; }

    // Heads for the page from the next frame on (vertical page 0).
    void ScrollTo(int page);
    // At the page at once.
    void ScrollImmediatelyTo(int page);
    // One page right or left; at an end, round when looping, else nothing.
    void FlickR();
    void FlickL();
    // The page count and its step 1 / (count - 1).
    void SetHPageNum(int count);

    glm::vec2 GetTargetPosition() const;
    void UpdatePageIndex();
    glm::vec2 TargetPosition() const { return m_TargetPosition; }

    // Invoked when the view comes to rest on its target after a movement.
    platform::Signal<> OnScrollEnd;

    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Clears the pending end and invokes OnScrollEnd; nothing when no end is pending.
    void ReportScrollEnd();

    int m_hIndex = 0;
    int m_vIndex = 0;
    int m_hPageNum = 4;
    int m_vPageNum = 0;
    bool m_IsLoop = true;
    float m_Smoothness = 15.0f;
    float m_ScrollWeight = 0.1f;
    bool m_FlickOnly = false;
    float m_HStep = 0.0f;
    float m_VStep = 0.0f;
    glm::vec2 m_TargetPosition{0.0f};
    glm::vec2 m_DragStartPosition{0.0f};
    bool m_IsDragging = false;
    bool m_NeedsRetarget = false;
    bool m_ScrollEndPending = false;
};

}  // namespace game
