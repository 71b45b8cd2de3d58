// Trigger colliders in the frame's physics step: one table of a small probe circle moved past a
// target collider, one position per frame (each 0.02 s frame runs exactly one physics step),
// and what the receivers on both objects hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using platform::physics::BoxCollider2D;
using platform::physics::CapsuleCollider2D;
using platform::physics::CapsuleDirection2D;
using platform::physics::CircleCollider2D;
using platform::physics::Collider2D;
using platform::physics::ITriggerReceiver2D;
using platform::physics::Physics2D;
using platform::scene::Behaviour;
using platform::scene::GameObject;

namespace {

// Writes "e<frame>" or "x<frame>" for every enter or exit of a collider whose object carries
// the tag it listens for (every tag when empty).
class TriggerLog : public Behaviour, public ITriggerReceiver2D {
    PF_COMPONENT(TriggerLog, Behaviour)
public:
    // Compared with the tag of the other object, so each receiver filters for itself and one side
    // can stay silent while the other hears.
    std::string ListenFor;
    // Both pointers refer to variables of the running test and must be set before the first step,
    // because Note writes and reads through them.
    std::string* Out = nullptr;
    // Read when the event arrives, so the entry carries the frame running at that moment.
    const int* Frame = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override { Note('e', other); }
    void OnTriggerExit2D(Collider2D& other) override { Note('x', other); }

private:
    // Entries are joined by single spaces in the order they arrive: an enter in frame 1 and an
    // exit in frame 4 give "e1 x4".
    void Note(char kind, Collider2D& other) {
        if (!ListenFor.empty() && !other.GetGameObject().CompareTag(ListenFor)) return;
        *Out += fmt::format("{}{}{}", Out->empty() ? "" : " ", kind, *Frame);
    }
};

// CapsuleH and CapsuleV build the same collider and differ in the direction set on it.
enum class Shape { Circle, Box, CapsuleH, CapsuleV };
// Done to the probe (or the target) in the frame after the last position.
enum class Then { Nothing, DestroyProbe, DeactivateProbe, DisableProbeCollider, DestroyTarget };

// One row of the table: the target's collider, the probe's path past it, and the exact log
// expected on each side. An empty log means that no event may arrive.
struct TriggerCase {
    const char* what;
    Shape shape;
    // Full width and height for a box or capsule. A box of (100, 60) reaches 50 and 30 from its
    // centre; a probe at (50.5, 30.5) is about 0.71 from the corner, within its radius of 1, so it
    // touches.
    glm::vec2 size;  // radius in x for a circle
    // Moves with the target's rotation and scale. An offset of (100, 0) turned by 90 degrees
    // becomes (0, 100), so that capsule spans y from -50 to 250 and a probe at (0, 249) is inside.
    glm::vec2 offset;
    float rotation;  // degrees about z
    // Applied to x and y. Radius 10 and offset 5 at scale 2 give a circle from x = -10 to 30: a
    // probe at -10.5 reaches in to -9.5, while one at -12 ends at -11 and stays out.
    float scale;
    const char* probeTag;
    const char* targetListensFor;
    // The index is the frame number in the log. A row that acts afterwards logs its exit under the
    // path's length: three positions, then a destroyed probe, give x3.
    std::vector<glm::vec2> path;  // the probe's centre, frame 0, 1, ...
    Then then;
    const char* targetHears;
    const char* probeHears;
};

// Far outside the shapes in the table, so moving the probe here ends an overlap.
const glm::vec2 kFar{1000, 1000};

// The corridor of a segment of length 200 from the origin with width 100: size (300, 100),
// offset (100, 0), reaching 50 beyond both ends. The probe has radius 1.
// clang-format off
const TriggerCase kCases[] = {
    {"enter and exit once each while the probe stays inside", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "",
     {kFar, {0, 0}, {3, 0}, {5, 5}, kFar, kFar}, Then::Nothing, "e1 x4", "e1 x4"},
    {"capsule: 49 beyond the start end is inside", Shape::CapsuleH, {300, 100}, {100, 0}, 0, 1, "PROBE", "",
     {kFar, {-49.5f, 0}, kFar}, Then::Nothing, "e1 x2", "e1 x2"},
    {"capsule: 52 beyond the start end is outside", Shape::CapsuleH, {300, 100}, {100, 0}, 0, 1, "PROBE", "",
     {kFar, {-52, 0}, kFar}, Then::Nothing, "", ""},
    {"capsule: 49 beyond the far end is inside", Shape::CapsuleH, {300, 100}, {100, 0}, 0, 1, "PROBE", "",
     {{249.5f, 0}, {252, 0}}, Then::Nothing, "e0 x1", "e0 x1"},
    {"capsule: the round end, not a box corner", Shape::CapsuleH, {300, 100}, {100, 0}, 0, 1, "PROBE", "",
     {{-45, 45}, {-30, 30}}, Then::Nothing, "e1", "e1"},
    {"capsule: half its width to the side", Shape::CapsuleH, {300, 100}, {100, 0}, 0, 1, "PROBE", "",
     {{100, 50.5f}, {100, 52}, {100, -50.5f}}, Then::Nothing, "e0 x1 e2", "e0 x1 e2"},
    {"capsule turned 90 degrees runs along y", Shape::CapsuleH, {300, 100}, {100, 0}, 90, 1, "PROBE", "",
     {{249, 0}, {0, 249}}, Then::Nothing, "e1", "e1"},
    {"vertical capsule", Shape::CapsuleV, {100, 300}, {0, 100}, 0, 1, "PROBE", "",
     {{0, -49.5f}, {-49.5f, 100}, {0, 252}}, Then::Nothing, "e0 x2", "e0 x2"},
    {"a capsule no longer than wide is a circle", Shape::CapsuleH, {40, 100}, {0, 0}, 0, 1, "PROBE", "",
     {{45, 20}, {36, 37}}, Then::Nothing, "e0 x1", "e0 x1"},
    {"box corners are square", Shape::Box, {100, 60}, {0, 0}, 0, 1, "PROBE", "",
     {{50.5f, 30.5f}, {52, 0}, {50, 0}}, Then::Nothing, "e0 x1 e2", "e0 x1 e2"},
    {"a turned box", Shape::Box, {100, 60}, {0, 0}, 45, 1, "PROBE", "",
     {{45, 0}, {0, 40}}, Then::Nothing, "e1", "e1"},
    {"scale grows the circle", Shape::Circle, {10, 0}, {5, 0}, 0, 2, "PROBE", "",
     {{-10.5f, 0}, {-12, 0}}, Then::Nothing, "e0 x1", "e0 x1"},
    {"tags filter: the target ignores another tag", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "OTHER", "PROBE",
     {{0, 0}, kFar}, Then::Nothing, "", "e0 x1"},
    {"tags filter: the listened-for tag is heard", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "PROBE",
     {{0, 0}, kFar}, Then::Nothing, "e0 x1", "e0 x1"},
    {"a destroyed probe leaves once", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "",
     {kFar, {0, 0}, {0, 0}}, Then::DestroyProbe, "e1 x3", "e1 x3"},
    {"a destroyed target leaves once", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "",
     {{0, 0}}, Then::DestroyTarget, "e0 x1", "e0 x1"},
    {"a deactivated probe leaves", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "",
     {{0, 0}}, Then::DeactivateProbe, "e0 x1", "e0 x1"},
    {"a disabled collider leaves", Shape::Circle, {10, 0}, {0, 0}, 0, 1, "PROBE", "",
     {{0, 0}}, Then::DisableProbeCollider, "e0 x1", "e0 x1"},
};
// clang-format on

class Triggers : public platform::testing::TestEngine {
protected:
    // The frame length equals the physics step, so one Step call gives one round of trigger events
    // and the frame numbers stay exact.
    Triggers() : TestEngine(platform::testing::TestOptions{.Step = 0.02}) {}

