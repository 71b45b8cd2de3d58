// Transforms in a parent chain and the rectangle layout of UI objects.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using platform::scene::GameObject;
using platform::scene::Rect;
using platform::scene::RectTransform;

namespace {

// Checks transform arithmetic and rectangle layout against numbers worked out by hand, then checks
// that values kept between reads follow later changes. The fixture creates objects through the
// test engine and gives a parentless rectangle a forced size, since it has no parent to take one
// from. World placement is built from local values up the parent chain, and a rectangle's local
// values depend in turn on its parent's size. The later tests use this by changing one link of a
// chain and looking at the objects below it.
class Transforms : public platform::testing::TestEngine {
protected:
    RectTransform& Root(glm::vec2 size) {
        auto& rt = static_cast<RectTransform&>(CreateObject("root", true).GetTransform());
        rt.ForceRootSize(size);
        return rt;
    }
};

// Compares with a small tolerance, since a rotation such as 90 degrees goes through sine and
// cosine and leaves rounding errors that exact equality would reject.
void ExpectVec(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(Transforms, WorldPlacementComposesScaleRotationAndPosition) {
    auto& parent = CreateObject("p").GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalEulerAngles({0, 0, 90});
    auto& child = CreateObject("c", false, &parent).GetTransform();
    child.SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns by 90
    // degrees to (0, 2, 0) and moves by the parent's position to (10, 2, 0).
    ExpectVec(child.Position(), {10, 2, 0});
    ExpectVec(child.LossyScale(), {2, 2, 1});
    ExpectVec(parent.InverseTransformPoint(child.Position()), {1, 0, 0});
    child.SetPosition({10, 4, 0});
    // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
    // is (4, 0, 0), and halved it is (2, 0, 0).
    ExpectVec(child.LocalPosition(), {2, 0, 0});
}

TEST_F(Transforms, SetParentKeepsOrDropsWorldPlacement) {
    auto& a = CreateObject("a").GetTransform();
    a.SetLocalPosition({5, 5, 0});
    auto& b = CreateObject("b").GetTransform();
    b.SetLocalPosition({1, 1, 0});
    // With true the world position stays and the local one is worked out again: 1 - 5 = -4 on both
    // axes.
    b.SetParent(&a, true);
    ExpectVec(b.Position(), {1, 1, 0});
    ExpectVec(b.LocalPosition(), {-4, -4, 0});
    // With false the local values stay, so (-4, -4, 0) is now read as a world position and the
    // object moves.
    b.SetParent(nullptr, false);
    ExpectVec(b.Position(), {-4, -4, 0});
    EXPECT_EQ(a.ChildCount(), 0);
}

TEST_F(Transforms, SetParentRefusesCyclesAndFindWalksPathsIncludingInactive) {
    auto& a = CreateObject("a").GetTransform();
    auto& b = CreateObject("b", false, &a).GetTransform();
    auto& c = CreateObject("c", false, &b).GetTransform();
    // Switched off before the searches, so that finding c also shows that inactive objects are not
    // passed over.
    c.GetGameObject().SetActive(false);
    // c is a grandchild of a, so this would close a loop and every walk up the parents would run
    // for ever. The call is refused and a stays a root.
    a.SetParent(&c);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(a.Find("b/c"), &c);
    // Each part of a path is matched against direct children, so a grandchild's bare name finds
    // nothing.
    EXPECT_EQ(a.Find("c"), nullptr);
    EXPECT_EQ(a.Find("b/x"), nullptr);
}

TEST_F(Transforms, SiblingOrderMoves) {
    auto& p = CreateObject("p").GetTransform();
    for (const char* n : {"x", "y", "z"}) CreateObject(n, false, &p);
    p.GetChild(2).SetAsFirstSibling();
    // The first move gives z, x, y, so index 1 is now x and not y; moving it to the end gives z,
    // y, x.
    p.GetChild(1).SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0).GetGameObject().Name(), "z");
    EXPECT_EQ(p.GetChild(1).GetGameObject().Name(), "y");
    EXPECT_EQ(p.GetChild(2).GetGameObject().Name(), "x");
}

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Written as x, y, width, height, with x and y counted from the pivot. A centred pivot on a
    // 200 x 100 rectangle therefore gives -100, -50.
    Rect expectedRect;      // in the child's own space
    glm::vec3 expectedPos;  // local position in the parent (parent pivot at its centre)
};

