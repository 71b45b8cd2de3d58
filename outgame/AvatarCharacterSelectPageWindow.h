// AvatarCharacterSelectPageWindow: the first avatar page ("Windows/AvatarCharacterSelectPage"),
// a carousel of every selectable character. Both devices adopt one draw of default names (the
// first player of the room's table publishes it), each player centres a character, and Next
// waits for both: the same character sends both back to choose again, else both go on to the
// look page. The avatar screen opens it; the window manager keeps it, so the draw is made once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outgame/AvatarCharacterPageWindowBase.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/routine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Text;
}

namespace game {

class AvatarCharacterAvatarItem;
class AvatarCharacterScrollViewItem;
class ModalWaitingScenario;

class AvatarCharacterSelectPageWindow : public AvatarCharacterPageWindowBase {
    PF_COMPONENT(AvatarCharacterSelectPageWindow, AvatarCharacterPageWindowBase)
public:
    static void Describe(platform::scene::Schema<AvatarCharacterSelectPageWindow>& s);

    static constexpr const char* CarouselName = "AvatarCharacterScrollView";
    static constexpr const char* BlockAllName = "BlockAll";
    static constexpr const char* TitleName = "Title";
    static constexpr const char* PageOutState = "PageOut";
    // The default names of each gender (the name page's lists): Unknow and Female draw from ten,
    // Male from five.
    static constexpr int UnknownNameCount = 10;
    static constexpr int MaleNameCount = 5;
    static constexpr int FemaleNameCount = 10;

    // The window's Open, the canvas faded in, then OnOpen.
    // Rebuilds the carousel, goes back to Ready and draws (or re-reads) the default names.
    void OnOpen() override;
    using AvatarCharacterPageWindowBase::Hide;
    void Hide() override;

    // Waits for both players, then sends both back (same character) or on to the look page.
    void OnClickNext();
    // The newly centred item becomes the local choice (the player name is kept).
    void OnAvatarChanged(AvatarCharacterAvatarItem& item);

    // The carousel items' default-name indexes, in carousel order.
    std::vector<std::uint8_t> DefaultNameIndexes() const;
    bool DefaultNamesDrawn() const { return defaultNamesDrawn; }
    // This device's own draw, in carousel order; the agreed list replaces it item by item.
    const std::vector<std::uint8_t>& OwnDraw() const { return m_drawnIndexes; }
    // Next's wait runs (from the tap until the duplicate check or the page change).
    bool IsWaitingForPartner() const { return !m_nextRoutine.IsDone(); }
    // The default names are being agreed or read and the carousel placed.
    bool IsSettingUpDefaultNames() const { return !m_setupRoutine.IsDone(); }

    // A published list as JSON text: one value per position, none where the value is not an
    // integer from 0 to 255; none at all when the text is not a JSON array.
    static std::optional<std::vector<std::optional<std::uint8_t>>> ParseDefaultNameList(
        const std::string& text);

private:
    void FindParts();
    void BuildCarousel();
    void ResetLayout();
    void ShowCarousel(bool on);
    void DrawDefaultNames();
    // Puts the page's own draw on the items, then the published list over it.
    void ApplyDefaultNames(const RealtimePlayer* publisher);
    // The first player of the table whose default-name list is published; null when none.
    RealtimePlayer* FirstPublisher() const;
    // The local player's place among the room's actor numbers, ascending; 0 when not found.
    int LocalActorPosition() const;
    // Whether another player centred the same character; a partner's index outside the
    // character list matches nothing (logged).
    bool PartnerChoseSameCharacter(const AvatarSetting& self);

    platform::routine::Routine InitializeDefaultName();
    platform::routine::Routine SyncDefaultName();
    platform::routine::Routine SetupDefaultName();
    platform::routine::Routine WaitPlayerSync();
    platform::routine::Routine StartOutAnim();

    platform::Ref<platform::anim::Animator> m_animator;
    platform::Ref<AvatarCharacterScrollViewItem> m_carousel;
    platform::Ref<platform::scene::GameObject> m_blockAll;
    platform::Ref<platform::scene::Transform> m_title;
    // Set after the first draw; the page object is cached, so the draw happens once.
    bool defaultNamesDrawn = false;
    // This page's own draw, kept because every opening builds the items anew.
    std::vector<std::uint8_t> m_drawnIndexes;
    // The published list last logged as faulty, so it is logged once.
    std::string m_loggedBadList;
    platform::Ref<AvatarCharacterScrollViewItem> m_subscribedCarousel;
    platform::routine::RoutineHandle m_setupRoutine;
    platform::routine::RoutineHandle m_nextRoutine;
};

}  // namespace game
