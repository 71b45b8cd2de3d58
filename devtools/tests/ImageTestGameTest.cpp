// The image download test: the first scene against the scripted content-bundle package
// (buttons off until the version list came, a download's percentage and fill, errors shown and
// logged, the cache cleared), the second scene from the real content bundles and back, and the
// player controller's physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/testing/GameTestEngine.h"
#include "devtools/ImageTestGame.h"
#include "devtools/PlayerController.h"
#include "platform/drive/UiQuery.h"
#include "platform/formats/Zip.h"
#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/services/FakeContentBundles.h"
#include "platform/services/Services.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using game::ImageTestGame;
using game::PlayerController;
using platform::loop::Input;
using platform::loop::InputEvent;
using platform::loop::Key;
using platform::scene::GameObject;
using platform::scene::SceneManager;
using platform::services::FakeContentBundles;
namespace fs = std::filesystem;

namespace {

// A bundle as the content build writes it: the folder's files by their paths below it.
std::vector<std::uint8_t> SourceBundle(const std::string& name) {
    // The folder in the source tree stands in for a built bundle, so the scenes under test are
    // served the same pictures and scene files that the content build would pack.
    const fs::path folder = fs::path(SORVANE_SOURCE_DIR) / "content" / "bundles" / name;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration comes in no fixed order. Sorting by path gives the zip the same entry
    // order on every run and machine.
    std::sort(files.begin(), files.end());
    platform::formats::ZipWriter zip;
    // Entry names are relative to the bundle folder and use forward slashes on every platform. An
    // absolute or backslashed name would not match the paths by which a bundle's files are looked
    // up.
    for (const fs::path& file : files)
        EXPECT_TRUE(zip.Add(file.lexically_relative(folder).generic_string(),
                            *platform::storage::Disk::ReadRegularFile(file, 1 << 24))
                        .Ok());
    return *zip.Finish();
}

// Returns null both when no object has the name and when the object lacks the component. That
// makes it usable as a wait condition while a scene is still loading.
template <class T>
T* Find(const std::string& name) {
    GameObject* object = platform::drive::UiQuery::Find(name);
    return object ? object->GetComponent<T>() : nullptr;
}

// Fixture for the two image scenes. It puts a scripted bundle service in place of the real one, so
// each test decides when a version list, a progress value, a completion or a failure arrives, and
// can read back the calls the scenes made.
class ImagesTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // Has to happen before Open(), because the first scene talks to the bundle service as soon
        // as it starts.
        platform::services::Services::SetContentBundles(&Bundles);
        for (const char* name :
             {ImageTestGame::HDBundle, ImageTestGame::SDBundle, ImageTestGame::ScenesBundle})
            Bundles.Bundles[name] = SourceBundle(name);
    }
    // The first scene, started, with its version list asked for.
    ImageTestGame& Open() {
        SceneManager::LoadSceneAsync("ImagesTest", false);
        // Waits until the component can be found rather than for a fixed number of frames, since
        // the load is asynchronous.
        EXPECT_TRUE(RunUntil([] { return Find<ImageTestGame>("ImagesTest") != nullptr; }, 10));
        // Finding the component does not mean it has started. These frames let it start and make
        // its opening calls, which the first test compares one by one.
        Frames(2);
        ImageTestGame* game = Find<ImageTestGame>("ImagesTest");
        EXPECT_NE(game, nullptr);
        return *game;
    }
    // Not the opposite of ButtonsOff: with only some of the buttons on, both return false. A test
    // that expects one state therefore also fails on a half-switched set.
    bool ButtonsOn(const ImageTestGame& game) const {
        return game.loadHDButton->Interactable() && game.loadSDButton->Interactable() &&
               game.clearCacheButton->Interactable();
    }
    bool ButtonsOff(const ImageTestGame& game) const {
        return !game.loadHDButton->Interactable() && !game.loadSDButton->Interactable() &&
               !game.clearCacheButton->Interactable();
    }
    // Owned by the fixture and handed to the services by address. Each test gets a fresh one, so
    // its call list starts empty.
    FakeContentBundles Bundles;
};