// Size is the parent's size times the anchor span, plus sizeDelta. For "stretch with inset" that
// is 1000 - 40 = 960 by 2000 - 100 = 1900, and the centred pivot puts the corner at -480, -950.
// The local position is the anchor point seen from the parent's centre, plus anchoredPosition. For
// "top stretch bar" that is 1000 - 10 = 990, and its pivot on the top edge makes the rectangle
// reach down to -120.
TEST_F(Transforms, RectLayoutFollowsAnchorsPivotAndParentSize) {
    // The parent is 1000 x 2000 with its pivot in the centre.
    const LayoutCase cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {-100, -50, 200, 100}, {0, 0, 0}},
        {"stretch full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-500, -1000, 1000, 2000}, {0, 0, 0}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-40, -100}, {-480, -950, 960, 1900},
         {10, 0, 0}},
        {"bottom-left corner, pivot corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {0, 0, 100, 50},
         {-480, -970, 0}},
        {"top stretch bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 120}, {-500, -120, 1000, 120}, {0, 990, 0}},
    };
    auto& parent = Root({1000, 2000});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rt = static_cast<RectTransform&>(CreateObject(c.name, true, &parent).GetTransform());
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt.GetRect(), c.expectedRect);
        ExpectVec(rt.LocalPosition(), c.expectedPos);
    }
}

TEST_F(Transforms, OffsetsAndWorldCornersAgreeWithTheRect) {
    auto& parent = Root({1000, 2000});
    auto& rt = static_cast<RectTransform&>(CreateObject("r", true, &parent).GetTransform());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    // The offsets move the lower-left and upper-right corners away from their anchors: 1000 - 10 -
    // 30 = 960 and 2000 - 20 - 40 = 1940. The pivot is in the centre, so half of each gives -480
    // and -970.
    EXPECT_EQ(rt.GetRect(), (Rect{-480, -970, 960, 1940}));
    auto corners = rt.GetWorldCorners();
    // Index 0 is the lower-left corner, at -500 + 10 and -1000 + 20. Index 2 is the opposite one,
    // at 500 - 30 and 1000 - 40.
    ExpectVec(corners[0], {-490, -980, 0});  // parent space equals world space here
    ExpectVec(corners[2], {470, 960, 0});
    // A parent resize moves the child with it.
    parent.ForceRootSize({500, 1000});
    // The offsets are kept and the width follows the parent: 500 - 10 - 30 = 460.
    EXPECT_FLOAT_EQ(rt.GetRect().width, 460.0f);
}

TEST_F(Transforms, SettingLocalPositionOfARectMovesItsAnchoredPosition) {
    auto& parent = Root({1000, 2000});
    auto& rt = static_cast<RectTransform&>(CreateObject("r", true, &parent).GetTransform());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    // Both anchors sit in the parent's lower-left corner, at (-500, -1000) from its centre.
    // Position (-400, -900) is therefore 100 away from it on each axis. Depth has no place in the
    // two-dimensional anchored position and has to be kept beside it.
    rt.SetLocalPosition({-400, -900, 5});
    EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(100, 100));
    EXPECT_FLOAT_EQ(rt.LocalPosition().z, 5.0f);
}

namespace {

// root (rect, forced size) > middle (rect) > leaf (rect) > tip (plain transform)
struct Chain {
    RectTransform* root;
    RectTransform* middle;
    RectTransform* leaf;
    platform::scene::Transform* tip;
};

struct KeptPlacementCase {
    const char* name;
    // A plain function pointer, so the changes capture nothing and reach the objects through the
    // chain they are given. That lets the same change run on two separate chains.
    void (*change)(Chain&);
    bool moves;  // the tip's world placement changes
};

// Equality is exact here, unlike in ExpectVec: both chains go through the same arithmetic, so even
// a difference in the last bit shows that one was computed from other inputs.
void ExpectSamePlacement(const platform::scene::Transform& a, const platform::scene::Transform& b) {
    EXPECT_EQ(a.LocalToWorldMatrix(), b.LocalToWorldMatrix());
    EXPECT_EQ(a.WorldToLocalMatrix(), b.WorldToLocalMatrix());
    EXPECT_EQ(a.Rotation(), b.Rotation());
    EXPECT_EQ(a.LossyScale(), b.LossyScale());
    EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
    // The tip is a plain transform without a rectangle, so rectangles are compared only when both
    // sides have one.
    if (a.AsRect() && b.AsRect()) {
        EXPECT_EQ(a.AsRect()->GetRect(), b.AsRect()->GetRect());
    }
}

}  // namespace

