// AvatarCharacterConfirmPageWindow: the confirm page ("Windows/AvatarCharacterConfirmPage"), the
// last avatar page. It shows the local avatar's plate and, once the partner has named theirs,
// the partner's; OK then waits behind the waiting modal for the partner's OK, reports this
// device's own avatar choice to the server, waits for the partner's report, resets the drama's
// first episode on the server and starts the group game. Back returns to the look page.
// AvatarPlayerPlate is one of its two plates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outgame/AvatarCharacterPageWindowBase.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/routine/Routine.h"

namespace platform::scene {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class RealtimePlayer;

// One player's plate; its parts are children of the plate's object, found by name.
struct AvatarPlayerPlate {
    platform::Ref<platform::scene::GameObject> silhouette;  // "ImageSilhouette"
    platform::Ref<platform::ui::Image> character;           // "ImageCharacter"
    platform::Ref<platform::ui::Image> namePlate;           // "ImageNamePlate"
    platform::Ref<platform::ui::Text> name;                 // "TextName"
    platform::Ref<platform::scene::GameObject> waiting;     // "ImageWaiting"

    // The parts under the object; a missing part is logged and left out of what the plate shows.
    static AvatarPlayerPlate Find(platform::scene::GameObject& plate);
    // The character in its look, at the sprite's own size, and the name on the named colour.
    void SetAvatar(const std::string& playerName, std::shared_ptr<platform::render::Sprite> sprite);
    // The silhouette and the waiting mark, no name, on the waiting colour.
    void SetWaiting();
    bool IsWaiting() const { return m_waiting; }

private:
    bool m_waiting = true;
};

class AvatarCharacterConfirmPageWindow : public AvatarCharacterPageWindowBase {
    PF_COMPONENT(AvatarCharacterConfirmPageWindow, AvatarCharacterPageWindowBase)
public:
    // "BtnOk" and "BtnBack".
    static void Describe(platform::scene::Schema<AvatarCharacterConfirmPageWindow>& s);

    static constexpr platform::render::Color NamedColor{0.69f, 0.47f, 0.18f, 1.0f};
    static constexpr platform::render::Color WaitingColor{0.14f, 0.22f, 0.29f, 1.0f};
    // The resource name of a look sent with the avatar choice: "style_<looks id>".
    static std::string StyleResourceName(int looksId);

    void OnOpen() override;

    // Starts the final decision (behind the waiting modal); ignored while it runs.
    void OnClicOk();
    // Publishes SyncCompleted and returns to the look page.
    void OnClickBack();

    // Fills the partner's plate once every other player has named an avatar whose character
    // and look exist here; false (the plate waiting) otherwise.
    bool SetupOtherLooks();
    // The partner left its confirm page: the plate waits, OK goes off until a new name.
    void CheckPartnerUnnamed();
    // Whether the character list has that character with that look.
    bool IsKnownLook(int avatarIndex, int looksId) const;
    // The look's sprite of the character at the avatar index; null outside the list or its looks.
    std::shared_ptr<platform::render::Sprite> GetStyleSprite(int avatarIndex, int looksId) const;

    // 0 the local player's, 1 the partner's; rebuilt on every opening.
    const std::vector<AvatarPlayerPlate>& Plates() const { return plates; }
    bool IsOkInteractable() const;
    bool IsDeciding() const { return m_deciding; }

protected:
    void Update() override;

private:
    void FindParts();
    void SetOkInteractable(bool on);
    // Whether the partner's published character and look exist here (a value out of range is
    // logged once).
    bool IsPartnerLookKnown(const RealtimePlayer& partner);
    void ShowPartner(const RealtimePlayer& partner);
    platform::routine::Routine WaitOtherdNamed();
    platform::routine::Routine WaitPlayerSync();
    // The avatar choice until the server takes it; then `done`.
    void SendAvatarChoice(const AvatarSetting& choice, std::function<void()> done);
    void RestartEpisode();

    platform::Ref<platform::ui::Button> m_btnOk;
    platform::Ref<platform::scene::GameObject> m_locatorLeft;
    platform::Ref<platform::scene::GameObject> m_locatorRight;
    std::vector<AvatarPlayerPlate> plates;
    bool watchPartnerUnnamed = false;
    bool m_deciding = false;
    platform::routine::RoutineHandle m_waitNamed;
    // The choice being sent, and whether the server took it.
    AvatarSetting m_choice;
    bool m_choiceAccepted = false;
    int m_decision = 0;  // numbers each final decision
    // The last partner indexes found out of range, so each is logged once.
    std::optional<std::pair<int, int>> m_loggedBadPartner;
};

}  // namespace game