    // Adds the row's collider to the object; position, rotation and scale come from the object's
    // transform, which the test sets itself.
    Collider2D& AddShape(GameObject& o, const TriggerCase& c) {
        // Each of the four shapes sets this in the switch. A new shape needs its own case, or the
        // pointer is still null when the offset is set.
        Collider2D* made = nullptr;
        switch (c.shape) {
            case Shape::Circle: {
                auto& circle = o.AddComponent<CircleCollider2D>();
                // The circle takes its radius from x; the y in the table is not used.
                circle.SetRadius(c.size.x);
                made = &circle;
                break;
            }
            case Shape::Box: {
                auto& box = o.AddComponent<BoxCollider2D>();
                box.SetSize(c.size);
                made = &box;
                break;
            }
            case Shape::CapsuleH:
            case Shape::CapsuleV: {
                auto& capsule = o.AddComponent<CapsuleCollider2D>();
                capsule.SetSize(c.size);
                capsule.SetDirection(c.shape == Shape::CapsuleH ? CapsuleDirection2D::Horizontal
                                                                : CapsuleDirection2D::Vertical);
                made = &capsule;
                break;
            }
        }
        // Set through the base class, so the shapes share this one line.
        made->SetOffset(c.offset);
        return *made;
    }
};

}  // namespace