TEST_F(Transforms, KeptWorldPlacementFollowsEveryChangeAbove) {
    // Each change is made once on a chain whose placement was read (and kept) before, and
    // once on a fresh chain read only after: both must agree to the bit.
    const KeptPlacementCase cases[] = {
        {"root size",
         [](Chain& c) {
             c.root->ForceRootSize({640, 480});
         },
         true},
        {"root position",
         [](Chain& c) {
             c.root->SetLocalPosition({3, 4, 5});
         },
         true},
        {"root rotation",
         [](Chain& c) {
             c.root->SetLocalEulerAngles({0, 0, 30});
         },
         true},
        {"root scale",
         [](Chain& c) {
             c.root->SetLocalScale({2, 3, 1});
         },
         true},
        {"middle anchors",
         [](Chain& c) {
             c.middle->SetAnchorMin({0, 0});
             c.middle->SetAnchorMax({1, 0.5f});
         },
         true},
        {"middle pivot",
         [](Chain& c) {
             c.middle->SetPivot({0, 1});
         },
         true},
        {"middle anchored position",
         [](Chain& c) {
             c.middle->SetAnchoredPosition({-7, 11});
         },
         true},
        {"middle size",
         [](Chain& c) {
             c.middle->SetSizeDelta({50, 20});
         },
         true},
        {"middle offsets",
         [](Chain& c) {
             c.middle->SetOffsetMin({1, 2});
             c.middle->SetOffsetMax({30, 40});
         },
         true},
        {"middle local rotation",
         [](Chain& c) { c.middle->SetLocalRotation(glm::quat(glm::vec3(0, 0, 0.5f))); }, true},
        {"middle world position",
         [](Chain& c) {
             c.middle->SetPosition({100, 200, 0});
         },
         true},
        {"middle world rotation", [](Chain& c) { c.middle->SetRotation(glm::quat(glm::vec3(0, 0, -0.25f))); },
         true},
        {"leaf moves up, keeping its place", [](Chain& c) { c.leaf->SetParent(c.root, true); }, false},
        {"leaf moves up, keeping its local values", [](Chain& c) { c.leaf->SetParent(c.root, false); }, true},
        {"tip local position",
         [](Chain& c) {
             c.tip->SetLocalPosition({1, 2, 3});
         },
         true},
    };
    // Builds the same chain each time apart from the root's name. Middle's anchors span half of
    // the root on each axis and the leaf hangs on middle's upper-right corner, so a change of the
    // root's size reaches the tip through both.
    auto build = [&](const char* name) {
        Chain c{};
        c.root = &static_cast<RectTransform&>(CreateObject(name, true).GetTransform());
        c.root->ForceRootSize({1000, 2000});
        c.middle = &static_cast<RectTransform&>(CreateObject("middle", true, c.root).GetTransform());
        c.middle->SetAnchorMin({0.25f, 0.25f});
        c.middle->SetAnchorMax({0.75f, 0.75f});
        c.middle->SetLocalScale({0.5f, 0.5f, 1});
        c.leaf = &static_cast<RectTransform&>(CreateObject("leaf", true, c.middle).GetTransform());
        c.leaf->SetAnchorMin({1, 1});
        c.leaf->SetAnchorMax({1, 1});
        c.leaf->SetAnchoredPosition({-10, -20});
        c.tip = &CreateObject("tip", false, c.leaf).GetTransform();
        c.tip->SetLocalPosition({5, 5, 0});
        return c;
    };
    for (const KeptPlacementCase& k : cases) {
        SCOPED_TRACE(k.name);
        Chain kept = build("kept");
        // Reads every level before the change, so that each one has a value that could go stale.
        // The casts give the list one element type, since three of the pointers are to rectangles
        // and the tip is not.
        for (platform::scene::Transform* t : {static_cast<platform::scene::Transform*>(kept.root),
                                              static_cast<platform::scene::Transform*>(kept.middle),
                                              static_cast<platform::scene::Transform*>(kept.leaf), kept.tip})
            (void)t->LocalToWorldMatrix();
        // Taken as a copy, because the value from before the change is needed once the chain has
        // moved.
        const glm::mat4 before = kept.tip->LocalToWorldMatrix();
        k.change(kept);
        Chain fresh = build("fresh");
        // The test reads no matrix of this chain before the change, which makes it the reference
        // for the one that was read early.
        k.change(fresh);
        // Guards against a change that does nothing, in which case two equal chains would prove
        // little. The move that keeps the leaf's place is the exception and is still compared
        // below.
        if (k.moves) {
            EXPECT_NE(kept.tip->LocalToWorldMatrix(), before);
        }
        ExpectSamePlacement(*kept.middle, *fresh.middle);
        ExpectSamePlacement(*kept.leaf, *fresh.leaf);
        ExpectSamePlacement(*kept.tip, *fresh.tip);
    }
}