TEST_F(ImagesTest, TheButtonsWaitForTheVersionListAndAFailureShowsTheError) {
    ImageTestGame& game = Open();
    EXPECT_EQ(platform::loop::Application::TargetFrameRate(), 60);
    // The order matters as well as the content: the scene first drops all three bundles left from
    // an earlier visit, together with their objects, and only then asks for the versions.
    EXPECT_EQ(Bundles.Calls,
              (std::vector<std::string>{"unload images.hd with objects", "unload images.sd with objects",
                                        "unload scenes with objects", "versions"}));
    EXPECT_TRUE(ButtonsOff(game));
    EXPECT_FALSE(game.percentageText->Enabled());
    EXPECT_FALSE(game.errorText->Enabled());
    // Taps do nothing meanwhile.
    ASSERT_TRUE(TapObject("LoadHDButton"));
    // Still the four calls listed above; a fifth would mean that the tap got through to a button
    // that is off.
    EXPECT_EQ(Bundles.Calls.size(), 4u);

    ASSERT_TRUE(Bundles.ReportVersions("images.hd 1\nimages.sd 2\n"));
    EXPECT_TRUE(ButtonsOn(game));
    EXPECT_TRUE(Log().Contains("Received versions:\nimages.hd 1\nimages.sd 2"));

    // A second visit whose list fails: the error shows and is logged, the buttons stay off.
    ImageTestGame& again = Open();
    ASSERT_TRUE(Bundles.FailVersions("HTTP 503"));
    EXPECT_TRUE(ButtonsOff(again));
    EXPECT_TRUE(again.errorText->Enabled());
    // The text on screen carries the "Error: " prefix, while the log is searched for the bare
    // message, as an error entry.
    EXPECT_EQ(again.errorText->Content(), "Error: HTTP 503");
    EXPECT_TRUE(Log().Contains("HTTP 503", platform::log::LogType::Error));
}

TEST_F(ImagesTest, ADownloadShowsItsProgressAndAFailedOneItsError) {
    ImageTestGame& game = Open();
    // The buttons stay off until a version list arrives, so it has to be reported before the tap
    // below can start anything.
    Bundles.ReportVersions("");
    ASSERT_TRUE(TapObject("LoadHDButton"));
    ASSERT_TRUE(Bundles.Downloading("images.hd"));
    EXPECT_TRUE(game.percentageText->Enabled());

    struct Case {
        float reported;
        const char* text;
        float fill;
    };
    // The text is clamped and cut down, not rounded: -0.25 reads 0%, and 0.999 reads 99% so that
    // 100% appears only at the end. 0.29f is stored just below 0.29, so cutting off its product
    // with 100 in double precision would give 28%. The fill keeps the exact fraction, 0.999
    // included.
    const Case cases[] = {{0.5f, "50%", 0.5f},
                          {-0.25f, "0%", 0.0f},
                          {0.29f, "29%", 0.29f},
                          {0.999f, "99%", 0.999f},
                          {1.0f, "100%", 1.0f}};
    for (const Case& c : cases) {
        // The step after the report gives the game a frame to bring its text and fill up to the
        // reported value.
        Bundles.ReportProgress("images.hd", c.reported);
        Step();
        EXPECT_EQ(game.percentageText->Content(), c.text) << c.reported;
        EXPECT_FLOAT_EQ(game.progress->FillAmount(), c.fill) << c.reported;
    }
    // A second press while it runs starts nothing.
    ASSERT_TRUE(TapObject("LoadSDButton"));
    EXPECT_FALSE(Bundles.Downloading("images.sd"));

    ASSERT_TRUE(Bundles.Fail("images.hd", "the bundle images.hd: HTTP 404"));
    Step();
    EXPECT_TRUE(game.errorText->Enabled());
    EXPECT_EQ(game.errorText->Content(), "Error: the bundle images.hd: HTTP 404");
    EXPECT_TRUE(Log().Contains("the bundle images.hd: HTTP 404", platform::log::LogType::Error));
    // After a success the scenes bundle would be next; a failed picture bundle must not start it.
    EXPECT_FALSE(Bundles.Downloading("scenes"));

    // The next load hides the error again; a bundle missing from the store fails the same way.
    Bundles.Bundles.erase("images.sd");
    // That this tap starts a download also shows that the failure ended the busy state which
    // refused the press above.
    ASSERT_TRUE(TapObject("LoadSDButton"));
    EXPECT_FALSE(game.errorText->Enabled());
    // Complete returns true because a download of that name was running. That the store lacks the
    // bundle comes out only here, as a failure reported to the game.
    ASSERT_TRUE(Bundles.Complete("images.sd"));
    EXPECT_EQ(game.errorText->Content(), "Error: the bundle images.sd is not in the store");

    // Makes the fake refuse the next clearing, so the game has a failed result to log.
    Bundles.ClearCacheResult = false;
    ASSERT_TRUE(TapObject("ClearCacheButton"));
    EXPECT_EQ(Bundles.Calls.back(), "clear cache");
    EXPECT_TRUE(Log().Contains("the bundle cache was not emptied"));
}

