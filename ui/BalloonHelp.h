// BalloonHelp: the speech-balloon hint that sits inside a game button (the header's pause and
// stop buttons, its menu button). Given a balloon type it shows that type's icon and localised
// sentence after a start delay, for three seconds, then switches itself off. The balloon-help
// modal (pages/ModalBalloonHelp) finds it in its target control and runs it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace game {

enum class BalloonState : std::int32_t { None = 0, WaitDeLay = 1, Running = 2 };
PF_ENUM_NAMES(BalloonState, None, WaitDeLay, Running)

class BalloonHelp : public platform::scene::Behaviour {
    PF_COMPONENT(BalloonHelp, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<BalloonHelp>& s);

    // Descendants looked up by name, inactive ones included.
    static constexpr const char* NameFrame = "BalloonFrame";
    static constexpr const char* NameIcon = "BalloonIcon";
    static constexpr const char* NameText = "BalloonText";
    // Images whose sprites are the icons of types 1 and 2; each may be absent.
    static constexpr const char* NameIconPauseStop = "pause_stop";
    static constexpr const char* NameIconPresent = "present";
    static constexpr std::int32_t TypePauseStop = 1;
    static constexpr std::int32_t TypePresent = 2;
    static constexpr const char* TextKeyPauseStop = "GSD08_A12_BALLOONHELP";
    static constexpr const char* TextKeyPresent = "GSD17_L01B_BALLOONHELP";
    static constexpr float LifeSeconds = 3;  // visible time of each start

    // Once (later calls do nothing; it also runs when the component starts): the elements and
    // tables, the frame hidden, the balloon's own object deactivated, state None.
    void Init();
    // Starts over in any state with the type's icon and text (none for a type without
    // them), this delay in seconds and a new life.
    void StartBalloon(std::int32_t type, float delay);
    // A visible balloon switches off on the next frame; a waiting one on the frame after it shows.
    void EndBallon();
    // Hides the frame only; the state and the timers go on.
    void HideBallon();
    BalloonState GetState() const { return m_state; }

    void Start() override { Init(); }
    void Update() override;

private:
    void LoadElements();
    void ApplyContent();
    void Begin(float delay);
    void ShowFrame(bool shown);

    platform::Ref<platform::scene::GameObject> m_frame;
    platform::Ref<platform::ui::Image> m_iconImage;
    platform::Ref<platform::ui::Text> m_text;
    std::map<std::int32_t, std::shared_ptr<platform::render::Sprite>> m_iconTable;
    std::map<std::int32_t, std::string> m_textKeyTable;
    std::shared_ptr<platform::render::Sprite> m_icon;  // null: no icon for the type
    std::string m_textKey;                             // empty: no text for the type
    float m_delay = 0;
    float m_lifeTime = 0;
    BalloonState m_state = BalloonState::None;
    bool m_initialized = false;
};

}  // namespace game
