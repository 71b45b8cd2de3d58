/*
 * Opens the image test scene with its bundle source installed and, if asked, runs a scripted road
 * through it: tap Load HD, watch the download, wait for the second scene, then walk and jump. The
 * road is a state machine with two hooks in the frame: EndOfFrame looks at the result of the frame
 * and queues keys, and PlatformEvents applies them in the next one. Taps and screenshots take
 * another way, through file-level slots that the program empties with TakeInput and TakeShot. The
 * engine owns both the bundle source and the road, so they outlive Build.
 */
#include "apps/desktop/TestImages.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "devtools/ImageTestGame.h"
#include "platform/boot/Engine.h"
#include "platform/core/Text.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DesktopContentBundles.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace desktop {

using platform::loop::Input;
using platform::loop::InputEvent;
using platform::loop::Key;
using platform::scene::GameObject;

namespace {

// Each slot holds one request, and a new one replaces a request not yet taken.
std::optional<InputScript::Action> g_input;
std::pair<std::string, std::string> g_shot;
bool g_completed = false;

// The road's steps, run at the end of each frame; its key presses go in at the next frame's
// platform events, after that frame's input began, as the window's own key events do.
class ImagesRoad {
public:
    ImagesRoad(platform::boot::Engine& engine, std::string prefix, glm::ivec2 window)
        : m_engine(engine), m_prefix(std::move(prefix)), m_window(window) {}

    // Clearing the list after the loop makes each queued key event count for one frame only.
    void PlatformEvents() {
        for (const InputEvent& e : m_keys) Input::Apply(e);
        m_keys.clear();
    }

    // Runs the current state once per frame. A state either returns to wait for another frame or
    // acts and calls Next. m_frames restarts at each change, so every state has its own allowance
    // of StepFrames, and the first frame in a state counts as 1.
    void EndOfFrame() {
        if (m_state == State::Done) return;
        if (++m_frames > TestImages::StepFrames) return Stop("a step waited too long");
        switch (m_state) {
            case State::Buttons: {
                game::ImageTestGame* game = Game();
                if (!game || !game->loadHDButton || !game->loadHDButton->Interactable()) return;
                // Acts on the 30th frame in which the button could be pressed. Frames where it
                // could not do not reset the count.
                if (++m_settled < 30) return;
                Shot("1-buttons", "the buttons after the version list");
                auto point = platform::drive::InputDriver::TapPoint(game->loadHDButton->GetGameObject());
                if (!point) return Stop("the Load HD button cannot be tapped: " + point.Message());
                InputScript::Action tap;
                tap.From = ToWindow(*point);
                tap.Frame = 1;
                g_input = tap;
                Say(fmt::format("tapped Load HD at {},{}", tap.From.x, tap.From.y));
                Next(State::Download);
                return;
            }
            case State::Download: {
                game::ImageTestGame* game = Game();
                // The percentage text being enabled is taken as the sign that the tap worked and
                // the download is running.
                if (!game || !game->percentageText || !game->percentageText->Enabled()) return;
                Shot("2-download", "the download with its percentage");
                Say("the download shows " + game->percentageText->Content());
                Next(State::Scene);
                return;
            }
            case State::Scene: {
                const auto* scene = platform::scene::SceneManager::GetActiveScene();
                if (!scene || scene->Name() != game::ImageTestGame::NextScene || !Player()) return;
                if (++m_settled < 30) return;
                Shot("3-scene", "the second scene");
                // The start position is stored before the key goes down, as Hold measures the
                // walked distance from it.
                m_start = Player()->GetTransform().Position();
                Say(fmt::format("the second scene opened; the player is at {:.2f},{:.2f},{:.2f}", m_start.x,
                                m_start.y, m_start.z));
                // Only the press is queued here; the arrow stays down until Hold queues the
                // release.
                m_keys.push_back(InputEvent::KeyPress(Key::UpArrow));
                Next(State::Hold);
                return;
            }
            case State::Hold:
                // The test for equality queues the release exactly once. Another 30 frames then
                // pass before the position is read, giving the player time to come to rest.
                if (m_frames == TestImages::HoldFrames)
                    m_keys.push_back(InputEvent::KeyRelease(Key::UpArrow));
                if (m_frames < TestImages::HoldFrames + 30) return;
                if (GameObject* player = Player()) {
                    const glm::vec3 at = player->GetTransform().Position();
                    Shot("4-moved", "the player moved by the up arrow");
                    Say(fmt::format("the player moved to {:.2f},{:.2f},{:.2f}", at.x, at.y, at.z));
                    // The distance covers all three axes: going from (0, 1, 0) to (0, 1, 0.4) is
                    // 0.4, which is under 1 and stops the road. The screenshot and position are
                    // already out by then, so they are available for a failed run too.
                    if (glm::length(at - m_start) < 1.0f) return Stop("the player did not move");
                    // The height after the walk is the base for the jump, since the ground there
                    // may differ from the start.
                    m_rest = at.y;
                    m_keys.push_back(InputEvent::KeyPress(Key::Space));
                    Next(State::Jump);
                }
                return;
            case State::Jump:
                // The press queued by Hold is applied in frame 1 of this state and the release in
                // frame 3, so the key is down for two whole frames.
                if (m_frames == 2) m_keys.push_back(InputEvent::KeyRelease(Key::Space));
                // With a resting height of 1.0 the jump counts once the player is above 1.5. If
                // that height is never reached, the frame limit ends the road.
                if (GameObject* player = Player();
                    player && player->GetTransform().Position().y > m_rest + 0.5f) {
                    Shot("5-jump", "the player's jump");
                    Say(fmt::format("the player jumped to a height of {:.2f}",
                                    player->GetTransform().Position().y));
                    Say("done");
                    g_completed = true;
                    m_state = State::Done;
                    m_engine.RequestQuit();
                }
                return;
            case State::Done: return;
        }
    }

private:
    enum class State { Buttons, Download, Scene, Hold, Jump, Done };