TEST_F(ImagesTest, BothBundlesOpenTheSecondSceneAndBackUnloadsThem) {
    Open();
    Bundles.ReportVersions("");
    ASSERT_TRUE(TapObject("LoadHDButton"));
    ASSERT_TRUE(Bundles.Complete("images.hd"));
    ASSERT_TRUE(Bundles.Downloading("scenes")) << "the scenes bundle follows the pictures";
    // The pictures alone do not make the second scene loadable; it becomes available with the
    // scenes bundle completed on the next line.
    EXPECT_FALSE(SceneManager::CanLoad("ImagesTest2"));
    ASSERT_TRUE(Bundles.Complete("scenes"));
    // The game opens the scene by itself after the second bundle, so the test waits for the active
    // scene to change and loads nothing.
    ASSERT_TRUE(RunUntil(
        [] {
            const auto* scene = SceneManager::GetActiveScene();
            return scene && scene->Name() == "ImagesTest2";
        },
        10));
    Step();

    // The scene from the bundle, drawn with the bundle's high-definition pictures.
    auto* floor = Find<platform::render::SpriteRenderer>("FloorImage");
    ASSERT_NE(floor, nullptr) << Log().Tail();
    ASSERT_TRUE(floor->GetSprite());
    EXPECT_EQ(floor->GetSprite()->GetTexture()->Width(), 256);
    EXPECT_NE(Find<PlayerController>("ImagesTest2"), nullptr);
    EXPECT_NE(platform::render::Camera::Main(), nullptr);

    // Its player rests on the floor.
    Frames(60);
    auto* player = platform::drive::UiQuery::Find("Player");
    ASSERT_NE(player, nullptr);
    // The sixty frames before this give a fall time to end. A player that sank through the floor
    // or was still dropping would lie outside the 0.01 band around 0.64.
    EXPECT_NEAR(player->GetTransform().Position().y, 0.64f, 0.01f);

    ASSERT_TRUE(TapObject("BackButton"));
    ASSERT_TRUE(RunUntil([] { return Find<ImageTestGame>("ImagesTest") != nullptr; }, 10));
    Frames(2);
    // The first scene's start does the unloading, as its opening calls show, so this is checked
    // two frames after its component is back.
    EXPECT_FALSE(Bundles.LoadedBundle("images.hd"));
    EXPECT_FALSE(Bundles.LoadedBundle("scenes"));
    EXPECT_FALSE(SceneManager::CanLoad("ImagesTest2")) << "its scene went with the bundle";
    EXPECT_FALSE(platform::storage::Resources::Exists("BundleImages/floor"));
}

// The controller's step on a player with a body (gravity off, so only the step moves it).
class PlayerStep : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        GameObject& player = CreateObject("Player");
        Body = &player.AddComponent<platform::physics::RigidBody>();
        Body->SetUseGravity(false);
        // The pivot is a child of the player and so moves and turns with it. While the player
        // stands unturned at the origin, the local offset is also the pivot's world position.
        GameObject& pivot = CreateObject("Pivot", false, &player.GetTransform());
        pivot.GetTransform().SetLocalPosition({0, 2, -5});
        GameObject& camera = CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<platform::render::Camera>();
        camera.GetTransform().SetPosition({0, 10, -10});
        GameObject& holder = CreateObject("Controller");
        Controller = &holder.AddComponent<PlayerController>();
        // Both references have to be set before the first Step below, because the controller
        // starts in that frame.
        Controller->player = platform::Ref<platform::scene::Transform>(&player.GetTransform());
        Controller->pivot = platform::Ref<platform::scene::Transform>(&pivot.GetTransform());
        Step();                         // Start takes the body
        Controller->SetEnabled(false);  // the test runs each step itself
    }
    // Releases every movement key before pressing the given ones, so a case never inherits keys
    // from the one before it; an empty list means nothing held. The events are applied at once,
    // without running a frame, ready for a direct Controller->Step.
    void Hold(const std::vector<Key>& keys) {
        for (Key k : {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow, Key::LeftShift})
            Input::Apply(InputEvent::KeyRelease(k));
        for (Key k : keys) Input::Apply(InputEvent::KeyPress(k));
    }
    glm::vec3 CameraAt() const { return platform::render::Camera::Main()->GetTransform().Position(); }
    platform::physics::RigidBody* Body = nullptr;
    PlayerController* Controller = nullptr;
};

constexpr float kT = 0.02f;