TEST_F(Transforms, ActiveInHierarchyFollowsOwnFlagsParentsAndMoves) {
    // a > b > c, and d beside them; each case starts from everything active.
    struct Case {
        const char* name;
        void (*change)(GameObject& a, GameObject& b, GameObject& c, GameObject& d);
        // The expected values stand for the objects, not for their depth: in the cases that move b
        // or c, the object keeps its column under its new parent.
        bool a, b, c, d;  // ActiveInHierarchy afterwards
    };
    const Case cases[] = {
        {"top off", [](GameObject& a, GameObject&, GameObject&, GameObject&) { a.SetActive(false); }, false,
         false, false, true},
        {"middle off", [](GameObject&, GameObject& b, GameObject&, GameObject&) { b.SetActive(false); }, true,
         false, false, true},
        {"top off then on, leaf off",
         [](GameObject& a, GameObject&, GameObject& c, GameObject&) {
             c.SetActive(false);
             a.SetActive(false);
             // Switching a parent back on does not touch its children's own flags: b comes back
             // because its flag was never cleared, while c stays off through its own.
             a.SetActive(true);
         },
         true, true, false, true},
        {"leaf moved under an inactive object",
         [](GameObject&, GameObject&, GameObject& c, GameObject& d) {
             d.SetActive(false);
             // c's own flag is still set; it turns inactive only because its new parent is.
             c.GetTransform().SetParent(&d.GetTransform());
         },
         true, true, false, false},
        {"inactive subtree moved out to the root",
         [](GameObject& a, GameObject& b, GameObject&, GameObject&) {
             a.SetActive(false);
             // b and c were inactive only through a, so leaving a makes both active again without
             // any call to SetActive.
             b.GetTransform().SetParent(nullptr);
         },
         false, true, true, true},
        {"child made under an inactive parent",
         [](GameObject&, GameObject& b, GameObject&, GameObject&) {
             b.SetActive(false);
             // The new object is not one of the four compared by name below; the loop over b's
             // children picks it up.
             GameObject::Create("late", false, &b.GetTransform());
         },
         true, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& a = CreateObject("a");
        auto& b = CreateObject("b", false, &a.GetTransform());
        auto& c = CreateObject("c", false, &b.GetTransform());
        auto& d = CreateObject("d");
        k.change(a, b, c, d);
        EXPECT_EQ(a.ActiveInHierarchy(), k.a);
        EXPECT_EQ(b.ActiveInHierarchy(), k.b);
        EXPECT_EQ(c.ActiveInHierarchy(), k.c);
        EXPECT_EQ(d.ActiveInHierarchy(), k.d);
        // A child made under an inactive parent starts inactive in the hierarchy.
        const auto& bt = b.GetTransform();
        // Looks at whatever is under b after the change. A child has to be active exactly when b
        // is and its own flag is set, which covers "late" and a c that was switched off, and
        // passes over a c that has moved away.
        for (int i = 0; i < bt.ChildCount(); ++i) {
            const GameObject& child = bt.GetChild(i).GetGameObject();
            EXPECT_EQ(child.ActiveInHierarchy(), k.b && child.ActiveSelf());
        }
    }
}