    static game::ImageTestGame* Game() {
        GameObject* root = platform::drive::UiQuery::Find("ImagesTest");
        return root ? root->GetComponent<game::ImageTestGame>() : nullptr;
    }
    static GameObject* Player() { return platform::drive::UiQuery::Find("Player"); }

    // States must be changed through here while the road runs, or the next one would inherit the
    // old frame counts.
    void Next(State state) {
        m_state = state;
        m_frames = 0;
        m_settled = 0;
    }
    // An empty prefix turns screenshots off without affecting the steps.
    void Shot(const std::string& name, const std::string& what) {
        if (!m_prefix.empty()) g_shot = {m_prefix + name + ".png", what};
    }
    void Say(const std::string& line) const {
        std::printf("Images road: %s\n", platform::Text::Printable(line).c_str());
        std::fflush(stdout);
    }
    // Leaves g_completed false, so RoadCompleted tells an aborted road from a finished one.
    void Stop(const std::string& why) {
        Say("stopped: " + why);
        m_state = State::Done;
        m_engine.RequestQuit();
    }
    // A screen point (pixels from the bottom-left) as a window point.
    glm::ivec2 ToWindow(glm::vec2 screen) const {
        // With a 1080 x 1920 screen and a 540 x 960 window, (540, 480) becomes (270, 720): both
        // axes are halved and y is counted from the top. The minimum of 1 avoids dividing by zero.
        const float w = static_cast<float>(std::max(1, platform::loop::Screen::Width()));
        const float h = static_cast<float>(std::max(1, platform::loop::Screen::Height()));
        return {static_cast<int>(screen.x * static_cast<float>(m_window.x) / w),
                static_cast<int>((h - screen.y) * static_cast<float>(m_window.y) / h)};
    }

    platform::boot::Engine& m_engine;
    std::string m_prefix;
    glm::ivec2 m_window;
    State m_state = State::Buttons;
    int m_frames = 0;
    int m_settled = 0;
    glm::vec3 m_start{0.0f};
    float m_rest = 0;
    std::vector<InputEvent> m_keys;
};

}  // namespace

platform::Status TestImages::Build(platform::boot::Engine& engine, const std::string& storeBase, bool road,
                                   std::string prefix, glm::ivec2 windowSize) {
    // The engine keeps the package (its frames poll it) and drops it before the transport's
    // statics go, taking it out of the services as it goes.
    struct Installed {
        platform::services::DesktopContentBundles package;
        ~Installed() {
            // Clears the service only if it still points at this package, so a source installed
            // later by someone else is left in place.
            if (&platform::services::Services::ContentBundles() == &package)
                platform::services::Services::SetContentBundles(nullptr);
        }
    };
    auto installed = std::make_shared<Installed>();
    platform::services::DesktopContentBundles& bundles = installed->package;
    bundles.SetStoreBase(storeBase + "/bundles");
    platform::services::Services::SetContentBundles(&bundles);
    // From here on the engine keeps the package alive, which keeps the bundles reference and the
    // pointer held by the services valid after Build returns.
    engine.Own(installed);

    auto load = platform::scene::SceneManager::LoadSceneAsync("ImagesTest", false);
    // Catches only a load that has already failed when the call returns. A failure that comes
    // later is not reported by Build; the road would run into its frame limit.
    if (load->IsDone() && !load->Error().empty())
        return platform::MakeError(platform::ErrorCode::NotFound, load->Error());
    platform::log::Log::Info("Image test: the scene ImagesTest loads; bundles from {}",
                             platform::net::ITransport::LogTarget(bundles.StoreBase()));
    if (road) {
        auto steps = std::make_shared<ImagesRoad>(engine, std::move(prefix), windowSize);
        engine.Own(steps);
        // The handlers hold a plain pointer, which is valid because the engine was given ownership
        // of the road just above.
        ImagesRoad* raw = steps.get();
        engine.AddPhaseHandler(platform::loop::FrameHost::Phase::PlatformEvents,
                               [raw] { raw->PlatformEvents(); });
        engine.AddPhaseHandler(platform::loop::FrameHost::Phase::EndOfFrame, [raw] { raw->EndOfFrame(); });
    }
    return {};
}

// The exchange empties the slot as it reads it, so a tap is handed out once.
std::optional<InputScript::Action> TestImages::TakeInput() { return std::exchange(g_input, std::nullopt); }

std::pair<std::string, std::string> TestImages::TakeShot() { return std::exchange(g_shot, {}); }

bool TestImages::RoadCompleted() { return g_completed; }

}  // namespace desktop
