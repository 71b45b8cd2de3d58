// TestModals: the desktop app's built-in check of the common dialogs (--test-modals). On the
// UI manager's test scene (TestWindows: the character page with its header and footer) it
// opens the message dialog through the modal façade; its OK opens the name input dialog, and
// the input dialog's OK reports the entered name. Some frames later the group-play waiting
// modal opens over the page in decision mode, its counter and gauge fed by a playback that has
// waited since then (WaitingPlayback, reached through the game manager ModalsGame), and later
// the partner-failure notice shows over it and closes itself. A second after that the waiting
// modal closes and the information page opens with its footer: its "More" button cross-fades
// to its second screen, the footer's button opens the information modal. Each stage is logged
// ("Test modals: ..."). The end-to-end run taps, types and probes screenshots at the points
// below.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "app/GameManager.h"
#include "engine/GroupPlay.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "ui/TRUIBase.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

// A group playback whose timed wait began when Start was called: ElapsedTotal counts the frames
// since then as sixtieths of a second (so a screenshot at a frame sees the same gauge on any
// machine), ElapsedMax is the out-of-story limit.
class WaitingPlayback : public game::GroupChoicePlayback {
public:
    static constexpr float Limit = 10;
    void Start();
    bool IsClientConnected() const override { return false; }
    bool IsClientHost() const override { return false; }
    bool StartSelectChoices(int, game::ChoiceAnswerType) override { return false; }
    bool SetOnChoiceByPartner(std::function<void(int)>) override { return false; }
    bool SetOnAbortSelectChoice(std::function<void()>) override { return false; }
    float ElapsedMax() const override { return Limit; }
    float ElapsedTotal() const override;

private:
    int m_startFrame = 0;
    bool m_started = false;
};

// The game manager of the scene, whose group playback is the test's.
class ModalsGame : public game::GameManager {
    PF_COMPONENT(ModalsGame, game::GameManager)
public:
    game::GroupChoicePlayback* GroupPlayback() const override { return playback; }
    game::GroupChoicePlayback* playback = nullptr;
};

class TestModals : public platform::scene::Behaviour {
    PF_COMPONENT(TestModals, platform::scene::Behaviour)
public:
    // Screenshot pixels (origin top-left) in a window of this size; both dialogs share their
    // frame and button places.
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 FrameProbe{108, 610};  // the frame's corner, clear of text and buttons
    static constexpr glm::ivec2 OkButton{345, 580};
    static constexpr glm::ivec2 OkProbe{285, 561};  // the OK button, clear of its label
    static constexpr glm::ivec2 InputField{270, 485};
    static constexpr glm::ivec2 FieldProbe{360,
                                           470};  // the field, between the typed text and its clear button
    static constexpr int TextLeft = 128;          // the typed text runs right from here
    static constexpr int TextRow = 485;

    static constexpr platform::render::Color32 FrameColour{0xF5, 0xF2, 0xEB, 255};
    static constexpr platform::render::Color32 OkColour{0x2F, 0x6F, 0xD6, 255};
    static constexpr platform::render::Color32 FieldColour{0xFF, 0xFF, 0xFF, 255};

    static constexpr const char* Title = "Notice";
    static constexpr const char* Message = "Welcome to Sorvane!";

    // The waiting modal opens this many frames after the name was entered, and the partner
    // failure notice this many frames after the waiting modal.
    static constexpr int WaitingAfterFrames = 30;
    static constexpr int NoticeAfterFrames = 240;
    // The waiting modal's gauge (a ring round the counter) and counter, its message and menu
    // button; the notice's band, clear of its text, outside and over the waiting modal's frame.
    static constexpr glm::ivec2 WaitingFrameProbe{120, 580};  // the frame's corner, clear of its parts
    static constexpr glm::ivec2 GaugeCentre{270, 425};
    static constexpr glm::ivec2 GaugeRight{305, 425};  // on the ring; empty below a quarter left
    static constexpr glm::ivec2 GaugeLeft{235, 425};   // on the ring; empty below three quarters left
    static constexpr glm::ivec2 MenuProbe{215, 555};    // the menu button, left of its centred label
    static constexpr glm::ivec2 NoticeProbe{10, 410};
    static constexpr glm::ivec2 NoticeOverFrame{120, 410};
    static constexpr platform::render::Color32 WaitingFrameColour{0xF5, 0xF2, 0xEB, 255};
    static constexpr platform::render::Color32 GaugeColour{0x2F, 0x6F, 0xD6, 255};
    static constexpr platform::render::Color32 MenuColour{0xFF, 0xFF, 0xFF, 255};

    // The information page opens this many frames after the notice closed. Its screens fill
    // the window above the footer; the probes are clear of their texts and buttons.
    static constexpr int InformationAfterFrames = 60;
    static constexpr const char* InformationPage = "Windows/InformationPage";
    static constexpr glm::ivec2 MoreButton{270, 440};         // "More" on the first screen: to "Details"
    static constexpr glm::ivec2 ScreenProbe{40, 700};         // the shown screen's background
    static constexpr glm::ivec2 FooterButton{270, 925};       // the footer's button
    static constexpr glm::ivec2 FooterButtonProbe{170, 925};  // the footer's button, left of its label
    static constexpr platform::render::Color32 HomeColour{0x1F, 0x4E, 0x5F, 255};
    static constexpr platform::render::Color32 DetailsColour{0x5F, 0x3A, 0x1F, 255};
    static constexpr platform::render::Color32 FooterButtonColour{0xE0, 0xB0, 0x40, 255};
    // The information modal's dialog, clear of its title and buttons, and its first button,
    // left of its label.
    static constexpr glm::ivec2 InformationDialogProbe{90, 470};
    static constexpr glm::ivec2 InformationButtonProbe{105, 390};
    static constexpr platform::render::Color32 InformationDialogColour{0xF5, 0xF2, 0xEB, 255};
    static constexpr platform::render::Color32 InformationButtonColour{0x2F, 0x6F, 0xD6, 255};

    // The UI manager's test scene and this behaviour; null when that scene cannot be built.
    static TestModals* Build(platform::boot::Engine& engine);

    bool MessageShown() const { return m_messageShown; }
    bool InputShown() const { return m_inputShown; }
    const std::string& Entered() const { return m_entered; }
    bool WaitingShown() const { return m_waitingShown; }
    bool NoticeShown() const { return m_noticeShown; }
    bool NoticeClosed() const { return m_noticeClosed; }
    bool InformationShown() const { return m_informationShown; }

protected:
    void Update() override;

private:
    void OpenInput();
    void OpenWaiting();
    void OpenNotice();
    void OpenInformation();

    bool m_messageShown = false;
    bool m_inputShown = false;
    std::string m_entered;
    bool m_waitingShown = false;
    bool m_noticeShown = false;
    bool m_noticeClosed = false;
    bool m_informationShown = false;
    platform::Ref<game::TRUIBase> m_waiting;
    int m_framesToNext = 0;
    WaitingPlayback m_playback;
};

}  // namespace desktop