TEST_F(Triggers, EnterAndExitReachBothObjectsOncePerOverlap) {
    for (const TriggerCase& c : kCases) {
        SCOPED_TRACE(c.what);
        int frame = 0;
        // New for each row, so no row sees events from the one before.
        std::string targetHeard, probeHeard;
        GameObject& target = CreateObject("target");
        target.GetTransform().SetLocalEulerAngles({0, 0, c.rotation});
        target.GetTransform().SetLocalScale({c.scale, c.scale, 1});
        AddShape(target, c);
        auto& targetLog = target.AddComponent<TriggerLog>();
        // The probe's own log gets no filter and hears the target in each overlap, even in the row
        // where the target ignores the probe's tag.
        targetLog.ListenFor = c.targetListensFor;
        targetLog.Out = &targetHeard;
        targetLog.Frame = &frame;

        GameObject& probe = CreateObject("probe");
        // The tag belongs to the probe's object, which is where the target's log looks for it.
        probe.SetTag(c.probeTag);
        auto& probeCollider = probe.AddComponent<CircleCollider2D>();
        probeCollider.SetRadius(1);
        auto& probeLog = probe.AddComponent<TriggerLog>();
        probeLog.Out = &probeHeard;
        probeLog.Frame = &frame;

        // These references test false once their object is gone, which lets the cleanup below tell
        // which objects the row has already destroyed.
        const platform::Ref<GameObject> targetRef(target), probeRef(probe);
        for (const glm::vec2& at : c.path) {
            probe.GetTransform().SetLocalPosition({at, 0});
            Step();
            // Counted up after the step, so events from the first position carry 0. After the loop
            // it equals the path's length, the number under which the row's last action is logged.
            ++frame;
        }
        switch (c.then) {
            case Then::Nothing: break;
            // The destroyed probe is still expected to hear its own exit, as the table's "e1 x3"
            // on both sides shows.
            case Then::DestroyProbe: platform::scene::Destroy(probe); break;
            case Then::DeactivateProbe: probe.SetActive(false); break;
            // Switches off the collider alone; the object and its log stay active, unlike in the
            // deactivated row, yet both rows expect the same exit.
            case Then::DisableProbeCollider: probeCollider.SetEnabled(false); break;
            case Then::DestroyTarget: platform::scene::Destroy(target); break;
        }
        // A further frame: nothing is told twice.
        Frames(2);
        // The frame number stood still during the last two frames, so an exit told twice would
        // show as the same entry repeated, such as "x1 x1".
        EXPECT_EQ(targetHeard, c.targetHears);
        EXPECT_EQ(probeHeard, c.probeHears);
        // Removed after the checks, so an exit told by the cleanup cannot change the result, and
        // before the strings and the frame counter that the logs point to go out of scope. It also
        // keeps this row's colliders out of the next one.
        if (probeRef) Engine().GetWorld().DestroyImmediate(*probeRef);
        if (targetRef) Engine().GetWorld().DestroyImmediate(*targetRef);
    }
}