// Each case sets its own rotation, velocity and keys, runs one controller step and reads the body
// straight back. No frame runs in between, so the numbers come from the controller alone.
TEST_F(PlayerStep, InputSetsTheVelocityAlongTheLocalForwardAndTurnsThePlayer) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float yaw;           // degrees, before the step
        glm::vec3 velocity;  // before the step
        glm::vec3 expected;  // after the step
        float expectedYaw;
    };
    // 0.02 x 2 gives 0.04, and 0.08 with shift held.
    const float forward = kT * 2;  // t x zMultiplier
    const float turn = 2 * kT;     // xMultiplier x t degrees
    // At a yaw of 90 degrees the local forward points along +x, so the same key press gives {0.04,
    // 0, 0}. Horizontal speed is replaced, not added to: {5, -3, 0} becomes {0, -3, 0.04}, only
    // the fall surviving.
    const Case cases[] = {
        {"nothing held stops it", {}, 0, {3, 0, 3}, {0, 0, 0}, 0},
        {"forward", {Key::UpArrow}, 0, {}, {0, 0, forward}, 0},
        {"back", {Key::DownArrow}, 0, {}, {0, 0, -forward}, 0},
        {"shift doubles", {Key::UpArrow, Key::LeftShift}, 0, {}, {0, 0, 2 * forward}, 0},
        {"along the local forward", {Key::UpArrow}, 90, {}, {forward, 0, 0}, 90},
        {"the vertical velocity stays", {Key::UpArrow}, 0, {5, -3, 0}, {0, -3, forward}, 0},
        {"right turns", {Key::RightArrow}, 10, {}, {0, 0, 0}, 10 + turn},
        {"left turns back", {Key::LeftArrow}, 10, {}, {0, 0, 0}, 10 - turn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Body->MoveRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        Body->SetVelocity(c.velocity);
        // Starts with a spin so that the zero checked below has to come from the step.
        Body->SetAngularVelocity({1, 1, 1});
        Hold(c.keys);
        Controller->Step(kT);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Body->Velocity()[i], c.expected[i], 1e-5f) << "axis " << i;
        EXPECT_EQ(Body->AngularVelocity(), glm::vec3(0));
        const glm::vec3 ahead = Body->Rotation() * glm::vec3(0, 0, 1);
        // Reads the yaw back from the forward vector: +z is 0 degrees and +x is 90. One turn is
        // 0.04 degrees, so 10 becomes 10.04 or 9.96, well clear of the 0.001 tolerance.
        EXPECT_NEAR(glm::degrees(std::atan2(ahead.x, ahead.z)), c.expectedYaw, 1e-3f);
    }
}

TEST_F(PlayerStep, JumpLiftsOnceAndTheCameraFollowsTowardsThePivotOrTheBlockingBox) {
    // The controller is enabled for this one frame so that its own update sees the Space press and
    // records the request. The steps that use the request up are then run by hand.
    Controller->SetEnabled(true);
    Input::QueueFrame({InputEvent::KeyPress(Key::Space)});
    Step();
    Controller->SetEnabled(false);
    ASSERT_TRUE(Controller->JumpRequested());
    Controller->Step(kT);
    EXPECT_NEAR(Body->Velocity().y, 5.0f, 1e-5f) << "jumpPower over a mass of 1";
    EXPECT_FALSE(Controller->JumpRequested());
    // The step keeps the vertical velocity, so it stays at 5; a request left standing would make
    // it 10.
    Controller->Step(kT);
    EXPECT_NEAR(Body->Velocity().y, 5.0f, 1e-5f) << "one impulse per press";

    // The camera goes 2 % of the way to the pivot each step and looks at the player.
    Body->SetVelocity({});
    // Read here and not taken from the fixture, since the earlier steps have already moved the
    // camera.
    const glm::vec3 start = CameraAt();
    const glm::vec3 pivot(0, 2, -5);
    Controller->Step(kT);
    // From (0, 10, -10), for example, one step would lead to (0, 9.84, -9.9).
    const glm::vec3 once = start + (pivot - start) * 0.02f;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(CameraAt()[i], once[i], 1e-4f);
    const glm::vec3 view = platform::render::Camera::Main()->GetTransform().Rotation() * glm::vec3(0, 0, 1);
    // The player is still at the origin: the controller's steps only set velocities, and no frame
    // has run since the jump to move the body.
    const glm::vec3 toPlayer = glm::normalize(glm::vec3(0) - CameraAt());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(view[i], toPlayer[i], 1e-4f);

    // A wall between the player and the pivot: the target is where the ray meets it.
    GameObject& wall = CreateObject("Wall");
    // The wall is 0.2 thick around z = -2.5, so it spans -2.4 to -2.6, and from -1 to 3 in height.
    wall.GetTransform().SetPosition({0, 1, -2.5f});
    wall.AddComponent<platform::physics::BoxCollider>().SetSize({4, 4, 0.2f});
    const glm::vec3 before = CameraAt();
    Controller->Step(kT);
    // The ray from the player to the pivot reaches z = -2.4 after 2.4 / 5 = 0.48 of its length, at
    // (0, 0.96, -2.4), which is inside the wall's height. The lower target shifts the camera's y
    // by about 0.02 against the unblocked case, far more than the tolerance.
    const glm::vec3 hit = glm::vec3(0, 2, -5) * (2.4f / 5.0f);  // on the wall's near face, z = -2.4
    const glm::vec3 expected = before + (hit - before) * 0.02f;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(CameraAt()[i], expected[i], 1e-4f);
}

}  // namespace
